// The visible staves of a view: stacking, growth, time alignment, fitting printed systems to a width, and
// braces, on a recording device context.
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "LayoutFixture.h"

namespace {

class ScoreLayoutTest : public TLayoutFixture {
protected:
  // Bars of four quarters (the first note of each bar with the accidental), ending with the closing bar.
  static std::vector<std::unique_ptr<TNotatedItem>> Bars(int bars, int accidental = AccNone, int openAt = -1) {
    // Bar lines go only between bars, so the vector holds 5 * bars - 1 items: two bars give four
    // notes, a bar line and four notes. In the staff each item sits one index higher, which puts
    // the first bar line at item 5.
    std::vector<std::unique_ptr<TNotatedItem>> items;
    for (int bar = 0; bar < bars; ++bar) {
      if (bar > 0)
        items.push_back(LayoutBar(bar == openAt ? BarMasterRepeatOpen : BarSingle));
      for (int i = 0; i < 4; ++i)
        items.push_back(LayoutNote(i - 1, DurQuarter, i == 0 ? accidental : AccNone));
    }
    return items;
  }
  // Carried placements count too, so the sum can be compared with the width that LayoutPage
  // returns.
  int SumOfWidths(int line) {
    int sum = 0;
    for (int e = 0; e < Line(line).GetCount(); ++e)
      sum += Line(line).GetPlacement(e).GetWidth();
    return sum;
  }
  // No bar fits a width of 1 and none can be squeezed that far, so the system holds one bar at its
  // natural width. The call moves the layout, so tests start it again with LayoutPrintFrom
  // afterwards.
  int FirstBarWidth() {
    m_layout.LayoutPrintFrom(std::vector<int>(m_layout.GetVisibleCount(), 0), 1);
    return m_layout.LayoutPage(1);
  }
  // Braces are recorded as arcs; a line counts only when "Arc " stands at its very start.
  int Arcs() const {
    int arcs = 0;
    for (const std::string& line : m_dc.Lines())
      arcs += line.rfind("Arc ", 0) == 0 ? 1 : 0;
    return arcs;
  }
};

TEST_F(ScoreLayoutTest, StavesStackByTheirBoundaries) {
  AddStaff(Bars(1));
  AddStaff(Bars(1));
  // Each staff takes 144 units: the first lies at 72, the second at 72 + 144 = 216, and both
  // together are 2 * 144 = 288 high.
  EXPECT_EQ(m_layout.GetStaffY(0), 72);
  EXPECT_EQ(m_layout.GetStaffY(1), 216);
  EXPECT_EQ(m_layout.GetTotalHeight(), 288);
  m_layout.ClearStaves();
  EXPECT_EQ(m_layout.GetTotalHeight(), 0);
}

TEST_F(ScoreLayoutTest, LinesGrowTwoAtATimeUpToThirtyTwo) {
  EXPECT_EQ(m_layout.GetAllocatedCount(), 5);
  for (int i = 0; i < 6; ++i)
    AddStaff(Bars(1));
  EXPECT_EQ(m_layout.GetAllocatedCount(), 7);
  // The same score staff may stand on many lines. Six lines and 30 more requests make 36, of which
  // 32 are kept; steps of two from 5 reach 31, so the limit cuts the last step to one.
  for (int i = 0; i < 30; ++i)
    m_layout.AddStaff(0);
  EXPECT_EQ(m_layout.GetVisibleCount(), 32);
  EXPECT_EQ(m_layout.GetAllocatedCount(), 32);
  EXPECT_TRUE(m_layout.IsFull());
}

TEST_F(ScoreLayoutTest, SimultaneousNotesShareTheirAccidentalRoomAndLineUp) {
  AddStaff(Bars(2, AccSharp));
  AddStaff(Bars(2));
  m_layout.LayoutPrintFrom({0, 0}, 100000);
  m_layout.LayoutSystem();
  // Items 1 and 6 are the first notes of the two bars, with the bar line at 5 between them. Only
  // the upper staff has sharps there, but the lower one must leave the same room or its notes
  // would stand out of line.
  for (int item : {1, 6}) {
    const TItemPlacement& sharp = Line(0).GetPlacement(Line(0).PlacementOfItem(item));
    const TItemPlacement& plain = Line(1).GetPlacement(Line(1).PlacementOfItem(item));
    EXPECT_EQ(sharp.GetAccidentalSpace(), 1);
    EXPECT_EQ(plain.GetAccidentalSpace(), 1) << item;
    EXPECT_EQ(Line(0).GetItemOffset(item), Line(1).GetItemOffset(item)) << item;
  }
}

TEST_F(ScoreLayoutTest, SystemsAreSqueezedUpToTwentyPercentAndStretched) {
  AddStaff(Bars(6));
  const int natural = FirstBarWidth();
  // Keeps the integer divisions below meaningful: even a natural width of 51 gives clearly
  // different widths of 46, 39 and 76.
  ASSERT_GT(natural, 50);
  // Ten percent too wide: squeezed to the width.
  const int tight = natural * 10 / 11;
  m_layout.LayoutPrintFrom({0}, tight);
  EXPECT_EQ(m_layout.LayoutPage(tight), tight);
  EXPECT_EQ(SumOfWidths(0), tight);
  // Thirty percent too wide: left as it is.
  const int narrow = natural * 10 / 13;
  m_layout.LayoutPrintFrom({0}, narrow);
  EXPECT_EQ(m_layout.LayoutPage(narrow), natural);
  // Room for a bar and a half: the system is stretched to the width.
  const int wide = natural * 3 / 2;
  m_layout.LayoutPrintFrom({0}, wide);
  EXPECT_EQ(m_layout.LayoutPage(wide), wide);
  EXPECT_EQ(SumOfWidths(0), wide);
  // The second bar fits only in part, so the system ends at the bar line, item 5, and that one bar
  // is stretched over the whole width.
  EXPECT_EQ(Line().LastDrawnItem(), 5) << "cut back to the first bar line";
}

TEST_F(ScoreLayoutTest, LastSystemKeepsItsNaturalWidth) {
  AddStaff(Bars(1));
  m_layout.LayoutPrintFrom({0}, 5000);
  // The whole staff fits and nothing follows, so the system is not stretched as one with music
  // after it would be.
  const int system = m_layout.LayoutPage(5000);
  EXPECT_LT(system, 5000);
  EXPECT_EQ(SumOfWidths(0), system);
}

TEST_F(ScoreLayoutTest, OpeningRepeatMovesToTheNextSystem) {
  // The bar line after the first bar opens a master repeat (item 5).
  TMusicStaff& staff = AddStaff(Bars(4, AccNone, 1));
  ASSERT_EQ(staff.GetItem(5)->GetItemType(), ItemBarLine);
  const int natural = FirstBarWidth();
  // The width holds just the first bar, so the system has to break at the repeat sign.
  m_layout.LayoutPrintFrom({0}, natural);
  m_layout.LayoutPage(natural);
  const TItemPlacement* last = Line().LastPlacement();
  ASSERT_NE(last, nullptr);
  // The closing bar line is borrowed from the end of the staff and marked as carried, so it does
  // not count as printed here and item 5 is still to come.
  EXPECT_TRUE(last->IsCarried());
  EXPECT_EQ(last->GetItemIndex(), staff.GetLastIndex()) << "the system ends with the closing bar line";
  EXPECT_EQ(Line().GetNextStart(), 5) << "the repeat sign starts the next system";
  m_layout.LayoutNextSystem(natural);
  EXPECT_EQ(Line().FirstDrawnItem(), 5);
}

TEST_F(ScoreLayoutTest, LowestStaffLongestIsPrintedWhole) {
  AddStaff(Bars(2));
  AddStaff(Bars(3));
  TMusicStaff& longest = AddStaff(Bars(12));
  const int width = 600;
  std::map<int, int> drawn;
  m_layout.LayoutPrintFrom({0, 0, 0}, width);
  int systems = 0;
  // The bound ends the test if the layout never runs out of music; a normal end breaks out before
  // the count reaches 100.
  for (; systems < 100; ++systems) {
    m_layout.LayoutPage(width);
    const TStaffDrawInfo& line = Line(2);
    // Carried placements may show an item again on another system, so only the others are counted;
    // each item of the staff must then turn up exactly once.
    for (int e = 0; e < line.GetCount(); ++e) {
      if (!line.GetPlacement(e).IsCarried())
        ++drawn[line.GetPlacement(e).GetItemIndex()];
    }
    if (!m_layout.HasMoreToPrint())
      break;
    m_layout.LayoutNextSystem(width);
  }
  EXPECT_LT(systems, 100);
  EXPECT_EQ(static_cast<int>(drawn.size()), longest.GetItemCount());
  for (const auto& [item, times] : drawn)
    EXPECT_EQ(times, 1) << item;
}

TEST_F(ScoreLayoutTest, BraceOnlyForAnUpperGrandStaffFollowedByALowerOne) {
  struct TCase {
    TStaffStyle upper, lower;
    bool brace;
  };
  const TCase cases[] = {{TStaffStyle::UpperGrandStaff, TStaffStyle::LowerGrandStaff, true},
                         {TStaffStyle::UpperGrandStaff, TStaffStyle::Standard, false},
                         {TStaffStyle::Standard, TStaffStyle::LowerGrandStaff, false}};
  for (const TCase& c : cases) {
    // Score and layout both outlive a case, so each case empties them before adding its own two
    // staves.
    while (m_score.GetStaffCount() > 0)
      m_score.DetachStaff(0);
    m_layout.ClearStaves();
    AddStaff(Bars(1)).SetStyle(c.upper);
    AddStaff(Bars(1)).SetStyle(c.lower);
    m_layout.LayoutPrintFrom({0, 0}, 5000);
    // Drops what was recorded before, so that the arcs counted belong to this case alone.
    m_dc.Clear();
    EXPECT_EQ(m_layout.DrawStaves(TDrawBand{}, 100, 0), 2);
    EXPECT_EQ(Arcs() > 0, c.brace) << static_cast<int>(c.upper) << " " << static_cast<int>(c.lower);
  }
}

TEST_F(ScoreLayoutTest, AnEndedStaffShowsNoNameAndIsNotJoined) {
  TMusicStaff& upper = AddStaff(Bars(6));
  upper.SetName("Long");
  upper.SetStyle(TStaffStyle::UpperGrandStaff);
  TMusicStaff& lower = AddStaff(Bars(1));
  lower.SetName("Short");
  lower.SetStyle(TStaffStyle::LowerGrandStaff);
  // With room for about two bars, the one-bar staff ends on the first system while the six-bar
  // staff goes on to the next.
  const int width = 2 * FirstBarWidth();
  // What one system shows: the names written, and whether a brace was drawn.
  auto show = [&](std::vector<std::string>& names) {
    m_dc.Clear();
    m_layout.DrawStaffNames(0, 0, 200);
    names.clear();
    for (const std::string& line : m_dc.Lines()) {
      for (const char* name : {"\"Long\"", "\"Short\""})
        if (line.find(name) != std::string::npos)
          names.push_back(name);
    }
    // Names and staves are recorded apart, so the arcs counted below come from DrawStaves only.
    m_dc.Clear();
    m_layout.DrawStaves(TDrawBand{}, 200, 0);
    return Arcs() > 0;
  };
  std::vector<std::string> names;
  m_layout.LayoutPrintFrom({0, 0}, width);
  m_layout.LayoutPage(width);
  ASSERT_GT(Line(1).GetCount(), 0);
  EXPECT_TRUE(show(names));
  EXPECT_EQ(names, (std::vector<std::string>{"\"Long\"", "\"Short\""}));
  EXPECT_FALSE(Line(0).IsLastStaff());
  // LayoutNextSystem moves on to the music that is left, and LayoutPage then fits it to the width;
  // the lines are checked after both.
  m_layout.LayoutNextSystem(width);
  m_layout.LayoutPage(width);
  ASSERT_EQ(Line(1).GetCount(), 0) << "the short staff has ended";
  ASSERT_GT(Line(0).GetCount(), 0);
  EXPECT_FALSE(show(names)) << "no brace to the empty line";
  EXPECT_EQ(names, (std::vector<std::string>{"\"Long\""}));
  EXPECT_TRUE(Line(0).IsLastStaff()) << "its bar lines reach no further down";
  EXPECT_TRUE(Line(0).IsFirstStaff());
}

TEST_F(ScoreLayoutTest, NameWidthMakesRoomForBraces) {
  AddStaff(Bars(1)).SetName("Flute");
  TMusicStaff& piano = AddStaff(Bars(1));
  piano.SetName("Pf");
  piano.SetStyle(TStaffStyle::UpperGrandStaff);
  const int space = m_fonts.GetStaffSpace();
  // The upper grand staff adds four staff spaces to its own name before the widest is taken, and
  // three more follow for all. With a space of 10 and names 50 and 20 wide, that is max(50, 60) +
  // 30 = 90.
  const int expected = std::max(m_fonts.BoldTextWidth("Flute"), m_fonts.BoldTextWidth("Pf") + 4 * space) + 3 * space;
  EXPECT_EQ(m_layout.GetNameWidth(), expected);
}

} // namespace
