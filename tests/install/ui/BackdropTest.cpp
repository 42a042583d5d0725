#include "install/ui/Backdrop.h"

#include "common/QtWidgetsTestApp.h"
#include "platform/gdi/QtDC.h"
#include "platform/owl/PaintHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(CenterWindow, CentresBelowTheTopMarginOnScreensOf300PixelsOrMore) {
  struct TCase {
    TSize screen, window;
    TPoint origin;
  };
  const TCase cases[] = {
      {{640, 480}, {300, 200}, {170, 190}}, // 100 + (480 - 100 - 200) / 2
      {{640, 300}, {300, 100}, {170, 150}},
      {{320, 240}, {300, 200}, {10, 20}}, // no margin: centred on the whole screen
      {{320, 299}, {100, 99}, {110, 100}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(CenterWindowOrigin(c.screen, c.window), c.origin) << c.screen.cx << "x" << c.screen.cy;
}

QColor Pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

bool HasWhite(const QImage& image, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) == QColor(255, 255, 255))
        return true;
  return false;
}

// 64 bands from the top, each 4 band units high, darkening from pure blue to blue 3; a unit is
// (height + 1) / 256 pixels.
TEST(PaintBackdrop, BandsDarkenFromPureBlueDownward) {
  struct TCase {
    TSize screen;
    int unit;
  };
  for (const TCase c : {TCase{{640, 480}, 1}, TCase{{1024, 768}, 3}}) {
    ASSERT_EQ(BackdropBandUnit(c.screen.cy), c.unit);
    TImageDC dc(c.screen.cx, c.screen.cy);
    PaintBackdrop(dc, {0, 0, c.screen.cx, c.screen.cy}, ShellBackdropStyle("Quavermark Composer Setup"), c.screen);
    const QImage& image = dc.Image();
    const int x = c.screen.cx - 2; // right of the centred texts
    EXPECT_EQ(Pixel(image, x, 0), QColor(0, 0, 255));
    EXPECT_EQ(Pixel(image, x, 4 * c.unit - 1), QColor(0, 0, 255));
    EXPECT_EQ(Pixel(image, x, 4 * c.unit), QColor(0, 0, 251));
    EXPECT_EQ(Pixel(image, x, 4 * 63 * c.unit), QColor(0, 0, 3));
    EXPECT_EQ(Pixel(image, x, 256 * c.unit - 1), QColor(0, 0, 3));
    // Below the bands the window's own blue background shows; the image keeps its white.
    if (256 * c.unit < c.screen.cy)
      EXPECT_EQ(Pixel(image, x, 256 * c.unit), QColor(255, 255, 255));
  }
}

TEST(PaintBackdrop, DrawsTheMakerTheTitleAndTheUprightProductName) {
  const TSize screen{640, 480};
  TImageDC dc(screen.cx, screen.cy);
  FillSolidRect(dc, {0, 0, 640, 480}, TColor(0, 0, 255)); // the window's background
  PaintBackdrop(dc, {0, 0, 640, 480}, ShellBackdropStyle("Quavermark Composer Setup"), screen);
  const QImage& image = dc.Image();
  EXPECT_TRUE(HasWhite(image, QRect(200, 18, 240, 40)));   // the maker line, centred
  EXPECT_TRUE(HasWhite(image, QRect(200, 60, 240, 40)));   // the title under it
  EXPECT_TRUE(HasWhite(image, QRect(8, 330, 24, 142)));    // the upright line along the left edge, bottom up
  EXPECT_FALSE(HasWhite(image, QRect(8, 100, 24, 150)));   // it reads upward from the bottom
  EXPECT_FALSE(HasWhite(image, QRect(40, 110, 500, 300))); // nothing else on the screen
  // A paint rectangle that leaves out the bands paints none of them.
  TImageDC part(screen.cx, screen.cy);
  PaintBackdrop(part, {0, 300, 640, 480}, ShellBackdropStyle("Setup"), screen);
  EXPECT_EQ(part.Image().pixelColor(600, 0), QColor(255, 255, 255));
}

} // namespace
