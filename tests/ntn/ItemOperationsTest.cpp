// The operation table's defaults and the plain operations of the duration-bearing kinds: attributes and
// their exclusive pairs, stems and groups, the note queries of notes, chords and rest chords, and the field
// rules of the constructors and setters.
#include "ntn/BarLineData.h"
#include "ntn/ChordData.h"
#include "ntn/ClefData.h"
#include "ntn/GenericControl.h"
#include "ntn/ItemFactory.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/RestChord.h"
#include "ntn/RestNote.h"
#include "ntn/StaffUtl.h"
#include "ntn/TempoData.h"
#include "ntn/TextExpression.h"
#include "ntn/TimeSignatureData.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Builds a note already marked as a chord member, without an accidental, and hands it over as a
// unique_ptr so that InsertMember can take ownership of the temporary. The stem is set after
// construction because this constructor call has no argument for it.
std::unique_ptr<TMusicNote> Note(int position, int code = DurQuarter, TStemSetting stem = StemAuto) {
  auto note = std::make_unique<TMusicNote>(position, code, AttrMask(AttrChordMember), AccNone);
  note->SetStemSetting(stem);
  return note;
}

} // namespace

// Kinds with no overrides answer the root's defaults.
TEST(ItemOperations, DefaultsAreSafeOnEveryKind) {
  // The staff and the running data are shared by all kinds in the loop, so a kind that moved the
  // time would fail its own check and those of the kinds after it.
  TMusicStaff staff;
  TMusicRunningData running;
  for (int type : {ItemClef, ItemBarLine, ItemPatch, ItemController, ItemFlowDirection}) {
    SCOPED_TRACE(type);
    std::unique_ptr<TNotatedItem> item = CreateNotatedItem(type);
    EXPECT_EQ(item->GetNoteCount(), 0);
    EXPECT_EQ(item->GetNote(0), nullptr);
    EXPECT_EQ(item->GetRest(), nullptr);
    EXPECT_EQ(item->FindNoteAt(0), nullptr);
    EXPECT_FALSE(item->HasPitch() || item->IsNoteLike() || item->IsSounding() || item->IsRest());
    EXPECT_FALSE(item->DrawsBeyondWidth());
    EXPECT_EQ(item->GetDuration(), 0);
    // Playback normally steps to the following item, 7 to 8. The default bar line and the default
    // flow direction, a coda, must do the same and not jump.
    EXPECT_EQ(item->NextPlayIndex(running, staff, 7), 8);
    item->AdvanceTime(running);
    EXPECT_EQ(running.GetTime(), 0);
  }
}

// Each row sets one attribute and then another; of an exclusive pair the later call wins. The last
// row is the counterexample: tie out and slur out are independent, so both bits stay.
TEST(ItemOperations, SetAttributeClearsItsExclusivePartner) {
  struct TCase {
    int had, set;
    uint16_t want;
  };
  const TCase cases[] = {
      {AttrDoubleDotted, AttrDotted, AttrMask(AttrDotted)},
      {AttrDotted, AttrDoubleDotted, AttrMask(AttrDoubleDotted)},
      {AttrTenuto, AttrStaccato, AttrMask(AttrStaccato)},
      {AttrStaccato, AttrTenuto, AttrMask(AttrTenuto)},
      {AttrOctaveDown, AttrOctaveUp, AttrMask(AttrOctaveUp)},
      {AttrOctaveUp, AttrOctaveDown, AttrMask(AttrOctaveDown)},
      {AttrTieOut, AttrSlurOut, static_cast<uint16_t>(AttrMask(AttrTieOut) | AttrMask(AttrSlurOut))},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.set);
    TMusicNote note;
    note.SetAttribute(c.had);
    note.SetAttribute(c.set);
    EXPECT_EQ(note.GetAttributes(), c.want);
  }
  TRestNote rest;
  // AttrCount lies one past the last index and -1 one before the first; both calls must leave the
  // word at 0.
  rest.SetAttribute(AttrCount); // not an attribute
  rest.SetAttribute(-1);
  EXPECT_EQ(rest.GetAttributes(), 0);
  rest.SetAttribute(AttrAccent);
  rest.ClearAttribute(AttrAccent);
  EXPECT_EQ(rest.GetAttributes(), 0);
}

TEST(ItemOperations, StemsAndGroups) {
  struct TCase {
    int direction;
    TStemSetting want;
  };
  // Only the sign of the direction counts: -3 gives down, 5 gives up, and 0 leaves the choice
  // automatic.
  for (const TCase& c : {TCase{-3, StemDown}, TCase{0, StemAuto}, TCase{5, StemUp}}) {
    TMusicNote note;
    note.SetStemDirection(c.direction);
    EXPECT_EQ(note.GetStemSetting(), c.want) << c.direction;
  }
  TMusicNote note;
  note.SetGroupState(GroupBeam, GroupFirst);
  note.SetGroupState(GroupTriplet, GroupLast);
  // The cast makes a value outside the enumerators used above. The call must be ignored and leave
  // both the beam and the triplet state as they were.
  note.SetGroupState(static_cast<TGroupKind>(2), GroupMiddle); // no such group kind
  EXPECT_EQ(note.GetBeamState(), GroupFirst);
  EXPECT_EQ(note.GetTripletState(), GroupLast);
  EXPECT_EQ(note.GetGroupState(GroupTriplet), GroupLast);
  EXPECT_FALSE(note.DrawsOwnStem()); // beamed
}

TEST(ItemOperations, FlagsAndOwnStems) {
  // Indexed by duration code, from the whole note at 0 to the sixty-fourth at 6, so reordering the
  // codes would break the table. Flags start at the eighth, code 3, with one more for each
  // halving.
  const int flags[] = {0, 0, 0, 1, 2, 3, 4};
  for (int code = DurWhole; code <= DurSixtyFourth; ++code) {
    TMusicNote note(0, code, 0, AccNone);
    EXPECT_EQ(note.GetFlagCount(), flags[code]) << code;
    EXPECT_EQ(note.DrawsOwnStem(), code != DurWhole) << code;
  }
  // The loop above showed a plain eighth drawing its own stem; here the chord member mark alone
  // takes that away, as the stem belongs to the chord.
  TMusicNote member(0, DurEighth, AttrMask(AttrChordMember), AccNone);
  EXPECT_FALSE(member.DrawsOwnStem());
}

TEST(ItemOperations, NoteAnswersForItself) {
  TMusicNote note(-3, DurHalf, 0, AccSharp);
  EXPECT_EQ(note.GetTieDirection(), 0); // above the middle line: ties above
  // Position 0 is the middle line itself and counts with the notes below it, so its tie goes
  // below.
  EXPECT_EQ(TMusicNote(0).GetTieDirection(), 1);
  EXPECT_EQ(note.GetNoteCount(), 1);
  // A single note ignores the index and returns itself even for 5, while a chord returns null for
  // an index out of range.
  EXPECT_EQ(note.GetNote(5), &note);
  EXPECT_EQ(note.FindNoteAt(-3), &note);
  EXPECT_EQ(note.FindNoteAt(-2), nullptr);
  EXPECT_EQ(note.GetBottomNote(), &note);
  EXPECT_EQ(note.GetTopNote(), &note);
  EXPECT_TRUE(note.HasPitch() && note.IsSounding() && note.IsNoteLike());
  EXPECT_FALSE(note.IsRest());
}

TEST(ItemOperations, ChordMembersRunFromTheBottomUp) {
  // Positions grow down the staff, so the largest one is the bottom note and has index 0.
  // Inserting 2, -4, 6 and 2 therefore gives 6, 2, 2, -4.
  TChordData chord;
  EXPECT_EQ(chord.GetBottomNote(), nullptr);
  EXPECT_EQ(chord.GetTopNote(), nullptr);
  chord.InsertMember(Note(2));
  chord.InsertMember(Note(-4));
  chord.InsertMember(Note(6));
  chord.InsertMember(Note(2, DurHalf)); // equal positions keep their insertion order
  ASSERT_EQ(chord.GetNoteCount(), 4);
  const int positions[] = {6, 2, 2, -4};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(chord.GetNote(i)->GetPosition(), positions[i]);
  // The half note was inserted last, so finding it at index 2 shows that a new member goes behind
  // those with the same position.
  EXPECT_EQ(chord.GetNote(2)->GetDurationCode(), DurHalf);
  EXPECT_EQ(chord.GetNote(4), nullptr);
  EXPECT_EQ(chord.GetNote(-1), nullptr);
  EXPECT_EQ(chord.GetBottomNote()->GetPosition(), 6);
  EXPECT_EQ(chord.GetTopNote()->GetPosition(), -4);
  // Of two members at the same position the search returns the one with the lower index, here the
  // quarter.
  EXPECT_EQ(chord.FindNoteAt(2), chord.GetNote(1));
  // Position 0 falls between two members and -6 lies beyond the last one; neither may return a
  // neighbour.
  EXPECT_EQ(chord.FindNoteAt(0), nullptr);
  EXPECT_EQ(chord.FindNoteAt(-6), nullptr);

  // Cloning keeps every member in position order.
  auto copy = TNotatedItem::Clone(chord);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetNoteCount(), 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(copy->GetNote(i)->GetPosition(), positions[i]);
}

TEST(ItemOperations, RestChordForwardsToItsChordPart) {
  // Until a chord part is set there is nothing to forward to, so each of these queries needs an
  // answer of its own: zero, false or null.
  TRestChord rest(DurQuarter, 0);
  EXPECT_FALSE(rest.IsSounding());
  EXPECT_EQ(rest.GetNoteCount(), 0);
  EXPECT_EQ(rest.GetNote(0), nullptr);
  EXPECT_EQ(rest.FindNoteAt(0), nullptr);
  EXPECT_FALSE(rest.HasSplitStems());
  EXPECT_EQ(rest.GetAccidentalColumns(), 0);
  EXPECT_EQ(rest.GetHeadColumns(), 0);
  EXPECT_TRUE(rest.IsRest());
  EXPECT_EQ(rest.GetRest(), &rest);

  auto part = std::make_unique<TChordData>();
  part->InsertMember(Note(1));
  part->InsertMember(Note(-1));
  // The counts 3 and 2 are set by hand and read back through the rest chord below. They must be
  // set before the move, which leaves `part` null.
  part->SetAccidentalColumns(3);
  part->SetHeadColumns(2);
  rest.SetChordPart(std::move(part));
  EXPECT_TRUE(rest.IsSounding());
  EXPECT_TRUE(rest.HasSplitStems());
  EXPECT_EQ(rest.GetNoteCount(), 2);
  EXPECT_EQ(rest.GetNote(1)->GetPosition(), -1);
  EXPECT_EQ(rest.FindNoteAt(-1), rest.GetNote(1));
  EXPECT_EQ(rest.GetAccidentalColumns(), 3);
  EXPECT_EQ(rest.GetHeadColumns(), 2);

  // A clone carries the chord part with it.
  auto copy = TNotatedItem::Clone(rest);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetNoteCount(), 2);
  // The clone must own notes of its own; a shared pointer here would mean two owners of one note.
  EXPECT_NE(copy->GetNote(0), rest.GetNote(0));
}

// DurationToCode rewrites the note's duration code, dots and triplet state, and returns the ticks
// of the value it chose, which can differ from the ticks asked for.
TEST(ItemOperations, DurationToCodeWritesTheChosenValue) {
  struct TCase {
    int ticks;
    bool triplets;
    int wantTicks, wantCode;
    bool wantDot;
    int wantTriplet;
  };
  // A quarter is 192 ticks. 600 becomes a dotted half, 384 + 192 = 576; with triplets allowed it
  // becomes a whole-note triplet, 768 * 2 / 3 = 512, though 576 is nearer. 2000 is held to the
  // dotted whole, 1152, and 5 and 0 are raised to the sixty-fourth, 12.
  const TCase cases[] = {
      {600, false, 576, DurHalf, true, GroupNone},      {600, true, 512, DurWhole, false, GroupFirst},
      {2000, false, 1152, DurWhole, true, GroupNone},   {192, false, 192, DurQuarter, false, GroupNone},
      {5, false, 12, DurSixtyFourth, false, GroupNone}, {0, true, 12, DurSixtyFourth, false, GroupNone},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ticks);
    // The note starts as a double-dotted eighth inside a triplet, so the checks also prove that
    // old dots and an old triplet state are removed.
    TMusicNote note(0, DurEighth, AttrMask(AttrDoubleDotted), AccNone);
    note.SetTripletState(GroupMiddle);
    EXPECT_EQ(TSongNote::DurationToCode(note, c.ticks, c.triplets ? TTriplets::Allowed : TTriplets::NotAllowed),
              c.wantTicks);
    EXPECT_EQ(note.GetDurationCode(), c.wantCode);
    EXPECT_EQ(note.HasAttribute(AttrDotted), c.wantDot);
    EXPECT_FALSE(note.HasAttribute(AttrDoubleDotted));
    EXPECT_EQ(note.GetTripletState(), c.wantTriplet);
  }

  TChordData chord;
  chord.InsertMember(Note(0, DurEighth));
  chord.InsertMember(Note(-2, DurSixteenth));
  // On a chord the value goes to every member, whatever its length before: 288 is a dotted
  // quarter, 192 + 96, for both the eighth and the sixteenth.
  EXPECT_EQ(TSongNote::DurationToCode(chord, 288, TTriplets::NotAllowed), 288);
  for (int i = 0; i < chord.GetNoteCount(); ++i) {
    EXPECT_EQ(chord.GetNote(i)->GetDurationCode(), DurQuarter);
    EXPECT_TRUE(chord.GetNote(i)->HasAttribute(AttrDotted));
  }
}

TEST(ItemOperations, TempoConversionsTruncate) {
  struct TCase {
    // `stored` is the tempo in quarters per minute, and `shown` is that number converted back to
    // the base it was given in.
    int value, base, stored, shown;
  };
  const TCase cases[] = {
      {100, TempoDottedEighth, 66, 99},    {120, TempoEighth, 60, 120}, {120, TempoQuarter, 120, 120},
      {80, TempoDottedQuarter, 120, 80},   {61, TempoHalf, 122, 61},    {41, TempoDottedHalf, 123, 41},
      {101, TempoDottedQuarter, 151, 100}, {7, TempoEighth, 3, 6},
  };
  // Both conversions drop the fraction, so a value may not survive the trip. 101 dotted quarters
  // are 151.5 quarters, stored as 151, and 151 * 2 / 3 shows as 100. Likewise 7 eighths are stored
  // as 3 and shown as 6.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.value);
    TTempoData tempo(-11, c.value, c.base);
    EXPECT_EQ(tempo.GetStoredTempo(), c.stored);
    EXPECT_EQ(tempo.GetBase(), c.base);
    EXPECT_EQ(tempo.GetTempo(c.base), c.shown);
  }
  // The tempo can be asked for in another base than its own: 90 dotted quarters are 90 * 3 / 2 =
  // 135 quarters.
  EXPECT_EQ(TTempoData(-11, 90, TempoDottedQuarter).GetTempo(TempoQuarter), 135);
  // Extreme values saturate instead of overflowing.
  EXPECT_EQ(TTempoData(-11, INT32_MAX, TempoDottedHalf).GetStoredTempo(), INT32_MAX);
  // The stored value already is the maximum, and converting to eighths would double it.
  EXPECT_EQ(TTempoData(-11, INT32_MAX, TempoQuarter).GetTempo(TempoEighth), INT32_MAX);
}

TEST(ItemOperations, TimeSignatureRules) {
  struct TCase {
    int beats, value, style;
    int wantBeats, wantValue;
  };
  // The beat value is a power of two, so 5 means 32. The constructor replaces 120 beats by 4,
  // raises 0 to 1 and lowers value 9 to 5. The common and alla breve styles ignore both arguments
  // and give 4/4 and 2/2.
  const TCase cases[] = {
      {120, 9, TimeSigStandard, 4, 5}, {0, 3, TimeSigStandard, 1, 3},   {7, 3, TimeSigCommon, 4, 2},
      {7, 3, TimeSigAllaBreve, 2, 1},  {99, 0, TimeSigStandard, 99, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.beats);
    TTimeSignatureData time(c.beats, c.value, c.style);
    EXPECT_EQ(time.GetBeats(), c.wantBeats);
    EXPECT_EQ(time.GetBeatValue(), c.wantValue);
  }
  TTimeSignatureData time;
  // Set treats a beat value that is too large differently from the constructor: 6 falls back to 2,
  // a quarter, and is not lowered to 5.
  time.Set(100, 6);
  EXPECT_EQ(time.GetBeats(), 4);
  EXPECT_EQ(time.GetBeatValue(), 2);
  time.Set(6, 3);
  EXPECT_EQ(time.GetDenominator(), 8);
}

TEST(ItemOperations, FieldSetters) {
  TBarLineData bar(BarLocalRepeatClose, 2);
  bar.SetNotCounted(true);
  bar.Set(BarDouble, 1);
  EXPECT_FALSE(bar.CountsAsBar()); // Set keeps the not-counted flag
  EXPECT_EQ(bar.GetStyle(), BarDouble);

  TTextExpression text(0, std::string(40, 'a'));
  EXPECT_EQ(text.GetText().size(), 31u);
  // The explicit length 5 gets the zero byte into the string; the stored text ends before it.
  text.SetText(std::string("ab\0cd", 5));
  EXPECT_EQ(text.GetText(), "ab");

  TGenericControl control;
  // Points run from 0 to 3, so the next call, with index 4, must change nothing.
  control.SetPoint(2, 4, 64);
  control.SetPoint(4, 1, 1); // no such point
  EXPECT_TRUE(control.IsPointUsed(2));
  EXPECT_EQ(control.GetPointOffset(2), 4);
  EXPECT_EQ(control.GetPointValue(2), 64);
  EXPECT_FALSE(control.IsPointUsed(4));
  control.ClearPoints();
  EXPECT_FALSE(control.IsPointUsed(2));
  // A cleared point does not read as 0 but returns to the default value, 100.
  EXPECT_EQ(control.GetPointValue(2), 100);

  TRestNote rest(DurWhole, 0);
  EXPECT_EQ(rest.GetBarTicks(), 768);
  // Once a bar length is set, GetBarTicks follows it and not the whole note's 768 ticks: 6 eighths
  // are 6 * 96 = 576. Below, 3 halves give 3 * 384 = 1152, so a bar may be longer than a whole
  // note.
  rest.SetWholeBar(6, DurEighth);
  EXPECT_TRUE(rest.IsWholeBar());
  EXPECT_EQ(rest.GetBarTicks(), 576);
  rest.SetWholeBar(3, DurHalf);
  EXPECT_EQ(rest.GetBarTicks(), 1152);
  rest.ClearWholeBar();
  EXPECT_FALSE(rest.IsWholeBar());
}

TEST(ItemOperations, AccidentalColumnsOfANote) {
  struct TCase {
    int accidental;
    bool tieIn;
    int want;
  };
  // A double flat takes two columns and the other accidentals one. A note tied from the one before
  // needs no room, whatever its accidental.
  const TCase cases[] = {
      {AccSharp, false, 1},      {AccFlat, false, 1}, {AccNatural, false, 1}, {AccDoubleSharp, false, 1},
      {AccDoubleFlat, false, 2}, {AccNone, false, 0}, {AccSharp, true, 0},    {AccDoubleFlat, true, 0},
  };
  for (const TCase& c : cases) {
    TMusicNote note(0, DurQuarter, c.tieIn ? AttrMask(AttrTieIn) : 0, c.accidental);
    EXPECT_EQ(note.GetAccidentalColumns(), c.want) << c.accidental << " " << c.tieIn;
  }
}

TEST(ItemOperations, SyllablesAndVoices) {
  struct TCase {
    int attribute;
    bool starts;
  };
  // An incoming tie or slur continues the syllable before it; an outgoing one does not stop the
  // note from starting its own.
  for (const TCase& c :
       {TCase{AttrTieIn, false}, TCase{AttrSlurIn, false}, TCase{AttrTieOut, true}, TCase{AttrSlurOut, true}}) {
    TMusicNote note;
    note.SetAttribute(c.attribute);
    EXPECT_EQ(note.StartsSyllable(), c.starts) << c.attribute;
  }

  TMusicNote single;
  EXPECT_FALSE(single.HasSplitStems());
  EXPECT_FALSE(single.HasMixedDurations());
  TChordData chord;
  EXPECT_FALSE(chord.HasSplitStems()); // empty
  chord.InsertMember(Note(4, DurHalf, StemDown));
  // The members differ in duration but both stems point down, so the stems are not split; the
  // upward stem inserted next is what splits them.
  chord.InsertMember(Note(-2, DurQuarter, StemDown));
  EXPECT_FALSE(chord.HasSplitStems());
  chord.InsertMember(Note(-4, DurQuarter, StemUp));
  EXPECT_TRUE(chord.HasSplitStems());

  TRestChord rest(DurEighth, 0);
  EXPECT_FALSE(rest.StartsSyllable());
  EXPECT_FALSE(rest.HasMixedDurations());
  // The eighth rest now holds a quarter note, so the durations are mixed, and the note gives the
  // rest chord a syllable to start.
  rest.SetChordPart(std::make_unique<TMusicNote>(0, DurQuarter, AttrMask(AttrRestChordMember), AccNone));
  EXPECT_TRUE(rest.StartsSyllable());
  EXPECT_TRUE(rest.HasMixedDurations());
  // GetChordPart gives access to the part the rest chord holds, so a tie set there changes the
  // rest chord's own answer.
  rest.GetChordPart()->SetAttribute(AttrTieIn);
  EXPECT_FALSE(rest.StartsSyllable());
  // With the rest chord now a quarter like its note, the durations agree again.
  rest.SetDurationCode(DurQuarter);
  EXPECT_FALSE(rest.HasMixedDurations());
}
