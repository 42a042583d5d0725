// DrawText's lines, places and measured rectangles, read from a recording context.
#include "platform/gdi/DrawText.h"

#include "platform/gdi/RecordingDC.h"

#include "common/QtTestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const TFontDesc Sans{"MS Sans Serif", -11, 400, false, TOutPrecision::Default, TFontFamily::Swiss};

// The texts of the TextOut lines, in order.
std::vector<std::string> Texts(const TRecordingDC& dc) {
  // Anything recorded besides a TextOut is skipped. The text is what stands between the first two
  // quotes, so in TextOut 0,0 "One" the quotes sit at 12 and 16 and three characters are taken. A
  // text holding a quote itself would be cut there.
  std::vector<std::string> texts;
  for (const std::string& line : dc.Lines()) {
    if (line.rfind("TextOut", 0) != 0)
      continue;
    const size_t open = line.find('"');
    texts.push_back(line.substr(open + 1, line.find('"', open + 1) - open - 1));
  }
  return texts;
}

// Measured in the font the context has selected, so Select must come first.
int Width(TDC& dc, const std::u16string& text) { return dc.GetTextExtent(text).cx; }

} // namespace

TEST(GdiDrawText, LinesBreakAtReturnsAndBetweenWords) {
  struct TCase {
    std::u16string text;
    unsigned format;
    int width;
    std::vector<std::string> lines;
  };
  // A width of 1 is narrower than any word and forces a break at every gap, which also swallows a
  // double space. A return followed by a newline is one break, not two, and an empty text still
  // gives one empty line.
  const TCase cases[] = {
      {u"One two three", DT_WORDBREAK, 1000, {"One two three"}},
      {u"One two three", DT_WORDBREAK, 1, {"One", "two", "three"}}, // words are never cut
      {u"One\rtwo\r\nthree\nfour", 0, 1000, {"One", "two", "three", "four"}},
      {u"One\rtwo", DT_SINGLELINE, 1000, {"One two"}},
      {u"", DT_WORDBREAK, 100, {""}},
      {u"Tempo  and", DT_WORDBREAK, 1, {"Tempo", "and"}},
  };
  for (const TCase& c : cases) {
    TRecordingDC dc;
    dc.Select(Sans);
    TRect rect{0, 0, c.width, 100};
    DrawText(dc, c.text, rect, c.format);
    EXPECT_EQ(Texts(dc), c.lines);
  }
}

TEST(GdiDrawText, MeasuringSetsTheRectangleAndDrawsNothing) {
  TRecordingDC dc;
  dc.Select(Sans);
  // Room for "Staff" and two pixels more, so "Lyrics" has to go to a second line. The right edge
  // is then expected to follow the width of "Lyrics", not the width passed in.
  TRect rect{10, 20, 10 + Width(dc, u"Staff") + 2, 20};
  const int height = DrawText(dc, u"Staff Lyrics", rect, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_TRUE(dc.Lines().empty());
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right, 10 + Width(dc, u"Lyrics"));
  EXPECT_EQ(rect.bottom - rect.top, height);
  TRect one{0, 0, 1000, 0};
  const int lineHeight = DrawText(dc, u"Staff Lyrics", one, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(height, 2 * lineHeight);
}

TEST(GdiDrawText, PrefixesUnderlineTheirLetterAndDoubledOnesStayAsOne) {
  TRecordingDC dc;
  dc.Select(Sans);
  TRect rect{0, 0, 200, 40};
  DrawText(dc, u"&&Fish &Tank&", rect, DT_SINGLELINE);
  ASSERT_EQ(Texts(dc), (std::vector<std::string>{"&Fish Tank"}));
  // One underline under the T.
  const int from = Width(dc, u"&Fish ");
  // The text starts at x 0, so measured widths are also x positions.
  const int to = from + Width(dc, u"T");
  bool underlined = false;
  // The comma after the number keeps an end at 38 from matching one at 380.
  for (const std::string& line : dc.Lines())
    underlined = underlined || line.rfind("LineTo " + std::to_string(to) + ",", 0) == 0;
  EXPECT_TRUE(underlined) << dc.Dump();

  TRecordingDC plain;
  plain.Select(Sans);
  DrawText(plain, u"&&Fish &Tank", rect, DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(Texts(plain), (std::vector<std::string>{"&&Fish &Tank"}));
}

TEST(GdiDrawText, CentringAcrossAndDown) {
  TRecordingDC dc;
  dc.Select(Sans);
  const int width = Width(dc, u"Midi");
  TRect rect{0, 0, 100, 40};
  DrawText(dc, u"Midi", rect, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  TRect measured{0, 0, 0, 0};
  // Measuring records nothing, so the drawn text is still the first line afterwards. With a width
  // of 23 it would start at (100 - 23) / 2 = 38.
  const int lineHeight = DrawText(dc, u"Midi", measured, DT_CALCRECT | DT_SINGLELINE);
  ASSERT_FALSE(dc.Lines().empty());
  EXPECT_EQ(dc.Lines()[0].rfind(
                "TextOut " + std::to_string((100 - width) / 2) + "," + std::to_string((40 - lineHeight) / 2) + " ", 0),
            0u)
      << dc.Lines()[0];
}
