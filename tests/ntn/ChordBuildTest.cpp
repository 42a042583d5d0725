// Chords and rest chords: building with AddNote in its four cases, refusals that leave everything as it
// was, the chord update with its head and accidental columns, transposition with respelling, and taking
// notes out again.
#include "ntn/ChordData.h"
#include "ntn/ItemFactory.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicRunningData.h"
#include "ntn/QMXStream.h"
#include "ntn/RestChord.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr uint16_t Staccato = AttrMask(AttrStaccato);
constexpr uint16_t Accent = AttrMask(AttrAccent);
constexpr uint16_t SlurOut = AttrMask(AttrSlurOut);
constexpr uint16_t TieOut = AttrMask(AttrTieOut);

std::unique_ptr<TMusicNote> MakeNote(int position, int code = DurQuarter, TStemSetting stem = StemAuto,
                                     int accidental = AccNone, uint16_t attributes = 0) {
  auto note = std::make_unique<TMusicNote>(position, code, attributes, accidental);
  note->SetStemSetting(stem);
  return note;
}

// A chord built from notes the way the editor builds one.
std::unique_ptr<TChordData> ChordOf(std::vector<std::unique_ptr<TMusicNote>> notes) {
  auto chord = std::make_unique<TChordData>();
  for (auto& note : notes)
    EXPECT_TRUE(chord->AddNote(note));
  return chord;
}

template <class... Notes> std::unique_ptr<TChordData> Chord(Notes... notes) {
  std::vector<std::unique_ptr<TMusicNote>> list;
  (list.push_back(std::move(notes)), ...);
  return ChordOf(std::move(list));
}

// Everything an item holds: its record, the head offsets (which no record keeps) and the layout columns.
struct TFingerprint {
  std::vector<uint8_t> record;
  std::vector<bool> headOffsets;
  int headColumns = 0;
  int accidentalColumns = 0;
  bool operator==(const TFingerprint&) const = default;
};

TFingerprint Fingerprint(TNotatedItem& item) {
  TFingerprint f;
  TQMXFlatRamStream stream(64, 64);
  WriteNotatedItem(stream, item);
  f.record = stream.ReleaseBuffer();
  for (int i = 0; i < item.GetNoteCount(); ++i)
    f.headOffsets.push_back(item.GetNote(i)->IsHeadOffset());
  if (item.IsNoteLike()) {
    f.headColumns = static_cast<TSongNote&>(item).GetHeadColumns();
    f.accidentalColumns = static_cast<TSongNote&>(item).GetAccidentalColumns();
  }
  return f;
}

std::vector<int> Positions(TNotatedItem& item) {
  std::vector<int> positions;
  for (int i = 0; i < item.GetNoteCount(); ++i)
    positions.push_back(item.GetNote(i)->GetPosition());
  return positions;
}

} // namespace

TEST(ChordBuild, AnEmptyChordTakesTheShapeOfItsFirstNote) {
  auto note = MakeNote(-3, DurEighth, StemDown, AccNone, Staccato | SlurOut | AttrMask(AttrDotted));
  note->SetBeamState(GroupFirst);
  note->SetTripletState(GroupMiddle);
  note->SetSlurDirection(1);
  TMusicNote* raw = note.get();
  TChordData chord;
  ASSERT_TRUE(chord.AddNote(note));
  EXPECT_EQ(note, nullptr);
  EXPECT_EQ(chord.GetNote(0), raw);
  EXPECT_TRUE(raw->HasAttribute(AttrChordMember));
  EXPECT_FALSE(chord.HasAttribute(AttrChordMember));
  EXPECT_EQ(chord.GetDurationCode(), DurEighth);
  EXPECT_EQ(chord.GetDuration(), 96); // dotted eighth as a triplet member
  EXPECT_TRUE(chord.HasAttribute(AttrStaccato) && chord.HasAttribute(AttrSlurOut));
  EXPECT_EQ(chord.GetStemSetting(), StemDown);
  EXPECT_EQ(chord.GetBeamState(), GroupFirst);
  EXPECT_EQ(chord.GetTripletState(), GroupMiddle);
  EXPECT_EQ(chord.GetSlurDirection(), 1);
  // The member keeps the chord's marks and groups, since its stem follows the chord's.
  EXPECT_TRUE(raw->HasAttribute(AttrStaccato));
  EXPECT_EQ(raw->GetBeamState(), GroupFirst);
}

TEST(ChordBuild, ASecondDurationMakesASecondVoice) {
  auto chord = Chord(MakeNote(0), MakeNote(-2));
  auto half = MakeNote(4, DurHalf);
  TMusicNote* raw = half.get();
  ASSERT_TRUE(chord->AddNote(half));
  EXPECT_TRUE(chord->HasSplitStems());
  EXPECT_TRUE(chord->HasMixedDurations());
  EXPECT_EQ(chord->GetBottomNote(), raw);
  EXPECT_EQ(raw->GetStemSetting(), StemDown);
  EXPECT_EQ(chord->GetNote(1)->GetStemSetting(), StemUp);
  EXPECT_EQ(chord->GetTopNote()->GetStemSetting(), StemUp);
  EXPECT_EQ(chord->GetDuration(), 192); // the chord keeps the quarters' value
  EXPECT_EQ(chord->GetUpperVoiceStart(), 1);
  // The stem audit's note of the other voice: the bottom here, as the top follows the chord.
  EXPECT_EQ(chord->GetOtherVoiceEnd(), raw);

  // Into a voice by duration: a quarter goes up with the quarters, a half down with the half.
  auto quarter = MakeNote(-4);
  EXPECT_TRUE(chord->AddNote(quarter));
  EXPECT_EQ(chord->GetTopNote()->GetStemSetting(), StemUp);
  auto lowHalf = MakeNote(6, DurHalf);
  EXPECT_TRUE(chord->AddNote(lowHalf));
  EXPECT_EQ(chord->GetBottomNote()->GetStemSetting(), StemDown);
  EXPECT_EQ(Positions(*chord), (std::vector<int>{6, 4, 0, -2, -4}));

  // A longer voice above: the chord's stem goes down and the top note is the other voice's end.
  auto above = Chord(MakeNote(4), MakeNote(2));
  auto longTop = MakeNote(-3, DurHalf);
  TMusicNote* top = longTop.get();
  ASSERT_TRUE(above->AddNote(longTop));
  EXPECT_EQ(above->GetStemSetting(), StemDown);
  EXPECT_EQ(top->GetStemSetting(), StemUp);
  EXPECT_EQ(above->GetOtherVoiceEnd(), top);
  // A single note is its own.
  TMusicNote single;
  EXPECT_EQ(single.GetOtherVoiceEnd(), &single);
}

TEST(ChordBuild, AShorterSecondVoiceGivesTheChordItsValue) {
  auto chord = Chord(MakeNote(2, DurHalf));
  auto eighth = MakeNote(0, DurEighth, StemAuto, AccNone, Accent);
  ASSERT_TRUE(chord->AddNote(eighth));
  // Two voices, and the chord takes the shorter one's value and marks.
  EXPECT_TRUE(chord->HasSplitStems());
  EXPECT_EQ(chord->GetTopNote()->GetStemSetting(), StemUp);
  EXPECT_EQ(chord->GetBottomNote()->GetStemSetting(), StemDown);
  EXPECT_EQ(chord->GetDurationCode(), DurEighth);
  EXPECT_TRUE(chord->HasAttribute(AttrAccent));
}

// Refused adds: the chord (every member included) and the note are exactly as before, and the caller
// still holds the note.
TEST(ChordBuild, ARefusedAddChangesNothing) {
  struct TCase {
    const char* name;
    std::function<std::unique_ptr<TChordData>()> chord;
    std::function<std::unique_ptr<TMusicNote>()> note;
  };
  auto split = [] {
    auto chord = Chord(MakeNote(0, DurQuarter, StemAuto, AccSharp, Staccato), MakeNote(-1));
    auto half = MakeNote(5, DurHalf, StemAuto, AccFlat);
    EXPECT_TRUE(chord->AddNote(half));
    return chord;
  };
  const TCase cases[] = {
      {"a third duration", split, [] { return MakeNote(-6, DurEighth); }},
      {"lower voice above the upper voice", split, [] { return MakeNote(-3, DurHalf, StemDown); }},
      {"upper voice below the lower voice", split, [] { return MakeNote(7, DurQuarter, StemUp); }},
      {"second voice on the chord's stem side",
       [] { return Chord(MakeNote(0, DurQuarter, StemUp), MakeNote(-1, DurQuarter, StemUp)); },
       [] { return MakeNote(3, DurHalf, StemUp); }},
      {"up stem below the top note",
       [] { return Chord(MakeNote(0, DurQuarter, StemDown, AccNone, TieOut), MakeNote(-1, DurQuarter, StemDown)); },
       [] { return MakeNote(2, DurHalf, StemUp, AccNone, Accent | SlurOut); }},
      {"down stem above the bottom note", [] { return Chord(MakeNote(0, DurQuarter, StemUp), MakeNote(-1)); },
       [] { return MakeNote(-4, DurHalf, StemDown); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TChordData> chord = c.chord();
    std::unique_ptr<TMusicNote> note = c.note();
    note->SetBeamState(GroupLast);
    const TFingerprint chordBefore = Fingerprint(*chord);
    const TFingerprint noteBefore = Fingerprint(*note);
    TMusicNote* raw = note.get();
    EXPECT_FALSE(chord->AddNote(note));
    ASSERT_EQ(note.get(), raw);
    EXPECT_EQ(Fingerprint(*chord), chordBefore);
    EXPECT_EQ(Fingerprint(*note), noteBefore);
  }
}

TEST(ChordBuild, MembersInsertBottomFirstAndEqualPositionsKeepTheirOrder) {
  TChordData chord;
  auto a = MakeNote(2);
  auto b = MakeNote(2);
  TMusicNote* first = a.get();
  chord.InsertMember(std::move(a));
  chord.InsertMember(MakeNote(5));
  chord.InsertMember(std::move(b));
  chord.InsertMember(MakeNote(-3));
  EXPECT_EQ(Positions(chord), (std::vector<int>{5, 2, 2, -3}));
  EXPECT_EQ(chord.GetNote(1), first);
  EXPECT_EQ(chord.FindNoteAt(2), first);
  EXPECT_EQ(chord.FindNoteAt(3), nullptr);
  EXPECT_EQ(chord.GetPosition(), 1); // (5 + -3) / 2
  EXPECT_EQ(chord.GetTopPosition(), -3);
  EXPECT_EQ(chord.GetBottomPosition(), 5);
}

TEST(ChordUpdate, TheMemberFarthestFromTheMiddleDecidesTheStems) {
  struct TCase {
    int bottom, top;
    TStemSetting setting;
    TStemSetting memberStem; // the setting every member gets
    int chordDirection;
  };
  const TCase cases[] = {
      {4, -4, StemAuto, StemDown, 1}, // equally far: the top decides, while the chord's middle is 0
      {6, -2, StemAuto, StemUp, 1},    {2, -7, StemAuto, StemDown, -1},
      {6, -2, StemDown, StemDown, -1}, {2, -7, StemUp, StemUp, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bottom << "/" << c.top << "/" << static_cast<int>(c.setting));
    auto chord = Chord(MakeNote(c.bottom), MakeNote(c.top));
    chord->SetStemSetting(c.setting);
    chord->UpdateChord();
    EXPECT_EQ(chord->GetBottomNote()->GetStemSetting(), c.memberStem);
    EXPECT_EQ(chord->GetTopNote()->GetStemSetting(), c.memberStem);
    EXPECT_EQ(chord->GetStemDirection(), c.chordDirection);
  }
}

TEST(ChordUpdate, SharedFieldsComeFromTheRepresentativeAndTiesFromTheMembers) {
  TChordData chord;
  chord.InsertMember(MakeNote(6, DurHalf, StemAuto, AccNone, AttrMask(AttrDotted) | TieOut | AttrMask(AttrTenuto)));
  chord.InsertMember(MakeNote(-1, DurQuarter, StemAuto, AccNone, TieOut));
  chord.SetAttribute(AttrStaccato);
  chord.SetBeamState(GroupMiddle);
  chord.UpdateChord();
  // Position 6 lies farther from the middle: the dotted half stands for the chord.
  EXPECT_EQ(chord.GetDuration(), 576);
  EXPECT_TRUE(chord.HasAttribute(AttrTieOut));
  EXPECT_FALSE(chord.HasAttribute(AttrTieIn));
  for (int i = 0; i < 2; ++i) {
    TMusicNote* member = chord.GetNote(i);
    EXPECT_TRUE(member->HasAttribute(AttrChordMember));
    EXPECT_TRUE(member->HasAttribute(AttrStaccato));
    EXPECT_FALSE(member->HasAttribute(AttrTenuto));
    EXPECT_EQ(member->GetBeamState(), GroupMiddle);
  }
  // Top above the middle, bottom below it: each tie goes to its own side.
  EXPECT_EQ(chord.GetNote(0)->GetTieDirection(), 1);
  EXPECT_EQ(chord.GetNote(1)->GetTieDirection(), 0);

  // Both notes above the middle: the bottom note's tie goes below; both below: the top note's above.
  auto high =
      Chord(MakeNote(0, DurQuarter, StemAuto, AccNone, TieOut), MakeNote(-3, DurQuarter, StemAuto, AccNone, TieOut));
  EXPECT_EQ(high->GetBottomNote()->GetTieDirection(), 1);
  EXPECT_EQ(high->GetTopNote()->GetTieDirection(), 0);
  auto low =
      Chord(MakeNote(5, DurQuarter, StemAuto, AccNone, TieOut), MakeNote(1, DurQuarter, StemAuto, AccNone, TieOut));
  EXPECT_EQ(low->GetBottomNote()->GetTieDirection(), 1);
  EXPECT_EQ(low->GetTopNote()->GetTieDirection(), 0);
}

TEST(ChordUpdate, SecondsPutHeadsOnBothSidesOfTheStem) {
  struct TCase {
    std::vector<int> positions;
    TStemSetting stem;
    int headColumns;
    std::vector<bool> offsets;
  };
  const TCase cases[] = {
      {{6, 5}, StemUp, 2, {false, true}},                    // C4 D4: D4 right of an up stem
      {{6, 5}, StemDown, 2, {false, true}},                  // and C4 left of a down stem
      {{6, 5, 4}, StemUp, 2, {false, true, false}},          // a cluster alternates
      {{6, 4, 2}, StemUp, 1, {false, false, false}},         // thirds need no second column
      {{6, 5, 2, 1}, StemUp, 2, {false, true, true, false}}, // a second run is laid out from the top down
      {{4, 4}, StemUp, 2, {false, true}},                    // a unison too
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "stem " << static_cast<int>(c.stem) << " members " << c.positions.size());
    TChordData chord;
    for (int position : c.positions)
      chord.InsertMember(MakeNote(position));
    chord.SetStemSetting(c.stem);
    chord.UpdateChord();
    EXPECT_EQ(chord.GetHeadColumns(), c.headColumns);
    EXPECT_EQ(chord.IsHeadOffset(), c.headColumns == 2);
    std::vector<bool> offsets;
    for (int i = 0; i < chord.GetNoteCount(); ++i)
      offsets.push_back(chord.GetNote(i)->IsHeadOffset());
    EXPECT_EQ(offsets, c.offsets);
  }
}

TEST(ChordUpdate, AccidentalsOfCloseMembersStandSideBySide) {
  struct TCase {
    std::vector<std::pair<int, int>> members; // position, accidental
    int columns;
  };
  const TCase cases[] = {
      {{{6, AccSharp}, {5, AccFlat}, {3, AccNatural}}, 3},
      {{{6, AccSharp}, {5, AccFlat}, {3, AccNatural}, {-2, AccSharp}}, 3}, // eight above: a new count
      {{{6, AccDoubleFlat}, {4, AccSharp}}, 3},                            // a double flat takes two
      {{{6, AccSharp}, {1, AccSharp}}, 1},                                 // five apart
      {{{6, AccNone}, {5, AccNone}}, 0},
  };
  for (const TCase& c : cases) {
    TChordData chord;
    for (auto [position, accidental] : c.members)
      chord.InsertMember(MakeNote(position, DurQuarter, StemAuto, accidental));
    chord.UpdateChord();
    EXPECT_EQ(chord.GetAccidentalColumns(), c.columns) << c.members.size();
  }
  // A tied continuation shows no accidental and takes no column.
  TChordData tied;
  tied.InsertMember(MakeNote(6, DurQuarter, StemAuto, AccSharp, AttrMask(AttrTieIn)));
  tied.UpdateChord();
  EXPECT_EQ(tied.GetAccidentalColumns(), 0);
}

TEST(ChordTranspose, CollidingMembersAreRespelledOrDropped) {
  TMusicRunningData running;
  running.SetTransposeMode();
  // E4 and F4 up a semitone: F and F sharp share a place, so F sharp becomes G flat.
  auto chord = Chord(MakeNote(4, DurQuarter, StemAuto, AccNatural), MakeNote(3, DurQuarter, StemAuto, AccNatural));
  chord->Transpose(running, 1);
  ASSERT_EQ(chord->GetNoteCount(), 2);
  EXPECT_EQ(Positions(*chord), (std::vector<int>{3, 2}));
  EXPECT_EQ(chord->GetNote(0)->GetAccidental(), AccNatural);
  EXPECT_EQ(chord->GetNote(1)->GetAccidental(), AccFlat);

  // In F major, B flat, B, C and D flat crowd onto three places: B becomes C flat, C becomes D double
  // flat, and D flat, with nothing left above a flat, is dropped.
  TMusicRunningData fMajor;
  fMajor.SetKey(1u << 1, 0);
  fMajor.SetTransposeMode();
  TChordData crowded;
  for (auto [position, accidental] : {std::pair{0, AccFlat}, {0, AccNatural}, {-1, AccNatural}, {-2, AccFlat}})
    crowded.InsertMember(MakeNote(position, DurQuarter, StemAuto, accidental));
  crowded.UpdateChord();
  crowded.Transpose(fMajor, 0);
  ASSERT_EQ(crowded.GetNoteCount(), 3);
  EXPECT_EQ(Positions(crowded), (std::vector<int>{0, -1, -2}));
  EXPECT_EQ(crowded.GetNote(0)->GetAccidental(), AccFlat);
  EXPECT_EQ(crowded.GetNote(1)->GetAccidental(), AccFlat);
  EXPECT_EQ(crowded.GetNote(2)->GetAccidental(), AccDoubleFlat);
}

TEST(ChordBuild, RemovingAMemberHandsItBack) {
  auto chord = Chord(MakeNote(4), MakeNote(2), MakeNote(0));
  TMusicNote* middle = chord->GetNote(1);
  TMusicNote stranger;
  EXPECT_EQ(chord->RemoveNote(&stranger), nullptr);
  std::unique_ptr<TMusicNote> removed = chord->RemoveNote(middle);
  ASSERT_EQ(removed.get(), middle);
  EXPECT_FALSE(removed->HasAttribute(AttrChordMember));
  EXPECT_EQ(Positions(*chord), (std::vector<int>{4, 0}));
}

// --- Rest chords

TEST(RestChordBuild, TheRestMustBeShorterAndTheStemsOpposite) {
  TRestChord rest(DurQuarter);
  auto quarter = MakeNote(-3);
  EXPECT_FALSE(rest.AddNote(quarter));
  ASSERT_NE(quarter, nullptr);
  EXPECT_FALSE(rest.IsSounding());

  auto half = MakeNote(-3, DurHalf, StemUp);
  TMusicNote* raw = half.get();
  ASSERT_TRUE(rest.AddNote(half));
  EXPECT_EQ(rest.GetChordPart(), raw);
  EXPECT_TRUE(raw->HasAttribute(AttrRestChordMember));
  EXPECT_EQ(rest.GetStemSetting(), StemDown);
  EXPECT_TRUE(rest.IsSounding());
  EXPECT_TRUE(rest.HasSplitStems());
  EXPECT_TRUE(rest.HasMixedDurations());

  // A second note makes the chord part a chord, which is itself a rest-chord member.
  auto second = MakeNote(-5, DurHalf);
  ASSERT_TRUE(rest.AddNote(second));
  ASSERT_EQ(rest.GetChordPart()->GetItemType(), ItemChord);
  EXPECT_TRUE(rest.GetChordPart()->HasAttribute(AttrRestChordMember));
  EXPECT_EQ(Positions(rest), (std::vector<int>{-3, -5}));
  EXPECT_EQ(rest.GetNote(0)->GetStemSetting(), StemUp);
  // A third joins the chord.
  auto third = MakeNote(-7, DurHalf);
  ASSERT_TRUE(rest.AddNote(third));
  EXPECT_EQ(rest.GetNoteCount(), 3);
}

TEST(RestChordBuild, ARefusedAddChangesNothing) {
  struct TCase {
    const char* name;
    TStemSetting restStem;
    std::vector<int> part; // positions of half notes already in the chord part
    int position, code;
    TStemSetting stem;
  };
  const TCase cases[] = {
      {"not shorter than the rest", StemAuto, {}, 0, DurQuarter, StemAuto},
      {"another duration than the chord part", StemAuto, {-4}, 0, DurWhole, StemAuto},
      {"the same stem side", StemUp, {}, 0, DurHalf, StemUp},
      {"a place the chord part holds", StemAuto, {-4}, -4, DurHalf, StemAuto},
      {"a place the chord holds", StemDown, {-4, -6}, -6, DurHalf, StemAuto},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRestChord rest(DurQuarter, Staccato);
    rest.SetStemSetting(c.restStem);
    for (int position : c.part) {
      auto note = MakeNote(position, DurHalf, StemAuto, AccSharp, Accent);
      ASSERT_TRUE(rest.AddNote(note));
    }
    auto note = MakeNote(c.position, c.code, c.stem, AccFlat, Staccato);
    const TFingerprint restBefore = Fingerprint(rest);
    const TFingerprint noteBefore = Fingerprint(*note);
    TMusicNote* raw = note.get();
    EXPECT_FALSE(rest.AddNote(note));
    ASSERT_EQ(note.get(), raw);
    EXPECT_EQ(Fingerprint(rest), restBefore);
    EXPECT_EQ(Fingerprint(*note), noteBefore);
  }
}

TEST(RestChordBuild, RemovingNotesUndoesTheChordPart) {
  TRestChord rest(DurEighth);
  auto a = MakeNote(-4, DurHalf);
  auto b = MakeNote(-6, DurHalf);
  TMusicNote* lower = a.get();
  TMusicNote* upper = b.get();
  ASSERT_TRUE(rest.AddNote(a));
  ASSERT_TRUE(rest.AddNote(b));

  TMusicNote stranger;
  EXPECT_EQ(rest.RemoveNote(&stranger), nullptr);
  // The last but one leaves the remaining note itself as the chord part.
  std::unique_ptr<TMusicNote> removed = rest.RemoveNote(upper);
  ASSERT_EQ(removed.get(), upper);
  EXPECT_FALSE(removed->HasAttribute(AttrChordMember) || removed->HasAttribute(AttrRestChordMember));
  ASSERT_EQ(rest.GetChordPart(), lower);
  EXPECT_FALSE(lower->HasAttribute(AttrChordMember));
  EXPECT_TRUE(lower->HasAttribute(AttrRestChordMember));
  // The last one leaves a rest chord that does not sound.
  removed = rest.RemoveNote(lower);
  ASSERT_EQ(removed.get(), lower);
  EXPECT_FALSE(rest.IsSounding());
  EXPECT_EQ(rest.RemoveNote(lower), nullptr);
}

TEST(ChordBuild, TheTwoNoteConstructorAddsBothOrLeavesTheRefusedOne) {
  std::unique_ptr<TMusicNote> a = MakeNote(4);
  std::unique_ptr<TMusicNote> b = MakeNote(2);
  TChordData both(a, b);
  EXPECT_EQ(Positions(both), (std::vector<int>{4, 2}));
  EXPECT_TRUE(!a && !b);

  std::unique_ptr<TMusicNote> up = MakeNote(0, DurQuarter, StemUp);
  std::unique_ptr<TMusicNote> sameSide = MakeNote(4, DurHalf, StemUp);
  TChordData one(up, sameSide);
  EXPECT_EQ(Positions(one), (std::vector<int>{0}));
  ASSERT_NE(sameSide, nullptr);
  EXPECT_FALSE(sameSide->HasAttribute(AttrChordMember));
}
