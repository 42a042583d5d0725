/*
 * Checks the drawing helpers by reading back single pixels, and the font fitting by measuring text
 * on a recording device context. The frame and border tests draw on a small image filled with one
 * background colour, so an untouched pixel can be told from a painted one. Rectangles leave out
 * their right and bottom edge: {1, 1, 11, 11} covers pixels 1 to 10. The remaining tests cover
 * masks, the key colour of a bitmap, and the background and position of a window.
 */
#include "shell/DrawUtil.h"
#include "shell/WindowUtil.h"

#include "platform/gdi/QtDC.h"
#include "platform/gdi/RecordingDC.h"

#include "common/EventLoop.h"
#include "common/QtWidgetsTestApp.h"

#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const TColor Red(255, 0, 0);
const TColor Blue(0, 0, 255);
const TColor Face(192, 192, 192);
const TColor Shadow(128, 128, 128);
const TColor Highlight(255, 255, 255);
const TColor Frame(0, 0, 0);
// The same white as Highlight, so a pixel check cannot tell these two apart.
const TColor Window(255, 255, 255);
// Differs from the other colours here, which makes it proof that nothing was drawn on a pixel.
const TColor Background(0, 128, 0);

TColor PixelAt(const QImage& image, int x, int y) {
  const QRgb rgb = image.pixel(x, y);
  return TColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// Keeps the image for a person to look at, under the build's test output folder.
void SaveForReview(const QImage& image, const std::string& name) {
  const std::string dir = QV_TEST_OUTPUT_DIR;
  std::filesystem::create_directories(dir);
  // Enlarged eight times, 12 by 12 pixels become 96 by 96. The checks use the image itself, not
  // the saved file.
  image.scaled(image.width() * 8, image.height() * 8).save(QString::fromStdString(dir + "/" + name + ".png"));
}

class DrawOnImage : public ::testing::Test {
protected:
  DrawOnImage() : m_dc(12, 12) {
    TBrushSelection brush(m_dc, TBrush{TBrushStyle::Solid, Background});
    TPenSelection pen(m_dc, TPen{TPenStyle::Null, 1, TColor()});
    // With a null pen a GDI rectangle ends one pixel earlier at the right and bottom, so 13 is
    // needed to fill pixels 0 to 11.
    m_dc.Rectangle(0, 0, 13, 13);
  }
  TImageDC m_dc;
};

TEST_F(DrawOnImage, BorderLinesOnAllSidesShrinkTenByTenToEightByEight) {
  TRect rect{1, 1, 11, 11};
  DrawBorderLines(m_dc, rect, BorderAll, Red, Blue);
  EXPECT_EQ(rect, (TRect{2, 2, 10, 10}));
  const QImage image = m_dc.Image();
  SaveForReview(image, "border-lines");
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(PixelAt(image, 1, i), Red) << "left " << i;
    EXPECT_EQ(PixelAt(image, i, 1), Red) << "top " << i; // the top line runs to the right edge
  }
  // Starts at 2 because the corners (10, 1) and (1, 10) belong to the red lines.
  for (int i = 2; i <= 10; ++i) {
    EXPECT_EQ(PixelAt(image, 10, i), Blue) << "right " << i;
    EXPECT_EQ(PixelAt(image, i, 10), Blue) << "bottom " << i;
  }
  EXPECT_EQ(PixelAt(image, 2, 2), Background);
  EXPECT_EQ(PixelAt(image, 9, 9), Background);
  EXPECT_EQ(PixelAt(image, 0, 0), Background);
  EXPECT_EQ(PixelAt(image, 11, 11), Background);
}

TEST_F(DrawOnImage, BorderLinesDrawOnlyTheSidesAsked) {
  TRect rect{1, 1, 11, 11};
  DrawBorderLines(m_dc, rect, BorderRight | BorderBottom, Red, Blue);
  // Only the sides drawn are taken off the rectangle, so left and top stay at 1.
  EXPECT_EQ(rect, (TRect{1, 1, 10, 10}));
  const QImage image = m_dc.Image();
  EXPECT_EQ(PixelAt(image, 1, 5), Background);
  EXPECT_EQ(PixelAt(image, 5, 1), Background);
  // Without a top and a left line the blue ones run the full length, into the corners that are red
  // when all four sides are drawn.
  EXPECT_EQ(PixelAt(image, 10, 1), Blue);
  EXPECT_EQ(PixelAt(image, 1, 10), Blue);
}

TEST_F(DrawOnImage, RaisedAndSunkenFramesInButtonColours) {
  struct TCase {
    const char* name;
    unsigned edges;
    unsigned style;
    TColor outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
  };
  // Swapping exchanges the outer and inner colour at the top left, Face and Highlight, and leaves
  // the bottom right as it was.
  const TCase cases[] = {
      {"raised", FrameRaised, BorderAll, Face, Frame, Highlight, Shadow},
      {"sunken", FrameSunken, BorderAll, Shadow, Highlight, Frame, Face},
      {"raised-swapped", FrameRaised, BorderAll | FrameSwapTopLeft, Highlight, Frame, Face, Shadow},
  };
  for (const TCase& c : cases) {
    // Each case draws on its own image, so no ring of an earlier case can pass for a new one.
    TImageDC dc(12, 12);
    {
      TBrushSelection brush(dc, TBrush{TBrushStyle::Solid, Background});
      TPenSelection pen(dc, TPen{TPenStyle::Null, 1, TColor()});
      dc.Rectangle(0, 0, 13, 13);
    }
    TRect rect{1, 1, 11, 11};
    Draw3dFrame(dc, rect, c.edges, c.style);
    EXPECT_EQ(rect, (TRect{1, 1, 11, 11})) << c.name; // handed back only when asked
    const QImage image = dc.Image();
    SaveForReview(image, std::string("frame-") + c.name);
    // The outer ring lies on pixels 1 and 10, the inner one on 2 and 9.
    EXPECT_EQ(PixelAt(image, 1, 5), c.outerTopLeft) << c.name;
    EXPECT_EQ(PixelAt(image, 5, 1), c.outerTopLeft) << c.name;
    EXPECT_EQ(PixelAt(image, 10, 5), c.outerBottomRight) << c.name;
    EXPECT_EQ(PixelAt(image, 5, 10), c.outerBottomRight) << c.name;
    EXPECT_EQ(PixelAt(image, 2, 5), c.innerTopLeft) << c.name;
    EXPECT_EQ(PixelAt(image, 5, 2), c.innerTopLeft) << c.name;
    EXPECT_EQ(PixelAt(image, 9, 5), c.innerBottomRight) << c.name;
    EXPECT_EQ(PixelAt(image, 5, 9), c.innerBottomRight) << c.name;
    EXPECT_EQ(PixelAt(image, 5, 5), Background) << c.name; // not filled
  }
}

TEST_F(DrawOnImage, FrameFillsAndHandsBackTheInside) {
  TRect rect{1, 1, 11, 11};
  Draw3dFrame(m_dc, rect, FrameSunken, BorderAll | FrameFill | FrameReturnInside);
  // Two rings of one pixel each take 2 off every side. The inside ends before 9, so 8 is the last
  // filled pixel and 9 still belongs to the inner ring.
  EXPECT_EQ(rect, (TRect{3, 3, 9, 9}));
  const QImage image = m_dc.Image();
  SaveForReview(image, "frame-filled");
  EXPECT_EQ(PixelAt(image, 3, 3), Window);
  EXPECT_EQ(PixelAt(image, 8, 8), Window);
  EXPECT_EQ(PixelAt(image, 9, 5), Face); // the inner ring's right side
  EXPECT_EQ(PixelAt(image, 0, 0), Background);
}

TEST_F(DrawOnImage, OuterRingAlone) {
  TRect rect{1, 1, 11, 11};
  Draw3dFrame(m_dc, rect, OuterRaised, BorderAll | FrameReturnInside);
  // One ring takes off a single pixel per side, and without the fill flag the inside keeps the
  // background.
  EXPECT_EQ(rect, (TRect{2, 2, 10, 10}));
  EXPECT_EQ(PixelAt(m_dc.Image(), 2, 5), Background);
}

TEST(FitFontToWidth, ShrinksByQuartersAndStopsAtFour) {
  TRecordingDC dc;
  const std::u16string text = u"Quavermark Composer for Linux";
  // Each height is three quarters of the one before with the fraction dropped: 27 gives 20.25, so
  // 20, and 6 gives 4.5, so 4.
  const int heights[] = {-36, -27, -20, -15, -11, -8, -6, -4};
  for (size_t i = 0; i < std::size(heights); ++i) {
    // Wide enough for this height, too narrow for the one before it.
    TFontDesc probe{"Times New Roman", heights[i]};
    TFontSelection selection(dc, probe);
    // One more than the text needs, because a text exactly as wide as the space does not count as
    // fitting.
    const int width = dc.GetTextExtent(text).cx + 1;
    TFontDesc font{"Times New Roman", -36};
    const TFontDesc fitted = FitFontToWidth(dc, font, text, width);
    // The font passed in is changed as well as returned, and both must carry the fitted height.
    EXPECT_EQ(font.height, heights[i]);
    EXPECT_EQ(fitted.height, heights[i]);
  }
  TFontDesc font{"Times New Roman", -36};
  FitFontToWidth(dc, font, text, 1); // fits nowhere: the smallest try
  EXPECT_EQ(font.height, -4);
  // Three quarters of 0 is 0 again, so a zero height must come back unchanged instead of being
  // shrunk for ever.
  TFontDesc zero{"Times New Roman", 0};
  FitFontToWidth(dc, zero, text, 1);
  EXPECT_EQ(zero.height, 0);
}

TEST(TextFitsWidth, NarrowerThanTheWidthOnly) {
  TRecordingDC dc;
  const TFontDesc font{"Times New Roman", -20};
  TFontSelection selection(dc, font);
  const int width = dc.GetTextExtent(u"Score").cx;
  EXPECT_FALSE(TextFitsWidth(dc, font, u"Score", width));
  EXPECT_TRUE(TextFitsWidth(dc, font, u"Score", width + 1));
}

TEST(MaskBitmap, KeyColourWhiteEverythingElseBlack) {
  QImage bitmap(3, 2, QImage::Format_RGB32);
  bitmap.fill(qRgb(0, 128, 128));
  bitmap.setPixel(1, 0, qRgb(255, 0, 0));
  // One step of blue away from the key colour: the match has to be exact, so this pixel turns
  // black.
  bitmap.setPixel(2, 1, qRgb(0, 128, 129));
  const QImage mask = CreateMaskBitmap(bitmap, TColor(0, 128, 128));
  ASSERT_EQ(mask.size(), bitmap.size());
  EXPECT_EQ(mask.format(), QImage::Format_Mono);
  EXPECT_EQ(mask.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(mask.pixel(1, 0), qRgb(0, 0, 0));
  EXPECT_EQ(mask.pixel(2, 1), qRgb(0, 0, 0));
  EXPECT_EQ(mask.pixel(0, 1), qRgb(255, 255, 255));
}

TEST(DibKeyColor, TheBottomLeftPixelOfASixteenColourBitmap) {
  QImage bitmap(4, 3, QImage::Format_Indexed8);
  bitmap.setColorCount(16);
  for (int i = 0; i < 16; ++i)
    bitmap.setColor(i, qRgb(i * 16, 255 - i * 16, 7));
  bitmap.fill(1);
  // Row 2 is the bottom one of three. Entry 9 has the colour 9 x 16 = 144, 255 - 144 = 111 and 7,
  // while the other pixels use entry 1.
  bitmap.setPixel(0, 2, 9); // the first pixel a bottom-up file stores
  EXPECT_EQ(GetDibKeyColor(bitmap), TColor(144, 111, 7));
  // An image without pixels gives the default colour.
  EXPECT_EQ(GetDibKeyColor(QImage()), TColor());
}

TEST(WindowBackground, BrushColourBecomesTheBackground) {
  QWidget window;
  SetWindowBackgroundBrush(window, TBrush{TBrushStyle::Solid, TColor(64, 64, 64)});
  EXPECT_TRUE(window.autoFillBackground());
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(64, 64, 64));
  window.resize(20, 10);
  const QImage shot = window.grab().toImage();
  // Takes the middle of the 20 by 10 picture, to see that the brush colour is really painted and
  // not just stored in the palette.
  EXPECT_EQ(QColor(shot.pixel(10, 5)), QColor(64, 64, 64));
}

TEST(CenterWindow, MovesToTheMiddleOfItsScreen) {
  QWidget window;
  window.resize(200, 100);
  CenterWindowOnScreen(window, false);
  const QRect screen = window.screen()->geometry();
  const QRect frame = window.frameGeometry();
  // Measured from the corner of the screen, so the check also holds for a screen that does not
  // begin at (0, 0).
  EXPECT_EQ(frame.left() - screen.left(), (screen.width() - frame.width()) / 2);
  EXPECT_EQ(frame.top() - screen.top(), (screen.height() - frame.height()) / 2);
  EXPECT_EQ(window.size(), QSize(200, 100));
}

} // namespace
