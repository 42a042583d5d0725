/*
 * Checks the conversions between written music and numbers: tick lengths to note values, MIDI
 * pitches to staff positions with accidentals, and both ways back. Tables fix single values, and
 * loops then run over whole ranges and compare each result with a second calculation or with the
 * way back. Lengths count 768 ticks to a whole note, halved with each step of the duration code.
 * Positions count downward from the middle line, so a larger position sounds lower. The last tests
 * build notes, rests and chords and check which properties carry over to the item that continues
 * them.
 */
#include "ntn/StaffUtl.h"

#include "ntn/ChordData.h"
#include "ntn/RestNote.h"
#include "ntn/TimeSignatureData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The codes run from 0 for a whole note to 6 for a sixty-fourth, and 768 halved six times is 12.
// Codes outside that range, such as 7 and -1, give 0 ticks. The largest case comes to
// 3,072,000,000, more than a signed 32-bit number holds.
TEST(StaffUtlDuration, TicksOfCountAndCode) {
  struct TCase {
    int64_t count;
    int code;
    int64_t ticks;
  };
  const TCase cases[] = {
      {1, DurWhole, 768},
      {3, DurQuarter, 576},
      {1, DurSixtyFourth, 12},
      {1, 7, 0},
      {5, -1, 0},
      // Counts that would overflow 32 bits stay exact.
      {4000000, DurWhole, int64_t{4000000} * 768},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(DurationToTicks(c.count, c.code), c.ticks) << c.count << " x code " << c.code;
}

// Compound time joins three units into a beat when the count is a multiple of three above three:
// 6/8 gives 3 x 96 = 288 and 6/4 gives 3 x 192 = 576. 3/8 and 8/8 keep the single eighth.
TEST(StaffUtlDuration, BeatTicksInSimpleAndCompoundTime) {
  struct TCase {
    int count, code;
    TMeter meter;
    int ticks;
  };
  constexpr TMeter compound = TMeter::Compound;
  constexpr TMeter simple = TMeter::Simple;
  const TCase cases[] = {
      {6, DurEighth, compound, 288}, {6, DurEighth, simple, 96},     {3, DurEighth, compound, 96},
      {9, DurEighth, compound, 288}, {12, DurEighth, compound, 288}, {4, DurQuarter, compound, 192},
      {8, DurEighth, compound, 96},  {6, DurQuarter, compound, 576}, {2, DurHalf, simple, 384},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(BeatTicks(c.count, c.code, c.meter), c.ticks)
        << c.count << "/" << c.code << (c.meter == compound ? " compound" : "");
}

// A length asked for and the written value expected for it, with ticks being what that value lasts
// rather than what was asked.
struct TChoice {
  int64_t asked;
  bool triplets;
  TWrittenDuration written;
};

void ExpectChoice(const TChoice& c) {
  const TWrittenDuration w = ChooseWrittenDuration(c.asked, c.triplets ? TTriplets::Allowed : TTriplets::NotAllowed);
  SCOPED_TRACE(testing::Message() << c.asked << " ticks" << (c.triplets ? " with triplets" : ""));
  EXPECT_EQ(w.code, c.written.code);
  EXPECT_EQ(w.dotted, c.written.dotted);
  EXPECT_EQ(w.triplet, c.written.triplet);
  EXPECT_EQ(w.ticks, c.written.ticks);
}

// A length beyond the dotted whole note gets that note, so 2000 becomes 1152 and the caller still
// has 848 to write. Allowing triplets can make the result shorter: 600 gives 576 without them and
// 512 with them.
TEST(StaffUtlDuration, ChoosesTheLongestCandidateNotAboveTheLength) {
  const TChoice cases[] = {
      {600, false, {DurHalf, true, false, 576}},      {600, true, {DurWhole, false, true, 512}},
      {2000, false, {DurWhole, true, false, 1152}},   {2000, true, {DurWhole, true, false, 1152}},
      {768, true, {DurWhole, false, false, 768}},     {300, false, {DurQuarter, true, false, 288}},
      {300, true, {DurHalf, false, true, 256}},       {192, true, {DurQuarter, false, false, 192}},
      {140, true, {DurQuarter, false, true, 128}},    {100, false, {DurEighth, false, false, 96}},
      {70, true, {DurEighth, false, true, 64}},       {20, true, {DurThirtySecond, false, true, 16}},
      {18, false, {DurSixtyFourth, true, false, 18}}, {12, true, {DurSixtyFourth, false, false, 12}},
  };
  for (const TChoice& c : cases)
    ExpectChoice(c);
}

TEST(StaffUtlDuration, CandidatesAreTriedInTheirOrder) {
  // The first candidate of the list not longer than the asked length wins, even when a later one is longer:
  // with triplets a triplet is tried before the dotted next shorter value, so a dotted half asks for 576
  // and gets the whole-note triplet (512).
  const std::vector<int> withTriplets = {1152, 768, 512, 576, 384, 256, 288, 192, 128, 144,
                                         96,   64,  72,  48,  32,  36,  24,  16,  18,  12};
  const std::vector<int> withoutTriplets = {1152, 768, 576, 384, 288, 192, 144, 96, 72, 48, 36, 24, 18, 12};
  for (bool triplets : {false, true}) {
    const std::vector<int>& order = triplets ? withTriplets : withoutTriplets;
    // Starts at the shortest candidate, since lower lengths follow a rule of their own, and runs
    // past 1152 to cover lengths above the longest one.
    for (int asked = 12; asked <= 1300; ++asked) {
      int expected = 0;
      for (int candidate : order) {
        if (candidate <= asked) {
          expected = candidate;
          break;
        }
      }
      const TWrittenDuration w = ChooseWrittenDuration(asked, triplets ? TTriplets::Allowed : TTriplets::NotAllowed);
      ASSERT_EQ(w.ticks, expected) << asked << (triplets ? " triplets" : "");
      // What is written lasts what the choice says.
      int lasts = 768 >> w.code;
      // A dot adds half the value: a whole note becomes 768 + 384 = 1152, a sixty-fourth 12 + 6 =
      // 18.
      if (w.dotted)
        lasts += lasts / 2;
      // Multiplying first keeps the division exact, as each value is a multiple of three: 24 x 2 /
      // 3 = 16.
      if (w.triplet)
        lasts = lasts * 2 / 3;
      ASSERT_EQ(lasts, w.ticks) << asked;
      ASSERT_FALSE(w.dotted && w.triplet) << asked;
    }
  }
  // Both lengths have an exact dotted value, which loses to the triplet tried before it. A caller
  // that allows triplets is left with 64 and 2 ticks still to write.
  EXPECT_EQ(ChooseWrittenDuration(576, TTriplets::Allowed).ticks, 512);
  EXPECT_EQ(ChooseWrittenDuration(18, TTriplets::Allowed).ticks, 16);
}

// Below 12 ticks the written value is longer than the length asked for, so a remainder can fall
// below zero: 1 - 12 = -11. Callers have to test for "not above zero" instead of "equal to zero".
TEST(StaffUtlDuration, NeverWritesLessThanASixtyFourth) {
  // Short and empty lengths become a sixty-fourth that says what it lasts, so a caller taking the written
  // length off what is left always finishes.
  for (int64_t asked : {11, 8, 6, 1, 0, -5}) {
    for (bool triplets : {false, true})
      ExpectChoice({asked, triplets, {DurSixtyFourth, false, false, 12}});
  }
}

TEST(StaffUtlDuration, SplittingALengthIntoWrittenValuesEnds) {
  for (bool triplets : {false, true}) {
    for (int64_t length : {1, 13, 599, 5000, 76032}) {
      int64_t left = length;
      int pieces = 0;
      // The count of pieces stops the loop if a choice ever took nothing off. The longest case
      // needs just 66 dotted whole notes, 66 x 1152 = 76032.
      while (left > 0 && pieces < 1000) {
        left -= ChooseWrittenDuration(left, triplets ? TTriplets::Allowed : TTriplets::NotAllowed).ticks;
        ++pieces;
      }
      EXPECT_LE(left, 0) << length;
      // The overshoot stays smaller than the shortest value: 13 takes 12, the remaining 1 takes
      // another 12, and the result is -11.
      EXPECT_GT(left, -ShortestWrittenTicks) << length;
    }
  }
}

// The base numbers the middle line in letter steps. Treble B4 is 29, and D3 in the bass lies 12
// steps lower at 17. An octave shift moves the base by 7 steps, and an unknown clef counts as
// treble.
TEST(StaffUtlClef, BasePositions) {
  EXPECT_EQ(ClefBasePosition(ClefTreble), 29);
  EXPECT_EQ(ClefBasePosition(ClefBass), 17);
  EXPECT_EQ(ClefBasePosition(ClefAlto), 23);
  EXPECT_EQ(ClefBasePosition(ClefTenor), 21);
  EXPECT_EQ(ClefBasePosition(7), 29);
  EXPECT_EQ(ClefBasePosition(-1), 29);
  EXPECT_EQ(ShiftedClefBasePosition(ClefBass, OctaveUp), 24);
  EXPECT_EQ(ShiftedClefBasePosition(ClefBass, OctaveDown), 10);
}

// The key counts sharps as positive and flats as negative numbers, from -7 to 7.
struct TSpelled {
  int clef, key, pitch;
  int position, accidental;
};

// The key decides between two spellings of the same pitch: 61 is C sharp on position 6 without a
// key signature and D flat on position 5 with one flat.
TEST(StaffUtlPitch, PitchToStaffPositionUnderClefsAndKeys) {
  const TSpelled cases[] = {
      {ClefTreble, 0, 60, 6, AccNatural},
      {ClefTreble, 0, 61, 6, AccSharp},
      {ClefTreble, -1, 61, 5, AccFlat},
      {ClefTreble, 0, 71, 0, AccNatural}, // B4 on the middle line
      {ClefTreble, 0, 72, -1, AccNatural},
      {ClefBass, 0, 60, -6, AccNatural},
      {ClefBass, 0, 50, 0, AccNatural}, // D3 on the middle line
      {ClefAlto, 0, 60, 0, AccNatural},
      {ClefTenor, 0, 60, -2, AccNatural},
      {ClefTenor, 0, 57, 0, AccNatural},
      // A flat is written on the A of its own octave, not the A below.
      {ClefTreble, -4, 68, 1, AccFlat},
      {ClefTreble, 3, 68, 2, AccSharp}, // G sharp
      {ClefTreble, -2, 70, 0, AccFlat}, // B flat
      {ClefBass, -3, 51, -1, AccFlat},  // E flat 3
      // Six and seven accidentals spell some naturals on the neighbouring letter.
      {ClefTreble, -7, 64, 3, AccFlat}, // E as F flat
      {ClefTreble, -6, 64, 4, AccNatural},
      {ClefTreble, -6, 71, -1, AccFlat}, // B as C flat
      {ClefTreble, -7, 71, -1, AccFlat},
      {ClefTreble, -5, 71, 0, AccNatural},
      {ClefTreble, 7, 60, 7, AccSharp}, // C as B sharp, one position lower
      {ClefTreble, 6, 60, 6, AccNatural},
      {ClefTreble, 6, 65, 4, AccSharp}, // F as E sharp
      {ClefTreble, 7, 65, 4, AccSharp},
      {ClefTreble, 5, 65, 3, AccNatural},
      // Unknown clefs count as treble.
      {9, 0, 60, 6, AccNatural},
  };
  for (const TSpelled& c : cases) {
    // 99 is not an expected value anywhere in the table, so an output that is never written fails
    // the comparison.
    int position = 99, accidental = 99;
    PitchToStaffPosition(c.clef, c.key, c.pitch, position, accidental);
    EXPECT_EQ(position, c.position) << "clef " << c.clef << " key " << c.key << " pitch " << c.pitch;
    EXPECT_EQ(accidental, c.accidental) << "clef " << c.clef << " key " << c.key << " pitch " << c.pitch;
  }
}

TEST(StaffUtlPitch, LowestPitchesKeepTheirOctave) {
  // Below the A of MIDI 9 the octave goes on downward, so C-1 (0) sits an octave below C0 (12).
  int low = 0, lowAccidental = 0, high = 0, highAccidental = 0;
  PitchToStaffPosition(ClefTreble, 0, 0, low, lowAccidental);
  PitchToStaffPosition(ClefTreble, 0, 12, high, highAccidental);
  // Both pitches are a C, one octave or seven positions apart.
  EXPECT_EQ(low, high + 7);
  EXPECT_EQ(lowAccidental, highAccidental);
  // Pitches outside MIDI are taken at the ends of the range.
  int position = 0, accidental = 0;
  PitchToStaffPosition(ClefTreble, 0, -20, position, accidental);
  EXPECT_EQ(position, low);
  PitchToStaffPosition(ClefTreble, 0, 300, position, accidental);
  int top = 0;
  PitchToStaffPosition(ClefTreble, 0, 127, top, accidental);
  EXPECT_EQ(position, top);
}

// The offset is the accidental in semitones. It is added to the pitch of the position together
// with the transposition: position 6 in treble is 60, and 60 - 2 - 3 gives 55. Octave shifts add
// or take 12.
TEST(StaffUtlPitch, StaffPositionToPitchUnderEveryClef) {
  struct TCase {
    int clef, shift, position, offset, transposition, pitch;
  };
  const TCase cases[] = {
      {ClefTreble, 0, 0, 0, 0, 71},
      {ClefTreble, 0, -1, 0, 0, 72},
      {ClefTreble, 0, 6, 0, 0, 60},
      {ClefTreble, 0, 3, 1, 0, 66},
      {ClefBass, 0, 0, 0, 0, 50},
      {ClefBass, 0, -6, 0, 0, 60},
      {ClefAlto, 0, 0, 0, 0, 60},
      {ClefTenor, 0, 0, 0, 0, 57},
      {ClefTenor, 0, -2, 0, 0, 60},
      {ClefTreble, OctaveUp, 0, 0, 0, 83},
      {ClefTreble, OctaveDown, 0, 0, 0, 59},
      {ClefBass, OctaveDown, 0, -1, 0, 37},
      {ClefTreble, 0, 6, 0, 12, 72},
      {ClefTreble, 0, 6, -2, -3, 55},
      // Far below the clef's base the letter stays A..G and the octave goes on down.
      {ClefTreble, 0, 40, 0, 0, 2},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(StaffPositionToPitch(c.clef, c.shift, c.position, c.offset, c.transposition), c.pitch)
        << "clef " << c.clef << " shift " << c.shift << " position " << c.position;
}

TEST(StaffUtlPitch, StaffPositionToPitchIsClampedToMidi) {
  // A pitch beyond the MIDI range is held at its end instead of wrapping round to an unrelated note.
  EXPECT_EQ(StaffPositionToPitch(ClefTreble, OctaveUp, -40, 2, 30), 127);
  // 33 steps above B4 is G9, which is exactly 127 and needs no clamping; one semitone more has to
  // give the same result.
  EXPECT_EQ(StaffPositionToPitch(ClefTreble, 0, -33, 0, 0), 127);
  EXPECT_EQ(StaffPositionToPitch(ClefTreble, 0, -33, 1, 0), 127); // 128 before clamping
  EXPECT_EQ(StaffPositionToPitch(ClefBass, OctaveDown, 50, -2, -30), 0);
  EXPECT_EQ(StaffPositionToPitch(ClefTreble, 0, 0, 0, 60), 127);
}

TEST(StaffUtlPitch, EverySpelledPitchSoundsTheSame) {
  // The position and accidental written for a pitch must sound that pitch again, in every clef and key.
  for (int clef = ClefTreble; clef <= ClefTenor; ++clef) {
    // The hard cases are spellings that cross an octave. With seven sharps, 60 is written as B
    // sharp on position 7; that line sounds 59 and the sharp brings it back to 60.
    for (int key = -7; key <= 7; ++key) {
      for (int pitch = 0; pitch <= 127; ++pitch) {
        int position = 0, accidental = 0;
        PitchToStaffPosition(clef, key, pitch, position, accidental);
        ASSERT_EQ(StaffPositionToPitch(clef, OctaveNone, position, AccidentalOffset(accidental), 0), pitch)
            << "clef " << clef << " key " << key << " pitch " << pitch;
      }
    }
  }
}

// Letters count from A as 0 to G as 6, and these octaves begin at A, which is why middle C at
// position 6 gives 3: 29 - 6 = 23 = 3 x 7 + 2.
TEST(StaffUtlPitch, LettersAndOctaves) {
  EXPECT_EQ(StaffPositionToLetter(ClefTreble, 6), 2); // C
  EXPECT_EQ(StaffPositionToLetter(ClefTreble, 0), 1); // B
  EXPECT_EQ(StaffPositionToLetter(ClefBass, 100), 1); // far below: still a letter
  EXPECT_EQ(StaffPositionToOctave(ClefTreble, 0, 6), 3);
  EXPECT_EQ(StaffPositionToOctave(ClefTreble, OctaveUp, 6), 4);
  // 17 - 100 = -83 has to be divided rounding down, which gives octave -12 and letter 1. Rounding
  // towards zero would give -11 and a negative letter.
  EXPECT_EQ(StaffPositionToOctave(ClefBass, 0, 100), -12);
  // Semitones are counted up from A, so G lies 10 above it. Numbers past G give 0.
  EXPECT_EQ(LetterSemitones(6), 10);
  EXPECT_EQ(LetterSemitones(7), 0);
  EXPECT_EQ(AccidentalOffset(AccDoubleFlat), -2);
  EXPECT_EQ(AccidentalOffset(AccNone), 0);
}

// Items built for the tests of the functions that take items.
std::unique_ptr<TMusicNote> Note(int position, uint16_t attributes = 0, int accidental = AccNone,
                                 TStemSetting stem = StemAuto) {
  // The value is a fixed half, so a continuation that comes out as a quarter cannot have copied
  // its length.
  auto note = std::make_unique<TMusicNote>(position, DurHalf, attributes, accidental);
  note->SetStemSetting(stem);
  return note;
}

// Takes the notes over and marks them as members itself, so callers pass plain notes, lowest
// first.
std::unique_ptr<TChordData> Chord(std::vector<std::unique_ptr<TMusicNote>> notes, TStemSetting stem = StemAuto) {
  auto chord = std::make_unique<TChordData>();
  chord->SetStemSetting(stem); // the chord's own setting decides its members' stems
  for (auto& note : notes) {
    note->SetAttribute(AttrChordMember);
    chord->InsertMember(std::move(note));
  }
  chord->UpdateChord();
  return chord;
}

// The three members differ in position and accidental, which makes it possible to tell which of
// them were carried over.
std::unique_ptr<TChordData> Chord3(uint16_t bottom, uint16_t middle, uint16_t top) {
  std::vector<std::unique_ptr<TMusicNote>> notes;
  notes.push_back(Note(4, bottom, AccFlat, StemDown));
  notes.push_back(Note(2, middle, AccNone, StemDown));
  notes.push_back(Note(0, top, AccSharp, StemDown));
  return Chord(std::move(notes), StemDown);
}

constexpr uint16_t Tie = AttrMask(AttrTieOut);

// The beat code of a time signature is read as a duration code, so 3 stands for eighths of 96
// ticks and (2, 1) for two halves of 384.
TEST(StaffUtlItems, BeatTicksOfATimeSignature) {
  EXPECT_EQ(GetBeatTicks(TTimeSignatureData(6, 3), TMeter::Compound), 288);
  EXPECT_EQ(GetBeatTicks(TTimeSignatureData(6, 3), TMeter::Simple), 96);
  EXPECT_EQ(GetBeatTicks(TTimeSignatureData(3, 2), TMeter::Compound), 192);
  EXPECT_EQ(GetBeatTicks(TTimeSignatureData(2, 1), TMeter::Simple), 384);
}

// Only an outgoing tie counts, and one tied member is enough for a chord. A rest stays untied even
// with the attribute set, because the kind of item is looked at first. A null pointer gives false
// instead of failing.
TEST(StaffUtlItems, IsTied) {
  EXPECT_FALSE(IsTied(nullptr));
  EXPECT_TRUE(IsTied(Note(0, Tie).get()));
  EXPECT_FALSE(IsTied(Note(0, AttrMask(AttrTieIn)).get()));
  EXPECT_FALSE(IsTied(Chord3(0, 0, 0).get()));
  EXPECT_TRUE(IsTied(Chord3(0, Tie, 0).get()));
  TRestNote rest;
  rest.SetAttribute(AttrTieOut);
  EXPECT_FALSE(IsTied(&rest));
  TTimeSignatureData timeSig;
  EXPECT_FALSE(IsTied(&timeSig));
}

// Position, accidental and stem setting carry over. The length does not: the half is continued by
// a quarter, so the caller has to set the wanted duration on the result.
TEST(StaffUtlItems, ContinuationOfANote) {
  // Sets more than may be carried over: the dot, the staccato and the triplet state must all be
  // missing from the continuation.
  auto note = Note(-3, Tie | AttrMask(AttrDotted) | AttrMask(AttrStaccato), AccDoubleFlat, StemDown);
  note->SetTripletState(GroupFirst);
  for (bool tiedOnly : {false, true}) {
    std::unique_ptr<TNotatedItem> item =
        MakeTiedContinuation(note.get(), tiedOnly ? TContinuation::TiedOnly : TContinuation::EveryNote);
    ASSERT_TRUE(item);
    ASSERT_EQ(item->GetItemType(), ItemNote);
    auto& next = static_cast<TMusicNote&>(*item);
    EXPECT_EQ(next.GetPosition(), -3);
    EXPECT_EQ(next.GetAccidental(), AccDoubleFlat);
    EXPECT_EQ(next.GetStemSetting(), StemDown);
    EXPECT_EQ(next.GetDurationCode(), DurQuarter);
    EXPECT_EQ(next.GetAttributes(), Tie); // no dots, no marks, tied on
    EXPECT_EQ(next.GetTripletState(), GroupNone);
  }
  // An untied note continues only when asked for every item.
  auto untied = Note(2);
  EXPECT_TRUE(MakeTiedContinuation(untied.get(), TContinuation::EveryNote));
  // Nothing to continue is reported as a null pointer, which callers have to check before using
  // the result.
  EXPECT_FALSE(MakeTiedContinuation(untied.get(), TContinuation::TiedOnly));
  EXPECT_FALSE(MakeTiedContinuation(nullptr, TContinuation::EveryNote));
}

// Only the stem setting comes from the old rest. The new one is a whole rest although the old is a
// dotted eighth, so its length has to be set afterwards. Rests are never tied, so asking for tied
// items only gives nothing.
TEST(StaffUtlItems, ContinuationOfARest) {
  TRestNote rest(DurEighth, AttrMask(AttrDotted));
  rest.SetStemSetting(StemUp);
  std::unique_ptr<TNotatedItem> item = MakeTiedContinuation(&rest, TContinuation::EveryNote);
  ASSERT_TRUE(item);
  ASSERT_EQ(item->GetItemType(), ItemRest);
  auto& next = static_cast<TRestNote&>(*item);
  EXPECT_EQ(next.GetDurationCode(), DurWhole);
  EXPECT_EQ(next.GetStemSetting(), StemUp);
  EXPECT_EQ(next.GetAttributes(), 0);
  EXPECT_FALSE(MakeTiedContinuation(&rest, TContinuation::TiedOnly));
}

// With tied notes only, members without a tie drop out: ties on the bottom and top leave positions
// 4 and 0. When every note is asked for, untied members continue too and come out tied.
TEST(StaffUtlItems, ContinuationOfAChord) {
  struct TCase {
    uint16_t bottom, middle, top;
    bool tiedOnly;
    std::vector<int> positions; // of the continued notes, bottom first; empty: nothing
  };
  const TCase cases[] = {
      {0, 0, 0, false, {4, 2, 0}}, {Tie, Tie, Tie, true, {4, 2, 0}},
      {Tie, 0, Tie, true, {4, 0}}, {0, Tie, 0, true, {2}},
      {0, 0, 0, true, {}},
  };
  for (const TCase& c : cases) {
    auto chord = Chord3(c.bottom, c.middle, c.top);
    std::unique_ptr<TNotatedItem> item =
        MakeTiedContinuation(chord.get(), c.tiedOnly ? TContinuation::TiedOnly : TContinuation::EveryNote);
    SCOPED_TRACE(testing::Message() << c.bottom << "/" << c.middle << "/" << c.top << (c.tiedOnly ? " tied" : ""));
    if (c.positions.empty()) {
      EXPECT_FALSE(item);
      continue;
    }
    ASSERT_TRUE(item);
    // A single remaining member is returned as a plain note without the member mark, so callers
    // cannot count on getting a chord back for a chord.
    if (c.positions.size() == 1) {
      ASSERT_EQ(item->GetItemType(), ItemNote);
      EXPECT_EQ(item->GetPosition(), c.positions[0]);
      EXPECT_FALSE(static_cast<TMusicNote&>(*item).HasAttribute(AttrChordMember));
      continue;
    }
    ASSERT_EQ(item->GetItemType(), ItemChord);
    ASSERT_EQ(item->GetNoteCount(), static_cast<int>(c.positions.size()));
    for (int i = 0; i < item->GetNoteCount(); ++i) {
      TMusicNote* member = item->GetNote(i);
      ASSERT_TRUE(member);
      EXPECT_EQ(member->GetPosition(), c.positions[i]);
      EXPECT_EQ(member->GetDurationCode(), DurQuarter);
      // The tie is set on each new member, also in the first case, where no source note had one.
      EXPECT_TRUE(member->HasAttribute(AttrTieOut));
      EXPECT_TRUE(member->HasAttribute(AttrChordMember));
      EXPECT_EQ(member->GetStemSetting(), StemDown);
    }
    // The accidentals go with their notes.
    EXPECT_EQ(item->FindNoteAt(4) ? item->FindNoteAt(4)->GetAccidental() : -1, c.positions.front() == 4 ? AccFlat : -1);
    EXPECT_TRUE(IsTied(item.get()));
  }
}

// The death is expected only in debug builds; with NDEBUG defined googletest merely runs the
// statement. The DeathTest ending of the suite name makes googletest run it ahead of the other
// suites.
TEST(StaffUtlItemsDeathTest, OtherKindsAreABadNotation) {
  TTimeSignatureData timeSig;
  EXPECT_DEBUG_DEATH(MakeTiedContinuation(&timeSig, TContinuation::EveryNote), "Bad Notation");
}

} // namespace
