// The shell's bitmaps, drawn here pixel by pixel as 16-colour images (an indexed image with the 16
// standard colours), by their resource ids.
#pragma once

#include <QImage>

// The check-mark list's images: 32 x 16, an empty box (x 0..15), then a box with a check mark (x 16..31).
inline constexpr unsigned IDB_CHECKMARK = 4094;

// The bitmap of the resource id; a null image for an id without one.
QImage LoadBitmapResource(unsigned id);
