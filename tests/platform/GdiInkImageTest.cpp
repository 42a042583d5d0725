// Kept pixels blended over an image: the same result as Qt's own source-over drawing of them.
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>

#include "platform/gdi/InkImage.h"

namespace {

// A premultiplied image of every kind of pixel: transparent margins and gaps, opaque ones and every
// partial alpha, in colours no brighter than their alpha (as premultiplied pixels are).
QImage Ink(int width, int height, quint32 seed) {
  QRandomGenerator random(seed);
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  for (int y = 0; y < height; ++y) {
    // Some rows start with a transparent margin, of up to two pixels.
    for (int x = std::min(y % 3, width - 1); x < width; ++x) {
      const int kind = random.bounded(4);
      const int alpha = kind == 0 ? 0 : kind == 1 ? 255 : random.bounded(1, 255);
      const int r = alpha == 0 ? 0 : random.bounded(alpha + 1);
      const int g = alpha == 0 ? 0 : random.bounded(alpha + 1);
      const int b = alpha == 0 ? 0 : random.bounded(alpha + 1);
      image.setPixel(x, y, qRgba(r, g, b, alpha));
    }
  }
  image.setPixel(width - 1, height / 2, qRgba(10, 20, 30, 40)); // never all transparent
  return image;
}

QImage Background(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x * y) % 256));
  return image;
}

TEST(GdiInkImage, BlendsAsQtDrawsTheImage) {
  // Widths around the four pixels blended at a time; places inside, across each edge and outside.
  struct TCase {
    int width, height, x, y;
  } cases[] = {{1, 3, 5, 5},     {3, 4, 5, 5},    {4, 6, 7, 2},     {5, 5, 0, 0},   {9, 7, 11, 13},  {19, 23, 30, 9},
               {33, 17, -6, 10}, {21, 9, 52, -4}, {17, 30, 50, 40}, {8, 8, 70, 70}, {12, 12, -20, 3}};
  quint32 seed = 1;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.x) + "," +
                 std::to_string(c.y));
    const QImage ink = Ink(c.width, c.height, seed++);
    QImage expected = Background(64, 48);
    {
      QPainter painter(&expected);
      painter.drawImage(QPoint(c.x, c.y), ink);
    }
    // Kept from a larger drawing, with its offset: cropped to its ink, blended at the same place.
    QImage drawn(c.width + 6, c.height + 4, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
      QPainter painter(&drawn);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.drawImage(QPoint(3, 2), ink);
    }
    const TInkImage kept(drawn, QPoint(-3, -2));
    ASSERT_FALSE(kept.IsEmpty());
    EXPECT_LE(kept.Size().width(), c.width);
    QImage blended = Background(64, 48);
    kept.BlendOnto(blended, QPoint(c.x, c.y));
    long different = 0;
    for (int y = 0; y < blended.height(); ++y)
      for (int x = 0; x < blended.width(); ++x)
        different += blended.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(different, 0);
  }
}

TEST(GdiInkImage, KeepsNothingOfATransparentImage) {
  QImage drawn(10, 10, QImage::Format_ARGB32_Premultiplied);
  drawn.fill(Qt::transparent);
  const TInkImage kept(drawn, QPoint(0, 0));
  EXPECT_TRUE(kept.IsEmpty());
  QImage target = Background(8, 8);
  const QImage before = target;
  kept.BlendOnto(target, QPoint(0, 0));
  EXPECT_EQ(target, before);
}

} // namespace
