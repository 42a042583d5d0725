// Small helpers the shell's windows share. Version texts are in TextUtil.h, font fitting in DrawUtil.h and
// centring a widget in WindowUtil.h; this header gathers them and adds centring a framework window.
#pragma once

#include "shell/DrawUtil.h"
#include "shell/TextUtil.h"
#include "shell/WindowUtil.h"

class TWindow;

// Moves the window, sized to its contents, to the middle of the screen.
void CenterWindowOnScreen(TWindow& window, bool repaint);
