// Notes and rests: durations, rest places, stems and groups, whole-bar rests, and the pitch arithmetic of
// letters, octaves, accidentals in force, transposition and respelling.
#include "ntn/BarLineData.h"
#include "ntn/ChordData.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/RestChord.h"
#include "ntn/RestNote.h"
#include "ntn/TimeSignatureData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr uint16_t Dotted = AttrMask(AttrDotted);
constexpr uint16_t DoubleDotted = AttrMask(AttrDoubleDotted);

// Letters count from A = 0, and the same numbers serve as bit positions in the key masks, so a B
// flat key is 1u << LetterB = 2.
enum : int { LetterA, LetterB, LetterC, LetterD, LetterE, LetterF, LetterG };

// Running data with only the clef and its octave shift set; key, bar accidentals and transposition
// keep their defaults.
TMusicRunningData Running(int clef = ClefTreble, int shift = OctaveNone) {
  TMusicRunningData running;
  running.SetClef(clef, shift);
  return running;
}

} // namespace

// A quarter is 192 ticks and each code halves or doubles that. One dot adds a half, two dots add
// three quarters, and a triplet takes two thirds of the result: a double-dotted whole is 768 + 576
// = 1344, and in a triplet 896.
TEST(NoteValue, DurationsWithDotsAndTriplets) {
  struct TCase {
    int code;
    uint16_t attributes;
    bool triplet;
    int ticks;
  };
  const TCase cases[] = {
      {DurWhole, 0, false, 768},
      {DurHalf, 0, false, 384},
      {DurQuarter, 0, false, 192},
      {DurQuarter, Dotted, false, 288},
      {DurQuarter, DoubleDotted, false, 336},
      {DurQuarter, 0, true, 128},
      {DurEighth, Dotted, true, 96},
      {DurSixtyFourth, 0, false, 12},
      {DurSixtyFourth, Dotted, false, 18},
      {DurSixtyFourth, DoubleDotted, false, 21},
      {DurSixtyFourth, 0, true, 8},
      {DurWhole, DoubleDotted, true, 896},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " attributes " << c.attributes << " triplet " << c.triplet);
    TMusicNote note(0, c.code, c.attributes);
    TRestNote rest(c.code, c.attributes);
    TChordData chord;
    chord.SetDurationCode(c.code);
    // Notes, rests and chords must agree on the arithmetic, so all three are checked through their
    // common base.
    for (TSongNote* item :
         {static_cast<TSongNote*>(&note), static_cast<TSongNote*>(&rest), static_cast<TSongNote*>(&chord)}) {
      item->SetTripletState(c.triplet ? GroupMiddle : GroupNone);
      // The note and the rest got their dots as a mask in the constructor. The chord gets them
      // here, and SetAttribute takes the attribute itself, not its mask.
      if (item == &chord && c.attributes)
        item->SetAttribute(c.attributes == Dotted ? AttrDotted : AttrDoubleDotted);
      EXPECT_EQ(item->GetDuration(), c.ticks) << item->GetItemType();
    }
  }
}

TEST(NoteValue, RestsSitByTheirValue) {
  // Indexed by duration code, from whole to sixty-fourth. Positions grow downward from the middle
  // line at 0, so the top of a rest is its position minus 2.
  const int positions[] = {-2, 0, 0, -1, -1, 1, 3};
  for (int code = DurWhole; code <= DurSixtyFourth; ++code) {
    TRestNote rest(code);
    EXPECT_EQ(rest.GetPosition(), positions[code]) << code;
    EXPECT_EQ(rest.GetTopPosition(), positions[code] - 2) << code;
    EXPECT_EQ(rest.GetBottomPosition(), positions[code] + 2) << code;
  }
}

TEST(NoteValue, StemDirectionFollowsSettingOrPosition) {
  struct TCase {
    int position;
    TStemSetting setting;
    int direction;
  };
  // With the automatic setting the middle line and everything below it stem up, and position -1 is
  // the first to stem down. An explicit setting wins over the position, as at -6 and 6.
  const TCase cases[] = {{0, StemAuto, 1}, {5, StemAuto, 1}, {-1, StemAuto, -1}, {-6, StemUp, 1}, {6, StemDown, -1}};
  for (const TCase& c : cases) {
    TMusicNote note(c.position);
    note.SetStemSetting(c.setting);
    EXPECT_EQ(note.GetStemDirection(), c.direction) << c.position << "/" << static_cast<int>(c.setting);
    EXPECT_EQ(note.IsStemUp(), c.direction > 0);
  }
}

TEST(NoteValue, GroupMaskAndMarks) {
  TMusicNote note;
  // A note in no group still has bit 0 set, so its mask is never zero here. Once it ends a beam
  // and starts a triplet, the mask is 8 + 2 = 10 and bit 0 is gone.
  EXPECT_EQ(note.GetGroupMask(), 1u);
  EXPECT_FALSE(note.IsInGroup(GroupBeam));
  EXPECT_FALSE(note.HasGroupOrMarks());
  note.SetBeamState(GroupLast);
  note.SetTripletState(GroupFirst);
  EXPECT_EQ(note.GetGroupMask(), (1u << 3) | (1u << 1));
  EXPECT_TRUE(note.IsInGroup(GroupBeam));
  EXPECT_TRUE(note.IsInGroup(GroupTriplet));
  EXPECT_TRUE(note.HasGroupOrMarks());

  // Being the chord part of a rest chord counts as a mark by itself, without a beam or triplet.
  TMusicNote member;
  member.SetAttribute(AttrRestChordMember);
  EXPECT_TRUE(member.HasGroupOrMarks());

  // A chord of two voices keeps its stems against a range command.
  TChordData chord;
  // The two notes differ in duration, which is what splits the chord into two voices; with only
  // the first one in it there is nothing to split.
  auto up = std::make_unique<TMusicNote>(0, DurQuarter);
  auto down = std::make_unique<TMusicNote>(4, DurHalf);
  ASSERT_TRUE(chord.AddNote(up));
  EXPECT_FALSE(chord.HasGroupOrMarks());
  ASSERT_TRUE(chord.AddNote(down));
  EXPECT_TRUE(chord.HasSplitStems());
  EXPECT_TRUE(chord.HasGroupOrMarks());
}

TEST(NoteValue, GlyphsOfHeadsAndAccidentals) {
  EXPECT_EQ(TMusicNote(0, DurWhole).GetHeadGlyph(), GlyphWholeHead);
  EXPECT_EQ(TMusicNote(0, DurHalf).GetHeadGlyph(), GlyphHalfHead);
  EXPECT_EQ(TMusicNote(0, DurEighth).GetHeadGlyph(), GlyphFilledHead);
  // Indexed by accidental, so the order must follow the accidental values from AccSharp to
  // AccNone.
  const int glyphs[] = {GlyphSharp, GlyphFlat, GlyphNatural, GlyphDoubleSharp, GlyphDoubleFlat, GlyphNone};
  for (int accidental = AccSharp; accidental <= AccNone; ++accidental)
    EXPECT_EQ(TMusicNote(0, DurQuarter, 0, accidental).GetAccidentalGlyph(), glyphs[accidental]);
  // A tied continuation shows no accidental.
  EXPECT_EQ(TMusicNote(0, DurQuarter, AttrMask(AttrTieIn), AccSharp).GetAccidentalGlyph(), GlyphNone);
  // The staff lines lie at the even positions -4 to 4. Position 5 is the space just below them and
  // needs no ledger line, while -6 is the first ledger line above. A chord member answers false
  // even there.
  EXPECT_FALSE(TMusicNote(5).NeedsLedgerLines());
  EXPECT_TRUE(TMusicNote(-6).NeedsLedgerLines());
  EXPECT_FALSE(TMusicNote(-6, DurQuarter, AttrMask(AttrChordMember)).NeedsLedgerLines());
}

// --- Whole-bar rests

namespace {

// Bar line, [time signature], the items, bar line, closing bar line.
struct TBarFixture {
  TMusicStaff staff;
  explicit TBarFixture(std::unique_ptr<TTimeSignatureData> timeSig = nullptr) {
    if (timeSig)
      staff.PutItem(std::move(timeSig), staff.GetLastIndex());
  }
  // Puts the item before the closing bar line and returns where it landed. The index is read
  // first, because the insertion pushes the closing bar line, and with it the last index, one
  // further.
  int Add(std::unique_ptr<TNotatedItem> item) {
    const int index = staff.GetLastIndex();
    staff.PutItem(std::move(item), index);
    return index;
  }
};

} // namespace

// The audit gets no running data, so the bar length comes from the 3/4 signature on the staff: 3 *
// 192 = 576 ticks. The second rest shares its bar with a note and keeps the 768 of a whole.
TEST(NoteValue, AWholeRestAloneInItsBarLastsTheBar) {
  TBarFixture f(std::make_unique<TTimeSignatureData>(3, DurQuarter));
  const int rest = f.Add(std::make_unique<TRestNote>(DurWhole));
  f.Add(std::make_unique<TBarLineData>(BarSingle));
  const int crowded = f.Add(std::make_unique<TRestNote>(DurWhole));
  f.Add(std::make_unique<TMusicNote>(0));
  auto* alone = static_cast<TRestNote*>(f.staff.GetItem(rest));
  auto* notAlone = static_cast<TRestNote*>(f.staff.GetItem(crowded));

  EXPECT_TRUE(alone->IsAloneInBar(f.staff, rest));
  EXPECT_FALSE(notAlone->IsAloneInBar(f.staff, crowded));
  // IsAloneInBar only answers the question; the audit turns the answer into the state that
  // IsWholeBar and GetDuration report.
  alone->Audit(f.staff, rest);
  notAlone->Audit(f.staff, crowded);
  EXPECT_TRUE(alone->IsWholeBar());
  EXPECT_EQ(alone->GetDuration(), 576);
  EXPECT_FALSE(notAlone->IsWholeBar());
  EXPECT_EQ(notAlone->GetDuration(), 768);

  // The running walk decides with the running time signature.
  TMusicRunningData running;
  // Six eighths are 6 * 96 = 576 ticks, the same length as the bar of 3/4 on the staff.
  running.SetTimeSig(6, DurEighth);
  alone->UpdateRunningData(running, f.staff, rest);
  EXPECT_EQ(alone->GetDuration(), 576);
  // A note joining the bar takes the flag away again.
  f.staff.PutItem(std::make_unique<TMusicNote>(0), rest + 1);
  // The note went in behind the rest, so the rest's index still holds. The whole-bar state is
  // reconsidered by this audit.
  alone->Audit(f.staff, rest);
  EXPECT_FALSE(alone->IsWholeBar());
  EXPECT_EQ(alone->GetDuration(), 768);
}

TEST(NoteValue, OnlyAPlainSilentWholeRestFillsABar) {
  struct TCase {
    int code;
    uint16_t attributes;
    int triplet;
    bool chordPart;
    bool candidate;
  };
  // Just the first row qualifies. Each other row breaks a single condition: another value, one
  // dot, two dots, a triplet, or a chord part that sounds.
  const TCase cases[] = {{DurWhole, 0, GroupNone, false, true},       {DurHalf, 0, GroupNone, false, false},
                         {DurWhole, Dotted, GroupNone, false, false}, {DurWhole, DoubleDotted, GroupNone, false, false},
                         {DurWhole, 0, GroupFirst, false, false},     {DurWhole, 0, GroupNone, true, false}};
  for (const TCase& c : cases) {
    TBarFixture f;
    // A rest chord is used throughout because it can carry a chord part; without one it has to
    // behave as a plain rest.
    auto rest = std::make_unique<TRestChord>(c.code, c.attributes);
    rest->SetTripletState(c.triplet);
    if (c.chordPart)
      rest->SetChordPart(std::make_unique<TMusicNote>(-6, DurHalf, AttrMask(AttrRestChordMember)));
    EXPECT_EQ(rest->IsWholeBarCandidate(), c.candidate);
    // Taken before the staff becomes the owner, since rest is empty after the move.
    TRestNote* item = rest.get();
    const int index = f.Add(std::move(rest));
    // The rest is the only item in its bar in each case, so the outcome depends on
    // IsWholeBarCandidate alone.
    item->Audit(f.staff, index);
    EXPECT_EQ(item->IsWholeBar(), c.candidate);
  }
}

// --- Pitch

TEST(NotePitch, LettersOctavesAndPitchesUnderEachClef) {
  struct TCase {
    int clef, shift, position;
    int letter, pitch;
  };
  // One position is one letter, and an octave shift moves the pitch by 12, so treble position 0
  // goes from 71 to 83. The letter is worked out without the limit on the pitch: bass position 40
  // is five octaves and five letters below D, an F whose pitch would be 50 - 9 - 60 = -19 and is
  // held at 0.
  const TCase cases[] = {
      {ClefTreble, OctaveNone, 0, LetterB, 71},   {ClefTreble, OctaveNone, -1, LetterC, 72},
      {ClefTreble, OctaveNone, 6, LetterC, 60},   {ClefBass, OctaveNone, 0, LetterD, 50},
      {ClefBass, OctaveNone, -6, LetterC, 60},    {ClefAlto, OctaveNone, 0, LetterC, 60},
      {ClefTenor, OctaveNone, 0, LetterA, 57},    {ClefTenor, OctaveNone, -2, LetterC, 60},
      {ClefTreble, OctaveUp, 0, LetterB, 83},     {ClefTreble, OctaveDown, 6, LetterC, 48},
      {ClefBass, OctaveNone, 40, LetterF, 0},     // far below: a letter still, the pitch held at 0
      {ClefTreble, OctaveUp, -100, LetterD, 127}, // far above: held at 127
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "clef " << c.clef << " shift " << c.shift << " position " << c.position);
    const TMusicRunningData running = Running(c.clef, c.shift);
    TMusicNote note(c.position);
    EXPECT_EQ(note.GetLetter(running), c.letter);
    EXPECT_EQ(note.GetPitch(running), c.pitch);
  }
  // In the treble clef positions 8 up to 2 run from A to G and share octave 3, with middle C at 6.
  // Position 9 is the G below that A and so falls in octave 2.
  EXPECT_EQ(TMusicNote(6).GetOctave(Running()), 3);
  EXPECT_EQ(TMusicNote(9).GetOctave(Running()), 2); // the octave counts from A and rounds down
  EXPECT_EQ(TMusicNote(6).GetOctave(Running(ClefTreble, OctaveUp)), 4);
}

TEST(NotePitch, KeyAndBarAccidentalsApplyToEveryOctave) {
  TMusicRunningData running = Running();
  // An F sharp at the top line, then an F an octave lower with no accidental of its own.
  TMusicNote sharp(-4, DurQuarter, 0, AccSharp);
  // This note is never changed. Its pitch moves between 65 and 66 only through what the running
  // data holds for the letter F.
  TMusicNote plainF(3);
  EXPECT_EQ(plainF.GetPitch(running), 65);
  EXPECT_EQ(sharp.GetPitch(running), 78);
  // GetPitch leaves the running data as it is; it is AdvanceTime that records the written
  // accidental for later notes of the bar.
  sharp.AdvanceTime(running);
  EXPECT_EQ(plainF.GetPitch(running), 66);
  // A written natural wins over the bar's sharp, and the walk records it for the rest of the bar.
  TMusicNote natural(3, DurQuarter, 0, AccNatural);
  EXPECT_EQ(natural.GetPitch(running), 65);
  natural.AdvanceTime(running);
  EXPECT_EQ(plainF.GetPitch(running), 65);

  // B flat from the key; each written accidental by its offset; the staff's transposition on top.
  running.SetKey(1u << LetterB, 0);
  // The key's flat lowers B from 71 to 70, as the note has no accidental of its own.
  EXPECT_EQ(TMusicNote(0).GetPitch(running), 70);
  // In the order of the accidental values, AccNone left out. The offsets count from the plain B at
  // 71, so a written accidental replaces the key's flat and is not added to it: a flat gives 70,
  // not 69.
  const int offsets[] = {1, -1, 0, 2, -2};
  for (int accidental = AccSharp; accidental <= AccDoubleFlat; ++accidental)
    EXPECT_EQ(TMusicNote(0, DurQuarter, 0, accidental).GetPitch(running), 71 + offsets[accidental]);
  running.SetTransposition(-12);
  // The key's flat still counts under the transposition: 71 - 1 - 12 = 58.
  EXPECT_EQ(TMusicNote(0).GetPitch(running), 58);
}

TEST(NotePitch, NormalizingWritesOrDropsTheAccidentalInForce) {
  TMusicRunningData running = Running();
  // The first mask holds the flats and the second the sharps, so this is a key with F sharp.
  running.SetKey(0, 1u << LetterF);
  struct TCase {
    int position, accidental;
    bool force;
    int result;
  };
  // Position -4 is an F and -3 an E. With force, a note without an accidental gets the one in
  // force written out, and a written one stays. Without force, a written accidental that only
  // repeats the one in force is dropped, while the natural on F stays because it differs from the
  // key.
  const TCase cases[] = {
      {-4, AccNone, true, AccSharp},  {-3, AccNone, true, AccNatural},     {-4, AccFlat, true, AccFlat},
      {-4, AccSharp, false, AccNone}, {-4, AccNatural, false, AccNatural}, {-3, AccNatural, false, AccNone},
  };
  for (const TCase& c : cases) {
    TMusicNote note(c.position, DurQuarter, 0, c.accidental);
    note.NormalizeAccidental(running, c.force);
    EXPECT_EQ(note.GetAccidental(), c.result) << c.position << "/" << c.accidental << "/" << c.force;
  }
}

TEST(NotePitch, TranspositionSpellsForTheKeyAndStaysInRange) {
  struct TCase {
    int clef, shift;
    // Masks with one bit per letter, as SetKey takes them.
    unsigned flats, sharps;
    int position, accidental, semitones;
    int newPosition, newAccidental, newPitch;
  };
  // The upper limit traced: position -23 under the raised treble clef sounds 122, and five more
  // would be 127. It is held at 126, which is the F at -25, sounding 125, with a sharp.
  const TCase cases[] = {
      // C4 up a semitone: C sharp without a key, D flat in a flat key.
      {ClefTreble, OctaveNone, 0, 0, 6, AccNatural, 1, 6, AccSharp, 61},
      {ClefTreble, OctaveNone, 1u << LetterB, 0, 6, AccNatural, 1, 5, AccFlat, 61},
      // Held within 1..126.
      {ClefTreble, OctaveUp, 0, 0, -23, AccNatural, 5, -25, AccSharp, 126},
      {ClefBass, OctaveNone, 0, 0, 30, AccSharp, -5, 29, AccSharp, 1},
      // An octave-shifted clef keeps the written place an octave off the sounding one.
      {ClefTreble, OctaveUp, 0, 0, 0, AccNatural, 1, -1, AccNatural, 84},
      {ClefTreble, OctaveDown, 0, 0, 6, AccNatural, 2, 5, AccNatural, 50},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << " by " << c.semitones);
    TMusicRunningData running = Running(c.clef, c.shift);
    running.SetKey(c.flats, c.sharps);
    running.SetTransposeMode();
    TMusicNote note(c.position, DurQuarter, 0, c.accidental);
    note.Transpose(running, c.semitones);
    EXPECT_EQ(note.GetPosition(), c.newPosition);
    EXPECT_EQ(note.GetAccidental(), c.newAccidental);
    // Read back through the same clef and key, so the new position and accidental together must
    // yield the expected pitch.
    EXPECT_EQ(note.GetPitch(running), c.newPitch);
  }
}

// Direction 1 respells with the letter above, one position less, and -1 with the letter below. The
// accidental makes up the difference: C sharp is 61, and D at 62 needs a flat. A respelling that
// would need more than a double accidental fails, as from D double sharp at 64 down to C at 60.
TEST(NotePitch, RespellingKeepsThePitchOrFailsUntouched) {
  struct TCase {
    int position, accidental, direction;
    bool ok;
    int newPosition, newAccidental;
  };
  const TCase cases[] = {
      {6, AccSharp, 1, true, 5, AccFlat},                // C sharp -> D flat
      {0, AccNatural, 1, true, -1, AccFlat},             // B -> C flat
      {-3, AccSharp, 1, true, -4, AccNatural},           // E sharp -> F
      {5, AccDoubleSharp, -1, false, 5, AccDoubleSharp}, // D double sharp: nothing beyond
      {-1, AccNatural, -1, true, 0, AccSharp},           // C -> B sharp
      {5, AccFlat, -1, true, 6, AccSharp},               // D flat -> C sharp
      {2, AccNatural, -1, true, 3, AccDoubleSharp},      // G -> F double sharp
      {2, AccNone, 1, false, 2, AccNone},                // no written accidental
      {2, AccNatural, 0, false, 2, AccNatural},
  };
  const TMusicRunningData running = Running();
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << " accidental " << c.accidental);
    TMusicNote note(c.position, DurQuarter, 0, c.accidental);
    // Taken before the call, since Respell rewrites the note. The comparison at the end holds for
    // failed respellings too, where position and accidental must be as they were.
    const int pitch = note.GetPitch(running);
    EXPECT_EQ(note.Respell(running, c.direction), c.ok);
    EXPECT_EQ(note.GetPosition(), c.newPosition);
    EXPECT_EQ(note.GetAccidental(), c.newAccidental);
    EXPECT_EQ(note.GetPitch(running), pitch);
  }
}
