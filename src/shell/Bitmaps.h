// The shell's bitmaps, drawn here pixel by pixel as 16-colour images (an indexed image with the 16
// standard colours), by their resource ids.
#pragma once

#include <QIcon>
#include <QImage>

#include <string>

// The check-mark list's images: 32 x 16, an empty box (x 0..15), then a box with a check mark (x 16..31).
inline constexpr unsigned IDB_CHECKMARK = 4094;

// The bitmap of the resource id; a null image for an id without one.
QImage LoadBitmapResource(unsigned id);

// A tool bar button's picture (22 x 18, 16 colours) by its resource id, which is its command id, or by a
// resource name of letters, digits and '_' only; a null image when there is none.
QImage LoadButtonBitmap(unsigned id);
QImage LoadButtonBitmap(const std::string& name);

// The program's icons (resources/icons): 1 the program's, on the frame and every window of the program
// without one of its own; 2 a score's, on every score window. A null icon for any other id.
inline constexpr unsigned IDI_PROGRAM = 1;
inline constexpr unsigned IDI_SCORE = 2;
QIcon LoadIconResource(unsigned id);
