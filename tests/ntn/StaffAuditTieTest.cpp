// Notes tied over a bar line: after the audit the tied note holds the pitch it is tied from, in playback,
// for the accidentals in force after it, in the accidental audits and in transposition.
#include "ntn/BarLineData.h"
#include "ntn/ChordData.h"
#include "ntn/MidiFileBuf.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/StaffWalk.h"

#include "StaffAuditSnapshot.h"
#include "StaffFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

namespace {

// Treble clef: F4 at position 3, A4 at 1, B4 at 0.
constexpr int kF4 = 3, kA4 = 1, kB4 = 0;
constexpr uint16_t kTieOut = AttrMask(AttrTieOut);

std::unique_ptr<TMusicNote> N(int position, int accidental = AccNone, uint16_t attributes = 0) {
  return std::make_unique<TMusicNote>(position, DurQuarter, attributes, accidental);
}

// A chord of quarter notes, each member with its accidental and marks.
std::unique_ptr<TChordData> C(std::vector<std::unique_ptr<TMusicNote>> members) {
  auto chord = std::make_unique<TChordData>();
  for (auto& member : members)
    EXPECT_TRUE(chord->AddNote(member));
  return chord;
}

std::vector<std::unique_ptr<TMusicNote>> Members(std::unique_ptr<TMusicNote> a, std::unique_ptr<TMusicNote> b) {
  std::vector<std::unique_ptr<TMusicNote>> members;
  members.push_back(std::move(a));
  members.push_back(std::move(b));
  return members;
}

// One MIDI event: the key and whether it starts (velocity above 0) or ends a note.
struct TSound {
  int tick;
  int key;
  bool on;
  bool operator==(const TSound& other) const {
    return std::tie(tick, key, on) == std::tie(other.tick, other.key, other.on);
  }
};

std::ostream& operator<<(std::ostream& out, const TSound& s) {
  return out << "{" << s.tick << ", " << s.key << (s.on ? ", on}" : ", off}");
}

// The events of the staff's playback walk, in order.
std::vector<TSound> Sounds(TMusicStaff& staff) {
  TMidiFileBuf buffer;
  EXPECT_EQ(buffer.Allocate(1), 1);
  TMusicRunningData running;
  TStaffWalk walk(staff, running);
  walk.Run([&](TNotatedItem& item, int) { item.EmitMidi(running, buffer); });
  std::vector<TSound> sounds;
  for (int i = 0; i <= buffer.GetLastUsed(); ++i)
    for (int j = 0; j < buffer.GetBlock(i)->ValidCount(); ++j) {
      const TMidiMessage& record = buffer.GetBlock(i)->records[j];
      sounds.push_back({static_cast<int>(record.tick), record.message.GetData1(), record.message.GetData2() > 0});
    }
  return sounds;
}

int AccidentalAt(TMusicStaff& staff, int index) {
  return static_cast<TMusicNote*>(staff.GetItem(index))->GetAccidental();
}

} // namespace

// A quarter tied over the bar line into a quarter with no written accidental, then one more quarter in the
// new bar at the same position.
TEST(StaffAuditTie, ATiedNoteHoldsThePitchItIsTiedFrom) {
  struct TCase {
    const char* what;
    std::unique_ptr<TNotatedItem> first, second, third;
    std::vector<TSound> sounds;
  };
  TCase cases[] = {
      // The sharp sounds on through the tied note and stays in force for the rest of its bar.
      {"a sharp held over the bar line",
       N(kF4, AccSharp, kTieOut),
       N(kF4),
       N(kF4),
       {{0, 66, true}, {352, 66, false}, {384, 66, true}, {544, 66, false}}},
      {"a flat held over the bar line",
       N(kB4, AccFlat, kTieOut),
       N(kB4),
       N(kB4),
       {{0, 70, true}, {352, 70, false}, {384, 70, true}, {544, 70, false}}},
      // Untied, the bar line ends the sharp.
      {"no tie",
       N(kF4, AccSharp),
       N(kF4),
       N(kF4),
       {{0, 66, true}, {160, 66, false}, {192, 65, true}, {352, 65, false}, {384, 65, true}, {544, 65, false}}},
      // A tied note that writes another accidental sounds that one: the tie ends and the new pitch strikes.
      {"the tied note writes a natural",
       N(kF4, AccSharp, kTieOut),
       N(kF4, AccNatural),
       N(kF4),
       {{0, 66, true}, {160, 66, false}, {192, 65, true}, {352, 65, false}, {384, 65, true}, {544, 65, false}}},
      // A chord member holds its pitch while the other member sounds again.
      {"a chord member held over the bar line",
       C(Members(N(kF4, AccSharp, kTieOut), N(kA4))),
       C(Members(N(kF4), N(kA4))),
       N(kF4),
       {{0, 66, true},
        {0, 69, true},
        {160, 69, false},
        {192, 69, true},
        {352, 66, false},
        {352, 69, false},
        {384, 66, true},
        {544, 66, false}}},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto staff = MakeStaff(std::move(c.first), Bar(), std::move(c.second), std::move(c.third));
    staff->Audit();
    EXPECT_EQ(Sounds(*staff), c.sounds);
  }
}

// The accidental audits take the held accidental as the one in force on the tied note and after it, and a
// transposition moves the held pitch with its tie.
TEST(StaffAuditTie, TheAccidentalAuditsAndTranspositionKeepTheHeldPitch) {
  auto staff = MakeStaff(N(kF4, AccSharp, kTieOut), Bar(), N(kF4), N(kF4));
  staff->Audit();
  const std::string audited = Snapshot(*staff);

  staff->AuditAccidentals(true);
  EXPECT_EQ(AccidentalAt(*staff, 3), AccSharp);
  EXPECT_EQ(AccidentalAt(*staff, 4), AccSharp);
  staff->AuditAccidentals(false);
  EXPECT_EQ(Snapshot(*staff), audited);

  staff->Transpose(2); // F sharp to G sharp
  staff->Audit();
  EXPECT_TRUE(static_cast<TMusicNote*>(staff->GetItem(3))->HasAttribute(AttrTieIn));
  EXPECT_EQ(Sounds(*staff), (std::vector<TSound>{{0, 68, true}, {352, 68, false}, {384, 68, true}, {544, 68, false}}));
  staff->Transpose(-2);
  staff->Audit();
  EXPECT_EQ(Snapshot(*staff), audited);
}
