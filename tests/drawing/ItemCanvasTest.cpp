// The music fonts as the items see them: measuring and drawing through the item canvas reach the fonts.
#include <gtest/gtest.h>
#include <string>

#include "drawing/MusicFonts.h"
#include "ntn/ItemCanvas.h"
#include "platform/gdi/RecordingDC.h"

namespace {

// Binds a TMusicFonts to a TItemCanvas reference and checks that both give equal widths at staff
// spaces 4, 12 and 26, and that a glyph drawn through the canvas reaches the context a painting
// scope opened on the same fonts.
TEST(ItemCanvas, MeasuresWithTheFontsWidths) {
  for (int size : {4, 12, 26}) {
    TMusicFonts fonts(size);
    TItemCanvas& canvas = fonts;
    EXPECT_EQ(canvas.GetStaffSpace(), fonts.GetStaffSpace());
    EXPECT_EQ(canvas.GetAccidentalWidth(), fonts.GlyphWidth(GlyphDoubleSharp) * 5 / 4);
    for (int glyph = 0; glyph < MusicGlyphCount; ++glyph) {
      EXPECT_EQ(canvas.GlyphWidth(glyph), fonts.GlyphWidth(glyph)) << glyph;
    }
    TMusicFontsMeasureScope scope(fonts);
    EXPECT_GT(canvas.BoldTextWidth("cresc."), 0);
    EXPECT_EQ(canvas.BoldTextWidth("cresc."), fonts.BoldTextWidth("cresc."));
    EXPECT_GT(canvas.ItalicTextWidth("mf"), canvas.ItalicTextWidth("f"));
    EXPECT_EQ(canvas.BarLineWidth(BarDouble), fonts.BarLineWidth(BarDouble));
  }
}

TEST(ItemCanvas, DrawsOnlyInsideAPaintingScope) {
  TMusicFonts fonts(12);
  TItemCanvas& canvas = fonts;
  TRecordingDC dc;
  canvas.DrawGlyph(GlyphFilledHead, 10, 0);
  EXPECT_TRUE(dc.Lines().empty());
  {
    TMusicFontsPaintScope scope(fonts, dc);
    fonts.SetOriginY(100);
    // With the origin at 100 and a staff space of 12, one position is half a space: 100 + 2 * 6 =
    // 112, so positive positions lie lower on the page.
    EXPECT_EQ(canvas.PositionY(2), 112);
    EXPECT_EQ(canvas.DrawGlyph(GlyphFilledHead, 10, 0), fonts.GlyphWidth(GlyphFilledHead));
  }
  bool drewText = false;
  for (const std::string& line : dc.Lines()) {
    drewText = drewText || line.rfind("TextOut 10,", 0) == 0;
  }
  EXPECT_TRUE(drewText) << dc.Dump();
}

} // namespace
