// The staff tools that change the item list: the bar line audit, the splits, and the MIDI import passes.
#include "common/StaffText.h"
#include "ntn/ClefData.h"
#include "ntn/DynamicLevelData.h"
#include "ntn/ItemFactory.h"
#include "ntn/KeyData.h"
#include "ntn/MusicStaff.h"
#include "ntn/QMXStream.h"
#include "ntn/RestChord.h"
#include "ntn/StaffUtl.h"
#include "ntn/SustainPedal.h"
#include "ntn/TempoData.h"
#include "ntn/TimeSignatureData.h"

#include "StaffFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The code is the power of two under the line, as in duration codes: (3, 2) is 3/4 and (6, 3) is
// 6/8.
std::unique_ptr<TNotatedItem> TimeSig(int beats, int code) { return std::make_unique<TTimeSignatureData>(beats, code); }

std::unique_ptr<TNotatedItem> Dotted(int code, int position = 0) {
  return std::make_unique<TMusicNote>(position, code, AttrMask(AttrDotted));
}

// Marks only the note the tie leaves; the note it leads to needs no mark of its own here.
std::unique_ptr<TNotatedItem> Tied(int code, int position = 0) {
  return std::make_unique<TMusicNote>(position, code, AttrMask(AttrTieOut));
}

// SetAttribute takes the attribute itself, while the constructors used above take a mask made by
// AttrMask.
std::unique_ptr<TNotatedItem> DottedRest(int code) {
  auto rest = std::make_unique<TRestNote>(code);
  rest->SetAttribute(AttrDotted);
  return rest;
}

// Each member gets the chord's duration code and the member mark. A tied position has an effect
// only if it is also among the positions: Chord({0, 2}, {0}) ties the note at 0 and leaves the one
// at 2 untied.
std::unique_ptr<TChordData> Chord(std::initializer_list<int> positions, std::initializer_list<int> tiedPositions = {},
                                  int code = DurQuarter) {
  auto chord = std::make_unique<TChordData>();
  chord->SetDurationCode(code);
  for (int position : positions) {
    uint16_t attributes = AttrMask(AttrChordMember);
    for (int tied : tiedPositions)
      if (tied == position)
        attributes |= AttrMask(AttrTieOut);
    chord->InsertMember(std::make_unique<TMusicNote>(position, code, attributes));
  }
  chord->UpdateChord();
  return chord;
}

// One word per item: bar lines by style, time signatures as numbers, notes by value ("w h q e s t x") with a
// dot, triplet mark "3", tie "~" and beam marks "[", "=", "]"; rests with "r" before, chords with "c".
std::string Describe(TMusicStaff& staff) { return StaffText(staff); }

// Writes each item as its stored record, so that two states of a staff can be compared byte by
// byte. The string is built from a pair of iterators and so keeps zero bytes, which count in the
// comparison.
std::string Records(TMusicStaff& staff) {
  TQMXFlatRamStream stream(1024, 1024);
  for (int i = 0; i < staff.GetItemCount(); ++i)
    WriteNotatedItem(stream, *staff.GetItem(i));
  std::vector<uint8_t> bytes = stream.ReleaseBuffer();
  return std::string(bytes.begin(), bytes.end());
}

// Fills the staff with quarter notes up to the given item count.
void FillUpTo(TMusicStaff& staff, int count) {
  // Inserting at the last index pushes the closing bar line along, so it stays last. A failed
  // insertion leaves this helper at once instead of looping for ever, but it does not end the
  // calling test.
  while (staff.GetItemCount() < count)
    ASSERT_TRUE(staff.PutItem(std::make_unique<TMusicNote>(0, DurQuarter), staff.GetLastIndex()));
}

} // namespace

// A bar of 4/4 holds 768 ticks. In the first case 576 + 384 = 960, so the half is cut into 192
// before the new bar line and 192 after it, and a rest of 576 fills the second bar. A time
// signature inside a bar moves its end: after a half, 2/4 closes the bar at 384. The repeat close
// stays and starts the count again, without rests being put in before it.
TEST(StaffTools, BarLineAuditPutsBarLinesWhereTheTimeSignaturesSay) {
  struct TCase {
    const char* name;
    std::unique_ptr<TMusicStaff> staff;
    const char* expected;
  };
  TCase cases[] = {
      {"4/4: a half tied over the bar line, the last bar filled", MakeStaff(Dotted(DurHalf), Note(0, DurHalf)),
       "| h. q~ | q rh. ||"},
      {"3/4", MakeStaff(TimeSig(3, 2), Note(0), Note(0), Note(0), Note(0)), "| 3/4 q q q | q rh ||"},
      {"6/8: a whole note over the bar line",
       MakeStaff(TimeSig(6, 3), Note(0, DurWhole), Note(0, DurEighth), Note(0, DurEighth)), "| 6/8 h.~ | q e e rq ||"},
      {"a change of meter moves the bar end", MakeStaff(Note(0, DurHalf), TimeSig(2, 2), Note(0, DurHalf), Note(0)),
       "| h 2/4 | h | q rq ||"},
      {"a stray single bar line goes", MakeStaff(Note(0), Bar(), Note(0, DurWhole)), "| q h.~ | q rh. ||"},
      {"a local repeat close starts a bar of its own",
       MakeStaff(Note(0), Bar(BarLocalRepeatClose), Note(0, DurWhole), Note(0)), "| q :| w | q rh. ||"},
      {"full bars need no rests", MakeStaff(Note(0, DurWhole), Note(0, DurHalf), Note(0, DurHalf)), "| w | h h ||"},
  };
  for (TCase& c : cases) {
    EXPECT_TRUE(c.staff->FillBars()) << c.name;
    EXPECT_EQ(Describe(*c.staff), c.expected) << c.name;
  }
}

// Triplets, rest chords and two-voice chords cannot be split: the audit stops before them and leaves the
// rest of the staff alone.
TEST(StaffTools, BarLineAuditStopsAtAnItemItCannotSplit) {
  // A triplet quarter lasts 128 ticks. After the dotted half the first one ends at 704 and the
  // second would end at 832, across the bar end at 768.
  auto triplet = [](int state) {
    auto note = std::make_unique<TMusicNote>(0, DurQuarter);
    note->SetTripletState(state);
    return note;
  };
  auto staff = MakeStaff(Note(0, DurWhole), Dotted(DurHalf), triplet(GroupFirst), triplet(GroupMiddle),
                         triplet(GroupLast), Bar(), Note(0));
  // Stopping early still counts as success. The bar line before the triplets' bar has been added
  // by then, and the later bar line stays where it was, with no rests filled in.
  EXPECT_TRUE(staff->FillBars());
  EXPECT_EQ(Describe(*staff), "| w | h. q3 q3 q3 | q ||");
}

TEST(StaffTools, BarLineAuditRefusesWhatWouldOverfillTheStaff) {
  auto staff = MakeStaff();
  // Only two places are left, while a long row of quarters needs a bar line after every fourth
  // one. The refusal has to come before the first change, which the equal records show.
  FillUpTo(*staff, TMusicStaff::kMaxItems - 2);
  const std::string before = Records(*staff);
  EXPECT_FALSE(staff->FillBars());
  EXPECT_EQ(Records(*staff), before);
  EXPECT_EQ(staff->GetItemCount(), TMusicStaff::kMaxItems - 2);

  // A full staff whose bar lines all stand where they should needs no room.
  auto barred = MakeStaff();
  // Each turn adds one full bar and its bar line, two items at a time. The assertion on the item
  // count below makes sure that these steps end exactly at the limit.
  while (barred->GetItemCount() < TMusicStaff::kMaxItems - 2)
    Append(*barred, Note(0, DurWhole), Bar());
  // Two halves fill the last bar up to the closing bar line, so neither a bar line nor a rest is
  // missing.
  Append(*barred, Note(0, DurHalf), Note(0, DurHalf));
  ASSERT_EQ(barred->GetItemCount(), TMusicStaff::kMaxItems);
  EXPECT_TRUE(barred->FillBars());
  EXPECT_EQ(barred->GetItemCount(), TMusicStaff::kMaxItems);
}

// The room test counts exactly what the audit adds: here a tied piece, a bar line and a rest.
TEST(StaffTools, BarLineAuditTakesAStaffThatJustFits) {
  // One clef more shifts the item count by one. With one clef the staff ends at kMaxItems - 3 and
  // the three additions just fit; with two it ends at kMaxItems - 2 and they would be one too
  // many.
  for (int clefs : {1, 2}) {
    auto staff = MakeStaff();
    for (int i = 0; i < clefs; ++i)
      Append(*staff, std::make_unique<TClefData>());
    while (staff->GetItemCount() < TMusicStaff::kMaxItems - 5)
      Append(*staff, Note(0, DurWhole), Bar());
    // 576 + 384 ticks run 192 over the bar, which brings about all three additions: the cut half,
    // the bar line and a rest of 576.
    Append(*staff, Dotted(DurHalf), Note(0, DurHalf));
    const int count = staff->GetItemCount();
    ASSERT_EQ(count, TMusicStaff::kMaxItems - 4 + clefs);
    const bool fits = count + 3 <= TMusicStaff::kMaxItems;
    EXPECT_EQ(staff->FillBars(), fits) << clefs;
    EXPECT_EQ(staff->GetItemCount(), fits ? TMusicStaff::kMaxItems : count) << clefs;
  }
}

// The item itself keeps the longest written value that fits, and the remainder goes into a new
// tied piece before it: 960 is 768 + 192, so a quarter leads into the whole note. Code holding a
// pointer to the item therefore finds it behind the new piece. A length of 288 is one written
// value and adds nothing.
TEST(StaffTools, SplitsLeaveTheItemLastWithItsMarks) {
  struct TCase {
    const char* name;
    int ticks; // SetDurationSplit; 0 for the split at 192 ticks into a whole note
    const char* expected;
  };
  const TCase cases[] = {
      {"split a whole note a quarter in", 0, "| q~ h. ||"}, {"a whole and a quarter", 960, "| q~ w ||"},
      {"a dotted whole and a quarter", 1344, "| q~ w. ||"}, {"one written value", 288, "| q. ||"},
      {"a half and a sixteenth", 432, "| s~ h ||"},
  };
  for (const TCase& c : cases) {
    auto staff = MakeStaff(std::make_unique<TMusicNote>(0, DurWhole, AttrMask(AttrAccent)));
    if (c.ticks == 0)
      ASSERT_TRUE(staff->SplitAtTime(1, 0, 192)) << c.name;
    else
      ASSERT_TRUE(staff->SetDurationSplit(1, c.ticks)) << c.name;
    EXPECT_EQ(Describe(*staff), c.expected) << c.name;
    // The item before the closing bar line is the original one. Its accent must not move to the
    // new piece, and only the piece in front carries the tie.
    TSongNote* item = NoteAt(*staff, staff->GetLastIndex() - 1);
    EXPECT_TRUE(item->HasAttribute(AttrAccent)) << c.name;
    EXPECT_FALSE(item->HasAttribute(AttrTieOut)) << c.name;
  }
}

// Whether a length is accepted depends on the pieces it needs. The rest chord takes 384, which is
// a single half, but not 960, which needs a whole and a quarter. Refused calls leave the staff as
// it was.
TEST(StaffTools, SetDurationSplitRefusesWhatItCannotMake) {
  auto restChord = std::make_unique<TRestChord>(DurQuarter);
  restChord->SetChordPart(std::make_unique<TMusicNote>(0, DurQuarter, AttrMask(AttrRestChordMember)));
  auto staff = MakeStaff(std::move(restChord), std::make_unique<TKeyData>(0, 0), Note(0));
  EXPECT_FALSE(staff->SetDurationSplit(1, 960)) << "a rest chord has no continuation";
  EXPECT_TRUE(staff->SetDurationSplit(1, 384)) << "one value needs none";
  EXPECT_FALSE(staff->SetDurationSplit(2, 192)) << "not note-like";
  EXPECT_FALSE(staff->SetDurationSplit(3, 0));
  EXPECT_EQ(Describe(*staff), "| rh key#00b00 q ||");

  // On a full staff 960 ticks would need one more item for the second value, so the note must keep
  // its old length.
  FillUpTo(*staff, TMusicStaff::kMaxItems);
  const std::string before = Records(*staff);
  EXPECT_FALSE(staff->SetDurationSplit(3, 960)) << "no room for the piece";
  EXPECT_EQ(Records(*staff), before);
}

// Positions grow downward, so large numbers speak for the bass clef. In the last case the chord's
// lowest note is the one at 12, not the one at -4.
TEST(StaffTools, SuggestedClefFollowsTheLowestNotes) {
  EXPECT_EQ(MakeStaff(Note(0), Note(2))->SuggestClef(), ClefTreble);
  EXPECT_EQ(MakeStaff(Note(12), Note(14), Note(0))->SuggestClef(), ClefBass);
  EXPECT_EQ(MakeStaff(Note(8), Rest(DurWhole))->SuggestClef(), ClefTreble) << "a sum of 0 is treble";
  EXPECT_EQ(MakeStaff(Note(6), Chord({12, -4}))->SuggestClef(), ClefBass) << "a chord counts its lowest note";
}

// Items of one sort are redundant only when they stand directly next to each other: equal tempos
// with a note between them all stay. Pedal down and pedal up count as different, so one of each is
// left. The bar line just before the closing one goes, while the one right after the opening line
// stays.
TEST(StaffTools, RedundantItemsKeepOnlyTheLastOfARun) {
  auto tempo = [] { return std::make_unique<TTempoData>(); };
  auto pedal = [](bool down) { return std::make_unique<TSustainPedal>(-11, down); };
  auto staff =
      MakeStaff(Bar(), TimeSig(4, 2), TimeSig(3, 2), Note(0), tempo(), tempo(), Note(0), tempo(), Note(0), tempo(),
                pedal(true), pedal(true), pedal(false), pedal(false), Note(0), Bar(), Bar(), Note(0), Bar());
  auto* lastTimeSig = staff->GetItem(3);
  staff->RemoveRedundantItems();
  EXPECT_EQ(Describe(*staff), "| | 3/4 q tempo120@-11 q tempo120@-11 q tempo120@-11 pedal+@-11 pedal-@-11 q | q ||");
  // The 3/4 moves from 3 to 2 because the 4/4 before it is removed. The pointer comparison shows
  // that the later object itself survives, not a copy.
  EXPECT_EQ(staff->GetItem(3 - 1), lastTimeSig);
  EXPECT_TRUE(static_cast<TSustainPedal*>(staff->GetItem(9))->IsDown());
  EXPECT_FALSE(static_cast<TSustainPedal*>(staff->GetItem(10))->IsDown());
}

// Notes belong together when the first is tied and both have the same position; for chords each
// member has to be tied. Rests need no tie. A chain's length adds up its pieces: 192 + 192 + 384 =
// 768 from item 1, and 192 + 384 = 576 for the two rests.
TEST(StaffTools, TiedChainsOfTheSameKindMerge) {
  auto staff =
      MakeStaff(Tied(DurQuarter, 2), Tied(DurQuarter, 2), Note(2, DurHalf), Note(2), Tied(DurQuarter, 2), Note(3),
                Rest(), Rest(DurHalf), Chord({0, 2}, {0, 2}), Chord({0, 2}), Chord({0, 2}, {0}), Chord({0, 2}));
  EXPECT_TRUE(staff->IsSameNoteKind(1, 2));
  EXPECT_FALSE(staff->IsSameNoteKind(3, 4)) << "not tied";
  EXPECT_FALSE(staff->IsSameNoteKind(5, 6)) << "another position";
  EXPECT_FALSE(staff->IsSameNoteKind(6, 7)) << "a note and a rest";
  EXPECT_TRUE(staff->IsSameNoteKind(7, 8)) << "rests always";
  EXPECT_TRUE(staff->IsSameNoteKind(9, 10));
  EXPECT_FALSE(staff->IsSameNoteKind(11, 12)) << "a member untied";
  EXPECT_EQ(staff->GetTiedLength(1), 768);
  EXPECT_EQ(staff->GetTiedLength(7), 576);

  TNotatedItem* lastPiece = staff->GetItem(3);
  // Merging removes the earlier pieces and leaves the last with its own written value, here a half
  // although the chain lasted 768. A caller that wants the full length has to read GetTiedLength
  // first.
  staff->MergeTied(1);
  EXPECT_EQ(staff->GetItem(1), lastPiece);
  // Two items went in the first merge, so the rests that stood at 7 and 8 are now at 5 and 6.
  staff->MergeTied(5);
  EXPECT_EQ(Describe(*staff), "| h q q~ q rh cq~ cq cq~ cq ||");
}

// In the second case an eighth and a rest of 288 ticks make 384; the note grows to the beat at 192
// and the rest keeps the other 192. With a limit of 96 the note may not take those 96 ticks, yet
// the rest is still cut at the beat. The tied chain of 192 + 96 + 96 becomes a single half.
TEST(StaffTools, EmphasizedBeatsLengthenNotesIntoRestsAndSplitAtBeats) {
  struct TCase {
    const char* name;
    std::unique_ptr<TMusicStaff> staff;
    int longestStretch;
    const char* expected;
  };
  TCase cases[] = {
      {"an eighth takes the rest up to the beat", MakeStaff(Note(0, DurEighth), Rest(DurEighth), Note(0, DurHalf)), 768,
       "| q h ||"},
      {"the rest keeps what lies past the beat",
       MakeStaff(Note(0, DurEighth), DottedRest(DurQuarter), Note(0, DurHalf)), 768, "| q rq h ||"},
      {"a stretch as long as the longest is not made",
       MakeStaff(Note(0, DurEighth), DottedRest(DurQuarter), Note(0, DurHalf)), 96, "| e re rq h ||"},
      {"a tied chain becomes one value", MakeStaff(Tied(DurQuarter), Tied(DurEighth), Note(0, DurEighth)), 768,
       "| h ||"},
      {"a note off the beat is split at the next beat",
       MakeStaff(Note(0, DurEighth), Note(0), Note(0, DurEighth), Note(0, DurHalf)), 768, "| e e~ e e h ||"},
      {"compound 6/8 beats in dotted quarters",
       MakeStaff(TimeSig(6, 3), Note(0, DurEighth), Rest(DurQuarter), Note(0, DurEighth), Note(0, DurQuarter)), 768,
       "| 6/8 q. e q ||"},
  };
  for (TCase& c : cases) {
    // The compound setting changes only the 6/8 case, where a beat is 288 ticks; in 4/4 the beat
    // remains a quarter.
    c.staff->EmphasizeBeats(TMeter::Compound, c.longestStretch);
    EXPECT_EQ(Describe(*c.staff), c.expected) << c.name;
  }
}

// A beam joins neighbouring notes shorter than a quarter that fall in the same beat. 6/8 therefore
// gives groups of three with compound beats of 288 ticks and none with simple beats of 96, where
// each eighth is alone in its beat.
TEST(StaffTools, AutomaticBeamsStayInsideTheBeat) {
  auto eighths = [](int count) {
    auto staff = MakeStaff();
    for (int i = 0; i < count; ++i)
      Append(*staff, Note(i % 3, DurEighth));
    return staff;
  };
  struct TCase {
    const char* name;
    std::unique_ptr<TMusicStaff> staff;
    TMeter meter;
    const char* expected;
  };
  TCase cases[] = {
      {"4/4: pairs", eighths(8), TMeter::Compound, "| e[ e] e[ e] e[ e] e[ e] ||"},
      {"3/4: pairs",
       MakeStaff(TimeSig(3, 2), Note(0, DurEighth), Note(0, DurEighth), Note(0, DurEighth), Note(0, DurEighth),
                 Note(0, DurEighth), Note(0, DurEighth)),
       TMeter::Compound, "| 3/4 e[ e] e[ e] e[ e] ||"},
      {"6/8 compound: threes",
       MakeStaff(TimeSig(6, 3), Note(0, DurEighth), Note(0, DurEighth), Note(0, DurEighth), Note(0, DurEighth),
                 Note(0, DurEighth), Note(0, DurEighth)),
       TMeter::Compound, "| 6/8 e[ e= e] e[ e= e] ||"},
      {"6/8 simple: every eighth is a beat", MakeStaff(TimeSig(6, 3), Note(0, DurEighth), Note(0, DurEighth)),
       TMeter::Simple, "| 6/8 e e ||"},
      {"a rest breaks the run",
       MakeStaff(Note(0, DurEighth), Rest(DurEighth), Note(0, DurEighth), Note(0, DurSixteenth), Note(0, DurSixteenth)),
       TMeter::Compound, "| e re e[ s= s] ||"},
      {"a quarter and a bar line break runs",
       MakeStaff(Note(0, DurSixteenth), Note(0, DurSixteenth), Note(0), Note(0, DurEighth), Bar(), Note(0, DurEighth),
                 Note(0, DurEighth)),
       TMeter::Compound, "| s[ s] q e | e[ e] ||"},
  };
  for (TCase& c : cases) {
    c.staff->AutoBeam(c.meter);
    EXPECT_EQ(Describe(*c.staff), c.expected) << c.name;
  }
}

// A beat of more than 21 notes is more than a beam takes: the range refuses and the notes stay unbeamed.
TEST(StaffTools, AutomaticBeamingLeavesRunsTheRangeRefuses) {
  // In compound 12/8 a beat lasts 288 ticks, exactly 24 sixty-fourths of 12, so all of them fall
  // into the first beat.
  auto staff = MakeStaff(TimeSig(12, 3));
  for (int i = 0; i < 24; ++i)
    Append(*staff, Note(0, DurSixtyFourth));
  Append(*staff, Note(0, DurEighth), Note(0, DurEighth), Note(0, DurEighth));
  staff->AutoBeam(TMeter::Compound);
  for (int i = 2; i < 26; ++i)
    EXPECT_EQ(NoteAt(*staff, i)->GetBeamState(), GroupNone) << i;
  // The three eighths fill the second beat and are still beamed: a refused run does not end the
  // pass.
  EXPECT_EQ(NoteAt(*staff, 26)->GetBeamState(), GroupFirst);
  EXPECT_EQ(NoteAt(*staff, 28)->GetBeamState(), GroupLast);
}

// Notes already beamed or in a triplet are left as they are, and a second run changes nothing.
TEST(StaffTools, AutomaticBeamingKeepsExistingGroups) {
  auto triplet = [](int state) {
    auto note = std::make_unique<TMusicNote>(0, DurEighth);
    note->SetTripletState(state);
    return note;
  };
  // The beamed pair fills the first beat and the triplet, 3 x 64 = 192 ticks, the second. The two
  // free eighths then start on a beat and can be joined.
  auto staff = MakeStaff(Grouped(GroupBeam, GroupFirst), Grouped(GroupBeam, GroupLast), triplet(GroupFirst),
                         triplet(GroupMiddle), triplet(GroupLast), Note(0, DurEighth), Note(0, DurEighth));
  staff->AutoBeam(TMeter::Compound);
  const std::string once = Describe(*staff);
  EXPECT_EQ(once, "| e[ e] e3 e3 e3 e[ e] ||");
  staff->AutoBeam(TMeter::Compound);
  EXPECT_EQ(Describe(*staff), once);
}

// A bar qualifies when it holds nothing but rests after its leading items. The tempo between two
// rests keeps the third bar as it is, while a single dotted half already fills 3/4 and still
// becomes a whole-bar rest.
TEST(StaffTools, BarsOfRestsAloneBecomeWholeBarRests) {
  // Rests of the item kind itself, which last their bar once they fill it.
  auto rest = [](int code) { return std::make_unique<TRestNote>(code); };
  auto staff =
      MakeStaff(TimeSig(3, 2), rest(DurHalf), rest(DurQuarter), Bar(), rest(DurQuarter), Note(0, DurHalf), Bar(),
                rest(DurQuarter), std::make_unique<TTempoData>(), rest(DurHalf), Bar(), DottedRest(DurHalf));
  staff->PolishWholeRestBars();
  EXPECT_EQ(Describe(*staff), "| 3/4 rw | rq h | rq tempo120@-11 rh | rw ||");
  // The last bar's rest stood at 12 and moves to 11 because the first bar loses one of its two
  // rests.
  for (int index : {2, 11}) {
    TRestNote* rest = staff->GetItem(index)->GetRest();
    ASSERT_NE(rest, nullptr) << index;
    EXPECT_TRUE(rest->IsWholeBar()) << index;
    EXPECT_EQ(rest->GetDuration(), 576) << "a bar of 3/4 at " << index;
  }
}

// On a full staff the notes that would need more pieces are left as they stand.
TEST(StaffTools, EmphasizedBeatsNeedRoomForTheirPieces) {
  // The leading eighth puts each following quarter 96 ticks off the beat.
  auto staff = MakeStaff(Note(0, DurEighth));
  FillUpTo(*staff, TMusicStaff::kMaxItems);
  const std::string before = Records(*staff);
  staff->EmphasizeBeats(TMeter::Simple, 768);
  EXPECT_EQ(Records(*staff), before) << "every quarter off the beat would need a second piece";
  EXPECT_EQ(staff->GetItemCount(), TMusicStaff::kMaxItems);
}

// A whole-bar rest of a 3/4 bar lasts the bar; split or given a length, it lasts what is written.
TEST(StaffTools, SplitWholeBarRestsLastWhatTheirPiecesSay) {
  // Both calls have to end the whole-bar state. If it stayed, a piece would go on lasting 576
  // ticks whatever value is written for it.
  for (bool split : {true, false}) {
    auto rest = std::make_unique<TRestNote>(DurWhole);
    rest->SetWholeBar(3, DurQuarter);
    ASSERT_EQ(rest->GetDuration(), 576);
    auto staff = MakeStaff(std::move(rest));
    if (split)
      ASSERT_TRUE(staff->SplitAtTime(1, 0, 192));
    else
      ASSERT_TRUE(staff->SetDurationSplit(1, 384));
    // The time at the closing bar line is the sum of all lengths before it: 192 + 384 = 576 after
    // the split, 384 after the new length.
    EXPECT_EQ(staff->TimeAtIndex(staff->GetLastIndex(), 0, 0), split ? 576 : 384) << split;
    EXPECT_EQ(Describe(*staff), split ? "| rq rh ||" : "| rh ||");
  }
}
