// DrawText: formatted text in a rectangle, on any device context. Lines break at carriage returns and line
// feeds, and with DT_WORDBREAK between words where a line would pass the rectangle's right edge (a word
// wider than the rectangle keeps a line of its own and is not cut). Unless DT_NOPREFIX is given, "&"
// marks the next character as a mnemonic, drawn underlined, and "&&" stands for one "&".
#pragma once

#include "platform/gdi/DC.h"

#include <string_view>

inline constexpr unsigned DT_LEFT = 0x0000;
inline constexpr unsigned DT_CENTER = 0x0001;
inline constexpr unsigned DT_VCENTER = 0x0004;
inline constexpr unsigned DT_WORDBREAK = 0x0010;
inline constexpr unsigned DT_SINGLELINE = 0x0020;
inline constexpr unsigned DT_CALCRECT = 0x0400;
inline constexpr unsigned DT_NOPREFIX = 0x0800;

// Draws the text in the selected font and text colour (background as the context's mode says) and returns
// the height of the text. With DT_CALCRECT nothing is drawn: the rectangle's right edge becomes left +
// the widest line and its bottom top + the text's height. DT_VCENTER centres a DT_SINGLELINE text
// vertically.
int DrawText(TDC& dc, std::u16string_view text, TRect& rect, unsigned format);
