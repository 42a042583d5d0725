// The note commands on a range: attributes, ties, slurs, durations, accidentals, stems, moving notes, and
// the extents the drawing asks for.
#include <gtest/gtest.h>

#include <memory>

#include "ntn/ChordData.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicStaff.h"
#include "ntn/RestChord.h"
#include "ntn/StaffFixture.h"
#include "ntn/StaffRange.h"

namespace {

// A chord of notes of one value at the given positions.
std::unique_ptr<TNotatedItem> Chord(std::initializer_list<int> positions, int code = DurQuarter) {
  // AddNote takes the pointer by reference, hence no std::move. The check inside is an EXPECT
  // because an ASSERT returns without a value and would not compile in a function that returns
  // one.
  auto chord = std::make_unique<TChordData>();
  for (int position : positions) {
    auto note = std::make_unique<TMusicNote>(position, code);
    EXPECT_TRUE(chord->AddNote(note));
  }
  return chord;
}

// Members count from the bottom of the chord: in a chord of 0, 2 and 4, member 0 is the note at 4
// and member 2 the one at 0. The staff keeps ownership of the note.
TMusicNote* Member(TMusicStaff& staff, int index, int member) { return staff.GetItem(index)->GetNote(member); }

} // namespace

// Ties are the narrowest case: the range must be a single item. A lone note may take a tie even
// with just the closing bar line after it, while a chord needs a member whose position recurs in
// the next item. Dots need the whole triplet in the range, since changing part of it would upset
// the group's total.
TEST(StaffRangeNote, WhereEachAttributeCanGo) {
  struct TCase {
    const char* what;
    std::unique_ptr<TMusicStaff> staff;
    // The range includes both first and last. The attribute is the plain number, not the mask that
    // AttrMask makes from it.
    int first, last, attribute;
    bool can;
  } cases[] = {
      {"accent on notes", MakeStaff(Note(0), Note(1)), 1, 2, AttrAccent, true},
      {"accent on rests", MakeStaff(Rest(), Rest()), 1, 2, AttrAccent, false},
      {"staccato on a bar line", MakeStaff(Note(0), Bar()), 2, 2, AttrStaccato, false},
      {"slur on rests", MakeStaff(Rest(), Rest()), 1, 2, AttrSlurOut, true},
      {"dot on a whole triplet",
       MakeStaff(Grouped(GroupTriplet, 1), Grouped(GroupTriplet, 2), Grouped(GroupTriplet, 3)), 1, 3, AttrDotted, true},
      {"dot on a triplet's end",
       MakeStaff(Grouped(GroupTriplet, 1), Grouped(GroupTriplet, 2), Grouped(GroupTriplet, 3)), 2, 3, AttrDotted,
       false},
      {"double dot on a triplet's start",
       MakeStaff(Grouped(GroupTriplet, 1), Grouped(GroupTriplet, 2), Grouped(GroupTriplet, 3)), 1, 2, AttrDoubleDotted,
       false},
      {"8va on a note", MakeStaff(Note(0)), 1, 1, AttrOctaveUp, true},
      {"tie on one note", MakeStaff(Note(0)), 1, 1, AttrTieOut, true},
      {"tie on two notes", MakeStaff(Note(0), Note(0)), 1, 2, AttrTieOut, false},
      {"tie on a rest", MakeStaff(Rest(), Note(0)), 1, 1, AttrTieOut, false},
      {"tie on a chord with a partner", MakeStaff(Chord({0, 2}), Note(2)), 1, 1, AttrTieOut, true},
      {"tie on a chord without partner", MakeStaff(Chord({0, 2}), Note(4)), 1, 1, AttrTieOut, false},
      {"chord member bit", MakeStaff(Note(0)), 1, 1, AttrChordMember, false},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TStaffRange range(c.staff.get(), c.first, c.last);
    // Starts true so that the check proves the call clears it, even where the attribute is
    // refused.
    bool set = true;
    EXPECT_EQ(range.CanToggleAttribute(c.attribute, set), c.can);
    EXPECT_FALSE(set);
    EXPECT_EQ(range.ToggleAttribute(c.attribute), c.can);
  }
}

TEST(StaffRangeNote, ToggleSetsEverywhereAndClearsWhenOnAnywhere) {
  // Only item 2 has the accent. That is enough for the range to read as set, so the first toggle
  // clears and the second, finding none left, sets all three.
  std::unique_ptr<TMusicStaff> staff = MakeStaff(Note(0), Note(1, DurQuarter, AttrMask(AttrAccent)), Chord({2, 4}));
  TStaffRange range(staff.get(), 1, 3);
  bool set = false;
  ASSERT_TRUE(range.CanToggleAttribute(AttrAccent, set));
  EXPECT_TRUE(set);
  ASSERT_TRUE(range.ToggleAttribute(AttrAccent));
  for (int i = 1; i <= 3; ++i)
    EXPECT_FALSE(NoteAt(*staff, i)->HasAttribute(AttrAccent)) << i;

  ASSERT_TRUE(range.ToggleAttribute(AttrAccent));
  for (int i = 1; i <= 3; ++i)
    EXPECT_TRUE(NoteAt(*staff, i)->HasAttribute(AttrAccent)) << i;

  // Dots go on the chord's members too, and replace a double dot.
  NoteAt(*staff, 1)->SetAttribute(AttrDoubleDotted);
  // The double dot on item 1 does not count as a dot already set; if it did, this toggle would
  // clear instead of set.
  ASSERT_TRUE(range.ToggleAttribute(AttrDotted));
  EXPECT_FALSE(NoteAt(*staff, 1)->HasAttribute(AttrDoubleDotted));
  // The chord item and its members each hold their own attributes, so both are checked.
  for (int m = 0; m < 2; ++m)
    EXPECT_TRUE(Member(*staff, 3, m)->HasAttribute(AttrDotted)) << m;
  EXPECT_TRUE(NoteAt(*staff, 3)->HasAttribute(AttrDotted));
}

TEST(StaffRangeNote, TieGoesOnlyWhereTheNextNoteHasAPartner) {
  std::unique_ptr<TMusicStaff> staff = MakeStaff(Chord({0, 2, 4}), Chord({2, 4, 6}));
  TStaffRange first(staff.get(), 1, 1);
  ASSERT_TRUE(first.ToggleAttribute(AttrTieOut));
  // Listed by position 0, 2, 4, which is from the top down, while members count from the bottom;
  // the check therefore reads the array backwards with 2 - m.
  const bool tied[] = {false, true, true}; // members from the bottom: 4 and 2 have partners, 0 has none
  for (int m = 0; m < 3; ++m)
    EXPECT_EQ(Member(*staff, 1, m)->HasAttribute(AttrTieOut), tied[2 - m]) << m;

  // The member at 0 has no tie, yet the chord reads as tied, so the next toggle takes the ties off
  // instead of trying to add one.
  bool set = false;
  ASSERT_TRUE(first.CanToggleAttribute(AttrTieOut, set));
  EXPECT_TRUE(set);
  ASSERT_TRUE(first.ToggleAttribute(AttrTieOut));
  for (int m = 0; m < 3; ++m)
    EXPECT_FALSE(Member(*staff, 1, m)->HasAttribute(AttrTieOut)) << m;
}

TEST(StaffRangeNote, SlurReachesTheNoteAfterTheRange) {
  std::unique_ptr<TMusicStaff> staff = MakeStaff(Note(0), Note(1), Note(2));
  TStaffRange range(staff.get(), 1, 2);
  ASSERT_TRUE(range.ToggleAttribute(AttrSlurOut));
  EXPECT_TRUE(NoteAt(*staff, 2)->HasAttribute(AttrSlurIn));
  EXPECT_TRUE(NoteAt(*staff, 3)->HasAttribute(AttrSlurIn));
  // Clearing has to reach item 3 as well, outside the range, or that note would keep the end of a
  // slur that no longer starts anywhere.
  ASSERT_TRUE(range.ToggleAttribute(AttrSlurOut));
  EXPECT_FALSE(NoteAt(*staff, 3)->HasAttribute(AttrSlurIn));
  EXPECT_FALSE(NoteAt(*staff, 2)->HasAttribute(AttrSlurIn));
}

TEST(StaffRangeNote, DurationOfNotesRestsAndChords) {
  std::unique_ptr<TMusicStaff> staff = MakeStaff(Grouped(GroupBeam, GroupFirst), Grouped(GroupBeam, GroupLast),
                                                 Rest(DurEighth), Chord({0, 3}, DurEighth));
  TStaffRange range(staff.get(), 1, 4);
  int code = -1;
  ASSERT_TRUE(range.GetCommonDuration(code));
  EXPECT_EQ(code, DurEighth);

  ASSERT_TRUE(range.SetDuration(DurSixteenth));
  EXPECT_EQ(NoteAt(*staff, 1)->GetBeamState(), GroupFirst); // short values keep their beams
  // A quarter cannot be beamed, so the change of value must also drop the beam state that the
  // sixteenths kept.
  ASSERT_TRUE(range.SetDuration(DurQuarter));
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(NoteAt(*staff, i)->GetDurationCode(), DurQuarter) << i;
    EXPECT_EQ(NoteAt(*staff, i)->GetBeamState(), GroupNone) << i;
  }
  // Members store a duration code of their own, which must follow the chord's.
  for (int m = 0; m < 2; ++m)
    EXPECT_EQ(Member(*staff, 4, m)->GetDurationCode(), DurQuarter);

  NoteAt(*staff, 2)->SetDurationCode(DurHalf);
  // Reset because the first query left DurEighth here. When the values differ the call returns
  // false and leaves the variable untouched.
  code = -1;
  EXPECT_FALSE(range.GetCommonDuration(code));
  EXPECT_EQ(code, -1);
}

TEST(StaffRangeNote, DurationIsRefusedAcrossATripletEdgeAndWithARestChord) {
  std::unique_ptr<TMusicStaff> staff =
      MakeStaff(Grouped(GroupTriplet, 1), Grouped(GroupTriplet, 2), Grouped(GroupTriplet, 3),
                std::make_unique<TRestChord>(DurEighth), Note(0));
  struct TCase {
    int first, last;
    bool can;
  } cases[] = {{1, 3, true}, {2, 3, false}, {1, 2, false}, {4, 5, false}, {5, 5, true}};
  // The cases share one staff and run in order. The first turns the whole triplet into halves, so
  // 2..3 and 1..2 are refused for cutting the group and not for mixed values. Item 5 is still a
  // quarter after 4..5 is refused, and becomes a half only in the last case.
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    TStaffRange range(staff.get(), c.first, c.last);
    int code = -1;
    EXPECT_EQ(range.GetCommonDuration(code), c.can);
    const int before = NoteAt(*staff, c.last)->GetDurationCode();
    EXPECT_EQ(range.SetDuration(DurHalf), c.can);
    EXPECT_EQ(NoteAt(*staff, c.last)->GetDurationCode(), c.can ? DurHalf : before);
  }
}

TEST(StaffRangeNote, AccidentalOnEveryMemberNote) {
  // The rest has no accidental and is passed over, both when reading the common one and when
  // setting it.
  std::unique_ptr<TMusicStaff> staff = MakeStaff(Note(0), Rest(), Chord({1, 5}));
  TStaffRange range(staff.get(), 1, 3);
  int accidental = -1;
  ASSERT_TRUE(range.GetCommonAccidental(accidental));
  EXPECT_EQ(accidental, AccNone);
  ASSERT_TRUE(range.SetAccidental(AccFlat));
  EXPECT_EQ(static_cast<TMusicNote*>(staff->GetItem(1))->GetAccidental(), AccFlat);
  for (int m = 0; m < 2; ++m)
    EXPECT_EQ(Member(*staff, 3, m)->GetAccidental(), AccFlat);
  // One differing member inside the chord is enough to leave the range without a common
  // accidental.
  Member(*staff, 3, 0)->SetAccidental(AccSharp);
  EXPECT_FALSE(range.GetCommonAccidental(accidental));

  // With no note at all in the range there is nothing to read or set, so both calls fail.
  TStaffRange rests(staff.get(), 2, 2);
  EXPECT_FALSE(rests.GetCommonAccidental(accidental));
  EXPECT_FALSE(rests.SetAccidental(AccSharp));
}

TEST(StaffRangeNote, StemSettings) {
  std::unique_ptr<TMusicStaff> staff =
      MakeStaff(Note(0), Note(-3), Grouped(GroupBeam, GroupFirst), Grouped(GroupBeam, GroupLast), Note(2));
  NoteAt(*staff, 2)->SetStemSetting(StemDown);
  // Starts as StemUp so that the StemAuto read below must come from the call.
  TStemSetting setting = StemUp;
  TStaffRange pair(staff.get(), 1, 2);
  ASSERT_TRUE(pair.GetCommonStem(setting));
  EXPECT_EQ(setting, StemAuto); // a mix reads as automatic
  // Item 3 is the first of the beam 3..4, so this range cuts the group, and one stem of a beam
  // cannot be turned alone.
  TStaffRange cut(staff.get(), 2, 3);
  EXPECT_FALSE(cut.GetCommonStem(setting));
  EXPECT_FALSE(cut.SetStem(StemUp));

  TStaffRange all(staff.get(), 1, 5);
  ASSERT_TRUE(all.SetStem(StemUp));
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(NoteAt(*staff, i)->GetStemSetting(), StemUp) << i;
  ASSERT_TRUE(all.GetCommonStem(setting));
  EXPECT_EQ(setting, StemUp);

  // Automatic leaves the beamed notes' stems to their group.
  ASSERT_TRUE(all.SetStem(StemAuto));
  // Items 3 and 4 keep the StemUp of the previous call, because the beam needs one direction for
  // both.
  const TStemSetting expected[] = {StemAuto, StemAuto, StemUp, StemUp, StemAuto};
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(NoteAt(*staff, i)->GetStemSetting(), expected[i - 1]) << i;

  // A rest chord in the range rules out a common stem, even next to a plain note.
  std::unique_ptr<TMusicStaff> withRestChord = MakeStaff(std::make_unique<TRestChord>(), Note(0));
  TStaffRange both(withRestChord.get(), 1, 2);
  EXPECT_FALSE(both.GetCommonStem(setting));
}

TEST(StaffRangeNote, MoveNotesMovesSoundingItemsOnly) {
  std::unique_ptr<TMusicStaff> staff = MakeStaff(Note(0), Rest(), Chord({-2, 3}));
  TStaffRange range(staff.get(), 1, 3);
  const int restPosition = staff->GetItem(2)->GetPosition();
  // Negative steps go up: the note goes from 0 to -2, and the chord from -2 and 3 to -4 and 1.
  ASSERT_TRUE(range.MoveNotes(-2));
  EXPECT_EQ(staff->GetItem(1)->GetPosition(), -2);
  EXPECT_EQ(staff->GetItem(2)->GetPosition(), restPosition);
  EXPECT_EQ(staff->GetItem(3)->GetTopPosition(), -4);
  EXPECT_EQ(staff->GetItem(3)->GetBottomPosition(), 1);

  // A move that would take a note past what a position can hold changes nothing.
  staff->GetItem(1)->SetPosition(120);
  // 120 + 10 = 130 is too far for item 1. The chord could have moved by itself, but the move is
  // all or nothing, so it stays at -4 too.
  EXPECT_FALSE(range.MoveNotes(10));
  EXPECT_EQ(staff->GetItem(1)->GetPosition(), 120);
  EXPECT_EQ(staff->GetItem(3)->GetTopPosition(), -4);
}

TEST(StaffRangeNote, ExtremePositionCountsStemsFlagsAndMarks) {
  struct TCase {
    const char* what;
    std::unique_ptr<TNotatedItem> item;
    // The outermost positions reached above and below. A head reaches 2 to either side, a stem 8
    // from its note, each flag 1 more and a triplet mark 2 more: the triplet eighth gives 0 - 8 -
    // 1 - 2 = -11. In the chord the stem counts from the top note, 1 - 8 = -7, and the head from
    // the bottom one, 4 + 2 = 6. A rest adds nothing, which leaves the reversed limits 1000 and
    // -1000.
    int up, down;
  } cases[] = {
      {"quarter on the middle line, stem up", Note(0), -8, 2},
      {"eighth, stem up", Note(0, DurEighth), -9, 2},
      {"sixteenth above the middle line, stem down", Note(-2, DurSixteenth), -4, 8},
      {"whole note", Note(0, DurWhole), -2, 2},
      {"staccato quarter", Note(0, DurQuarter, AttrMask(AttrStaccato)), -8, 4},
      {"accent and tenuto", Note(0, DurQuarter, AttrMask(AttrAccent) | AttrMask(AttrTenuto)), -10, 4},
      {"triplet eighth", Grouped(GroupTriplet, GroupFirst), -11, 2},
      {"chord", Chord({4, 1}), -7, 6},
      {"rest", Rest(), 1000, -1000},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The item is moved out of the case, so each case can be used only once.
    std::unique_ptr<TMusicStaff> staff = MakeStaff(std::move(c.item));
    TStaffRange range(staff.get(), 1, 1);
    EXPECT_EQ(range.GetExtremePosition(1), c.up);
    EXPECT_EQ(range.GetExtremePosition(-1), c.down);
  }
  std::unique_ptr<TMusicStaff> two = MakeStaff(Note(-4), Note(6));
  TStaffRange range(two.get(), 1, 2);
  // The stem of the note at 6 reaches just 6 - 8 = -2, so the head at -4 decides; downward, the
  // stem from -4 ends at 4 and the head at 6 decides.
  EXPECT_EQ(range.GetExtremePosition(1), -6); // the note at -4 has its stem down: -4 - 2
  EXPECT_EQ(range.GetExtremePosition(-1), 8); // the note at 6 has its stem up: 6 + 2
  int bottom = 0, top = 0;
  // Counts the note positions alone, without heads, stems or marks; bottom is the larger number.
  range.GetPositionRange(bottom, top);
  EXPECT_EQ(bottom, 6);
  EXPECT_EQ(top, -4);
}

TEST(StaffRangeNote, DurationSumsUpToTheItemBeforeLast) {
  std::unique_ptr<TMusicStaff> staff = MakeStaff(Note(0), Note(0, DurEighth), Bar(), Note(0, DurHalf));
  // The bar line adds no time and the half note at the end of the range is left out, which is also
  // why a range of one item lasts 0.
  EXPECT_EQ(TStaffRange(staff.get(), 1, 4).GetDuration(), 192 + 96);
  EXPECT_EQ(TStaffRange(staff.get(), 1, 1).GetDuration(), 0);
}
