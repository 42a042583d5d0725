/*
 * Checks the cursors that step through a TMusicStaff: plain positioning and searches with
 * TSimpleNtnIdx, and the running totals of ticks, bars and notes that TRelNtnIdx keeps. The tests
 * build a small staff, move a cursor over it and compare the item or index it reaches. For totals,
 * SumsOf reads what the cursor holds and SumsBefore recounts the staff up to the same index, so
 * the two results come from independent routes. MakeStaff puts a bar line before and after its
 * arguments, so the first argument sits at index 1. An edit to the staff does not update a
 * cursor's totals, so tests that compare them after one call Refresh first.
 */
#include "ntn/NtnIdx.h"

#include <gtest/gtest.h>

#include <random>
#include <type_traits>

#include "StaffFixture.h"
#include "ntn/ClefData.h"
#include "ntn/FlowDirection.h"
#include "ntn/KeyData.h"
#include "ntn/SpecialEnding.h"
#include "ntn/TimeSignatureData.h"

namespace {

// The defaulted comparison covers all three totals, so one EXPECT_EQ fails if any of them differs,
// and the stream operator below lets the failure print them by name.
struct TSums {
  int ticks = 0, bars = 0, notes = 0;
  bool operator==(const TSums&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TSums& sums) {
  return out << "ticks " << sums.ticks << " bars " << sums.bars << " notes " << sums.notes;
}

// The sums over items 0..index-1, counted from scratch.
TSums SumsBefore(const TMusicStaff& staff, int index) {
  TSums sums;
  // The second bound lets a caller pass an index past the end; the result is then the total of the
  // whole staff.
  for (int i = 0; i < index && i < staff.GetItemCount(); ++i) {
    TNotatedItem* item = staff.GetItem(i);
    sums.ticks += item->GetDuration();
    // The type test must come before the cast, since static_cast does no check of its own. The
    // same holds for IsNoteLike and TSongNote below.
    if (item->GetItemType() == ItemBarLine && static_cast<TBarLineData*>(item)->CountsAsBar())
      ++sums.bars;
    if (item->IsNoteLike() && static_cast<TSongNote*>(item)->StartsSyllable())
      ++sums.notes;
  }
  return sums;
}

TSums SumsOf(const TRelNtnIdx& cursor) { return {cursor.GetTicks(), cursor.GetBars(), cursor.GetNotes()}; }

// A staff with bar lines, notes, rests, tied and slurred notes, zero-length items and an uncounted bar.
std::unique_ptr<TMusicStaff> MixedStaff() {
  // It follows a counted bar line directly (indexes 5 and 6), so a cursor that counted each bar
  // line would be one bar too high from index 7 on.
  auto uncounted = std::make_unique<TBarLineData>(BarDouble);
  uncounted->SetNotCounted(true);
  auto staff = MakeStaff(std::make_unique<TClefData>(), Note(0), Note(2, DurHalf, AttrMask(AttrTieIn)), Rest(), Bar(),
                         std::move(uncounted), Note(1, DurEighth), Note(3, DurEighth, AttrMask(AttrSlurIn)),
                         std::make_unique<TKeyData>(), Rest(DurHalf), Bar(), Note(-2, DurWhole), Bar(), Note(4));
  return staff;
}

} // namespace

// Tested at compile time because deleting through a base without a virtual destructor is undefined
// behaviour, which a running test might not reveal.
static_assert(std::has_virtual_destructor_v<TSimpleNtnIdx>, "cursors are deleted through their base");

TEST(NtnIdx, SetIndexClampsToTheList) {
  auto staff = MakeStaff(Note(0), Note(1));
  TSimpleNtnIdx cursor(staff.get());
  EXPECT_EQ(cursor.GetIndex(), 0);
  EXPECT_EQ(cursor.SetIndex(-3), staff->GetItem(0));
  EXPECT_EQ(cursor.GetIndex(), 0);
  EXPECT_EQ(cursor.SetIndex(staff->GetItemCount() + 5), staff->GetItem(staff->GetLastIndex()));
  EXPECT_EQ(cursor.GetIndex(), staff->GetLastIndex());
  EXPECT_EQ(cursor.Next(), nullptr);
  // After the failed Next, Prev hands back the last item, not the one before it; the lines below
  // check the mirror case at the front.
  EXPECT_EQ(cursor.Prev(), staff->GetItem(staff->GetLastIndex()));
  cursor.SetIndex(0);
  EXPECT_EQ(cursor.Prev(), nullptr);
  EXPECT_EQ(cursor.Next(), staff->GetItem(0));

  // A cursor with no staff must answer null to reads and moves alike instead of dereferencing a
  // missing staff.
  TSimpleNtnIdx unbound;
  EXPECT_EQ(unbound.GetItem(), nullptr);
  EXPECT_EQ(unbound.SetIndex(3), nullptr);
  EXPECT_EQ(unbound.Next(), nullptr);
  EXPECT_EQ(unbound.MoveToNote(1), nullptr);
}

// With no note to find, the search runs out at index 1 going forward and at 0 going back, so a
// failed search still moves the cursor.
TEST(NtnIdx, MoveToNoteOnANewStaffStopsAtTheEnd) {
  TMusicStaff staff;
  TSimpleNtnIdx cursor(&staff);
  EXPECT_EQ(cursor.MoveToNote(1), nullptr);
  EXPECT_EQ(cursor.GetIndex(), 1);
  EXPECT_EQ(cursor.MoveToNote(-1), nullptr);
  EXPECT_EQ(cursor.GetIndex(), 0);
}

TEST(NtnIdx, TypedSteps) {
  // 0 bar, 1 clef, 2 note@2, 3 rest, 4 bar, 5 note@4 slur out, 6 key, 7 note@4 slur in+out, 8 note@4 slur in,
  // 9 double bar, 10 note@2, 11 closing bar
  auto staff =
      MakeStaff(std::make_unique<TClefData>(), Note(2), Rest(), Bar(), Note(4, DurQuarter, AttrMask(AttrSlurOut)),
                std::make_unique<TKeyData>(), Note(4, DurQuarter, AttrMask(AttrSlurIn) | AttrMask(AttrSlurOut)),
                Note(4, DurQuarter, AttrMask(AttrSlurIn)), Bar(BarDouble), Note(2));
  TSimpleNtnIdx cursor(staff.get());
  // The search begins beyond the current item: the cursor stands on the bar line at 0, yet the one
  // at 4 is found.
  EXPECT_EQ(cursor.MoveToType(ItemBarLine, 1), staff->GetItem(4));
  EXPECT_EQ(cursor.MoveToType(ItemClef, 1), nullptr);
  EXPECT_EQ(cursor.GetIndex(), 11);
  EXPECT_EQ(cursor.MoveToType(ItemClef, -1), staff->GetItem(1));

  cursor.SetIndex(1);
  EXPECT_TRUE(cursor.MoveToSounding(1));
  EXPECT_EQ(cursor.GetIndex(), 2);
  EXPECT_TRUE(cursor.MoveToSounding(1)) << "the rest is passed over";
  EXPECT_EQ(cursor.GetIndex(), 5);

  cursor.SetIndex(0);
  EXPECT_EQ(cursor.SeekNoteAt(4, 1), staff->GetItem(5)->FindNoteAt(4));
  EXPECT_EQ(cursor.SeekNoteAt(9, 1), nullptr);

  cursor.SetIndex(5);
  // The slur is followed through the note at 7, which both ends and starts a slur, and past the
  // key signature at 6. MoveToNoteAt below stops at that same key.
  EXPECT_EQ(cursor.MoveToSlurEnd(1), staff->GetItem(8));
  EXPECT_EQ(cursor.MoveToSlurEnd(-1), staff->GetItem(5));

  // Notes at a position give up at a key signature.
  cursor.SetIndex(5);
  EXPECT_EQ(cursor.MoveToNoteAt(4, 1), nullptr);
  EXPECT_EQ(cursor.GetIndex(), 6);
  // Backward in a section: a single bar line is passed, a double one ends the section.
  cursor.SetIndex(5);
  EXPECT_TRUE(cursor.MoveToNoteInSection(-1));
  // Index 3 is the rest, so a rest counts as a note here; the sounding variant below passes over
  // it and reaches 2.
  EXPECT_EQ(cursor.GetIndex(), 3);
  cursor.SetIndex(10);
  EXPECT_FALSE(cursor.MoveToNoteInSection(-1));
  EXPECT_EQ(cursor.GetIndex(), 9);
  cursor.SetIndex(4);
  EXPECT_TRUE(cursor.MoveToSoundingInSection(-1));
  EXPECT_EQ(cursor.GetIndex(), 2);
}

TEST(NtnIdx, SectionStepsGiveUpAtEndingsAndFlowDirections) {
  auto staff = MakeStaff(Note(0), std::make_unique<TSpecialEnding>(), Note(0));
  TSimpleNtnIdx cursor(staff.get());
  cursor.SetIndex(1);
  // The failed step leaves the cursor on the ending that stopped it, not on the note it started
  // from.
  EXPECT_FALSE(cursor.MoveToNoteInSection(1));
  EXPECT_EQ(cursor.GetIndex(), 2);
  cursor.SetIndex(3);
  EXPECT_FALSE(cursor.MoveToNoteInSection(-1));
}

TEST(NtnIdx, GroupStateSteps) {
  auto staff = MakeStaff(Grouped(GroupBeam, GroupFirst), Grouped(GroupBeam, GroupMiddle), Grouped(GroupBeam, GroupLast),
                         Note(0, DurEighth), Grouped(GroupBeam, GroupLast));
  TSimpleNtnIdx cursor(staff.get());
  cursor.SetIndex(1);
  // Unlike MoveToType, this search looks at the current item first, which is why repeating the
  // call for GroupLast below stays at 3.
  EXPECT_EQ(cursor.MoveToGroupState(GroupBeam, GroupFirst, 1), staff->GetItem(1)) << "already there";
  EXPECT_EQ(cursor.MoveToGroupState(GroupBeam, GroupLast, 1), staff->GetItem(3));
  EXPECT_TRUE(cursor.InGroup());
  EXPECT_EQ(cursor.MoveToGroupState(GroupBeam, GroupLast, 1), staff->GetItem(3));
  EXPECT_EQ(cursor.MoveToGroupState(GroupBeam, GroupFirst, 1), nullptr) << "gives up at a note in no group";
  EXPECT_EQ(cursor.GetIndex(), 4);
  EXPECT_FALSE(cursor.InGroup());
  EXPECT_EQ(cursor.MoveToGroupState(GroupTriplet, GroupFirst, -1), nullptr);
}

TEST(NtnIdx, TypedViewsAnswerOnlyForTheirKind) {
  auto staff =
      MakeStaff(std::make_unique<TClefData>(), std::make_unique<TKeyData>(), std::make_unique<TSpecialEnding>(),
                std::make_unique<TTimeSignatureData>(), Note(0), Rest(), std::make_unique<TChordData>());
  TSimpleNtnIdx cursor(staff.get());
  for (int i = 0; i < staff->GetItemCount(); ++i) {
    cursor.SetIndex(i);
    const TItemType type = staff->GetItem(i)->GetItemType();
    EXPECT_EQ(cursor.GetClef() != nullptr, type == ItemClef) << i;
    EXPECT_EQ(cursor.GetKey() != nullptr, type == ItemKeySignature) << i;
    EXPECT_EQ(cursor.GetBarLine() != nullptr, type == ItemBarLine) << i;
    EXPECT_EQ(cursor.GetSpecialEnding() != nullptr, type == ItemSpecialEnding) << i;
    EXPECT_EQ(cursor.GetTimeSignature() != nullptr, type == ItemTimeSignature) << i;
    EXPECT_EQ(cursor.GetMusicNote() != nullptr, type == ItemNote) << i;
    EXPECT_EQ(cursor.GetRest() != nullptr, type == ItemRest) << i;
    EXPECT_EQ(cursor.GetChord() != nullptr, type == ItemChord) << i;
    // The staff holds no flow direction, so this view must be null at every index.
    EXPECT_EQ(cursor.GetFlowDirection(), nullptr);
    EXPECT_EQ(cursor.GetNote() != nullptr, type == ItemNote || type == ItemRest || type == ItemChord) << i;
    EXPECT_EQ(cursor.GetSounding() != nullptr, type == ItemNote || type == ItemChord) << i;
  }
}

TEST(NtnIdx, SumsDoNotDependOnThePathTaken) {
  auto staff = MixedStaff();
  // The fixed seed makes the walk the same on each run, so a reported step number can be
  // reproduced.
  std::mt19937 random(11);
  TRelNtnIdx cursor(staff.get());
  const int count = staff->GetItemCount();
  for (int step = 0; step < 4000; ++step) {
    switch (random() % 6) {
    case 0:
      cursor.Next();
      break;
    case 1:
      cursor.Prev();
      break;
    case 2:
      // The cast comes before the subtraction because the generator's result is unsigned and would
      // wrap below zero. With 16 items the index runs from -3 to 18, which reaches past both ends.
      cursor.SetIndex(int(random() % (count + 6)) - 3);
      break;
    case 3:
      cursor.SeekTime(int(random() % 2400) - 100);
      break;
    case 4:
      cursor.SeekBar(int(random() % 6) - 1);
      break;
    default:
      cursor.MoveToNote(random() % 2 ? 1 : -1);
      break;
    }
    // ASSERT ends the test at the first mismatch; later steps build on the same totals and would
    // only repeat the error.
    ASSERT_EQ(SumsOf(cursor), SumsBefore(*staff, cursor.GetIndex()))
        << "after step " << step << " at index " << cursor.GetIndex();
  }
}

TEST(NtnIdx, ACopyKeepsItsSumsAndShortJumpsMatchDirectOnes) {
  auto staff = MixedStaff();
  TRelNtnIdx far(staff.get());
  far.SetIndex(5);
  far.SetIndex(2);
  TRelNtnIdx near(staff.get());
  near.SetIndex(2);
  EXPECT_EQ(SumsOf(far), SumsOf(near));
  far.SetIndex(11);
  TRelNtnIdx copy(far);
  EXPECT_EQ(copy.GetIndex(), 11);
  // Before index 11 lie 192 + 384 + 192 + 96 + 96 + 384 = 1344 ticks, 2 counted bars and 2 notes
  // that start a syllable.
  EXPECT_EQ(SumsOf(copy), SumsBefore(*staff, 11));
}

TEST(NtnIdx, TiedAndSlurredInNotesAreNoOnsets) {
  auto staff = MakeStaff(Note(0, DurQuarter, AttrMask(AttrTieOut)), Note(0, DurQuarter, AttrMask(AttrTieIn)),
                         Note(1, DurQuarter, AttrMask(AttrSlurIn)), Rest(), Note(2));
  TRelNtnIdx cursor(staff.get());
  cursor.SetIndex(staff->GetLastIndex());
  // Only the notes at 1 and 5 count: those at 2 and 3 continue a tie or slur and 4 is a rest. All
  // five still add their 192 ticks.
  EXPECT_EQ(cursor.GetNotes(), 2);
  EXPECT_EQ(cursor.GetTicks(), 5 * 192);
}

TEST(NtnIdx, SeekBarStopsAfterTheCountedBarLine) {
  // Bar lines at 0, 4 and 8; an uncounted one at 5 is passed over.
  auto uncounted = std::make_unique<TBarLineData>(BarDouble);
  uncounted->SetNotCounted(true);
  auto staff = MakeStaff(Note(0), Note(0), Note(0), Bar(), std::move(uncounted), Note(0), Note(0), Bar(), Note(0));
  TRelNtnIdx cursor(staff.get());
  // Bar 2 lands at 5, just after the second counted line at 4. Bar 4 would lie after the closing
  // line, so it is held at the last index, 10, and zero or less gives 0. The order mixes forward
  // and backward seeks, and bar 2 is reached both ways.
  const struct { int bar, expected; } cases[] = {{2, 5}, {1, 1}, {3, 9}, {0, 0}, {-2, 0}, {4, 10}, {99, 10}, {2, 5}};
  for (const auto& c : cases) {
    cursor.SeekBar(c.bar);
    EXPECT_EQ(cursor.GetIndex(), c.expected) << "bar " << c.bar;
    EXPECT_EQ(SumsOf(cursor), SumsBefore(*staff, cursor.GetIndex()));
  }
}

TEST(NtnIdx, SeekTimePutsZeroLengthItemsAfterTheCursor) {
  // 0 bar, 1 quarter, 2 clef, 3 whole, 4 key, 5 quarter, 6 closing bar; starts 0 0 192 192 960 960 1152
  auto staff =
      MakeStaff(Note(0), std::make_unique<TClefData>(), Note(0, DurWhole), std::make_unique<TKeyData>(), Note(0));
  TRelNtnIdx cursor(staff.get());
  const struct {
    int ticks, expected;
  } cases[] = {{192, 2}, {500, 4}, {960, 4}, {1, 2}, {0, 0}, {1152, 6}, {5000, 6}, {193, 4}, {192, 2}};
  // Starting at the front, middle and end makes each target be approached from different sides;
  // the result must not depend on it.
  for (int from : {0, 3, 6}) {
    for (const auto& c : cases) {
      cursor.SetIndex(from);
      cursor.SeekTime(c.ticks);
      EXPECT_EQ(cursor.GetIndex(), c.expected) << c.ticks << " from " << from;
      EXPECT_EQ(SumsOf(cursor), SumsBefore(*staff, cursor.GetIndex()));
    }
  }
}

TEST(NtnIdx, ACursorNeverReadsAnItemAnEditRemoved) {
  auto staff = MakeStaff(Note(0), Note(1), Note(2), Note(3));
  TRelNtnIdx cursor(staff.get());
  cursor.SetIndex(4);
  // Both ends of the range are removed, leaving two bar lines, so index 4 is now outside the list
  // and SetIndex(3) is held at 1.
  staff->DeleteRange(1, 4);
  EXPECT_EQ(cursor.GetItem(), nullptr);
  EXPECT_EQ(cursor.GetNote(), nullptr);
  cursor.SetIndex(3);
  EXPECT_EQ(cursor.GetIndex(), 1);
  cursor.Refresh();
  EXPECT_EQ(SumsOf(cursor), SumsBefore(*staff, cursor.GetIndex()));

  auto longer = MakeStaff(Note(0), Note(1), Note(2));
  TSimpleNtnIdx simple(longer.get());
  simple.SetIndex(2);
  longer->DeleteItem(2);
  // The cursor finds its item by index on each read, so it now yields the note that was at 3.
  EXPECT_EQ(simple.GetItem(), longer->GetItem(2)) << "the item now at the index, not the deleted one";
}

TEST(NtnIdx, RefreshRebuildsTheSumsAfterAnEdit) {
  auto staff = MakeStaff(Note(0), Note(0), Note(0));
  TRelNtnIdx cursor(staff.get());
  cursor.SetIndex(3);
  staff->PutItem(Note(0, DurWhole), 1);
  // The cursor still holds 2 * 192 = 384 ticks, while the staff now has 768 + 192 = 960 before
  // index 3. Refresh recounts without moving the index.
  EXPECT_NE(SumsOf(cursor), SumsBefore(*staff, 3));
  cursor.Refresh();
  EXPECT_EQ(cursor.GetIndex(), 3);
  EXPECT_EQ(SumsOf(cursor), SumsBefore(*staff, 3));
}
