// Notes tied over a bar line: after the audit the tied note holds the pitch it is tied from, in playback,
// in the accidental audits and in transposition; the held accidental covers the tie chain only, so a later
// untied note of the letter in the new bar reads without it.
#include "ntn/BarLineData.h"
#include "ntn/ChordData.h"
#include "ntn/FlowDirection.h"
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
#include <string>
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

std::vector<TSound> Shifted(std::vector<TSound> sounds, int semitones) {
  for (TSound& s : sounds)
    s.key += semitones;
  return sounds;
}

// A quarter sounds 160 ticks of its 192 in the default style.
std::vector<TSound> Quarter(int tick, int key) { return {{tick, key, true}, {tick + 160, key, false}}; }

std::vector<TSound> Held(int tick, int quarters, int key) {
  return {{tick, key, true}, {tick + 192 * (quarters - 1) + 160, key, false}};
}

std::vector<TSound> Then(std::vector<TSound> a, const std::vector<TSound>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Staves whose first note is tied over one or more bar lines into notes with no written accidental, then
// followed in the last bar by an untied note of the same letter, with the events they play.
struct TTieCase {
  const char* what;
  std::unique_ptr<TMusicStaff> (*make)();
  std::vector<TSound> sounds;
  // Spelled as a transposition without a key spells (with sharps), so that one up and back restores it.
  bool sharps = true;
};

std::vector<TTieCase> TieCases() {
  std::vector<TTieCase> cases;
  // The sharp sounds on through the tied note; the later F, untied, is natural.
  cases.push_back({"a sharp held over the bar line",
                   [] { return MakeStaff(N(kF4, AccSharp, kTieOut), Bar(), N(kF4), N(kF4)); },
                   Then(Held(0, 2, 66), Quarter(384, 65))});
  cases.push_back({"a flat held over the bar line",
                   [] { return MakeStaff(N(kB4, AccFlat, kTieOut), Bar(), N(kB4), N(kB4)); },
                   Then(Held(0, 2, 70), Quarter(384, 71)), false});
  // One accidental holds through a chain of ties over two bar lines.
  cases.push_back(
      {"a sharp held over two bar lines",
       [] { return MakeStaff(N(kF4, AccSharp, kTieOut), Bar(), N(kF4, AccNone, kTieOut), Bar(), N(kF4), N(kF4)); },
       Then(Held(0, 3, 66), Quarter(576, 65))});
  // Untied, the bar line ends the sharp.
  cases.push_back({"no tie", [] { return MakeStaff(N(kF4, AccSharp), Bar(), N(kF4), N(kF4)); },
                   Then(Then(Quarter(0, 66), Quarter(192, 65)), Quarter(384, 65))});
  // A tied note that writes another accidental sounds that one: the tie ends and the new pitch strikes.
  cases.push_back({"the tied note writes a natural",
                   [] { return MakeStaff(N(kF4, AccSharp, kTieOut), Bar(), N(kF4, AccNatural), N(kF4)); },
                   Then(Then(Quarter(0, 66), Quarter(192, 65)), Quarter(384, 65))});
  // A tied note that writes a sharp over a natural strikes it, and the sharp holds for its bar; the note
  // tied on from it holds it too.
  cases.push_back({"a tied note writes a sharp over a natural",
                   [] { return MakeStaff(N(kF4, AccNone, kTieOut), Bar(), N(kF4, AccSharp, kTieOut), N(kF4), N(kF4)); },
                   Then(Then(Quarter(0, 65), Held(192, 2, 66)), Quarter(576, 66))});
  // A chord member holds its pitch while the other member sounds again.
  cases.push_back({"a chord member held over the bar line",
                   [] {
                     return MakeStaff(C(Members(N(kF4, AccSharp, kTieOut), N(kA4))), Bar(), C(Members(N(kF4), N(kA4))),
                                      N(kF4));
                   },
                   {{0, 66, true},
                    {0, 69, true},
                    {160, 69, false},
                    {192, 69, true},
                    {352, 66, false},
                    {352, 69, false},
                    {384, 65, true},
                    {544, 65, false}}});
  return cases;
}

} // namespace

TEST(StaffAuditTie, ATiedNoteHoldsThePitchItIsTiedFromAndNoFurther) {
  for (const TTieCase& c : TieCases()) {
    SCOPED_TRACE(c.what);
    auto staff = c.make();
    staff->Audit();
    EXPECT_EQ(Sounds(*staff), c.sounds);
    // Playback leaves the staff as the audit did: playing again gives the same events.
    EXPECT_EQ(Sounds(*staff), c.sounds);
  }
}

// Every accidental pass keeps what each note sounds: the tied notes the held accidental, the later note
// of the letter its own. Audit removes what force wrote, and a transposition up and back restores the staff.
TEST(StaffAuditTie, TheAccidentalPassesAndTranspositionKeepWhatEachNoteSounds) {
  struct TPass {
    const char* what;
    void (*run)(TMusicStaff&);
    int shift; // semitones the pass moves every note by
    // The staff comes back as the audit left it; after a transposition only when spelled with sharps.
    bool restores;
  };
  const TPass passes[] = {
      {"force", [](TMusicStaff& s) { s.AuditAccidentals(TAccidentalAudit::WriteInForce); }, 0, false},
      {"audit", [](TMusicStaff& s) { s.AuditAccidentals(TAccidentalAudit::DropRedundant); }, 0, true},
      {"force, then audit",
       [](TMusicStaff& s) {
         s.AuditAccidentals(TAccidentalAudit::WriteInForce), s.AuditAccidentals(TAccidentalAudit::DropRedundant);
       },
       0, true},
      {"force twice",
       [](TMusicStaff& s) {
         s.AuditAccidentals(TAccidentalAudit::WriteInForce), s.AuditAccidentals(TAccidentalAudit::WriteInForce);
       },
       0, false},
      {"transpose up", [](TMusicStaff& s) { s.Transpose(2), s.Audit(); }, 2, false},
      {"transpose down", [](TMusicStaff& s) { s.Transpose(-1), s.Audit(); }, -1, false},
      {"transpose up and back", [](TMusicStaff& s) { s.Transpose(2), s.Audit(), s.Transpose(-2), s.Audit(); }, 0, true},
  };
  for (const TTieCase& c : TieCases())
    for (const TPass& pass : passes) {
      SCOPED_TRACE(std::string(c.what) + ", " + pass.what);
      auto staff = c.make();
      staff->Audit();
      const std::string audited = Snapshot(*staff);
      pass.run(*staff);
      EXPECT_EQ(Sounds(*staff), Shifted(c.sounds, pass.shift));
      const bool transposes = std::string(pass.what).find("transpose") == 0;
      if (pass.restores && (c.sharps || !transposes)) {
        EXPECT_EQ(Snapshot(*staff), audited);
      }
    }
}

// Force writes the held sharp on the tied note, which keeps it out of the bar: the later F gets the natural
// in force, and the audit takes both out again.
TEST(StaffAuditTie, ForceWritesTheHeldAccidentalWithoutCarryingItOn) {
  auto staff = MakeStaff(N(kF4, AccSharp, kTieOut), Bar(), N(kF4), N(kF4));
  staff->Audit();
  staff->AuditAccidentals(TAccidentalAudit::WriteInForce);
  EXPECT_EQ(AccidentalAt(*staff, 3), AccSharp);
  EXPECT_EQ(AccidentalAt(*staff, 4), AccNatural);
  staff->AuditAccidentals(TAccidentalAudit::DropRedundant);
  EXPECT_EQ(AccidentalAt(*staff, 3), AccNone);
  EXPECT_EQ(AccidentalAt(*staff, 4), AccNone);
}

// A tied note that writes the held accidental itself, as a file may have it, is drawn without it and reads
// as the held note: the accidental covers the tie only. The audit takes the written one out.
TEST(StaffAuditTie, ATiedNoteWritingTheHeldAccidentalReadsAsTheHeldNote) {
  auto staff = MakeStaff(N(kF4, AccSharp, kTieOut), Bar(), N(kF4, AccSharp), N(kF4));
  staff->Audit();
  const std::vector<TSound> sounds = Then(Held(0, 2, 66), Quarter(384, 65));
  EXPECT_EQ(Sounds(*staff), sounds);
  staff->AuditAccidentals(TAccidentalAudit::DropRedundant);
  EXPECT_EQ(AccidentalAt(*staff, 3), AccNone);
  EXPECT_EQ(Sounds(*staff), sounds);
}

// A D.S. at the start jumps over two tied notes to the Segno, so the audit's walk never reaches them: the
// second keeps the tie in that insertion gave it, taken from its neighbour in staff order, with what
// follows from it (no new syllable, no accidental drawn).
TEST(StaffAuditTie, NotesTheWalkNeverReachesAreTiedInStaffOrder) {
  constexpr int kE5 = -3;
  for (bool chord : {false, true}) {
    SCOPED_TRACE(chord ? "chords" : "notes");
    auto staff = std::make_unique<TMusicStaff>();
    auto put = [&](std::unique_ptr<TNotatedItem> item) { staff->InsertItem(std::move(item), staff->GetLastIndex()); };
    auto make = [&](uint16_t attributes) -> std::unique_ptr<TNotatedItem> {
      if (!chord)
        return N(kE5, AccSharp, attributes);
      std::vector<std::unique_ptr<TMusicNote>> members;
      members.push_back(N(kB4));
      members.push_back(N(kE5, AccSharp, attributes));
      return C(std::move(members));
    };
    put(std::make_unique<TFlowDirection>(FlowDalSegno));
    put(make(kTieOut));
    put(make(0));
    put(std::make_unique<TFlowDirection>(FlowSegno));
    put(N(kB4));
    auto tiedIn = [&] { return staff->GetItem(3)->FindNoteAt(kE5); };
    ASSERT_TRUE(tiedIn()->HasAttribute(AttrTieIn)) << "paired on insertion";

    staff->Audit();
    EXPECT_TRUE(tiedIn()->HasAttribute(AttrTieIn));
    EXPECT_EQ(tiedIn()->GetTieDirection(), staff->GetItem(2)->FindNoteAt(kE5)->GetTieDirection());
    EXPECT_FALSE(static_cast<TSongNote*>(staff->GetItem(3))->StartsSyllable());
    EXPECT_EQ(tiedIn()->GetAccidentalColumns(), 0);
    // The notes the walk does reach still follow play order: the note after the Segno takes no tie.
    EXPECT_FALSE(staff->GetItem(5)->FindNoteAt(kB4)->HasAttribute(AttrTieIn));
    const std::string once = Snapshot(*staff);
    staff->Audit();
    EXPECT_EQ(Snapshot(*staff), once);
  }
}
