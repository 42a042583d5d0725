// Window helpers of the shell: centring on the screen and the background of a window.
#pragma once

#include "platform/gdi/GdiObjects.h"

class QWidget;

// Where a window of the size lands when centred on a screen of the size (divisions toward zero; a window
// larger than the screen starts left of or above it, as it would on Windows).
TPoint CenteredOnScreen(TSize screen, TSize window);
// Moves the window, size unchanged, to the centre of its screen; with `repaint` it is painted at once.
void CenterWindowOnScreen(QWidget& window, bool repaint);
// The window's background becomes the brush's colour, when it is not already.
void SetWindowBackgroundBrush(QWidget& window, const TBrush& brush);
