// The shape of a range: setting, widening to bars, rest-only bars and deleting.
#include <gtest/gtest.h>

#include "ntn/ClefData.h"
#include "ntn/MusicStaff.h"
#include "ntn/RestNote.h"
#include "ntn/StaffFixture.h"
#include "ntn/StaffRange.h"

namespace {

// 0 bar | 1 note | 2 note | 3 bar | 4 note | 5 note | 6 closing bar
std::unique_ptr<TMusicStaff> TwoBars() { return MakeStaff(Note(0), Note(1), Bar(), Note(2), Note(3)); }

// Item indexes with both ends included, so a last below the first stands for an empty range.
struct TSpan {
  int first, last;
};

void ExpectSpan(const TStaffRange& range, TSpan span) {
  EXPECT_EQ(range.GetFirst(), span.first);
  EXPECT_EQ(range.GetLast(), span.last);
}

} // namespace

// Two ends in the wrong order are swapped, and a last index past the staff is cut to the closing
// bar line: 2 and 40 on seven items give 2..6, which counts 6 - 2 + 1 = 5. A negative last end is
// kept as given and makes the range empty.
TEST(StaffRangeShape, SetOrdersClampsAndEmpties) {
  std::unique_ptr<TMusicStaff> staff = TwoBars();
  struct TCase {
    int a, b;
    TSpan span;
    int count;
  } cases[] = {
      {7 - 4, 7 - 2, {3, 5}, 3}, // already in order
      {5, 3, {3, 5}, 3},         // swapped
      {5, -1, {5, -1}, 0},       // negative: empty, starting at the larger
      {2, 40, {2, 6}, 5},        // last clamped to the closing bar line
      {-2, -5, {-2, -5}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << "," << c.b);
    TStaffRange range(staff.get(), c.a, c.b);
    ExpectSpan(range, c.span);
    EXPECT_EQ(range.GetCount(), c.count);
    EXPECT_EQ(range.IsValid(), c.count > 0);
  }
  // Without a staff the given 3 is not kept: the last index reads -1.
  TStaffRange noStaff(nullptr, 1, 3);
  EXPECT_EQ(noStaff.GetLast(), -1);
  EXPECT_FALSE(noStaff.IsValid());

  TStaffRange whole;
  whole.SetStaff(staff.get());
  ExpectSpan(whole, {0, 6});
  // SetStaff has selected everything, both outer bar lines included. Shrinking takes items off the
  // end, here from 6 back to 4.
  whole.Shrink(2);
  ExpectSpan(whole, {0, 4});
  whole.Clear();
  EXPECT_EQ(whole.GetCount(), 0);
}

TEST(StaffRangeShape, RangeReachingPastAShortenedStaffIsNotValid) {
  std::unique_ptr<TMusicStaff> staff = TwoBars();
  TStaffRange range(staff.get(), 4, 6);
  // Six items remain, so the highest index is 5 while the range was set up to 6. Both queries have
  // to go by the staff as it is now, not as it was when the range was set.
  staff->DeleteItem(5);
  EXPECT_FALSE(range.IsValid());
  EXPECT_EQ(range.GetCount(), 0);
}

// A bar is its opening bar line and the items before the next one. An index on a bar line picks
// the bar it opens, so 3 gives 3..5; the closing line at 6 opens nothing and gives the empty 6..5.
TEST(StaffRangeShape, SetToBarTakesTheBarLineAndItsItems) {
  std::unique_ptr<TMusicStaff> staff = TwoBars();
  struct TCase {
    int index;
    TSpan span;
  } cases[] = {{2, {0, 2}}, {0, {0, 2}}, {3, {3, 5}}, {5, {3, 5}}, {6, {6, 5}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.index);
    TStaffRange range(staff.get(), 0, 0);
    range.SetToBar(c.index);
    ExpectSpan(range, c.span);
  }
}

// Unlike SetToBar, this leaves out the bar lines around the range: 2..4 grows to 1..5 and keeps
// only the bar line at 3, which lies inside.
TEST(StaffRangeShape, ExtendToBarsKeepsOffTheStaffsEnds) {
  std::unique_ptr<TMusicStaff> staff = TwoBars();
  struct TCase {
    int a, b;
    TSpan span;
  } cases[] = {
      {4, 4, {4, 5}},  // inside the last bar: up to the item before the closing bar line
      {1, 1, {1, 2}},  // first bar: never item 0
      {2, 4, {1, 5}},  // across a bar line
      {3, 3, {3, 3}},  // a bar line stays as it is
      {2, -1, {1, 2}}, // an empty range is the single item at first
      {6, 6, {6, 5}},  // the closing bar line alone gives nothing
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << "," << c.b);
    TStaffRange range(staff.get(), c.a, c.b);
    range.ExtendToBars();
    ExpectSpan(range, c.span);
  }
  TStaffRange whole;
  whole.SetStaff(staff.get());
  whole.ExtendToBars();
  ExpectSpan(whole, {1, 5});
  TMusicStaff empty;
  whole.SetStaff(&empty);
  whole.ExtendToBars();
  EXPECT_EQ(whole.GetCount(), 0);
}

// A clef may come before the first rest but not between rests, and at least one rest is needed.
// The opening bar line is in the range too and does not count against it.
TEST(StaffRangeShape, RestOnlyBars) {
  struct TCase {
    const char* what;
    std::unique_ptr<TMusicStaff> staff;
    bool restOnly;
  };
  TCase cases[] = {
      {"rests", MakeStaff(Rest(), Rest(DurHalf)), true},
      {"rests after a clef", MakeStaff(std::make_unique<TClefData>(), Rest(), Rest()), true},
      {"a clef between rests", MakeStaff(Rest(), std::make_unique<TClefData>(), Rest()), false},
      {"a note", MakeStaff(Rest(), Note(0)), false},
      {"no rest", MakeStaff(std::make_unique<TClefData>()), false},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TStaffRange bar(c.staff.get(), 0, 0);
    bar.SetToBar(1);
    EXPECT_EQ(bar.IsRestOnlyBar(), c.restOnly);
    if (!c.restOnly) {
      const int count = c.staff->GetItemCount();
      EXPECT_FALSE(bar.MakeBarRest());
      EXPECT_EQ(c.staff->GetItemCount(), count);
    }
  }
}

TEST(StaffRangeShape, MakeBarRestKeepsTheFirstRestAsAWholeBarRest) {
  // The dot is there to be lost: a whole-bar rest must not keep it.
  auto dotted = std::make_unique<TRestNote>(DurHalf, AttrMask(AttrDotted));
  std::unique_ptr<TMusicStaff> staff =
      MakeStaff(std::make_unique<TClefData>(), std::move(dotted), Rest(), Rest(DurEighth), Bar(), Note(0));
  TStaffRange bar(staff.get(), 0, 0);
  bar.SetToBar(1);
  ASSERT_TRUE(bar.MakeBarRest());
  ASSERT_EQ(staff->GetItemCount(), 6);
  // The quarter and eighth rests are gone, so the range itself has to shrink from 0..4 to 0..2.
  ExpectSpan(bar, {0, 2});
  auto* rest = dynamic_cast<TRestNote*>(staff->GetItem(2));
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->GetDurationCode(), DurWhole);
  EXPECT_FALSE(rest->HasAttribute(AttrDotted));
  EXPECT_TRUE(rest->IsWholeBar());
  // With no time signature on the staff the bar is 4/4, four quarters of 192 ticks.
  EXPECT_EQ(rest->GetBarTicks(), 768);
  EXPECT_EQ(staff->GetItem(3)->GetItemType(), ItemBarLine);
}

// Deleting an end of a beam must pass its role to the neighbour that stays: without item 3 the
// middle note becomes the last. Deleting 2..3 leaves a single eighth, which cannot be a beam, so
// its state is cleared and the second expected state is not read.
TEST(StaffRangeShape, DeleteRepairsTheGroupItCut) {
  struct TCase {
    int first, last;
    int states[2]; // beam states of the two eighths that stay
  } cases[] = {{3, 3, {GroupFirst, GroupLast}}, {1, 1, {GroupFirst, GroupLast}}, {2, 3, {GroupNone, GroupNone}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    std::unique_ptr<TMusicStaff> staff = MakeStaff(Grouped(GroupBeam, GroupFirst), Grouped(GroupBeam, GroupMiddle),
                                                   Grouped(GroupBeam, GroupLast), Bar(), Note(0));
    TStaffRange range(staff.get(), c.first, c.last);
    range.Delete();
    EXPECT_EQ(range.GetCount(), 0);
    ASSERT_EQ(staff->GetItemCount(), 7 - (c.last - c.first + 1));
    int remaining = 0;
    for (int i = 1; staff->GetItem(i)->GetItemType() != ItemBarLine; ++i) {
      // Keeps the index inside the two expected states if more eighths stay than planned.
      ASSERT_LT(remaining, 2);
      EXPECT_EQ(NoteAt(*staff, i)->GetBeamState(), c.states[remaining++]) << i;
    }
  }
}
