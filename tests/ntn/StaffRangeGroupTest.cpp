// Beams and triplets on a range: what can be grouped, the markers and stems a group gets, and ungrouping.
#include <gtest/gtest.h>

#include <vector>

#include "ntn/MusicStaff.h"
#include "ntn/StaffFixture.h"
#include "ntn/StaffRange.h"

namespace {

// A staff of count notes of one value at the given positions (repeated when there are fewer).
std::unique_ptr<TMusicStaff> NotesStaff(int count, int code, std::vector<int> positions = {0}) {
  // PutItem at the last index goes in front of the closing bar line, so the notes stand in order
  // at indexes 1 to count, behind item 0. The modulo starts the positions over when they run out;
  // the list must not be empty, since that would divide by zero.
  auto staff = std::make_unique<TMusicStaff>();
  for (int i = 0; i < count; ++i)
    staff->PutItem(Note(positions[i % positions.size()], code), staff->GetLastIndex());
  return staff;
}

// Both ends are included. The pointer from NoteAt is used unchecked, so each index in the range
// must be a note.
std::vector<int> States(const TMusicStaff& staff, TGroupKind kind, int first, int last) {
  std::vector<int> states;
  for (int i = first; i <= last; ++i)
    states.push_back(NoteAt(staff, i)->GetGroupState(kind));
  return states;
}

} // namespace

// A triplet is judged by its total: three quarters make 3 * 192 = 576, two thirds of which is 384,
// or two quarters. Two eighths would come to 128, which falls between an eighth (96) and a quarter
// (192), and are refused.
TEST(StaffRangeGroup, WhatCanBeGrouped) {
  struct TCase {
    const char* what;
    int count, code;
    TGroupKind kind;
    bool can;
  } cases[] = {
      {"21 eighths beamed", 21, DurEighth, GroupBeam, true},
      {"22 eighths beamed", 22, DurEighth, GroupBeam, false},
      {"quarters beamed", 2, DurQuarter, GroupBeam, false},
      {"one eighth beamed", 1, DurEighth, GroupBeam, false},
      {"three eighths triplet (288, two thirds 192)", 3, DurEighth, GroupTriplet, true},
      {"two eighths triplet (192, two thirds 128)", 2, DurEighth, GroupTriplet, false},
      {"three quarters triplet", 3, DurQuarter, GroupTriplet, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TMusicStaff> staff = NotesStaff(c.count, c.code);
    TStaffRange range(staff.get(), 1, c.count);
    // Starts true so that the check below proves CanGroup writes it, for refused ranges as well.
    bool grouped = true;
    EXPECT_EQ(range.CanGroup(c.kind, grouped), c.can);
    EXPECT_FALSE(grouped);
    EXPECT_EQ(range.Group(c.kind), c.can);
    const int state = NoteAt(*staff, 1)->GetGroupState(c.kind);
    EXPECT_EQ(state, c.can ? GroupFirst : GroupNone);
  }
}

TEST(StaffRangeGroup, BeamsNeedPitchesAndOneTripletState) {
  struct TCase {
    const char* what;
    std::unique_ptr<TMusicStaff> staff;
  } cases[] = {
      {"a rest", MakeStaff(Note(0, DurEighth), Rest(DurEighth))},
      {"a bar line", MakeStaff(Note(0, DurEighth), Bar(), Note(0, DurEighth))},
      {"triplet and plain", MakeStaff(Grouped(GroupTriplet, GroupFirst), Note(0, DurEighth))},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Ends one short of the closing bar line, so that only the item the case names can cause the
    // refusal.
    TStaffRange range(c.staff.get(), 1, c.staff->GetLastIndex() - 1);
    bool grouped = false;
    EXPECT_FALSE(range.CanGroup(GroupBeam, grouped));
    EXPECT_FALSE(range.Group(GroupBeam));
  }
}

TEST(StaffRangeGroup, TripletOfEighthsIsBeamedTooWithOneStemDirection) {
  // High notes: the highest lies further from the middle line than the lowest, so the stems go down.
  std::unique_ptr<TMusicStaff> staff = NotesStaff(3, DurEighth, {-6, -2, -4});
  TStaffRange range(staff.get(), 1, 3);
  ASSERT_TRUE(range.Group(GroupTriplet));
  const std::vector<int> marked = {GroupFirst, GroupMiddle, GroupLast};
  EXPECT_EQ(States(*staff, GroupTriplet, 1, 3), marked);
  EXPECT_EQ(States(*staff, GroupBeam, 1, 3), marked);
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(NoteAt(*staff, i)->GetStemSetting(), StemDown) << i;
  // The triplet mark shortens an eighth to two thirds: 96 * 2 / 3 = 64.
  EXPECT_EQ(staff->GetItem(1)->GetDuration(), 64);

  // Low notes go up; one position above the middle line goes down.
  struct TCase {
    std::vector<int> positions;
    TStemSetting stem;
  } cases[] = {{{2, 3}, StemUp}, {{-1, -1}, StemDown}, {{0, 0}, StemUp}, {{-3, 5}, StemUp}};
  // Positions grow downward from 0 on the middle line. For {-3, 5} the lowest note is 5 away and
  // the highest 3, so the stems go up; at {0, 0} the distances are equal and up wins.
  for (const TCase& c : cases) {
    std::unique_ptr<TMusicStaff> beamed = NotesStaff(2, DurEighth, c.positions);
    TStaffRange pair(beamed.get(), 1, 2);
    ASSERT_TRUE(pair.Group(GroupBeam));
    EXPECT_EQ(NoteAt(*beamed, 1)->GetStemSetting(), c.stem) << c.positions[0] << "," << c.positions[1];
    EXPECT_EQ(NoteAt(*beamed, 2)->GetStemSetting(), c.stem);
  }
}

TEST(StaffRangeGroup, GroupingARangeThatTouchesAGroupOnlyUngroups) {
  // 1..3 beamed, 4 and 5 plain eighths.
  std::unique_ptr<TMusicStaff> staff = MakeStaff(Grouped(GroupBeam, GroupFirst), Grouped(GroupBeam, GroupMiddle),
                                                 Grouped(GroupBeam, GroupLast), Note(0, DurEighth), Note(0, DurEighth));
  // Only item 3, the last of the beam, lies in this range.
  TStaffRange range(staff.get(), 3, 5);
  bool grouped = false;
  ASSERT_TRUE(range.CanGroup(GroupBeam, grouped));
  EXPECT_TRUE(grouped);
  ASSERT_TRUE(range.Group(GroupBeam));
  // Items 1 and 2 are cleared too although they are outside the range; otherwise they would keep a
  // first and a middle with no last.
  EXPECT_EQ(States(*staff, GroupBeam, 1, 5), std::vector<int>(5, GroupNone));

  // The second time the same range is beamed.
  ASSERT_TRUE(range.CanGroup(GroupBeam, grouped));
  EXPECT_FALSE(grouped);
  ASSERT_TRUE(range.Group(GroupBeam));
  EXPECT_EQ(States(*staff, GroupBeam, 1, 5),
            (std::vector<int>{GroupNone, GroupNone, GroupFirst, GroupMiddle, GroupLast}));
}

TEST(StaffRangeGroup, CommonStemDirectionOnlyOverNotes) {
  std::unique_ptr<TMusicStaff> staff = MakeStaff(Note(0, DurEighth), std::make_unique<TBarLineData>(), Note(0));
  TStaffRange notes(staff.get(), 1, 1);
  // A value other than the expected 0, so the check shows that the call writes its result.
  int direction = 5;
  EXPECT_TRUE(notes.GetCommonStemDirection(direction));
  EXPECT_EQ(direction, 0); // nothing in the context decides
  // Both ends are notes here; the bar line between them is enough to make the call fail.
  TStaffRange withBar(staff.get(), 1, 3);
  EXPECT_FALSE(withBar.GetCommonStemDirection(direction));
}
