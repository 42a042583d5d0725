// Drawing helpers of the shell: fitting a font to a width, one-pixel borders, 3-D frames, and masks of
// bitmaps with a transparent key colour.
#pragma once

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObjects.h"

#include <QImage>

#include <string_view>

// Sides of DrawBorderLines and of Draw3dFrame's style.
inline constexpr unsigned BorderLeft = 1;
inline constexpr unsigned BorderRight = 2;
inline constexpr unsigned BorderTop = 4;
inline constexpr unsigned BorderBottom = 8;
inline constexpr unsigned BorderAll = 15;
// Edges of Draw3dFrame: the inner and the outer ring, raised or sunken.
inline constexpr unsigned InnerRaised = 1;
inline constexpr unsigned InnerSunken = 2;
inline constexpr unsigned OuterRaised = 4;
inline constexpr unsigned OuterSunken = 8;
inline constexpr unsigned FrameRaised = OuterRaised | InnerRaised;
inline constexpr unsigned FrameSunken = OuterSunken | InnerSunken;
// Styles of Draw3dFrame besides the sides: fill the inside with the window colour, hand the rectangle
// inside the frame back, swap the top-left colours of the two rings.
inline constexpr unsigned FrameFill = 0x10;
inline constexpr unsigned FrameReturnInside = 0x20;
inline constexpr unsigned FrameSwapTopLeft = 0x80;

// True when the text in the font is narrower than the width.
bool TextFitsWidth(TDC& dc, const TFontDesc& font, std::u16string_view text, int width);
// Shrinks the font's height by a quarter (toward zero) until the text fits the width or the height is 4
// or less: from -36 the heights are -36, -27, -20, -15, -11, -8, -6, -4. The font's height is changed in
// place, and the font is returned.
TFontDesc FitFontToWidth(TDC& dc, TFontDesc& font, std::u16string_view text, int width);

// One-pixel lines along the rectangle's sides, in the order left, top, right, bottom: left and top in the
// first colour, right and bottom in the second. Each side drawn moves the rectangle's edge in by a pixel.
void DrawBorderLines(TDC& dc, TRect& rect, unsigned sides, TColor topLeft, TColor bottomRight);
// A two-ring frame in the system button colours on the style's sides. The rectangle is changed only with
// FrameReturnInside.
void Draw3dFrame(TDC& dc, TRect& rect, unsigned edges, unsigned style);

// A monochrome image of the bitmap's size: white where the bitmap has the key colour, black elsewhere.
QImage CreateMaskBitmap(const QImage& bitmap, TColor key);
// The key colour of a 16-colour bitmap: the colour of its first stored pixel, the bottom-left one.
TColor GetDibKeyColor(const QImage& bitmap);
