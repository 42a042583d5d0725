// Small helpers the shell's windows share: version texts, window placement and fitting a font to a width.
#pragma once

#include "platform/gdi/GdiObjects.h"

#include <string>
#include <string_view>

class TDC;
class TWindow;

// "%d.%d" of version / 256 and version % 256, then the letter (1 "a", 2 "b", ...) when not 0, then
// " Alpha" for stage 0 or " Beta" for stage 1: (286, 2, 2) gives "1.30b".
std::string FormatVersionString(int version, int stage, int letter);

// Moves the window, its size unchanged, to the middle of the screen.
void CenterWindowOnScreen(TWindow& window, bool repaint);

// Whether the text in the font is narrower than the width.
bool TextFitsWidth(TDC& dc, const TFontDesc& font, std::u16string_view text, int width);
// The font, its height made 3/4 as large (toward zero) until the text fits the width or the height is 4 or
// less; the height is changed in the given description too.
TFontDesc FitFontToWidth(TDC& dc, TFontDesc& font, std::u16string_view text, int width);
