// Sizes, thicknesses, widths and the geometry of every primitive, read from a recording device context.
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/QtTestApp.h"
#include "drawing/MusicFonts.h"
#include "platform/gdi/RecordingDC.h"

namespace {

// Draws with TMusicFonts on a TRecordingDC, which keeps its calls as lines of text, and checks the
// coordinates in them. Segments, Arcs and Texts parse those lines back into numbers, skipping
// records of other kinds. MusicFontsTest supplies fonts of size 13, which means a staff space of
// 12, a thickness of 2 and 6 pixels per position; its tests call Paint() first and clear the
// recording between cases. The tests outside the fixture cover sizes, installed faces and the
// nesting of measuring and painting scopes.
struct TSegment {
  int x1, y1, x2, y2;
};

// The one-pixel lines of a recording, each from its MoveTo (or the previous line's end) to its LineTo.
std::vector<TSegment> Segments(const TRecordingDC& dc) {
  std::vector<TSegment> segments;
  // The current point has to be carried along: a LineTo record names just its end, and several may
  // follow one MoveTo.
  int x = 0, y = 0;
  for (const std::string& line : dc.Lines()) {
    int a = 0, b = 0;
    if (std::sscanf(line.c_str(), "MoveTo %d,%d", &a, &b) == 2) {
      x = a;
      y = b;
    } else if (std::sscanf(line.c_str(), "LineTo %d,%d", &a, &b) == 2) {
      segments.push_back({x, y, a, b});
      x = a;
      y = b;
    }
  }
  return segments;
}

// The bounding box of the whole ellipse, then the start and end points that pick the drawn part of
// it.
struct TArc {
  int left, top, right, bottom, xs, ys, xe, ye;
};

std::vector<TArc> Arcs(const TRecordingDC& dc) {
  std::vector<TArc> arcs;
  for (const std::string& line : dc.Lines()) {
    TArc a{};
    // All eight numbers must be read for the record to count; any other record stops the scan
    // early and is passed over.
    if (std::sscanf(line.c_str(), "Arc %d,%d,%d,%d start=%d,%d end=%d,%d", &a.left, &a.top, &a.right, &a.bottom, &a.xs,
                    &a.ys, &a.xe, &a.ye) == 8) {
      arcs.push_back(a);
    }
  }
  return arcs;
}

struct TText {
  int x, y;
  std::string text;
  std::string font;
  std::string align;
};

std::vector<TText> Texts(const TRecordingDC& dc) {
  std::vector<TText> texts;
  for (const std::string& line : dc.Lines()) {
    int x = 0, y = 0;
    if (std::sscanf(line.c_str(), "TextOut %d,%d", &x, &y) != 2) {
      continue;
    }
    // Cuts the record at its markers, which must come in the order text, font, align, color. The 6
    // and 7 below are the lengths of " font=" and " align=". A quotation mark inside the text
    // would end it early, so the tests draw none.
    const size_t open = line.find('"');
    const size_t close = line.find('"', open + 1);
    const size_t font = line.find(" font=");
    const size_t align = line.find(" align=");
    const size_t colour = line.find(" color=");
    texts.push_back({x, y, line.substr(open + 1, close - open - 1), line.substr(font + 6, align - font - 6),
                     line.substr(align + 7, colour - align - 7)});
  }
  return texts;
}

class MusicFontsTest : public ::testing::Test {
protected:
  static constexpr int Origin = 200;
  MusicFontsTest() : m_fonts(13) {}
  // Opens a painting scope on the recording with the origin set.
  void Paint() {
    m_fonts.BeginPaint(m_dc, m_dc);
    m_fonts.SetOriginY(Origin);
    // Clearing comes last, so that nothing recorded while painting was set up shows up in a test's
    // counts.
    m_dc.Clear();
  }
  // Painting must end before the members go. For a test that did not call Paint() this does
  // nothing.
  void TearDown() override { m_fonts.EndPaint(); }

  TRecordingDC m_dc;
  TMusicFonts m_fonts;
};

TEST(MusicFontsSizes, ScreenSizes) {
  struct TCase {
    int size, space, thickness;
  };
  // The staff space comes out even and at least 4: 13 becomes 12, 5 becomes 4, and so do 0 and -8.
  // An even space keeps half of it, the step of one position, a whole number of pixels.
  const TCase cases[] = {{13, 12, 2}, {12, 12, 2}, {3, 4, 1}, {5, 4, 1}, {0, 4, 1}, {-8, 4, 1}, {26, 26, 3}};
  for (const TCase& c : cases) {
    TMusicFonts fonts(c.size);
    EXPECT_EQ(fonts.GetStaffSpace(), c.space) << c.size;
    EXPECT_EQ(fonts.GetLineThickness(), c.thickness) << c.size;
  }
  TMusicFonts fonts(13);
  // Negative heights give the character size in pixels. With a space of 12 they are 2 spaces for
  // bold (24), 2.5 for italic (30), 1.75 for regular (21) and 5 for the music font (60).
  EXPECT_EQ(fonts.BoldFont(),
            (TFontDesc{"Times New Roman", -24, 700, false, TOutPrecision::TrueType, TFontFamily::Roman}));
  EXPECT_EQ(fonts.ItalicFont(),
            (TFontDesc{"Times New Roman", -30, 700, true, TOutPrecision::TrueType, TFontFamily::Roman}));
  EXPECT_EQ(fonts.RegularFont(),
            (TFontDesc{"Times New Roman", -21, 400, false, TOutPrecision::TrueType, TFontFamily::Roman}));
  EXPECT_EQ(fonts.MusicFont(), (TFontDesc{"QVRV13", -60, 0, false, TOutPrecision::TrueType, TFontFamily::DontCare}));
  EXPECT_EQ(fonts.BraceWidth(), 24);
}

TEST(MusicFontsSizes, DeviceSizesFollowTheResolution) {
  struct TCase {
    int ppi, size, space, thickness;
  };
  // At the same size of 16, doubling the resolution doubles the space from 26 to 52. The lower
  // limit of 4 holds on a device too, as size 1 shows.
  const TCase cases[] = {{300, 16, 26, 3}, {600, 16, 52, 5}, {96, 1, 4, 1}};
  for (const TCase& c : cases) {
    TRecordingDC printer(c.ppi);
    TMusicFonts fonts(printer, c.size);
    EXPECT_EQ(fonts.GetStaffSpace(), c.space) << c.ppi;
    EXPECT_EQ(fonts.GetLineThickness(), c.thickness) << c.ppi;
    // Glyphs are measured on the device, at its staff space.
    EXPECT_GT(fonts.GlyphWidth(GlyphFilledHead), c.space) << c.ppi;
  }
  TRecordingDC printer(300);
  TMusicFonts fonts(13);
  fonts.SetSize(printer, 16);
  EXPECT_EQ(fonts.GetStaffSpace(), 26);
  // Five times the new staff space, 5 * 26, so the music font was rebuilt along with the space.
  EXPECT_EQ(fonts.MusicFont().height, -130);
  // Without a device the size is read as a screen size again, whatever device was used before.
  fonts.SetSize(12);
  EXPECT_EQ(fonts.GetStaffSpace(), 12);
}

TEST(MusicFontsSizes, GlyphWidthsAreMeasuredInTheMusicFont) {
  TMusicFonts fonts(13);
  // A filled head is a little more than one staff space wide; a whole head wider still.
  const int head = fonts.GlyphWidth(GlyphFilledHead);
  EXPECT_GE(head, 13);
  EXPECT_LE(head, 19);
  EXPECT_GT(fonts.GlyphWidth(GlyphWholeHead), head);
  EXPECT_EQ(fonts.GetAccidentalWidth(), fonts.GlyphWidth(GlyphDoubleSharp) * 5 / 4);
  // The codes that are only measured are empty.
  for (int glyph : {0, 28, 35, 36, 37}) {
    EXPECT_EQ(fonts.GlyphWidth(glyph), 0) << glyph;
  }
  // Takes the codes 1 to 34 without 28, which must have ink; codes from 38 up get no width check
  // here.
  for (int glyph = 1; glyph < MusicGlyphCount; ++glyph) {
    if (glyph != 28 && glyph < 35) {
      EXPECT_GT(fonts.GlyphWidth(glyph), 0) << glyph;
    }
  }
  EXPECT_EQ(fonts.GlyphWidth(-1), 0);
  EXPECT_EQ(fonts.GlyphWidth(MusicGlyphCount), 0);
  // Every glyph starts at its reference point and advances by its ink (within a pixel's rounding).
  const std::unique_ptr<TDC> screen = TDC::CreateScreenDC();
  screen->Select(fonts.MusicFont());
  for (int glyph = 0; glyph < MusicGlyphCount; ++glyph) {
    TABCWidth abc;
    ASSERT_TRUE(screen->GetCharABCWidths(MusicGlyphChar(glyph), MusicGlyphChar(glyph), &abc));
    EXPECT_EQ(abc.a, 0) << glyph;
    EXPECT_LE(std::abs(abc.c), 1) << glyph;
  }
}

TEST(MusicFontsInstalled, FindsOurFontAndRefusesSubstitutes) {
  EXPECT_TRUE(IsMusicFontInstalled());
  // Asking the system for a missing face yields a substitute, so getting a font back does not
  // prove that the face exists.
  EXPECT_FALSE(IsFontFaceInstalled("QVRV99"));
  // The system matches faces without regard to case; that is not the face asked for.
  EXPECT_FALSE(IsFontFaceInstalled("qvrv13"));
  EXPECT_TRUE(IsFontFaceInstalled("Liberation Serif"));
}

TEST_F(MusicFontsTest, LedgerLinesReachTheNote) {
  struct TCase {
    int position;
    std::vector<int> lines;
  };
  // The staff fills positions -4 to 4, so the first ledger line is at 6 or -6 and 5 needs none. A
  // note at 7 hangs beyond the line at 6 and gets that one alone; -9 gets -6 and -8, from the
  // staff outwards.
  const TCase cases[] = {{5, {}}, {-5, {}}, {0, {}}, {6, {6}}, {7, {6}}, {8, {6, 8}}, {-9, {-6, -8}}, {-6, {-6}}};
  Paint();
  for (const TCase& c : cases) {
    m_dc.Clear();
    m_fonts.DrawLedgerLines(10, c.position, 20);
    std::vector<int> ys;
    for (const TSegment& s : Segments(m_dc)) {
      EXPECT_EQ(s.x1, 10);
      EXPECT_EQ(s.x2, 30);
      ys.push_back(s.y1);
    }
    // Thickness 2: each ledger line is two pixel rows, the upper one half a thickness above the line.
    std::vector<int> expected;
    for (int p : c.lines) {
      // For position 6 this is 200 + 36 = 236, and the two rows are 235 and 236.
      const int y = Origin + p * 6;
      expected.push_back(y - 1);
      expected.push_back(y);
    }
    EXPECT_EQ(ys, expected) << "position " << c.position;
  }
}

TEST_F(MusicFontsTest, StemEndsAndWidths) {
  struct TCase {
    bool up;
    int position, flags, endIn, endOut;
  };
  // endIn is the end asked for, endOut the one drawn: the stem keeps whichever is farther, the
  // asked end or a minimum that grows with the flags. Up from 4 the minimum is -2 without flags,
  // -3 with one and -7 with three; an asked end of -10 is beyond it and stays.
  const TCase cases[] = {
      {true, 4, 0, 4, -2},   {true, 4, 3, 4, -7},   {true, 4, 1, 4, -3},  {true, 4, 0, -10, -10},
      {false, -4, 0, -4, 3}, {false, -4, 2, -4, 5}, {false, -4, 2, 2, 5}, {false, -4, 0, 8, 8},
  };
  Paint();
  const int head = m_fonts.GlyphWidth(GlyphFilledHead);
  for (const TCase& c : cases) {
    m_dc.Clear();
    int end = c.endIn;
    const int width =
        c.up ? m_fonts.DrawStemUp(10, c.position, c.flags, &end) : m_fonts.DrawStemDown(10, c.position, c.flags, &end);
    SCOPED_TRACE("up " + std::to_string(c.up) + " flags " + std::to_string(c.flags));
    EXPECT_EQ(end, c.endOut);
    const std::vector<TSegment> stem = Segments(m_dc);
    ASSERT_EQ(stem.size(), 2u);
    // An up stem stands on the last pixel column of the head, a down stem on the first. The second
    // column of the thickness goes to the left in both cases.
    const int stemX = c.up ? 10 + head - 1 : 10;
    EXPECT_EQ(stem[0].x1, stemX - 1);
    EXPECT_EQ(stem[1].x1, stemX);
    EXPECT_EQ(stem[0].y1, Origin + c.position * 6);
    EXPECT_EQ(stem[0].y2, Origin + c.endOut * 6);
    const std::vector<TText> flags = Texts(m_dc);
    ASSERT_EQ(flags.size(), static_cast<size_t>(c.flags));
    for (int i = 0; i < c.flags; ++i) {
      // Flags from the one farthest from the end to the end itself, a staff space apart.
      const int position = c.up ? c.endOut + 2 * (c.flags - 1 - i) : c.endOut - 2 * (c.flags - 1 - i);
      EXPECT_EQ(flags[i].x, stemX);
      EXPECT_EQ(flags[i].y, Origin + position * 6 + (c.up ? 24 : 0));
      EXPECT_EQ(flags[i].text, c.up ? "s" : "t");
    }
    // An up flag starts on the stem's column and so shares one pixel with the head. A down flag
    // starts at the head's left edge, so the wider of the two counts.
    const int expectedWidth = c.flags == 0 ? head
                                           : (c.up ? head + m_fonts.GlyphWidth(GlyphFlagUp) - 1
                                                   : std::max(head, m_fonts.GlyphWidth(GlyphFlagDown)));
    EXPECT_EQ(width, expectedWidth);
  }
}

TEST_F(MusicFontsTest, ThickLinesWidenAcrossTheirDirection) {
  // The extra lines start half a thickness, rounded down, before the given one: 3 gives offsets
  // -1, 0 and 1, while 2 gives -1 and 0. The upright line spreads over x, the flat one over y.
  TMusicFonts thick(26); // thickness 3
  thick.BeginPaint(m_dc, m_dc);
  m_dc.Clear();
  thick.DrawVerticalLine(50, 10, 40);
  thick.DrawLine(10, 20, 60, 30);
  thick.EndPaint();
  const std::vector<TSegment> s = Segments(m_dc);
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[0].x1, 49);
  EXPECT_EQ(s[1].x1, 50);
  EXPECT_EQ(s[2].x1, 51);
  EXPECT_EQ(s[2].y1, 10);
  EXPECT_EQ(s[2].y2, 40);
  EXPECT_EQ(s[3].y1, 19);
  EXPECT_EQ(s[3].y2, 29);
  EXPECT_EQ(s[5].y1, 21);
  EXPECT_EQ(s[5].x2, 60);
}

TEST_F(MusicFontsTest, StaffLinesAndBeams) {
  Paint();
  m_fonts.DrawStaffLines(0, 100, 1);
  std::vector<TSegment> s = Segments(m_dc);
  ASSERT_EQ(s.size(), 14u); // five lines and two ends, two pixels each
  for (int i = 0; i < 5; ++i) {
    // The odd index is the second pixel row of a line, the one lying on the line itself; the rows
    // run from 176 to 224 in steps of 12.
    EXPECT_EQ(s[2 * i + 1].y1, Origin + (i - 2) * 12);
  }
  EXPECT_EQ(s[10].x1, -1);
  EXPECT_EQ(s[10].y1, Origin - 24);
  EXPECT_EQ(s[13].x1, 100);
  EXPECT_EQ(s[13].y2, Origin + 24);

  m_dc.Clear();
  // The line runs from (0, 50) to (40, 40), and -1 puts the beams above it. At the left end the
  // first beam fills rows 44 to 49 and the second 32 to 37; the last row falls by 10 along the
  // way, from 37 to 27.
  m_fonts.DrawBeams(0, 50, 40, 40, -1, 2);
  s = Segments(m_dc);
  // Two beams, half a staff space (6 pixel rows) each, a staff space apart, above the given line.
  ASSERT_EQ(s.size(), 12u);
  EXPECT_EQ(s[0].y1, 44);
  EXPECT_EQ(s[5].y1, 49);
  EXPECT_EQ(s[6].y1, 32);
  EXPECT_EQ(s[11].y2, 27);
}

TEST_F(MusicFontsTest, TieAndSlurHeightsFollowTheirSpan) {
  Paint();
  const int head = m_fonts.GlyphWidth(GlyphFilledHead);
  struct TCase {
    int spanHeads;
    int tieHeight;
    int slurHeight;
  };
  // The height rises in steps with the span in head widths. Both start at 12 and reach 16 at five
  // heads; the tie stops there, while the slur goes on to 18 at ten and 22 at fifteen. The rows
  // sit on both sides of each step.
  const TCase cases[] = {{4, 12, 12}, {5, 16, 16}, {9, 16, 16}, {10, 16, 18}, {14, 16, 18}, {15, 16, 22}};
  for (const TCase& c : cases) {
    const int x2 = 10 + c.spanHeads * head;
    m_dc.Clear();
    EXPECT_EQ(m_fonts.DrawTie(1, 0, x2, 10, 0), 4);
    std::vector<TArc> arcs = Arcs(m_dc);
    ASSERT_EQ(arcs.size(), 4u); // 2 x thickness stacked arcs
    // The first argument of DrawTie is the position and a 0 in the second means above: position 1
    // gives 200 + 6, less 3 to clear the head.
    const int y0 = Origin + 6 - 3;
    EXPECT_EQ(arcs[0].left, 10);
    EXPECT_EQ(arcs[0].right, x2);
    EXPECT_EQ(arcs[0].top, y0 - c.tieHeight);
    // The arcs are stacked one pixel apart, so the fourth lies 3 lower than the first.
    EXPECT_EQ(arcs[3].bottom, y0 + c.tieHeight + 3);
    // Above: from the right end to the left one, counterclockwise.
    EXPECT_EQ(arcs[0].xs, x2);
    EXPECT_EQ(arcs[0].xe, 10);
    EXPECT_EQ(arcs[0].ys, y0);

    m_dc.Clear();
    // The ends are given at 100 and 90, but an arc needs a level box, so the lower one, 100,
    // serves for both.
    EXPECT_EQ(m_fonts.DrawSlur(-1, 10, 100, x2, 90), 4);
    arcs = Arcs(m_dc);
    ASSERT_EQ(arcs.size(), 4u);
    EXPECT_EQ(arcs[0].top, 100 - c.slurHeight) << c.spanHeads;
    // Below: from the left end to the right one, both ends on the lower of the two ys.
    EXPECT_EQ(arcs[0].xs, 10);
    EXPECT_EQ(arcs[0].ys, 100);
    EXPECT_EQ(arcs[0].ye, 100);
  }
  // The flatter flag takes one pixel off; a tie below starts below its position.
  m_dc.Clear();
  // Position 0, below: the base is 200 + 3. A span of 10 pixels gives the smallest height, 12, and
  // the flag makes it 11.
  m_fonts.DrawTie(0, 1, 10, 20, 1);
  const std::vector<TArc> arcs = Arcs(m_dc);
  ASSERT_FALSE(arcs.empty());
  EXPECT_EQ(arcs[0].top, Origin + 3 - 11);
  EXPECT_EQ(arcs[0].xs, 10);
}

TEST_F(MusicFontsTest, DegenerateSpansDivideByNothing) {
  // Both ends share one x, so a slope or a ratio taken over the span would divide by zero.
  Paint();
  EXPECT_EQ(m_fonts.DrawTie(0, 0, 30, 30, 0), 4);
  EXPECT_EQ(m_fonts.DrawSlur(1, 30, 10, 30, 20), 4);
  m_dc.Clear();
  m_fonts.DrawTripletBracket(2, 30, 50, 30, 80, 1);
  // A bracket over one x: both halves level from its start, and both hooks.
  const std::vector<TSegment> s = Segments(m_dc);
  // Two halves and two hooks, each two pixels thick, make eight segments.
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(s[1].y1, 50);
  EXPECT_EQ(s[1].y2, 50);
  EXPECT_EQ(s[3].y1, 50);
}

TEST_F(MusicFontsTest, TripletBracketLeavesAGapForItsNumber) {
  Paint();
  // From (0, 100) to (100, 80), so the slope is -20 / 100. The number is centred on x 50 and half
  // a staff space stays free on both sides of it.
  m_fonts.DrawTripletBracket(1, 0, 100, 100, 80, 1);
  const std::vector<TText> texts = Texts(m_dc);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "3");
  EXPECT_EQ(texts[0].align, "top|left");
  const int w = m_fonts.ItalicTextWidth("3");
  EXPECT_EQ(texts[0].x, 50 - w / 2);
  const std::vector<TSegment> s = Segments(m_dc);
  ASSERT_EQ(s.size(), 8u);
  const int a = texts[0].x - 6;
  const int b = texts[0].x + w + 6;
  // The two halves, widened across y; the slope is -0.2.
  EXPECT_EQ(s[1].x2, a);
  // The cast drops the fraction towards zero, so a negative offset rounds down the page: at an x
  // of 42, -8.4 becomes -8 and y is 92.
  EXPECT_EQ(s[1].y2, 100 + static_cast<int>(a * -0.2));
  EXPECT_EQ(s[3].x1, b);
  EXPECT_EQ(s[3].y1, 100 + static_cast<int>(b * -0.2));
  // Hooks half a staff space per position, downward.
  EXPECT_EQ(s[5].y2, 106);
  EXPECT_EQ(s[7].y2, 86);
}

TEST_F(MusicFontsTest, BarLinesDrawWhatTheyMeasure) {
  Paint();
  const int t = 2;
  const int thick = 8;
  const int dots = m_fonts.GlyphWidth(GlyphRepeatDots);
  // Indexed by the style's code, so the order must match TBarLineStyle. In pixels these are 2, 8,
  // 14 and 14, then the dots plus 12 twice, the dots plus 18 twice, and 24 for the slash mark.
  const int widths[] = {
      t, 4 * t, thick + 3 * t, thick + 3 * t, dots + 6 * t, dots + 6 * t, dots + thick + 5 * t, dots + thick + 5 * t,
      24};
  for (int code = BarSingle; code <= BarSlashMark; ++code) {
    const auto kind = static_cast<TBarLineStyle>(code);
    m_dc.Clear();
    m_fonts.DrawBarLine(100, kind, -4, 4);
    EXPECT_EQ(m_fonts.BarLineWidth(kind), widths[kind]) << kind;
    // Everything drawn lies inside the width the layout reserves.
    int right = 100;
    for (const TSegment& s : Segments(m_dc)) {
      // A line leaves out its end pixel.
      right = std::max({right, s.x1 + 1, s.x1 == s.x2 ? s.x2 + 1 : s.x2});
    }
    for (const TText& text : Texts(m_dc)) {
      EXPECT_EQ(text.text, "J");
      EXPECT_EQ(text.y, Origin);
      right = std::max(right, text.x + dots);
    }
    EXPECT_LE(right - 100, widths[kind]) << kind;
    EXPECT_GE(right - 100, widths[kind] - 1) << kind;
  }
  // A code outside the table draws nothing yet still measures one line thickness; 9 is the first
  // code past the slash mark.
  for (int code : {9, 100, -1}) {
    const auto kind = static_cast<TBarLineStyle>(code);
    m_dc.Clear();
    m_fonts.DrawBarLine(100, kind, -4, 4);
    EXPECT_TRUE(m_dc.Lines().empty()) << kind;
    EXPECT_EQ(m_fonts.BarLineWidth(kind), t) << kind;
  }
  // The thin bars run from the top position's y to the bottom one's.
  m_dc.Clear();
  m_fonts.DrawBarLine(100, BarSingle, -4, 4);
  const std::vector<TSegment> s = Segments(m_dc);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].y1, Origin - 24);
  EXPECT_EQ(s[0].y2, Origin + 24);
}

TEST_F(MusicFontsTest, NumbersAndTheirFrames) {
  Paint();
  struct TCase {
    int style;
    const char* text;
    const char* frame;
  };
  // Styles 2 and 3 put a blank on both sides of the number, and these blanks are the room between
  // the digits and the frame.
  const TCase cases[] = {{1, "12", nullptr}, {2, " 12 ", "Ellipse"}, {3, " 12 ", "Rectangle"}};
  for (const TCase& c : cases) {
    m_dc.Clear();
    m_fonts.DrawNumber(100, 0, c.style, 12);
    const int w = m_fonts.NumberWidth(c.style, 12);
    EXPECT_EQ(w, m_fonts.BoldTextWidth(c.text));
    const std::vector<TText> texts = Texts(m_dc);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.text);
    EXPECT_EQ(texts[0].x, 100 - w / 2);
    int left = 0, top = 0, right = 0, bottom = 0;
    bool framed = false;
    for (const std::string& line : m_dc.Lines()) {
      if (c.frame != nullptr && line.rfind(c.frame, 0) == 0) {
        framed = true;
        // Skips the name of the shape and reads the four edges that follow it.
        std::sscanf(line.c_str() + std::string(c.frame).size(), " %d,%d,%d,%d", &left, &top, &right, &bottom);
        EXPECT_NE(line.find("pen=solid/2/#000000 brush=null"), std::string::npos) << line;
      }
    }
    EXPECT_EQ(framed, c.frame != nullptr);
    if (framed) {
      // Half the width is rounded down before it is laid off on both sides of x, so a text of 25
      // pixels gets a frame of 24.
      EXPECT_EQ(right - left, 2 * (w / 2));
      EXPECT_EQ(left, 100 - w / 2);
    }
    if (c.style == 2) {
      EXPECT_EQ(bottom - top, right - left); // a circle
    }
  }
  // The colour's own pen and brush come back after the frame.
  EXPECT_EQ(m_dc.GetPen(), (TPen{TPenStyle::Solid, 1, TColor(0, 0, 0)}));
}

TEST_F(MusicFontsTest, TempoMarks) {
  Paint();
  m_fonts.DrawTempoMark("Allegro", 3, 120, 10, -8);
  std::vector<TText> texts = Texts(m_dc);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "Allegro (");
  // The glyph carries no dot; the dot is the first character of the text behind it, where an
  // undotted base has a blank. Compare ".=120)" with " =60" below.
  EXPECT_EQ(texts[1].text, "G"); // the quarter note of a dotted-quarter base
  EXPECT_EQ(texts[1].x, 10 + m_fonts.BoldTextWidth("Allegro (") + m_fonts.TempoNoteGap("Allegro", 3));
  EXPECT_GT(m_fonts.TempoNoteGap("Allegro", 3), 0);
  // Position -8 is 48 pixels above the origin, and the tempo note glyph is drawn 8 pixels lower
  // than its position.
  EXPECT_EQ(texts[1].y, Origin - 48 + 8);
  EXPECT_EQ(texts[2].text, ".=120)");
  EXPECT_EQ(texts[2].x, texts[1].x + m_fonts.GlyphWidth(GlyphTempoQuarter));
  // The reserved width counts the closing parenthesis twice.
  EXPECT_EQ(m_fonts.TempoMarkWidth("Allegro", 3, 120),
            m_fonts.BoldTextWidth("Allegro (") + m_fonts.BoldTextWidth(")") + m_fonts.TempoNoteGap("Allegro", 3) +
                m_fonts.GlyphWidth(GlyphTempoQuarter) + m_fonts.BoldTextWidth(".=120)"));
  m_dc.Clear();
  m_fonts.DrawTempoMark(nullptr, 4, 60, 10, 0);
  texts = Texts(m_dc);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "F");
  EXPECT_EQ(texts[1].text, " =60");
  // A base no tempo item can hold (a file can hold any byte) has no note glyph.
  m_dc.Clear();
  // With no glyph there is no gap either: the text begins right at x 10, and the measured width is
  // the text alone.
  m_fonts.DrawTempoMark(nullptr, 200, 60, 10, 0);
  texts = Texts(m_dc);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].x, 10);
  EXPECT_EQ(m_fonts.TempoMarkWidth(nullptr, 200, 60), m_fonts.BoldTextWidth(" =60"));
}

TEST_F(MusicFontsTest, GlyphsOutsideTheTableDrawNothing) {
  Paint();
  // Both sides of the table are tried, close by and far off, since the index must be checked
  // before it is used to look anything up.
  for (int index : {-1, 40, 200, -100000}) {
    EXPECT_EQ(m_fonts.DrawGlyph(index, 10, 0), 0) << index;
  }
  EXPECT_TRUE(m_dc.Lines().empty());
  EXPECT_EQ(MusicGlyphChar(40), 0);
}

TEST_F(MusicFontsTest, GlyphAdjustmentsAndClefs) {
  Paint();
  struct TCase {
    int glyph;
    int dy;
  };
  // dy is the glyph's own shift in pixels, added to the y of its position. Position 2 gives 212,
  // so an up flag lands at 236 and a dot at 209.
  const TCase cases[] = {{GlyphFlagUp, 24}, {GlyphDot, -3},  {GlyphWholeRest, 1}, {GlyphTempoEighth, 8},
                         {GlyphSegno, 12},  {GlyphSharp, 0}, {GlyphCoda, 0}};
  for (const TCase& c : cases) {
    m_dc.Clear();
    EXPECT_EQ(m_fonts.DrawGlyph(c.glyph, 5, 2), m_fonts.GlyphWidth(c.glyph));
    const std::vector<TText> texts = Texts(m_dc);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].y, Origin + 12 + c.dy) << c.glyph;
    EXPECT_EQ(texts[0].align, "baseline|left");
    EXPECT_EQ(texts[0].font, "QVRV13/-60/0");
  }
  struct TClefCase {
    TClefKind kind;
    TOctaveShift octave;
    const char* glyph;
    int position, markPosition;
  };
  // The position of the octave mark depends on the clef and on the direction of the shift. Tenor
  // uses the alto glyph two positions higher. An unknown kind falls back to the treble glyph, with
  // the mark at position 0.
  const TClefCase clefs[] = {{ClefTreble, OctaveUp, "a", 4, -8},
                             {ClefTreble, OctaveDown, "a", 4, 9},
                             {ClefBass, OctaveUp, "b", 4, -6},
                             {ClefBass, OctaveDown, "b", 4, 4},
                             {ClefAlto, OctaveUp, "c", 4, -6},
                             {ClefAlto, OctaveDown, "c", 4, 6},
                             {ClefTenor, OctaveUp, "c", 2, -8},
                             {ClefTenor, OctaveDown, "c", 2, 4},
                             {static_cast<TClefKind>(7), OctaveUp, "a", 4, 0}}; // no such kind
  for (const TClefCase& c : clefs) {
    m_dc.Clear();
    const int width = m_fonts.DrawClef(10, c.kind, c.octave);
    const std::vector<TText> texts = Texts(m_dc);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, c.glyph);
    EXPECT_EQ(texts[0].y, Origin + c.position * 6);
    EXPECT_EQ(texts[1].text, "M");
    // Centred on the clef's axis.
    EXPECT_EQ(texts[1].x, 10 + (width - m_fonts.GlyphWidth(GlyphOctaveMark)) / 2);
    EXPECT_EQ(texts[1].y, Origin + c.markPosition * 6) << c.kind << "/" << c.octave;
  }
  m_dc.Clear();
  m_fonts.DrawClef(10, ClefTreble, OctaveNone);
  EXPECT_EQ(Texts(m_dc).size(), 1u);
}

TEST_F(MusicFontsTest, TimeSignatures) {
  Paint();
  m_fonts.DrawTimeSig(0, 12, 8, 10);
  const std::vector<TText> texts = Texts(m_dc);
  ASSERT_EQ(texts.size(), 2u);
  const int wide = m_fonts.TimeSigWidth(0, 12, 8);
  EXPECT_EQ(texts[0].text, "12");
  EXPECT_EQ(texts[0].x, 10);
  EXPECT_EQ(texts[0].y, Origin);
  EXPECT_EQ(texts[1].text, "8");
  // The shorter number is centred under the longer one, so the 8 starts to the right of x 10 but
  // left of the middle.
  EXPECT_GT(texts[1].x, 10);
  EXPECT_LT(texts[1].x, 10 + wide / 2);
  EXPECT_EQ(texts[1].y, Origin + 24);
  // Styles 1 and 2 draw one glyph in place of the numbers, 12 pixels below the origin, and both
  // measure as the common time glyph.
  for (int style : {1, 2}) {
    m_dc.Clear();
    m_fonts.DrawTimeSig(style, 2, 2, 10);
    ASSERT_EQ(Texts(m_dc).size(), 1u);
    EXPECT_EQ(Texts(m_dc)[0].text, style == 1 ? "D" : "E");
    EXPECT_EQ(Texts(m_dc)[0].y, Origin + 12);
    EXPECT_EQ(m_fonts.TimeSigWidth(style, 2, 2), m_fonts.GlyphWidth(GlyphCommonTime));
  }
}

TEST_F(MusicFontsTest, TextsAreCentredOnTheirPosition) {
  Paint();
  // The byte F9 is u with a grave accent in the single-byte text the fonts take. It has to be
  // converted on the way to the context, or the recording would not show its two UTF-8 bytes.
  m_fonts.DrawItalicText(10, 4, "cresc. pi\xF9");
  m_fonts.DrawPlainText(10, 0, "a");
  m_fonts.DrawBoldText(10, 0, "a");
  const std::vector<TText> texts = Texts(m_dc);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "cresc. pi\xC3\xB9"); // the recording writes UTF-8
  EXPECT_EQ(texts[0].align, "top|left");
  EXPECT_EQ(texts[0].font, "Times New Roman/-30/700/i");
  TRecordingDC measure;
  measure.Select(m_fonts.ItalicFont());
  const int h = measure.GetTextExtent(u"cresc. pi\u00F9").cy;
  // The text is placed by its top edge, so half its height is taken off: position 4 is 200 + 24.
  // The height comes from a second context with the same font selected.
  EXPECT_EQ(texts[0].y, Origin + 24 - h / 2);
  EXPECT_EQ(texts[1].font, "Times New Roman/-21/400");
  EXPECT_GT(m_fonts.BoldTextWidth("Allegro"), m_fonts.PlainTextWidth("Allegro"));
}

TEST_F(MusicFontsTest, BraceAndBracketHooks) {
  Paint();
  m_fonts.DrawBrace(100, 50, 250);
  // Passes 0 to 2 x 12 / 5 = 4: four arcs and two strokes each.
  const std::vector<TArc> arcs = Arcs(m_dc);
  // Five passes of four arcs make 20, and five of two strokes make 10. The brace ends at the given
  // x and reaches 24 pixels, its reserved width, to the left.
  ASSERT_EQ(arcs.size(), 20u);
  EXPECT_EQ(Segments(m_dc).size(), 10u);
  // The first pass's top curl starts at the brace's left edge plus e.
  EXPECT_EQ(arcs[2].left, 100 - 24);
  EXPECT_EQ(arcs[2].top, 50);
  EXPECT_EQ(arcs[2].xs, 100 - 24 + 15);
  m_dc.Clear();
  m_fonts.DrawBracketHook(40, 1);
  const std::vector<TArc> hooks = Arcs(m_dc);
  ASSERT_EQ(hooks.size(), 5u);
  EXPECT_EQ(hooks[0].left, 40 - 16);
  // Direction 1 curls up from the top staff line at 176. The five arcs start from the same kind of
  // box, but its top comes down from 128 to 136, which makes the hook taper.
  EXPECT_EQ(hooks[0].bottom, Origin - 24);
  EXPECT_EQ(hooks[0].top, Origin - 24 - 48);
  EXPECT_EQ(hooks[4].top, Origin - 24 - 40);
}

// Scopes.

TEST(MusicFontsScopes, PaintingSelectsColourAndPutsBackWhatWasThere) {
  TRecordingDC dc;
  const TPen before{TPenStyle::Solid, 3, TColor(1, 2, 3)};
  dc.Select(before);
  dc.Select(TFontDesc{"Liberation Serif", -12, 400, false, TOutPrecision::Default, TFontFamily::Roman});
  TMusicFonts fonts(13);
  {
    TMusicFontsPaintScope paint(fonts, dc);
    EXPECT_TRUE(fonts.IsPainting());
    EXPECT_EQ(dc.GetBkMode(), TBkMode::Transparent);
    EXPECT_EQ(dc.GetPen().color, TColor(0, 0, 0));
    // One call changes pen, brush and text colour together, so lines, filled shapes and glyphs
    // agree.
    fonts.SetColor(3);
    EXPECT_EQ(dc.GetPen(), (TPen{TPenStyle::Solid, 1, TColor(0, 192, 0)}));
    EXPECT_EQ(dc.GetBrush(), (TBrush{TBrushStyle::Solid, TColor(0, 192, 0)}));
    EXPECT_EQ(dc.GetTextColor(), TColor(0, 192, 0));
    fonts.DrawGlyph(GlyphFilledHead, 0, 0);
    EXPECT_EQ(dc.GetFont().face, "QVRV13");
  }
  EXPECT_FALSE(fonts.IsPainting());
  EXPECT_EQ(fonts.MeasuringReferences(), 0);
  // The scope has to give back the caller's pen and font, since the context may be in use by
  // others around it.
  EXPECT_EQ(dc.GetPen(), before);
  EXPECT_EQ(dc.GetFont().face, "Liberation Serif");
  // A new painting scope starts again at colour 0 and origin 0.
  fonts.SetOriginY(77);
  TMusicFontsPaintScope again(fonts, dc);
  EXPECT_EQ(fonts.GetColor(), 0);
  EXPECT_EQ(fonts.GetOriginY(), 0);
}

TEST(MusicFontsScopes, ScopesAlwaysBalance) {
  TRecordingDC dc;
  TMusicFonts fonts(13);
  // Ending scopes that are not open does nothing.
  fonts.EndMeasure();
  fonts.EndPaint();
  EXPECT_EQ(fonts.MeasuringReferences(), 0);
  {
    TMusicFontsMeasureScope outer(fonts);
    {
      TMusicFontsPaintScope paint(fonts, dc);
      {
        TMusicFontsMeasureScope inner(fonts);
        // One reference each for the outer scope, for painting, which holds one itself, and for
        // the inner scope.
        EXPECT_EQ(fonts.MeasuringReferences(), 3);
      }
      // A stray end inside painting keeps painting's own reference.
      fonts.EndMeasure();
      fonts.EndMeasure();
      // The inner scope is closed, which leaves 2, and the two stray calls take off neither
      // painting's reference nor the outer scope's.
      EXPECT_EQ(fonts.MeasuringReferences(), 2);
      EXPECT_GT(fonts.BoldTextWidth("12"), 0);
    }
    // The measuring scope opened before painting is still open.
    EXPECT_EQ(fonts.MeasuringReferences(), 1);
    EXPECT_GT(fonts.BoldTextWidth("12"), 0);
  }
  EXPECT_EQ(fonts.MeasuringReferences(), 0);
  // A second BeginPaint ends the first one instead of stacking on it.
  TRecordingDC other;
  fonts.BeginPaint(dc, dc);
  // The count must not grow with the second call: one EndPaint is enough to bring it back to 0.
  fonts.BeginPaint(other, other);
  fonts.EndPaint();
  EXPECT_FALSE(fonts.IsPainting());
  EXPECT_EQ(fonts.MeasuringReferences(), 0);
}

TEST(MusicFontsScopes, MeasuringOutsideAScopeIsSafeAndDrawingDoesNothing) {
  TMusicFonts fonts(13);
  const int outside = fonts.BoldTextWidth("Allegro");
  EXPECT_GT(outside, 0);
  EXPECT_GT(fonts.NumberWidth(3, 12), 0);
  EXPECT_GT(fonts.TimeSigWidth(0, 3, 4), 0);
  {
    TMusicFontsMeasureScope measure(fonts);
    // The same width inside a scope and outside it, so a scope does not change the result.
    EXPECT_EQ(fonts.BoldTextWidth("Allegro"), outside);
  }
  // No output context: nothing is drawn, and glyphs still report their widths.
  EXPECT_EQ(fonts.DrawGlyph(GlyphFilledHead, 0, 0), fonts.GlyphWidth(GlyphFilledHead));
  fonts.DrawStaffLines(0, 100, 1);
  fonts.DrawBarLine(0, BarMasterRepeatClose, -4, 4);
  fonts.DrawNumber(0, 0, 3, 1);
  fonts.DrawBrace(0, 0, 100);
  // The colour number is kept even without a context to apply it to, and a number outside the
  // table becomes 0.
  fonts.SetColor(2);
  EXPECT_EQ(fonts.GetColor(), 2);
  fonts.SetColor(9);
  EXPECT_EQ(fonts.GetColor(), 0);
}

} // namespace
