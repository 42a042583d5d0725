// Painting recorded at one size and shown much smaller: thin lines keep a pixel of the device they are
// shown on, where the plain painter context lets them fade to nothing.
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <gtest/gtest.h>

#include "platform/gdi/DC.h"
#include "platform/gdi/QtDC.h"

namespace {

// The darkest grey of the shown image's row band where the lines stand.
int DarkestShown(bool shownSmaller) {
  constexpr double scale = 0.1;
  QPicture picture;
  {
    QPainter painter(&picture);
    std::unique_ptr<TDC> dc = shownSmaller ? CreateShownSmallerPainterDC(painter, scale) : CreatePainterDC(painter);
    for (int width : {1, 3}) {
      const TPenSelection pen(*dc, TPen{TPenStyle::Solid, width, TColor{0, 0, 0}});
      const int y = width == 1 ? 505 : 1005;
      dc->MoveTo(100, y);
      dc->LineTo(900, y);
    }
  }
  QImage shown(100, 120, QImage::Format_RGB32);
  shown.fill(Qt::white);
  {
    QPainter painter(&shown);
    painter.scale(scale, scale);
    painter.drawPicture(0, 0, picture);
  }
  int darkest = 255;
  for (int y = 0; y < shown.height(); ++y)
    darkest = std::min(darkest, qGray(shown.pixel(50, y)));
  return darkest;
}

TEST(GdiShownSmaller, ThinLinesKeepOneShownPixel) {
  EXPECT_LT(DarkestShown(true), 64);
  EXPECT_GT(DarkestShown(false), 64) << "the plain context draws the line at its own tiny width";
}

} // namespace
