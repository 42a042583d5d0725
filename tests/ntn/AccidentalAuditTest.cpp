// The accidental audits and transposition keep every sounding pitch: a chord that writes one letter with
// two accidentals, the notes after it, and random staves compiled before and after each audit.
#include "ntn/BarLineData.h"
#include "ntn/ChordData.h"
#include "ntn/KeyData.h"
#include "ntn/MidiFileBuf.h"
#include "ntn/MidiMessage.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/RestNote.h"

#include "RandomStaff.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Treble clef positions of the C's and F's, and of a D.
constexpr int kC4 = 6, kC5 = -1, kC6 = -8, kD3 = 12, kF4 = 3, kF5 = -4;

std::unique_ptr<TMusicNote> Plain(int position, int accidental = AccNone, uint16_t attributes = 0) {
  return std::make_unique<TMusicNote>(position, DurQuarter, attributes, accidental);
}

std::unique_ptr<TChordData> Chord(std::initializer_list<std::pair<int, int>> members) {
  auto chord = std::make_unique<TChordData>();
  for (const auto& [position, accidental] : members)
    chord->InsertMember(Plain(position, accidental, AttrMask(AttrChordMember)));
  chord->UpdateChord();
  return chord;
}

// "tick:pitch" of every note start the staff sounds when it is compiled.
std::vector<std::string> Sounded(TMusicStaff& staff) {
  TMidiFileBuf buffer;
  buffer.Allocate(4);
  TMusicRunningData running;
  staff.ResetRunningData(running);
  staff.EmitMidiFiltered(buffer, running, -1, {});
  std::vector<std::string> starts;
  for (int b = 0; b <= buffer.GetLastUsed(); ++b)
    if (const TSingleMidiBuf* block = buffer.GetBlock(b))
      for (int i = 0; i < block->ValidCount(); ++i)
        if (const TMidiMessage& event = block->records[i]; event.message.IsNoteOn() && event.message.GetData2() > 0)
          starts.push_back(std::to_string(event.tick) + ":" + std::to_string(event.message.GetData1()));
  return starts;
}

// C#4 and C6 in one chord, then C#5: 61 and 84, then 73.
std::unique_ptr<TMusicStaff> TwoAccidentalsOnOneLetter() {
  auto staff = std::make_unique<TMusicStaff>();
  staff->PutItem(Chord({{kC4, AccSharp}, {kC6, AccNatural}}), staff->GetLastIndex());
  staff->PutItem(Plain(kC5, AccSharp), staff->GetLastIndex());
  staff->Audit();
  return staff;
}

const std::vector<std::string> kTwoAccidentalsSound = {"0:61", "0:84", "192:73"};

TEST(AccidentalAudit, AChordWritingOneLetterTwiceKeepsItsPitchesAndThoseAfterIt) {
  auto staff = TwoAccidentalsOnOneLetter();
  ASSERT_EQ(Sounded(*staff), kTwoAccidentalsSound);
  // Every order of the two audits, as the bar line audit, the import and transposition run them.
  constexpr TAccidentalAudit force = TAccidentalAudit::WriteInForce;
  constexpr TAccidentalAudit plain = TAccidentalAudit::DropRedundant;
  const std::vector<TAccidentalAudit> orders[] = {
      {plain, force}, {force, plain}, {plain, force, plain}, {force, force, plain}};
  for (const auto& order : orders) {
    auto copy = TwoAccidentalsOnOneLetter();
    std::string trace;
    for (TAccidentalAudit audit : order) {
      trace += audit == force ? " forced" : " plain";
      copy->AuditAccidentals(audit);
      EXPECT_EQ(Sounded(*copy), kTwoAccidentalsSound) << trace;
    }
  }
}

TEST(AccidentalAudit, TheNaturalAboveTheSharpStaysWrittenAndTheLaterSharpToo) {
  auto staff = TwoAccidentalsOnOneLetter();
  staff->AuditAccidentals(TAccidentalAudit::DropRedundant);
  staff->AuditAccidentals(TAccidentalAudit::WriteInForce);
  TNotatedItem* chord = staff->GetItem(1);
  EXPECT_EQ(chord->GetNote(0)->GetAccidental(), AccSharp);
  EXPECT_EQ(chord->GetNote(1)->GetAccidental(), AccNatural);
  EXPECT_EQ(static_cast<TMusicNote*>(staff->GetItem(2))->GetAccidental(), AccSharp);
}

TEST(AccidentalAudit, TransposingUpAndBackKeepsTheChordAndTheNoteAfterIt) {
  auto staff = TwoAccidentalsOnOneLetter();
  staff->Transpose(2);
  EXPECT_EQ(Sounded(*staff), (std::vector<std::string>{"0:63", "0:86", "192:75"}));
  staff->Transpose(-2);
  EXPECT_EQ(Sounded(*staff), kTwoAccidentalsSound);
}

// A member left without its accidental by the forced audit reads the one in force, which a note moved
// before it changes: D#3 down two is C#3, and the chord's C6 must still move from 84, not 85.
TEST(AccidentalAudit, TransposingTakesEachPitchFromBeforeTheNotesMoved) {
  auto staff = std::make_unique<TMusicStaff>();
  staff->PutItem(Plain(kD3, AccSharp), staff->GetLastIndex());
  staff->PutItem(Chord({{kC4, AccSharp}, {kC6, AccNone}}), staff->GetLastIndex());
  staff->PutItem(Plain(kC5), staff->GetLastIndex());
  staff->Audit();
  ASSERT_EQ(Sounded(*staff), (std::vector<std::string>{"0:51", "192:61", "192:84", "384:73"}));
  staff->Transpose(-2);
  EXPECT_EQ(Sounded(*staff), (std::vector<std::string>{"0:49", "192:59", "192:82", "384:71"}));
  staff->Transpose(2);
  EXPECT_EQ(Sounded(*staff), (std::vector<std::string>{"0:51", "192:61", "192:84", "384:73"}));
}

// Random staves of notes and chords on few letters, with every accidental, bar lines, key signatures
// and ties.
class TRandomAccidentals : public TRandomStaffMaker {
public:
  using TRandomStaffMaker::TRandomStaffMaker;

  std::unique_ptr<TMusicStaff> Make() { return MakeStaff(4, 40); }

private:
  std::unique_ptr<TMusicNote> MakeNote(bool member) {
    static constexpr int kPositions[] = {kC4, kC5, kC6, kF4, kF5, 0, 7};
    const int position = kPositions[Pick(0, static_cast<int>(std::size(kPositions)) - 1)];
    const int accidental = Chance(40) ? AccNone : Pick(AccSharp, AccDoubleFlat);
    uint16_t attributes = Chance(15) ? AttrMask(AttrTieOut) : 0;
    if (member)
      attributes |= AttrMask(AttrChordMember);
    return Plain(position, accidental, attributes);
  }

  std::unique_ptr<TNotatedItem> MakeItem() override {
    switch (Pick(0, 9)) {
    case 0:
      return std::make_unique<TBarLineData>(BarSingle);
    case 1:
      return Chance(50) ? std::unique_ptr<TNotatedItem>(std::make_unique<TRestNote>(DurQuarter))
                        : std::make_unique<TKeyData>(static_cast<uint16_t>(Pick(0, 1) << 2),
                                                     static_cast<uint16_t>(Pick(0, 1) << 5));
    case 2:
    case 3:
    case 4: {
      auto chord = std::make_unique<TChordData>();
      const int members = Pick(2, 4);
      for (int m = 0; m < members; ++m)
        if (auto member = MakeNote(true); !chord->FindNoteAt(member->GetPosition()))
          chord->InsertMember(std::move(member));
      chord->UpdateChord();
      return chord;
    }
    default:
      return MakeNote(false);
    }
  }
};

TEST(AccidentalAudit, RandomStavesSoundTheSameAfterEveryAudit) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto staff = TRandomAccidentals(seed).Make();
    staff->Audit();
    const std::vector<std::string> sound = Sounded(*staff);
    staff->AuditAccidentals(TAccidentalAudit::DropRedundant);
    ASSERT_EQ(Sounded(*staff), sound) << "after the accidental audit";
    staff->AuditAccidentals(TAccidentalAudit::WriteInForce);
    ASSERT_EQ(Sounded(*staff), sound) << "after the forced accidentals";
    staff->AuditAccidentals(TAccidentalAudit::DropRedundant);
    ASSERT_EQ(Sounded(*staff), sound) << "after the accidental audit again";
  }
}

} // namespace
