// Staff lines built from real items: what a printed line carries, where it ends, lead space, lyric room,
// the editor's line and the queries, measured on a recording device context.
#include <climits>
#include <gtest/gtest.h>
#include <map>

#include "LayoutFixture.h"
#include "ntn/ClefData.h"
#include "ntn/DynamicLevelData.h"
#include "ntn/KeyData.h"
#include "ntn/Lyrics.h"
#include "ntn/PatchData.h"
#include "ntn/TimeSignatureData.h"

namespace {

constexpr uint16_t kTwoSharps = (1u << 5) | (1u << 2); // F and C

class StaffLayoutTest : public TLayoutFixture {
protected:
  // 0 bar, 1 bass clef, 2 key, 3 time, 4-7 notes, 8 bar, 9-12 notes, 13 bar, 14-17 notes, 18 closing bar.
  TMusicStaff& ThreeBars() {
    auto items = Items(std::make_unique<TClefData>(ClefBass), std::make_unique<TKeyData>(kTwoSharps, 0),
                       std::make_unique<TTimeSignatureData>(4, 2));
    for (int bar = 0; bar < 3; ++bar) {
      if (bar > 0)
        items.push_back(LayoutBar());
      for (int i = 0; i < 4; ++i)
        items.push_back(LayoutNote(i - 2));
    }
    return AddStaff(std::move(items));
  }
};

TEST_F(StaffLayoutTest, PrintedLineCarriesBarClefAndKeyButNoTimeSignature) {
  ThreeBars();
  m_layout.LayoutPrintFrom({9}, 100000);
  const TStaffDrawInfo& line = Line();
  ASSERT_GE(line.GetCount(), 4);
  const int expected[][2] = {{0, PlaceBarLine}, {1, PlaceClef}, {2, PlaceKey}};
  for (int e = 0; e < 3; ++e) {
    EXPECT_TRUE(line.GetPlacement(e).IsCarried()) << e;
    EXPECT_EQ(line.GetPlacement(e).GetItemIndex(), expected[e][0]) << e;
    EXPECT_EQ(line.GetPlacement(e).GetKind(), expected[e][1]) << e;
  }
  EXPECT_FALSE(line.GetPlacement(3).IsCarried());
  EXPECT_EQ(line.GetPlacement(3).GetItemIndex(), 9);
  EXPECT_EQ(EntriesOf(line, 3, true) + EntriesOf(line, 3, false), 0) << "no time signature";
  EXPECT_EQ(line.FirstDrawnItem(), 9);
  // The carried opening bar line holds the start tick; a line from item 0 carries nothing.
  EXPECT_EQ(line.GetPlacement(0).GetTicks(), 4 * 192);
  m_layout.LayoutPrintFrom({0}, 100000);
  for (int e = 0; e < Line().GetCount(); ++e)
    EXPECT_FALSE(Line().GetPlacement(e).IsCarried()) << e;
}

TEST_F(StaffLayoutTest, ClefJustAfterTheStartStandsOnce) {
  // 0 bar, 1 note, 2 bar, 3 treble clef, 4 note, 5 closing bar.
  AddStaff(Items(LayoutNote(), LayoutBar(), std::make_unique<TClefData>(ClefTreble), LayoutNote()));
  for (int start : {2, 3}) {
    m_layout.LayoutPrintFrom({start}, 100000);
    EXPECT_EQ(EntriesOf(Line(), 3, false), 1) << start;
    EXPECT_EQ(EntriesOf(Line(), 3, true), 0) << start;
  }
}

TEST_F(StaffLayoutTest, FirstCompleteBarIsKeptThenTheLineEndsPastTheWidth) {
  ThreeBars();
  m_layout.LayoutPrintFrom({0}, 10);
  // The whole first bar: its bar line is the first item past the width once a bar is complete, and
  // ends the line without its spacing.
  EXPECT_EQ(Line().LastDrawnItem(), 8);
  EXPECT_EQ(Line().GetNextStart(), 9);
  const TItemPlacement* last = Line().LastPlacement();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->GetWidth(), last->MeasureItem(Line()));
}

TEST_F(StaffLayoutTest, BeamGroupIsNeverSplit) {
  // 0 bar, 1 note, 2 bar, 3-10 eighths, 11 note, 12 closing bar; on staff 0 the eighths are one beam group.
  for (bool beamed : {true, false}) {
    auto items = Items(LayoutNote(), LayoutBar());
    for (int i = 0; i < 8; ++i)
      items.push_back(LayoutBeamed(!beamed ? GroupNone : i == 0 ? GroupFirst : i == 7 ? GroupLast : GroupMiddle));
    items.push_back(LayoutNote());
    AddStaff(std::move(items));
  }
  m_layout.LayoutPrintFrom({0, 0}, 100000);
  // A width that runs out inside the eighths.
  int width = 0;
  for (int e = 0; e <= 4; ++e)
    width += Line(1).GetPlacement(e).GetWidth();
  m_layout.LayoutPrintFrom({0, 0}, width);
  EXPECT_LT(Line(1).LastDrawnItem(), 10) << "the width must end the line inside the eighths";
  EXPECT_GT(Line(1).LastDrawnItem(), 2);
  EXPECT_EQ(Line(0).LastDrawnItem(), 10);
}

TEST_F(StaffLayoutTest, LeadSpaceAfterBarLinesAndSigns) {
  // 0 bar, 1 note, 2 bar, 3 clef, 4 note, 5 bar, 6 dynamic, 7 note, 8 closing bar.
  AddStaff(Items(LayoutNote(), LayoutBar(), std::make_unique<TClefData>(), LayoutNote(), LayoutBar(),
                 std::make_unique<TDynamicLevelData>(), LayoutNote()));
  m_layout.LayoutPrintFrom({0}, 100000);
  const TStaffDrawInfo& line = Line();
  ASSERT_EQ(line.GetCount(), 9);
  auto bare = [&](int e) {
    const TItemPlacement& p = line.GetPlacement(e);
    const TNotatedItem& item = *line.GetStaff()->GetItem(p.GetItemIndex());
    return item.Measure(Line(), p) + item.GetSpacing(Line(), p);
  };
  EXPECT_EQ(line.GetPlacement(0).GetWidth(), bare(0) + 2 * Head()) << "opening bar line before a note";
  EXPECT_EQ(line.GetPlacement(2).GetWidth(), bare(2)) << "bar line before a clef";
  EXPECT_EQ(line.GetPlacement(3).GetWidth(), bare(3) + 2 * Head()) << "clef before a note";
  EXPECT_EQ(line.GetPlacement(5).GetWidth(), bare(5) + Head()) << "bar line before a dynamic";
  // The closing bar line has no spacing.
  EXPECT_EQ(line.GetPlacement(8).GetWidth(), line.GetPlacement(8).MeasureItem(Line()));
}

TEST_F(StaffLayoutTest, ItemLeftOutOfPrintLeavesNoLeadSpace) {
  // 0 bar, 1 patch (not printed), 2 note, 3 closing bar.
  AddStaff(Items(std::make_unique<TPatchData>(TBankSelect::Off, 0, 5), LayoutNote()));
  m_layout.LayoutPrintFrom({0}, 100000);
  ASSERT_EQ(Line().GetCount(), 3);
  EXPECT_EQ(Line().GetPlacement(1).GetItemIndex(), 2);
  const TItemPlacement& opening = Line().GetPlacement(0);
  EXPECT_EQ(opening.GetWidth(), opening.MeasureItem(Line()) + Head() / 2 + 2 * Head());
}

TEST_F(StaffLayoutTest, OffsetsAndSentinels) {
  ThreeBars();
  m_layout.LayoutPrintFrom({9}, 10);
  const TStaffDrawInfo& line = Line();
  EXPECT_EQ(line.GetItemOffset(17), TStaffDrawInfo::kAfterLine);
  EXPECT_EQ(line.GetItemOffset(5), TStaffDrawInfo::kBeforeLine);
  EXPECT_EQ(TStaffDrawInfo::kAfterLine, INT_MAX);
  EXPECT_EQ(TStaffDrawInfo::kBeforeLine, INT_MIN + 1);
  EXPECT_FALSE(line.IsItemDrawn(17));
  EXPECT_FALSE(line.IsItemDrawn(5));
  EXPECT_EQ(line.GetItemAnchorX(17), TStaffDrawInfo::kAfterLine);
  ASSERT_TRUE(line.IsItemDrawn(10));
  const int offset = line.GetItemOffset(10);
  EXPECT_EQ(line.GetItemAnchorX(10), offset + line.GetPlacement(line.PlacementOfItem(10)).MeasureItem(Line()));
  // Inside an entry, the next entry's item; beyond the line, the last drawn item.
  EXPECT_EQ(line.ItemAtX(offset + 1), 11);
  EXPECT_EQ(line.ItemAtX(offset), 10);
  EXPECT_EQ(line.ItemAtX(1 << 28), line.LastDrawnItem());
}

TEST_F(StaffLayoutTest, SyllableWiderThanItsRoomWidensTheNote) {
  TMusicStaff& staff = AddStaff(Items(LayoutNote(0, DurEighth), LayoutNote(0, DurEighth), LayoutNote(0, DurWhole)));
  auto text = std::make_unique<TLyricText>();
  text->AddSyllable(kLyricFirst, "Wonderfully");
  text->AddSyllable(kLyricWord, "a");
  text->AddSyllable(kLyricWord, "b");
  auto lyrics = std::make_unique<TStaffLyrics>();
  lyrics->Add(std::move(text));
  staff.SetLyrics(std::move(lyrics));
  m_layout.GetStaffInfo(0)->SetStaff(0);

  m_layout.LayoutPrintFrom({0}, 100000);
  const TStaffDrawInfo& line = Line();
  ASSERT_EQ(line.GetPlacement(1).GetSyllable(), 1);
  ASSERT_EQ(line.GetPlacement(2).GetSyllable(), 2);
  const int room = m_fonts.BoldTextWidth("Wonderfully") + m_fonts.BoldTextWidth("-");
  EXPECT_EQ(line.GetPlacement(1).GetWidth(), room);
  // A short syllable with room to spare keeps its note's width.
  const TItemPlacement& whole = line.GetPlacement(3);
  ASSERT_EQ(whole.GetSyllable(), 3);
  EXPECT_EQ(whole.GetWidth(), whole.MeasureItem(Line()) + staff.GetItem(3)->GetSpacing(Line(), whole));
}

TEST_F(StaffLayoutTest, LyricCursorsFollowTheStaffsLines) {
  TMusicStaff& staff = AddStaff(Items(LayoutNote()));
  auto lyrics = std::make_unique<TStaffLyrics>();
  for (int i = 0; i < 10; ++i) {
    auto text = std::make_unique<TLyricText>();
    text->AddSyllable(kLyricFirst, "la");
    lyrics->Add(std::move(text));
  }
  staff.SetLyrics(std::move(lyrics));
  m_layout.GetStaffInfo(0)->SetStaff(0);
  EXPECT_NE(Line().GetLyricCursor(7), nullptr);
  EXPECT_EQ(Line().GetLyricCursor(8), nullptr) << "eight lines at most";
  // The lines go away; the next layout must not read through the old cursors.
  staff.SetLyrics(nullptr);
  m_layout.LayoutPrintFrom({0}, 100000);
  EXPECT_EQ(Line().GetLyricCursor(0), nullptr);
  EXPECT_EQ(Line().GetCount(), 3);
}

TEST_F(StaffLayoutTest, LongBarLaysOutOverSeveralLinesEveryItemOnce) {
  std::vector<std::unique_ptr<TNotatedItem>> items;
  for (int i = 0; i < 400; ++i)
    items.push_back(LayoutNote(0, DurSixtyFourth));
  TMusicStaff& staff = AddStaff(std::move(items));
  std::map<int, int> drawn;
  int lines = 0;
  m_layout.LayoutPrintFrom({0}, 2000);
  while (lines < 1000) {
    ++lines;
    const TStaffDrawInfo& line = Line();
    ASSERT_GE(line.LastDrawnItem(), 0) << "line " << lines << " holds no item";
    line.GetCount();
    for (int e = 0; e < line.GetCount(); ++e) {
      if (!line.GetPlacement(e).IsCarried())
        ++drawn[line.GetPlacement(e).GetItemIndex()];
    }
    if (!m_layout.HasMoreToPrint())
      break;
    m_layout.LayoutNextSystem(2000);
  }
  EXPECT_GT(lines, 2);
  EXPECT_LT(lines, 1000);
  ASSERT_EQ(static_cast<int>(drawn.size()), staff.GetItemCount());
  for (const auto& [item, times] : drawn)
    EXPECT_EQ(times, 1) << "item " << item;
  // An ended line stays ended.
  m_layout.LayoutNextSystem(2000);
  EXPECT_EQ(Line().GetCount(), 0);
  EXPECT_TRUE(Line().IsEnded());
}

TEST_F(StaffLayoutTest, ShorterStaffStaysEndedWhileALongerOneGoesOn) {
  ThreeBars();
  AddStaff(Items(LayoutNote()));
  std::vector<int> starts{0, 0};
  m_layout.LayoutPrintFrom(starts, 10);
  for (int system = 0; system < 6 && m_layout.HasMoreToPrint(); ++system)
    m_layout.LayoutNextSystem(10);
  EXPECT_FALSE(m_layout.HasMoreToPrint());
  m_layout.LayoutNextSystem(10);
  EXPECT_EQ(Line(1).GetCount(), 0) << "the short staff is not printed again from its start";
  EXPECT_EQ(Line(1).FirstDrawnItem(), -1);
}

TEST_F(StaffLayoutTest, EditorLineStartsBeforeTheTimeAndEndsAtTheThirdBarPastTheWidth) {
  ThreeBars();
  m_layout.LayoutEditView(5 * 192, 1);
  const TStaffDrawInfo& line = Line();
  ASSERT_GT(line.GetCount(), 1);
  EXPECT_TRUE(line.GetPlacement(0).IsLineStart());
  EXPECT_EQ(line.GetPlacement(0).GetTicks(), 0);
  // The time falls on item 10; the second note before it is item 7, and the line starts at the bar line
  // before that.
  EXPECT_EQ(line.GetPlacement(1).GetItemIndex(), 0);
  EXPECT_EQ(line.GetStartCursor().GetIndex(), 0);
  m_layout.LayoutEditView(9 * 192, 1);
  EXPECT_EQ(Line().GetStartCursor().GetIndex(), 8);
  EXPECT_EQ(Line().GetPlacement(0).GetTicks(), 4 * 192) << "the marker holds the tick of its start";
  // Only two bar lines follow, so the line runs to the staff's end, whose last entry has no spacing.
  EXPECT_EQ(line.LastDrawnItem(), 18);
  const TItemPlacement* last = line.LastPlacement();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->GetWidth(), last->MeasureItem(Line()));
}

TEST_F(StaffLayoutTest, EditorLineEndsWithTheThirdBarLinePastTheWidth) {
  std::vector<std::unique_ptr<TNotatedItem>> items;
  for (int bar = 0; bar < 6; ++bar) {
    items.push_back(LayoutNote());
    items.push_back(LayoutBar());
  }
  AddStaff(std::move(items));
  m_layout.LayoutEditView(0, 1);
  // Bars after the target at 2, 4, 6: the third one ends the line.
  EXPECT_EQ(Line().LastDrawnItem(), 6);
}

TEST_F(StaffLayoutTest, VerticalPlacesAndExtent) {
  ThreeBars();
  TStaffDrawInfo& line = Line();
  EXPECT_EQ(line.GetY(), 72);
  const int space = m_fonts.GetStaffSpace();
  EXPECT_EQ(line.PositionToY(-4), 72 - 2 * space);
  EXPECT_EQ(line.YToPosition(72 - space / 2), -1);
  EXPECT_EQ(line.YToPosition(72 - space / 4), 0);
  EXPECT_EQ(line.YToPosition(72 + space / 2), 1);
  const TRect extent = line.GetExtent();
  EXPECT_EQ(extent.top, 0);
  EXPECT_EQ(extent.bottom, 144);
  EXPECT_EQ(extent.right, INT_MAX);
}

TEST_F(StaffLayoutTest, DistanceToBarsAndTheClefBefore) {
  ThreeBars();
  m_layout.LayoutPrintFrom({9}, 100000);
  const TStaffDrawInfo& line = Line();
  const int entry = line.PlacementOfItem(10);
  ASSERT_GT(entry, 0);
  int kind = -1;
  EXPECT_TRUE(line.FindPrevClef(entry, kind));
  EXPECT_EQ(kind, ClefBass);
  // From the right edge of the bar line before: the carried bar line, clef, key and item 9 lie between.
  const TItemPlacement& opening = line.GetPlacement(0);
  int before = 0;
  for (int e = 0; e < entry; ++e)
    before += line.GetPlacement(e).GetWidth();
  EXPECT_EQ(line.DistanceToBar(entry, -1), -before + opening.MeasureItem(Line()));
  int after = 0;
  for (int e = entry; e < line.PlacementOfItem(13); ++e)
    after += line.GetPlacement(e).GetWidth();
  EXPECT_EQ(line.DistanceToBar(entry, +1), after);
  EXPECT_FALSE(line.FindPrevClef(1, kind));
}

TEST_F(StaffLayoutTest, CutAtTicksAndTrimToLastBar) {
  ThreeBars();
  m_layout.LayoutPrintFrom({0}, 100000);
  TStaffDrawInfo& line = Line();
  line.CutAtTicks(4 * 192 + 192);
  EXPECT_EQ(line.LastDrawnItem(), 9);
  line.TrimToLastBar();
  EXPECT_EQ(line.LastDrawnItem(), 8);
  line.CutAtTicks(-1);
  EXPECT_EQ(line.LastDrawnItem(), 8) << "a cut before entry 0 leaves the line as it is";
}

} // namespace
