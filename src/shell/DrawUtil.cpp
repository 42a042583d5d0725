/*
 * Measures, draws and samples on the device context or image the caller passes, with no state kept
 * between calls. Frames are built in layers: Draw3dFrame picks the system colours and calls
 * DrawBorderLines for each ring asked for, and the shrinking rectangle carries the position from
 * one ring to the next. A colour found by GetDibKeyColor can serve as the key of CreateMaskBitmap.
 */
#include "shell/DrawUtil.h"

#include "platform/owl/PaintHelpers.h"
#include "platform/win/SysColors.h"

#include <cstdlib>

bool TextFitsWidth(TDC& dc, const TFontDesc& font, std::u16string_view text, int width) {
  TFontSelection selection(dc, font);
  // A text exactly as wide as the limit counts as too wide.
  return dc.GetTextExtent(text).cx < width;
}

TFontDesc FitFontToWidth(TDC& dc, TFontDesc& font, std::u16string_view text, int width) {
  // The limit of 4 also ends the loop for a text that never fits: a height of 1 would become 3 / 4
  // = 0 and stay there.
  while (!TextFitsWidth(dc, font, text, width) && std::abs(font.height) > 4)
    font.height = font.height * 3 / 4;
  return font;
}

// With all sides drawn, the shrinking rectangle settles the corners: both left ones belong to the
// left line, the top-right one to the top line, the bottom-right one to the right line.
void DrawBorderLines(TDC& dc, TRect& rect, unsigned sides, TColor topLeft, TColor bottomRight) {
  if (sides & BorderLeft) {
    FillSolidRect(dc, {rect.left, rect.top, rect.left + 1, rect.bottom}, topLeft);
    ++rect.left;
  }
  if (sides & BorderTop) {
    FillSolidRect(dc, {rect.left, rect.top, rect.right, rect.top + 1}, topLeft);
    ++rect.top;
  }
  if (sides & BorderRight) {
    FillSolidRect(dc, {rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
    --rect.right;
  }
  if (sides & BorderBottom) {
    FillSolidRect(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
    --rect.bottom;
  }
}

void Draw3dFrame(TDC& dc, TRect& rect, unsigned edges, unsigned style) {
  const bool outerRaised = edges & OuterRaised;
  const bool innerRaised = edges & InnerRaised;
  TColor outerTopLeft = GetSysTColor(outerRaised ? COLOR_BTNFACE : COLOR_BTNSHADOW);
  const TColor outerBottomRight = GetSysTColor(outerRaised ? COLOR_WINDOWFRAME : COLOR_BTNHIGHLIGHT);
  TColor innerTopLeft = GetSysTColor(innerRaised ? COLOR_BTNHIGHLIGHT : COLOR_WINDOWFRAME);
  const TColor innerBottomRight = GetSysTColor(innerRaised ? COLOR_BTNSHADOW : COLOR_BTNFACE);
  if (style & FrameSwapTopLeft)
    std::swap(outerTopLeft, innerTopLeft);

  // Both rings on all sides turn {0, 0, 20, 10} into {2, 2, 18, 8}; without an outer ring the
  // inner one is drawn at the rectangle's own edge.
  TRect inside = rect;
  const unsigned sides = style & BorderAll;
  if (edges & (OuterRaised | OuterSunken))
    DrawBorderLines(dc, inside, sides, outerTopLeft, outerBottomRight);
  if (edges & (InnerRaised | InnerSunken))
    DrawBorderLines(dc, inside, sides, innerTopLeft, innerBottomRight);
  if (style & FrameFill)
    FillSolidRect(dc, inside, GetSysTColor(COLOR_WINDOW));
  if (style & FrameReturnInside)
    rect = inside;
}

QImage CreateMaskBitmap(const QImage& bitmap, TColor key) {
  QImage mask(bitmap.size(), QImage::Format_Mono);
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  const QRgb keyRgb = qRgb(key.red, key.green, key.blue);
  // The mask leaves alpha out, so only red, green and blue decide a match.
  for (int y = 0; y < bitmap.height(); ++y)
    for (int x = 0; x < bitmap.width(); ++x)
      mask.setPixel(x, y, (bitmap.pixel(x, y) & RGB_MASK) == (keyRgb & RGB_MASK) ? 1 : 0);
  return mask;
}

TColor GetDibKeyColor(const QImage& bitmap) {
  if (bitmap.isNull())
    return TColor();
  // Image rows count from the top, so the bottom row is height - 1.
  const QRgb first = bitmap.pixel(0, bitmap.height() - 1);
  return TColor(qRed(first), qGreen(first), qBlue(first));
}
