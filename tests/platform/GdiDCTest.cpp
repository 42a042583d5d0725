// The device context's contract, checked once for every back end (typed tests), then the pixels of the Qt
// back ends and the lines of the recording one.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "common/QtTestApp.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/QtDC.h"
#include "platform/gdi/RecordingDC.h"

namespace {

constexpr int Width = 120;
constexpr int Height = 90;

// Each back end behind the same front, with a way to read back pixels where it has any.
struct TImageTarget {
  TImageTarget() : dc(std::make_unique<TImageDC>(Width, Height)) {}
  TDC& DC() { return *dc; }
  QImage Pixels() { return dc->Image(); }
  std::unique_ptr<TImageDC> dc;
};

struct TPainterTarget {
  TPainterTarget() : image(Width, Height, QImage::Format_RGB32) {
    image.fill(Qt::white);
    painter = std::make_unique<QPainter>(&image);
    dc = CreatePainterDC(*painter);
  }
  ~TPainterTarget() {
    dc.reset();
    painter.reset();
  }
  TDC& DC() { return *dc; }
  QImage Pixels() {
    dc.reset();
    painter.reset();
    return image;
  }
  QImage image;
  std::unique_ptr<QPainter> painter;
  std::unique_ptr<TDC> dc;
};

struct TRecordingTarget {
  TDC& DC() { return dc; }
  TRecordingDC dc;
};

const TFontDesc TimesBold{"Times New Roman", -24, 700, false, TOutPrecision::TrueType, TFontFamily::Roman};

template <typename TTarget> class GdiContract : public ::testing::Test {
protected:
  TTarget m_target;
};

using TAllTargets = ::testing::Types<TImageTarget, TPainterTarget, TRecordingTarget>;
TYPED_TEST_SUITE(GdiContract, TAllTargets);

TYPED_TEST(GdiContract, SelectionsPutBackWhatWasSelected) {
  TDC& dc = this->m_target.DC();
  const TPen red{TPenStyle::Solid, 1, TColor(255, 0, 0)};
  const TPen wide{TPenStyle::Solid, 4, TColor(0, 0, 255)};
  dc.Select(red);
  {
    TPenSelection pen(dc, wide);
    TBrushSelection brush(dc, TBrush::NullBrush());
    TFontSelection font(dc, TimesBold);
    EXPECT_EQ(dc.GetPen(), wide);
    EXPECT_EQ(dc.GetBrush().style, TBrushStyle::Null);
    EXPECT_EQ(dc.GetFont(), TimesBold);
  }
  EXPECT_EQ(dc.GetPen(), red);
  EXPECT_EQ(dc.GetBrush().style, TBrushStyle::Solid);
  EXPECT_NE(dc.GetFont(), TimesBold);
  {
    TDCStateSaver saver(dc);
    dc.SetTextAlign(TA_BASELINE | TA_RIGHT);
    dc.SetTextColor(TColor(1, 2, 3));
    dc.SetBkMode(TBkMode::Transparent);
    dc.Select(wide);
  }
  EXPECT_EQ(dc.GetTextAlign(), TA_TOP | TA_LEFT);
  EXPECT_EQ(dc.GetTextColor(), TColor());
  EXPECT_EQ(dc.GetBkMode(), TBkMode::Opaque);
  EXPECT_EQ(dc.GetPen(), red);
}

TYPED_TEST(GdiContract, MeasuresAsEveryOtherContext) {
  TDC& dc = this->m_target.DC();
  dc.Select(TimesBold);
  const std::unique_ptr<TDC> screen = TDC::CreateScreenDC();
  screen->Select(TimesBold);
  const TSize extent = dc.GetTextExtent(u"Allegro (");
  EXPECT_EQ(extent, screen->GetTextExtent(u"Allegro ("));
  // A character height of 24 pixels gives a cell a little taller, and a text about as wide as its letters.
  EXPECT_GE(extent.cy, 24);
  EXPECT_LE(extent.cy, 30);
  EXPECT_GT(extent.cx, 60);
  EXPECT_LT(extent.cx, 120);
  EXPECT_EQ(dc.GetDeviceCaps(TDeviceCap::LogPixelsY), 96);
  EXPECT_EQ(dc.GetDeviceCaps(TDeviceCap::LogPixelsX), 96);
}

TYPED_TEST(GdiContract, CharacterWidthsAddUpToTheAdvance) {
  TDC& dc = this->m_target.DC();
  dc.Select(TimesBold);
  TABCWidth widths[3];
  ASSERT_TRUE(dc.GetCharABCWidths('W', 'Y', widths));
  const char16_t letters[] = {u'W', u'X', u'Y'};
  for (int i = 0; i < 3; ++i) {
    EXPECT_GT(widths[i].b, 0);
    EXPECT_EQ(widths[i].a + widths[i].b + widths[i].c, dc.GetTextExtent(std::u16string_view(&letters[i], 1)).cx);
  }
  TABCWidth space;
  ASSERT_TRUE(dc.GetCharABCWidths(' ', ' ', &space));
  EXPECT_EQ(space.b, 0);
  EXPECT_FALSE(dc.GetCharABCWidths('Y', 'W', widths));
  EXPECT_FALSE(dc.GetCharABCWidths('A', 'A', nullptr));
}

TYPED_TEST(GdiContract, TimesNewRomanIsLiberationSerif) {
  TDC& dc = this->m_target.DC();
  dc.Select(TimesBold);
  EXPECT_EQ(dc.GetTextFace(), "Liberation Serif");
  TFontDesc missing = TimesBold;
  missing.face = "No Such Face 1997";
  dc.Select(missing);
  EXPECT_NE(dc.GetTextFace(), "No Such Face 1997");
  EXPECT_FALSE(dc.GetTextFace().empty());
}

TYPED_TEST(GdiContract, PositionFollowsTheLines) {
  TDC& dc = this->m_target.DC();
  dc.MoveTo(3, 4);
  EXPECT_EQ(dc.GetCurrentPosition(), (TPoint{3, 4}));
  dc.LineTo(30, 40);
  EXPECT_EQ(dc.GetCurrentPosition(), (TPoint{30, 40}));
}

// Pixels, on the Qt back ends.

template <typename TTarget> class GdiPixels : public ::testing::Test {
protected:
  TDC& DC() { return m_target.DC(); }
  QImage Pixels() { return m_target.Pixels(); }
  TTarget m_target;
};

using TPixelTargets = ::testing::Types<TImageTarget, TPainterTarget>;
TYPED_TEST_SUITE(GdiPixels, TPixelTargets);

bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

int DarkIn(const QImage& image, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      count += Dark(image, x, y) ? 1 : 0;
    }
  }
  return count;
}

TYPED_TEST(GdiPixels, LinesLeaveOutTheirEndPixel) {
  TDC& dc = this->DC();
  dc.Select(TPen{TPenStyle::Solid, 1, TColor(0, 0, 0)});
  dc.MoveTo(10, 10);
  dc.LineTo(20, 10); // rightwards
  dc.MoveTo(40, 10);
  dc.LineTo(30, 10); // leftwards
  dc.MoveTo(50, 10);
  dc.LineTo(50, 20); // down
  dc.MoveTo(60, 30);
  dc.LineTo(70, 35); // slanting
  const QImage image = this->Pixels();
  EXPECT_TRUE(Dark(image, 10, 10));
  EXPECT_TRUE(Dark(image, 19, 10));
  EXPECT_FALSE(Dark(image, 20, 10));
  EXPECT_TRUE(Dark(image, 40, 10));
  EXPECT_TRUE(Dark(image, 31, 10));
  EXPECT_FALSE(Dark(image, 30, 10));
  EXPECT_TRUE(Dark(image, 50, 19));
  EXPECT_FALSE(Dark(image, 50, 20));
  EXPECT_TRUE(Dark(image, 60, 30));
  EXPECT_FALSE(Dark(image, 70, 35));
  EXPECT_EQ(DarkIn(image, 60, 28, 72, 38), 10); // one pixel per column, the last left out
  EXPECT_EQ(DarkIn(image, 0, 0, Width, 9), 0);
}

TYPED_TEST(GdiPixels, RectanglesAndEllipsesLeaveOutRightAndBottom) {
  TDC& dc = this->DC();
  dc.Select(TPen{TPenStyle::Solid, 1, TColor(0, 0, 0)});
  dc.Select(TBrush::NullBrush());
  dc.Rectangle(10, 10, 20, 20);
  dc.Select(TBrush{TBrushStyle::Solid, TColor(0, 0, 0)});
  dc.Ellipse(40, 10, 60, 30);
  const QImage image = this->Pixels();
  EXPECT_TRUE(Dark(image, 10, 10));
  EXPECT_TRUE(Dark(image, 19, 19));
  EXPECT_TRUE(Dark(image, 19, 10));
  EXPECT_FALSE(Dark(image, 20, 15));
  EXPECT_FALSE(Dark(image, 15, 20));
  EXPECT_FALSE(Dark(image, 15, 15)); // the null brush leaves the inside alone
  EXPECT_TRUE(Dark(image, 50, 20));  // filled
  EXPECT_FALSE(Dark(image, 40, 10)); // corners of the box lie outside the ellipse
  EXPECT_FALSE(Dark(image, 59, 29));
  EXPECT_EQ(DarkIn(image, 60, 0, Width, Height), 0);
  EXPECT_EQ(DarkIn(image, 40, 30, 60, Height), 0);
}

TYPED_TEST(GdiPixels, ArcsRunCounterclockwiseBetweenTheirRays) {
  TDC& dc = this->DC();
  dc.Select(TPen{TPenStyle::Solid, 1, TColor(0, 0, 0)});
  // A circle in (10,10)-(51,51): from the ray through its right end to the ray through its top.
  dc.Arc(10, 10, 51, 51, 100, 30, 30, -100);
  // A wide, flat ellipse: from the ray through its left end to the ray through the right end, which
  // counterclockwise runs along the bottom.
  dc.Arc(60, 40, 111, 61, 60, 50, 111, 50);
  const QImage image = this->Pixels();
  // Upper right quarter only.
  EXPECT_GT(DarkIn(image, 40, 10, 52, 20), 0);
  EXPECT_EQ(DarkIn(image, 10, 31, 30, 52), 0);
  EXPECT_EQ(DarkIn(image, 10, 10, 29, 29), 0);
  // It reaches its two ends (within the pixel that rounding picks).
  EXPECT_GT(DarkIn(image, 48, 28, 52, 31), 0);
  EXPECT_GT(DarkIn(image, 28, 9, 32, 12), 0);
  // The lower half of the flat ellipse, and nothing of its upper half.
  EXPECT_GT(DarkIn(image, 80, 55, 90, 61), 0);
  EXPECT_EQ(DarkIn(image, 65, 38, 105, 46), 0);
}

TYPED_TEST(GdiPixels, TextByBaselineOrTopWithItsColours) {
  TDC& dc = this->DC();
  dc.Select(TimesBold);
  dc.SetTextColor(TColor(0, 0, 0));
  dc.SetBkMode(TBkMode::Transparent);
  dc.SetTextAlign(TA_BASELINE | TA_LEFT);
  dc.TextOut(10, 40, u"H");
  dc.SetTextAlign(TA_TOP | TA_LEFT);
  dc.TextOut(50, 40, u"H");
  dc.SetBkMode(TBkMode::Opaque);
  dc.SetBkColor(TColor(255, 0, 0));
  dc.TextOut(80, 40, u"H");
  const QImage image = this->Pixels();
  // Baseline: the letter stands on y = 40, so its ink ends just above it.
  EXPECT_GT(DarkIn(image, 10, 25, 30, 40), 20);
  EXPECT_EQ(DarkIn(image, 10, 41, 30, Height), 0);
  // Top: the letter hangs below y = 40.
  EXPECT_EQ(DarkIn(image, 50, 0, 70, 40), 0);
  EXPECT_GT(DarkIn(image, 50, 42, 70, 65), 20);
  // An opaque background fills the text's cell.
  const QRgb corner = image.pixel(81, 41);
  EXPECT_EQ(qRed(corner), 255);
  EXPECT_EQ(qGreen(corner), 0);
  EXPECT_EQ(qGreen(image.pixel(60, 41)), 255); // the transparent one left white
}

TYPED_TEST(GdiPixels, PolygonsFillWithTheBrushInsideThePen) {
  TDC& dc = this->DC();
  dc.Select(TPen{TPenStyle::Solid, 1, TColor(255, 0, 0)});
  dc.Select(TBrush{TBrushStyle::Solid, TColor(0, 0, 255)});
  dc.Polygon({{10, 10}, {50, 10}, {30, 40}});
  const QImage image = this->Pixels();
  EXPECT_EQ(image.pixelColor(30, 20), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(30, 10), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(30, 45), QColor(255, 255, 255));
}

TYPED_TEST(GdiPixels, InvertingAndBlitting) {
  TDC& dc = this->DC();
  dc.Select(TPen{TPenStyle::Null, 1, TColor()});
  dc.Select(TBrush{TBrushStyle::Solid, TColor(0, 255, 0)});
  dc.Rectangle(0, 0, 21, 21); // green 0..19
  dc.InvertRect({10, 0, 30, 10});

  QImage source(2, 1, QImage::Format_RGB32);
  source.setPixelColor(0, 0, QColor(255, 0, 0));
  source.setPixelColor(1, 0, QColor(255, 255, 255));
  dc.BitBlt(40, 0, 2, 1, source, 0, 0, TRop::SrcCopy);
  dc.BitBlt(0, 15, 2, 1, source, 0, 0, TRop::SrcInvert); // on green: red ^ green, white ^ green
  dc.BitBlt(5, 15, 1, 1, source, 0, 0, TRop::SrcAnd);    // red & green is black
  // A monochrome source takes the text colour for black and the background colour for white.
  QImage mono(2, 1, QImage::Format_Mono);
  mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mono.setPixel(0, 0, 0);
  mono.setPixel(1, 0, 1);
  dc.SetTextColor(TColor(0, 0, 255));
  dc.SetBkColor(TColor(255, 255, 0));
  dc.BitBlt(50, 0, 2, 1, mono, 0, 0, TRop::SrcCopy);

  const QImage image = this->Pixels();
  EXPECT_EQ(image.pixelColor(5, 5), QColor(0, 255, 0));
  EXPECT_EQ(image.pixelColor(15, 5), QColor(255, 0, 255)); // green inverted
  EXPECT_EQ(image.pixelColor(25, 5), QColor(0, 0, 0));     // white inverted
  EXPECT_EQ(image.pixelColor(15, 12), QColor(0, 255, 0));
  EXPECT_EQ(image.pixelColor(40, 0), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(41, 0), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(0, 15), QColor(255, 255, 0));
  EXPECT_EQ(image.pixelColor(1, 15), QColor(255, 0, 255));
  EXPECT_EQ(image.pixelColor(5, 15), QColor(0, 0, 0));
  EXPECT_EQ(image.pixelColor(50, 0), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(51, 0), QColor(255, 255, 0));
}

TEST(GdiPrinter, PainterContextTakesTheDeviceResolution) {
  QDir().mkpath(QV_TEST_OUTPUT_DIR);
  QPdfWriter writer(QString(QV_TEST_OUTPUT_DIR) + "/gdi-printer.pdf");
  writer.setResolution(300);
  QPainter painter(&writer);
  const std::unique_ptr<TDC> dc = CreatePainterDC(painter);
  EXPECT_EQ(dc->GetDeviceCaps(TDeviceCap::LogPixelsY), 300);
  dc->Select(TPen{TPenStyle::Solid, 3, TColor(0, 0, 0)});
  dc->MoveTo(300, 300);
  dc->LineTo(900, 300);
  dc->Select(TimesBold);
  dc->TextOut(300, 400, u"Quavermark");
  // Fonts are sized in device pixels, so a text measures the same on the printer as anywhere else.
  const std::unique_ptr<TDC> screen = TDC::CreateScreenDC();
  screen->Select(TimesBold);
  EXPECT_EQ(dc->GetTextExtent(u"Quavermark"), screen->GetTextExtent(u"Quavermark"));
}

TEST(GdiArcs, EllipseArcsEndOnTheirRaysNotAtTheirAngles) {
  TImageDC dc(220, 120);
  dc.Arc(0, 0, 201, 101, 300, 50, 150, 0);
  const QImage image = dc.Image();
  // The ray at 45 degrees meets this 2:1 ellipse at about (145, 5); the arc's parameter at 45 degrees
  // would be at (171, 15).
  EXPECT_GT(DarkIn(image, 142, 2, 149, 9), 0);
  EXPECT_EQ(DarkIn(image, 100, 0, 140, 20), 0);
  EXPECT_GT(DarkIn(image, 195, 40, 201, 51), 0);
  EXPECT_EQ(DarkIn(image, 0, 52, 220, 120), 0);
}

// How many pixels of two images of one size differ, and the first that does.
struct TPixelDifference {
  long count = 0;
  QPoint first{-1, -1};
};
TPixelDifference DifferentPixels(const QImage& a, const QImage& b) {
  TPixelDifference difference;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y) && difference.count++ == 0)
        difference.first = QPoint(x, y);
    }
  }
  return difference;
}

// The same drawing through an image context and through a painter context, each on a white image.
struct TDrawnBothWays {
  QImage kept;
  QImage painted;
};
TDrawnBothWays DrawBothWays(int width, int height, const std::function<void(TDC&)>& draw) {
  TImageDC image(width, height);
  QImage painted(width, height, QImage::Format_RGB32);
  painted.fill(Qt::white);
  {
    QPainter painter(&painted);
    const std::unique_ptr<TDC> direct = CreatePainterDC(painter);
    draw(image);
    draw(*direct);
  }
  return {image.Image(), painted};
}

// An image context draws thin lines and texts through shortcuts of its own (pixels set directly, texts
// kept and blended); a painter context on an image draws them through Qt alone. Both must give the same
// pixels, wherever a text stands, in every colour, over ink already there.
TEST(GdiShortcuts, ImageContextDrawsAsThePainterDoes) {
  constexpr int W = 2600, H = 1500;
  const TDrawnBothWays drawn = DrawBothWays(W, H, [&](TDC& context) {
    TDC* dc = &context;
    // Lines in every direction, a box of them for the texts to blend over.
    const TPoint ends[] = {{40, 10}, {10, 40}, {-20, 10}, {10, -20}, {30, 30}, {-30, 17}, {7, -25}, {0, 0}};
    for (const TPoint& end : ends) {
      dc->MoveTo(60, 60);
      dc->LineTo(60 + end.x, 60 + end.y);
    }
    dc->Select(TPen{TPenStyle::Solid, 1, TColor(0, 0, 160)});
    for (int y = 100; y < H; y += 7) {
      dc->MoveTo(0, y);
      dc->LineTo(W, y);
    }
    dc->MoveTo(W - 5, 5); // runs off the image
    dc->LineTo(W + 40, 60);
    dc->SetBkMode(TBkMode::Transparent);
    dc->SetTextAlign(TA_BASELINE | TA_LEFT);
    // Glyphs filled from outlines (large), taken from Qt's cache (small), glyphs that touch ("ff").
    const TFontDesc fonts[] = {{"Times New Roman", -110, 700, false, TOutPrecision::TrueType, TFontFamily::Roman},
                               {"Times New Roman", -30, 400, true, TOutPrecision::TrueType, TFontFamily::Roman},
                               {"QVRV13", -100, 0, false, TOutPrecision::TrueType, TFontFamily::DontCare}};
    const TColor colours[] = {TColor(0, 0, 0), TColor(200, 30, 90)};
    int n = 0;
    for (const TFontDesc& font : fonts) {
      dc->Select(font);
      for (const TColor& colour : colours) {
        dc->SetTextColor(colour);
        // The same texts again and again, at places on both sides of 683, 1024, 1365 and 2048.
        for (int x : {30, 600, 660, 990, 1010, 1340, 1360, 2000, 2040, 2400}) {
          for (int y : {150, 700, 1000, 1030, 1360, 1380}) {
            const std::u16string text = (++n % 3) == 0 ? u"ff" : (n % 3) == 1 ? u"Staff" : u"k\u00F9q";
            dc->TextOut(x, y + (n % 5), text);
          }
        }
      }
    }
  });
  ASSERT_EQ(drawn.kept.size(), drawn.painted.size());
  const TPixelDifference difference = DifferentPixels(drawn.kept, drawn.painted);
  EXPECT_EQ(difference.count, 0) << "first at " << difference.first.x() << "," << difference.first.y();
}

// A painter context on a raster device draws texts from glyph runs it keeps, shaped once; Qt's own
// drawText is what they must match, in large and small fonts, touching glyphs and colours.
TEST(GdiShortcuts, PainterContextDrawsTextsAsDrawTextDoes) {
  constexpr int W = 1400, H = 700;
  QImage kept(W, H, QImage::Format_ARGB32_Premultiplied);
  QImage plain(W, H, QImage::Format_ARGB32_Premultiplied);
  kept.fill(Qt::white);
  plain.fill(Qt::white);
  const TFontDesc fonts[] = {{"Times New Roman", -110, 700, false, TOutPrecision::TrueType, TFontFamily::Roman},
                             {"Times New Roman", -13, 400, true, TOutPrecision::TrueType, TFontFamily::Roman},
                             {"QVRV13", -100, 0, false, TOutPrecision::TrueType, TFontFamily::DontCare},
                             {"QVRV13", -24, 0, false, TOutPrecision::TrueType, TFontFamily::DontCare}};
  const std::u16string texts[] = {u"ff", u"Staff", u"k\u00F9q"};
  const TColor colours[] = {TColor(0, 0, 0), TColor(200, 30, 90)};
  {
    QPainter keptPainter(&kept);
    QPainter plainPainter(&plain);
    std::unique_ptr<TDC> dc = CreatePainterDC(keptPainter);
    dc->SetBkMode(TBkMode::Transparent);
    dc->SetTextAlign(TA_BASELINE | TA_LEFT);
    plainPainter.setRenderHint(QPainter::TextAntialiasing, true);
    int n = 0;
    for (const TFontDesc& font : fonts) {
      dc->Select(font);
      plainPainter.setFont(TFontEngine::ToQFont(font));
      for (const TColor& colour : colours) {
        dc->SetTextColor(colour);
        plainPainter.setPen(QColor(colour.red, colour.green, colour.blue));
        // Each text twice at each place, the second time from what was kept.
        for (int pass = 0; pass < 2; ++pass) {
          for (int x : {20, 517, 1100}) {
            for (int y : {130, 400, 650}) {
              const std::u16string& text = texts[++n % 3];
              dc->TextOut(x + n % 7, y, text);
              plainPainter.drawText(QPointF(x + n % 7, y),
                                    QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
            }
          }
        }
      }
    }
  }
  const TPixelDifference difference = DifferentPixels(kept, plain);
  EXPECT_EQ(difference.count, 0) << "first at " << difference.first.x() << "," << difference.first.y();
  EXPECT_GT(DarkIn(kept, 0, 0, W, H), 0); // something was drawn
}

// A large text whose box crosses from one range of coordinates into the next is kept for its exact
// place: drawn there again, over other ink, it blends as Qt fills it there.
TEST(GdiShortcuts, ImageContextKeepsATextAtItsExactPlace) {
  constexpr int W = 1200, H = 1200;
  const TDrawnBothWays drawn = DrawBothWays(W, H, [&](TDC& dc) {
    dc.SetBkMode(TBkMode::Transparent);
    dc.SetTextAlign(TA_BASELINE | TA_LEFT);
    dc.Select(TFontDesc{"QVRV13", -150, 0, false, TOutPrecision::TrueType, TFontFamily::DontCare});
    // Across x 1024, across y 1024 and 683, and across both. Where "E" crosses x 1024, Qt fills it at
    // 1002 and 1003 otherwise than at 1004: each place is kept for itself.
    const TPoint places[] = {{1004, 300}, {1002, 300}, {1003, 300}, {300, 1040}, {660, 700}, {1010, 1050}};
    for (int pass = 0; pass < 3; ++pass) {
      for (const TPoint& at : places)
        dc.TextOut(at.x, at.y, u"E");
      // Ink over the texts before they are drawn again.
      dc.Select(TPen{TPenStyle::Solid, 1, TColor(0, 90 * pass, 160)});
      for (int y = 150 + pass; y < H; y += 5) {
        dc.MoveTo(0, y);
        dc.LineTo(W, y);
      }
    }
  });
  const TPixelDifference difference = DifferentPixels(drawn.kept, drawn.painted);
  EXPECT_EQ(difference.count, 0) << "first at " << difference.first.x() << "," << difference.first.y();
}

// The recording's readable lines.

TEST(GdiRecording, WritesOneLinePerCall) {
  TRecordingDC dc(300);
  EXPECT_EQ(dc.GetDeviceCaps(TDeviceCap::LogPixelsY), 300);
  dc.MoveTo(100, 40);
  dc.LineTo(120, 40);
  dc.LineTo(120, 60); // continues from the last end: no MoveTo
  dc.Select(TPen{TPenStyle::Solid, 2, TColor(0, 192, 0)});
  dc.Select(TBrush::NullBrush());
  dc.Rectangle(1, 2, 3, 4);
  dc.Ellipse(5, 6, 7, 8);
  dc.Arc(0, 0, 10, 10, 10, 5, 0, 5);
  dc.Select(TFontDesc{"QVRV13", -60, 0, false, TOutPrecision::TrueType, TFontFamily::DontCare});
  dc.SetTextAlign(TA_BASELINE | TA_LEFT);
  dc.SetBkMode(TBkMode::Transparent);
  dc.TextOut(7, 9, u"k\u00F9");
  dc.Select(TPen{TPenStyle::Null, 1, TColor()});
  dc.LineTo(0, 0); // a null pen draws nothing
  EXPECT_EQ(dc.Dump(), "MoveTo 100,40\n"
                       "LineTo 120,40 pen=solid/1/#000000\n"
                       "LineTo 120,60 pen=solid/1/#000000\n"
                       "Rectangle 1,2,3,4 pen=solid/2/#00c000 brush=null\n"
                       "Ellipse 5,6,7,8 pen=solid/2/#00c000 brush=null\n"
                       "Arc 0,0,10,10 start=10,5 end=0,5 pen=solid/2/#00c000\n"
                       "TextOut 7,9 \"k\xC3\xB9\" font=QVRV13/-60/0 align=baseline|left color=#000000 "
                       "bk=transparent\n");
  // Lines read once are still given with what came after them, and none after clearing.
  dc.Select(TPen{TPenStyle::Solid, 1, TColor()});
  dc.MoveTo(3, 3);
  dc.LineTo(4, 4);
  ASSERT_EQ(dc.Lines().size(), 9u);
  EXPECT_EQ(dc.Lines()[7], "MoveTo 3,3");
  EXPECT_EQ(dc.Lines()[8], "LineTo 4,4 pen=solid/1/#000000");
  dc.Clear();
  EXPECT_TRUE(dc.Lines().empty());
  dc.LineTo(5, 5);
  EXPECT_EQ(dc.Dump(), "MoveTo 4,4\nLineTo 5,5 pen=solid/1/#000000\n");
}

} // namespace
