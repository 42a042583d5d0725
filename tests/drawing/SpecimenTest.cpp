// A specimen sheet: every glyph at its place on a staff and every primitive, at three staff sizes, painted
// on an image that is kept under the build folder for a person to look at, and checked on its pixels.
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/QtTestApp.h"
#include "drawing/MusicFonts.h"
#include "platform/gdi/QtDC.h"

namespace {

// Dark pixels; glyphs are smoothed, so a lighter threshold finds their thin parts at small sizes.
bool IsInk(const QImage& image, int x, int y, int threshold = 128) {
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) {
    return false;
  }
  return qGray(image.pixel(x, y)) < threshold;
}

int InkInBox(const QImage& image, int left, int top, int right, int bottom, int threshold = 128) {
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      count += IsInk(image, x, y, threshold) ? 1 : 0;
    }
  }
  return count;
}

// The ink's extent inside a box; empty (right < left) when there is none.
struct TInkBox {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Empty() const { return right < left; }
};

TInkBox InkExtent(const QImage& image, int left, int top, int right, int bottom) {
  TInkBox box;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (IsInk(image, x, y)) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    }
  }
  return box;
}

// The same, leaving out rows that a staff or ledger line crosses (ink just left of the box).
TInkBox InkExtentOffLines(const QImage& image, int left, int top, int right, int bottom) {
  TInkBox box;
  for (int y = top; y < bottom; ++y) {
    if (IsInk(image, left - 1, y)) {
      continue;
    }
    const TInkBox row = InkExtent(image, left, y, right, y + 1);
    if (!row.Empty()) {
      box.left = std::min(box.left, row.left);
      box.right = std::max(box.right, row.right);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// What the sheet put where, for the pixel checks.
struct TPlacedHead {
  int x, originY, position, width;
};
struct TPlacedClef {
  int kind, x, originY, width;
};
// A symbol whose ink should run from one staff position to another (in half staff spaces).
struct TPlacedSymbol {
  const char* name;
  int x, width, originY;
  double topPosition, bottomPosition;
};
struct TPlacedStem {
  int x, originY, position, flags, up, end;
};

struct TSheet {
  int staffSpace = 0;
  int top = 0, bottom = 0; // the block's rows on the sheet
  std::vector<TPlacedHead> heads;
  std::vector<TPlacedClef> clefs;
  std::vector<TPlacedStem> stems;
  std::vector<TPlacedSymbol> symbols;
  int lineRowY = 0; // y of the row of single test lines
  int lineStartX = 0, lineEndX = 0;
};

// Paints one block of staves at one size, from top y; returns the y below it.
int PaintBlock(TDC& dc, int size, int top, int width, TSheet& sheet) {
  TMusicFonts fonts(size);
  const int s = fonts.GetStaffSpace();
  sheet.staffSpace = s;
  TMusicFontsPaintScope paint(fonts, dc);
  const int rowHeight = 12 * s;
  int y = top + 5 * s;
  const int left = 3 * s;
  const int right = width - s;

  // Row 1: clefs, time signatures, heads on every position with accidentals and ledger lines.
  fonts.SetOriginY(y);
  fonts.DrawBrace(left, y - 2 * s, y + 2 * s + rowHeight);
  fonts.DrawStaffLines(left, right, 1);
  int x = left + s;
  for (int kind = 0; kind < 4; ++kind) {
    const int w = fonts.DrawClef(x, static_cast<TClefKind>(kind), OctaveNone);
    sheet.clefs.push_back({kind, x, y, w});
    x += w + s;
  }
  x += fonts.DrawClef(x, ClefTreble, OctaveUp) + s;
  x += fonts.DrawClef(x, ClefTreble, OctaveDown) + s;
  fonts.DrawTimeSig(0, 4, 4, x);
  sheet.symbols.push_back({"4/4", x, fonts.TimeSigWidth(0, 4, 4), y, -4, 4});
  x += fonts.TimeSigWidth(0, 4, 4) + s;
  fonts.DrawTimeSig(0, 12, 8, x);
  x += fonts.TimeSigWidth(0, 12, 8) + s;
  fonts.DrawTimeSig(1, 4, 4, x);
  sheet.symbols.push_back({"common time", x, fonts.TimeSigWidth(1, 4, 4), y, -2.1, 2.1});
  x += fonts.TimeSigWidth(1, 4, 4) + s;
  fonts.DrawTimeSig(2, 2, 2, x);
  x += fonts.TimeSigWidth(2, 2, 2) + 2 * s;
  const int head = fonts.GlyphWidth(GlyphFilledHead);
  const int accidentals[] = {GlyphSharp, GlyphFlat, GlyphNatural, GlyphDoubleSharp, GlyphDoubleFlat};
  for (int i = 0; i < 5; ++i) {
    x += fonts.DrawGlyph(accidentals[i], x, 2 * i - 4) + s / 4;
    x += fonts.DrawGlyph(i % 2 == 0 ? GlyphWholeHead : GlyphHalfHead, x, 2 * i - 4) + s;
  }
  fonts.DrawBarLine(right - 2 * s, BarSectionClose, -4, 4);

  // Row 2: a filled head on every position from -9 to 9, with its ledger lines.
  y += rowHeight;
  fonts.SetOriginY(y);
  fonts.DrawStaffLines(left, right, 1);
  x = left + s;
  x += fonts.DrawClef(x, ClefTreble, OctaveNone) + s;
  for (int position = -9; position <= 9; ++position) {
    fonts.DrawLedgerLines(x - (head / 4 + 1), position, 2 * (head / 4 + 1) + head);
    const int w = fonts.DrawGlyph(GlyphFilledHead, x, position);
    sheet.heads.push_back({x, y, position, w});
    x += w + s;
  }

  // Row 3: stems with flags both ways, dots, rests, beams, ties, slurs, triplets.
  y += rowHeight;
  fonts.SetOriginY(y);
  fonts.DrawStaffLines(left, right, 1);
  x = left + s;
  x += fonts.DrawClef(x, ClefBass, OctaveNone) + s;
  for (int flags = 0; flags <= 4; ++flags) {
    const int position = flags % 2 == 0 ? 3 : 4;
    fonts.DrawGlyph(GlyphFilledHead, x, position);
    int end = position;
    fonts.DrawStemUp(x, position, flags, &end);
    sheet.stems.push_back({x, y, position, flags, 1, end});
    x += head + fonts.GlyphWidth(GlyphFlagUp) + s;
    fonts.DrawGlyph(GlyphFilledHead, x, -position);
    end = -position;
    fonts.DrawStemDown(x, -position, flags, &end);
    sheet.stems.push_back({x, y, -position, flags, 0, end});
    x += std::max(head, fonts.GlyphWidth(GlyphFlagDown)) + s;
  }
  fonts.DrawGlyph(GlyphFilledHead, x, -1);
  fonts.DrawStemUp(x, -1, 0);
  fonts.DrawGlyph(GlyphDot, x + head + fonts.GlyphWidth(GlyphDot) * 6 / 10 + 1, -1);
  x += head + 2 * fonts.GlyphWidth(GlyphDot) + s;
  fonts.DrawGlyph(GlyphHalfHead, x, 0);
  fonts.DrawStemDown(x, 0, 0);
  // A note on a line has its dot in the space above.
  fonts.DrawGlyph(GlyphDot, x + head + fonts.GlyphWidth(GlyphDot) * 6 / 10 + 1, -1);
  x += head + 2 * fonts.GlyphWidth(GlyphDot) + s;
  // Rests at the positions the notes draw them at, whole to 64th.
  const int restPositions[] = {-2, 0, 0, -1, -1, 1, 3};
  for (int code = 0; code <= 6; ++code) {
    const int w = fonts.DrawGlyph(GlyphWholeRest + code, x, restPositions[code]);
    if (code == 0) {
      sheet.symbols.push_back({"whole rest", x, w, y, -2, -0.75});
    } else if (code == 1) {
      sheet.symbols.push_back({"half rest", x, w, y, -1.25, 0});
    } else if (code == 3) {
      sheet.symbols.push_back({"eighth rest", x, w, y, -1.64, 2.08});
    } else if (code == 6) {
      sheet.symbols.push_back({"64th rest", x, w, y, -3.64, 6.08});
    }
    x += w + s;
  }
  fonts.DrawBarLine(x, BarDouble, -4, 4);

  // Row 4: beams, ties, slurs and a triplet.
  y += rowHeight;
  fonts.SetOriginY(y);
  fonts.DrawStaffLines(left, right, 1);
  x = left + s;
  x += fonts.DrawClef(x, ClefAlto, OctaveNone) + s;
  // A beamed pair of sixteenths, up stems.
  {
    const int x1 = x, x2 = x + 3 * s;
    fonts.DrawGlyph(GlyphFilledHead, x1, 2);
    fonts.DrawGlyph(GlyphFilledHead, x2, 0);
    int end1 = -5, end2 = -6;
    fonts.DrawStemUp(x1, 2, 0, &end1);
    fonts.DrawStemUp(x2, 0, 0, &end2);
    fonts.DrawBeams(x1 + head - 1, fonts.PositionY(end1), x2 + head, fonts.PositionY(end2), 1, 2);
    x = x2 + head + s;
  }
  // Tied and slurred notes.
  {
    const int x1 = x, x2 = x + 6 * head;
    fonts.DrawGlyph(GlyphFilledHead, x1, 1);
    fonts.DrawGlyph(GlyphFilledHead, x2, 1);
    fonts.DrawTie(1, 1, x1 + head, x2, 1);
    fonts.DrawSlur(1, x1 + head / 2, fonts.PositionY(-5), x2 + head / 2, fonts.PositionY(-5));
    x = x2 + head + s;
  }
  // A triplet under a bracket.
  {
    const int x1 = x;
    for (int i = 0; i < 3; ++i) {
      fonts.DrawGlyph(GlyphFilledHead, x + i * 2 * head, -1 + i);
      fonts.DrawStemUp(x + i * 2 * head, -1 + i, 1);
    }
    fonts.DrawTripletBracket(1, x1, fonts.PositionY(-10), x1 + 5 * head, fonts.PositionY(-10), 1);
    x += 6 * head + s;
  }
  fonts.DrawBarLine(x, BarSingle, -4, 4);

  x += 2 * s;
  const int others[] = {GlyphTempoEighth, GlyphTempoQuarter, GlyphTempoHalf, GlyphPedalDown,  GlyphPedalUp,
                        GlyphSegno,       GlyphCoda,         GlyphFermata,   GlyphBreathMark, GlyphPlaceholder};
  for (int glyph : others) {
    if (x > right - 4 * s) {
      break;
    }
    x += fonts.DrawGlyph(glyph, x, -6) + s;
  }

  // Row 5: the bar line kinds, numbers, tempo marks, texts and the remaining glyphs.
  y += rowHeight;
  fonts.SetOriginY(y);
  fonts.DrawStaffLines(left, right, 0);
  fonts.DrawBracketHook(left - s / 2, 1);
  fonts.DrawBracketHook(left - s / 2, -1);
  x = left + s;
  for (int code = BarSingle; code <= BarSlashMark; ++code) {
    const auto kind = static_cast<TBarLineStyle>(code);
    fonts.DrawBarLine(x, kind, -4, 4);
    x += fonts.BarLineWidth(kind) + s;
  }
  fonts.DrawNumber(x + s, -8, 1, 12);
  x += fonts.NumberWidth(1, 12) + s;
  fonts.DrawNumber(x + s, -8, 2, 12);
  x += fonts.NumberWidth(2, 12) + s;
  fonts.DrawNumber(x + s, -8, 3, 12);
  x += fonts.NumberWidth(3, 12) + s;
  fonts.DrawTempoMark("Allegro", 3, 120, x, -9);
  fonts.SetColor(4);
  fonts.DrawItalicText(x, 8, "cresc. pi\xF9 mosso");
  fonts.SetColor(0);
  x += fonts.TempoMarkWidth("Allegro", 3, 120) + s;
  fonts.DrawBoldText(left + s, 7, "Bold");
  fonts.DrawPlainText(left + 5 * s, 7, "Plain text");

  // Row 6: single lines to check pixel facts on.
  y += rowHeight / 2;
  sheet.lineRowY = y;
  sheet.lineStartX = left;
  sheet.lineEndX = left + 10 * s;
  dc.MoveTo(sheet.lineStartX, y);
  dc.LineTo(sheet.lineEndX, y);
  return y + 3 * s;
}

class SpecimenTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(IsMusicFontInstalled()) << "qvrv13.ttf must stand beside the test program";
    const int sizes[] = {4, 12, 26};
    const int width = 1800;
    int height = 0;
    for (int size : sizes) {
      height += 5 * 12 * size + 12 * size;
    }
    TImageDC dc(width, height);
    int top = 0;
    for (int size : sizes) {
      TSheet sheet;
      sheet.top = top;
      top = PaintBlock(dc, size, top, width, sheet);
      sheet.bottom = top;
      Sheets().push_back(sheet);
    }
    Image() = dc.Image().copy();
    QDir().mkpath(QV_TEST_OUTPUT_DIR);
    Image().save(QString(QV_TEST_OUTPUT_DIR) + "/specimen.png");
    // Each size on its own, the small ones magnified, to look at pixel by pixel.
    for (const TSheet& sheet : Sheets()) {
      const int zoom = sheet.staffSpace < 8 ? 4 : (sheet.staffSpace < 20 ? 2 : 1);
      const QImage block = Image().copy(0, sheet.top, width / zoom, sheet.bottom - sheet.top);
      block.scaled(block.width() * zoom, block.height() * zoom)
          .save(QString(QV_TEST_OUTPUT_DIR) + "/specimen-" + QString::number(sheet.staffSpace) + ".png");
    }
  }
  static QImage& Image() {
    static QImage image;
    return image;
  }
  static std::vector<TSheet>& Sheets() {
    static std::vector<TSheet> sheets;
    return sheets;
  }
};

TEST_F(SpecimenTest, EveryHeadCoversItsLineOrSpace) {
  const QImage& image = Image();
  for (const TSheet& sheet : Sheets()) {
    for (const TPlacedHead& head : sheet.heads) {
      const int centre = head.originY + (head.position * sheet.staffSpace) / 2;
      // The ink of the head spans the position's y, and is about one staff space high around it.
      const TInkBox box = InkExtentOffLines(image, head.x, centre - sheet.staffSpace, head.x + head.width,
                                            centre + sheet.staffSpace + 1);
      SCOPED_TRACE("space " + std::to_string(sheet.staffSpace) + " position " + std::to_string(head.position));
      ASSERT_FALSE(box.Empty());
      EXPECT_LE(box.top, centre - sheet.staffSpace / 3);
      EXPECT_GE(box.bottom, centre + sheet.staffSpace / 3);
      const int middle = (box.top + box.bottom) / 2;
      EXPECT_LE(std::abs(middle - centre), std::max(1, sheet.staffSpace / 6) + sheet.staffSpace / 12 + 1);
    }
  }
}

TEST_F(SpecimenTest, ClefsSitOnTheirLines) {
  const QImage& image = Image();
  for (const TSheet& sheet : Sheets()) {
    const int s = sheet.staffSpace;
    for (const TPlacedClef& clef : sheet.clefs) {
      SCOPED_TRACE("space " + std::to_string(s) + " clef " + std::to_string(clef.kind));
      const TInkBox box =
          InkExtentOffLines(image, clef.x, clef.originY - 5 * s, clef.x + clef.width, clef.originY + 5 * s);
      ASSERT_FALSE(box.Empty());
      if (clef.kind == 0) {
        // Treble: reaches above the top line and below the bottom line.
        EXPECT_LT(box.top, clef.originY - 2 * s - s / 2);
        EXPECT_GT(box.bottom, clef.originY + 2 * s + s / 2);
      } else if (clef.kind == 1) {
        // Bass: its top is near the top line, its two dots sit either side of the fourth line (-s).
        EXPECT_LE(std::abs(box.top - (clef.originY - 2 * s)), s / 2 + 1);
        const int dotsX = clef.x + clef.width - std::max(1, s / 4);
        EXPECT_GT(InkInBox(image, dotsX - 1, clef.originY - s - s / 2, dotsX + 1, clef.originY - s - 1), 0);
        EXPECT_GT(InkInBox(image, dotsX - 1, clef.originY - s + 2, dotsX + 1, clef.originY - s / 2 + 1), 0);
      } else {
        // C clefs: centred on their line (the middle line for alto, the fourth line for tenor).
        const int line = clef.kind == 2 ? clef.originY : clef.originY - s;
        EXPECT_LE(std::abs((box.top + box.bottom) / 2 - line), std::max(1, s / 6));
        EXPECT_NEAR(box.bottom - box.top, 4 * s, s / 2 + 1);
      }
    }
  }
}

TEST_F(SpecimenTest, RestsAndTimeSignaturesStandInTheirPlaces) {
  const QImage& image = Image();
  for (const TSheet& sheet : Sheets()) {
    const int s = sheet.staffSpace;
    // Rows on staff lines are left out of the extent, so an edge on a line may show a line lower or higher.
    const int slack = std::max(1, s / 8) + s / 12 + 1;
    for (const TPlacedSymbol& symbol : sheet.symbols) {
      SCOPED_TRACE(std::string(symbol.name) + " at space " + std::to_string(s));
      const TInkBox box =
          InkExtentOffLines(image, symbol.x, symbol.originY - 4 * s, symbol.x + symbol.width, symbol.originY + 4 * s);
      ASSERT_FALSE(box.Empty());
      EXPECT_NEAR(box.top, symbol.originY + symbol.topPosition * s / 2, slack);
      EXPECT_NEAR(box.bottom, symbol.originY + symbol.bottomPosition * s / 2, slack);
    }
  }
}

TEST_F(SpecimenTest, StemsMeetTheirFlags) {
  const QImage& image = Image();
  for (const TSheet& sheet : Sheets()) {
    const int s = sheet.staffSpace;
    TMusicFonts fonts(s);
    const int head = fonts.GlyphWidth(GlyphFilledHead);
    for (const TPlacedStem& stem : sheet.stems) {
      if (stem.flags == 0) {
        continue;
      }
      SCOPED_TRACE("space " + std::to_string(s) + " flags " + std::to_string(stem.flags) + " up " +
                   std::to_string(stem.up));
      const int endY = stem.originY + (stem.end * s) / 2;
      const int stemX = stem.up ? stem.x + head - 1 : stem.x;
      // The stem's own pixel at its end, and flag ink right beside it within a few pixels of the end.
      EXPECT_TRUE(IsInk(image, stemX, stem.up ? endY + 1 : endY - 1));
      const int probeTop = stem.up ? endY - 1 : endY - s;
      const int probeBottom = stem.up ? endY + s : endY + 1;
      EXPECT_GT(InkInBox(image, stemX + 1, probeTop, stemX + 1 + std::max(2, s / 3), probeBottom, 200), 0);
    }
  }
}

TEST_F(SpecimenTest, LinesLeaveOutTheirEndPixel) {
  const QImage& image = Image();
  for (const TSheet& sheet : Sheets()) {
    EXPECT_TRUE(IsInk(image, sheet.lineStartX, sheet.lineRowY));
    EXPECT_TRUE(IsInk(image, sheet.lineEndX - 1, sheet.lineRowY));
    EXPECT_FALSE(IsInk(image, sheet.lineEndX, sheet.lineRowY));
  }
}

} // namespace
