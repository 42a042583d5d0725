// The full audit and its loop guard, the stem and accidental audits, transposition and its conflict search.
#include "ntn/ClefData.h"
#include "ntn/DynamicLevelData.h"
#include "ntn/DynamicVariance.h"
#include "ntn/ItemFactory.h"
#include "ntn/KeyData.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/QMXStream.h"
#include "ntn/RestChord.h"
#include "ntn/StaffUtl.h"
#include "ntn/StaffWalk.h"
#include "ntn/TempoData.h"
#include "ntn/TempoVariance.h"
#include "ntn/TimeSignatureData.h"

#include "ScriptedHost.h"
#include "StaffAuditSnapshot.h"
#include "StaffFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// Treble clef positions: B4 on the middle line (0), E4 at 4, F4 at 3, C5 at -1, C4 at 6, D4 at 5.
constexpr int kE4 = 4, kF4 = 3, kG4 = 2, kC4 = 6, kD4 = 5, kB4 = 0;
constexpr uint16_t kLetterC = 1u << 2, kLetterF = 1u << 5;

std::unique_ptr<TMusicNote> Plain(int position, int code = DurQuarter, int accidental = AccNone,
                                  uint16_t attributes = 0) {
  return std::make_unique<TMusicNote>(position, code, attributes, accidental);
}

// A chord of notes at the positions (each with its accidental, none by default).
std::unique_ptr<TChordData> Chord(std::initializer_list<int> positions, std::initializer_list<int> accidentals = {},
                                  int code = DurQuarter) {
  auto chord = std::make_unique<TChordData>();
  chord->SetDurationCode(code);
  auto accidental = accidentals.begin();
  for (int position : positions) {
    const int written = accidental != accidentals.end() ? *accidental++ : AccNone;
    auto member = Plain(position, code, written, AttrMask(AttrChordMember));
    chord->InsertMember(std::move(member));
  }
  chord->UpdateChord();
  return chord;
}

TMusicNote* NoteOf(TMusicStaff& staff, int index) {
  TNotatedItem* item = staff.GetItem(index);
  return item && item->GetItemType() == ItemNote ? static_cast<TMusicNote*>(item) : nullptr;
}

// An item that sends the walk back to itself for ever, as a To Coda before its Coda would send it back,
// counting how often it was walked.
class TLoopBack : public TNotatedItem {
public:
  explicit TLoopBack(uint64_t* steps = nullptr) : m_steps(steps) {}
  TItemType GetItemType() const override { return ItemController; }
  int NextPlayIndex(TMusicRunningData&, TMusicStaff&, int index) override {
    if (m_steps)
      ++*m_steps;
    return index;
  }

private:
  uint64_t* m_steps;
};

} // namespace

// Notes with ties, slurs, beams, accidentals, rests and a chord, audited once and then again: the second
// audit finds nothing left to change.
TEST(StaffAudit, TwoAuditsInARowLeaveTheStaffOfOne) {
  auto staff =
      MakeStaff(Plain(kE4, DurQuarter, AccNone, AttrMask(AttrTieOut)), Plain(kE4),
                Plain(kF4, DurEighth, AccSharp, AttrMask(AttrSlurOut)), Plain(kF4, DurEighth, AccSharp),
                Grouped(GroupBeam, GroupFirst, kG4), Grouped(GroupBeam, GroupLast, -3), Bar(), Rest(DurWhole), Bar(),
                Chord({kC4, kE4, kG4}, {AccNone, AccFlat}), Rest(DurHalf), Plain(kB4, DurQuarter, AccNatural));
  staff->Audit();
  const std::string once = Snapshot(*staff);
  staff->Audit();
  EXPECT_EQ(Snapshot(*staff), once);

  // The audit did derive state: the tie and the slur reach their second notes.
  EXPECT_TRUE(NoteOf(*staff, 2)->HasAttribute(AttrTieIn));
  EXPECT_TRUE(NoteOf(*staff, 4)->HasAttribute(AttrSlurIn));
}

// Tie and slur ends are derived from the marks before them: a stale end on a note, as a file or an older
// slur code may leave one, changes nothing of what one audit gives.
TEST(StaffAudit, StaleTieAndSlurEndsDoNotChangeWhatTheAuditGives) {
  const uint16_t slurIn = AttrMask(AttrSlurIn), tieIn = AttrMask(AttrTieIn);
  const uint16_t slurOut = AttrMask(AttrSlurOut), tieOut = AttrMask(AttrTieOut);
  struct TCase {
    const char* what;
    uint16_t first, second; // marks of two notes at the same position
    uint16_t stale;         // a derived end set on the first note as well
    int staleDirection;     // the slur or tie direction the first note brings
  };
  const TCase cases[] = {
      {"slur in on the start of a slur", slurOut, 0, slurIn, 0},
      {"slur in on a note that starts no slur", 0, slurOut, slurIn, 0},
      {"tie in on the start of a tie", tieOut, 0, tieIn, 0},
      {"tie in on a chord member that starts a tie", tieOut, 0, tieIn, 0},
      {"tie in and slur in on a start of both", tieOut | slurOut, 0, tieIn | slurIn, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const bool chord = std::string(c.what).find("chord") != std::string::npos;
    auto make = [&](bool stale) {
      std::unique_ptr<TNotatedItem> first;
      auto note = Plain(kG4, DurQuarter, AccNone, static_cast<uint16_t>(c.first | (stale ? c.stale : 0)));
      // Only the directions the audit derives: those of a slur start and of a tie start.
      if (stale && (c.first & slurOut))
        note->SetSlurDirection(c.staleDirection);
      if (stale && (c.first & tieOut))
        note->SetTieDirection(c.staleDirection);
      if (chord) {
        auto made = Chord({kC4, kE4});
        made->InsertMember(std::move(note));
        first = std::move(made);
      } else {
        first = std::move(note);
      }
      return MakeStaff(std::move(first), Plain(kG4, DurQuarter, AccNone, c.second), Plain(kB4), Bar());
    };
    auto clean = make(false);
    auto stale = make(true);
    clean->Audit();
    stale->Audit();
    EXPECT_EQ(Snapshot(*stale), Snapshot(*clean));
  }
}

// The same with the signs that take state from their context: clefs, keys, meters, repeats, dynamics,
// tempo marks and their variances.
TEST(StaffAudit, TwoAuditsInARowLeaveSignsAsOneAuditDoes) {
  auto staff = MakeStaff(std::make_unique<TClefData>(ClefBass), std::make_unique<TKeyData>(0, 1u << 1),
                         std::make_unique<TTimeSignatureData>(3, 2), std::make_unique<TTempoData>(),
                         std::make_unique<TDynamicLevelData>(-8, DynP), std::make_unique<TDynamicVariance>(),
                         Plain(kE4), Plain(kF4, DurHalf), Bar(BarLocalRepeatOpen), std::make_unique<TTempoVariance>(),
                         Plain(kB4, DurHalf, AccNatural), Plain(kB4), Bar(BarLocalRepeatClose), Bar(),
                         std::make_unique<TDynamicLevelData>(-8, DynFF), std::make_unique<TKeyData>(1u << 5, 0),
                         std::make_unique<TRestNote>(DurWhole), Bar(), std::make_unique<TTempoData>(-11, 90),
                         Plain(kG4, DurHalf, AccNone, AttrMask(AttrTieOut)), Plain(kG4));
  staff->Audit();
  const std::string once = Snapshot(*staff);
  staff->Audit();
  EXPECT_EQ(Snapshot(*staff), once);
  EXPECT_TRUE(staff->GetItem(17)->GetRest()->IsWholeBar());
}

TEST(StaffAudit, AnEndingStaffAsksNothingAndShowsTheWaitCursor) {
  TScriptedHost host;
  auto staff = MakeStaff(Note(0), Note(1));
  EXPECT_TRUE(staff->Audit());
  EXPECT_TRUE(host.questions.empty());
  EXPECT_EQ(host.waitCount, 1);
  EXPECT_EQ(host.waitDepth, 0);
}

// The question comes once, as soon as the walk comes back to where it has been; Yes ends the walk there,
// No lets it run on to the walk driver's step limit without asking again.
TEST(StaffAudit, TheLoopQuestionComesOnceTheWalkLoops) {
  for (bool abort : {true, false}) {
    TScriptedHost host;
    host.Answer({abort});
    uint64_t loops = 0;
    auto staff = MakeStaff(std::make_unique<TLoopBack>(&loops));
    EXPECT_FALSE(staff->Audit()) << abort;
    if (abort) {
      EXPECT_LT(loops, 10u);
    } else {
      // Item 0 takes the first step; the loop takes every other one.
      EXPECT_EQ(loops, TStaffWalk::kDefaultStepLimit - 1);
    }
    ASSERT_EQ(host.questions.size(), 1u) << abort;
    EXPECT_EQ(host.questions[0].title, "Staff Audit");
    EXPECT_EQ(host.questions[0].text, "Possible infinite loop detected. Abort current task?");
    EXPECT_EQ(host.waitDepth, 0);
  }
}

// The other walks have no question: on a staff that loops they end quietly.
TEST(StaffAudit, OtherWalksOnALoopingStaffEndWithoutAsking) {
  TScriptedHost host;
  auto staff = MakeStaff(Note(kC4), std::make_unique<TLoopBack>());
  staff->AuditAccidentals(TAccidentalAudit::WriteInForce);
  EXPECT_TRUE(host.questions.empty());
}

TEST(StaffAudit, AccidentalAuditRemovesWhatTheBarAlreadySays) {
  auto staff = MakeStaff(Plain(kF4, DurQuarter, AccSharp), Plain(kF4, DurQuarter, AccSharp), Plain(kE4),
                         Plain(kF4, DurQuarter, AccNatural), Plain(kF4, DurQuarter, AccNatural));
  staff->AuditAccidentals(TAccidentalAudit::DropRedundant);
  EXPECT_EQ(NoteOf(*staff, 1)->GetAccidental(), AccSharp);
  EXPECT_EQ(NoteOf(*staff, 2)->GetAccidental(), AccNone);
  EXPECT_EQ(NoteOf(*staff, 3)->GetAccidental(), AccNone);
  EXPECT_EQ(NoteOf(*staff, 4)->GetAccidental(), AccNatural) << "cancels the sharp in force";
  EXPECT_EQ(NoteOf(*staff, 5)->GetAccidental(), AccNone);

  // Forced, every note carries the accidental in force again.
  staff->AuditAccidentals(TAccidentalAudit::WriteInForce);
  const int expected[] = {AccSharp, AccSharp, AccNatural, AccNatural, AccNatural};
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(NoteOf(*staff, i)->GetAccidental(), expected[i - 1]) << i;
}

TEST(StaffAudit, TransposingUpAndBackRestoresTheStaff) {
  auto staff = MakeStaff(Plain(kE4), Plain(kC4, DurHalf), Plain(kF4, DurEighth, AccSharp), Plain(kB4, DurEighth),
                         Chord({kC4, kE4, kG4}), Rest(DurQuarter));
  staff->Audit();
  const std::string before = Snapshot(*staff);

  staff->Transpose(2);
  // E4 becomes F sharp 4, written with its sharp; C4 becomes D4 with nothing written.
  EXPECT_EQ(NoteOf(*staff, 1)->GetPosition(), kF4);
  EXPECT_EQ(NoteOf(*staff, 1)->GetAccidental(), AccSharp);
  EXPECT_EQ(NoteOf(*staff, 2)->GetPosition(), kD4);
  EXPECT_EQ(NoteOf(*staff, 2)->GetAccidental(), AccNone);

  staff->Transpose(-2);
  EXPECT_EQ(Snapshot(*staff), before);
}

TEST(StaffAudit, TransposeConflictsAreCloseChordsThatMaySpellWrongly) {
  struct TCase {
    const char* name;
    std::unique_ptr<TChordData> chord;
    bool conflict;
  };
  std::vector<TCase> cases;
  cases.push_back({"C C# D", Chord({kC4, kC4, kD4}, {AccNone, AccSharp, AccNone}), true});
  cases.push_back({"C E G", Chord({kC4, kE4, kG4}), false});
  cases.push_back({"one minor second, untied", Chord({kE4, kF4}), false});
  auto tied = Chord({kE4, kF4});
  tied->GetTopNote()->SetAttribute(AttrTieOut);
  cases.push_back({"upper note of the pair tied", std::move(tied), true});
  auto lowerTied = Chord({kE4, kF4});
  lowerTied->GetBottomNote()->SetAttribute(AttrTieOut);
  cases.push_back({"only the lower note tied", std::move(lowerTied), false});
  for (TCase& c : cases) {
    auto staff = MakeStaff(Note(kC4), std::move(c.chord), Note(kC4));
    EXPECT_EQ(staff->FindTransposeConflict(0), c.conflict ? 2 : 0) << c.name;
  }
}

TEST(StaffAudit, TheConflictSearchGoesOnAfterTheGivenIndex) {
  auto staff = MakeStaff(Chord({kE4, kF4, kF4}, {AccNone, AccNatural, AccSharp}), Note(kC4),
                         Chord({kE4, kF4, kF4}, {AccNone, AccNatural, AccSharp}), Note(kC4));
  EXPECT_EQ(staff->FindTransposeConflict(0), 1);
  EXPECT_EQ(staff->FindTransposeConflict(1), 3);
  EXPECT_EQ(staff->FindTransposeConflict(3), 0);
}

// A rest chord's note sounds too: its chord part is searched like a chord.
TEST(StaffAudit, RestChordsAreSearchedThroughTheirChordPart) {
  auto restChord = std::make_unique<TRestChord>(DurQuarter);
  restChord->SetChordPart(Chord({kC4, kC4, kD4}, {AccNone, AccSharp, AccNone}));
  auto staff = MakeStaff(std::move(restChord));
  EXPECT_EQ(staff->FindTransposeConflict(0), 1);
}

TEST(StaffAudit, StemAuditGivesEveryGroupOneDirection) {
  // A beamed pair high on the staff and a single note low on it, all with stems set by hand the wrong way.
  auto staff = MakeStaff(Grouped(GroupBeam, GroupFirst, -6), Grouped(GroupBeam, GroupLast, -2), Note(kC4));
  NoteAt(*staff, 1)->SetStemSetting(StemUp);
  NoteAt(*staff, 2)->SetStemSetting(StemDown);
  NoteAt(*staff, 3)->SetStemSetting(StemDown);
  staff->AuditStems();
  EXPECT_EQ(NoteAt(*staff, 1)->GetStemSetting(), StemDown);
  EXPECT_EQ(NoteAt(*staff, 2)->GetStemSetting(), StemDown);
  EXPECT_EQ(NoteAt(*staff, 3)->GetStemSetting(), StemAuto);
}

TEST(StaffAudit, ForcedAccidentalsComeFromTheKeyAndTheBar) {
  // G major: F is sharp; a natural written in the first bar holds until the bar line.
  auto staff = MakeStaff(std::make_unique<TKeyData>(kLetterF, 0), Plain(kF4), Plain(kF4, DurQuarter, AccNatural),
                         Plain(kF4), Bar(), Plain(kF4));
  staff->AuditAccidentals(TAccidentalAudit::WriteInForce);
  EXPECT_EQ(NoteOf(*staff, 2)->GetAccidental(), AccSharp);
  EXPECT_EQ(NoteOf(*staff, 3)->GetAccidental(), AccNatural);
  EXPECT_EQ(NoteOf(*staff, 4)->GetAccidental(), AccNatural);
  EXPECT_EQ(NoteOf(*staff, 6)->GetAccidental(), AccSharp) << "the bar line brings the key back";

  staff->AuditAccidentals(TAccidentalAudit::DropRedundant);
  EXPECT_EQ(NoteOf(*staff, 2)->GetAccidental(), AccNone);
  EXPECT_EQ(NoteOf(*staff, 3)->GetAccidental(), AccNatural);
  EXPECT_EQ(NoteOf(*staff, 4)->GetAccidental(), AccNone);
  EXPECT_EQ(NoteOf(*staff, 6)->GetAccidental(), AccNone);
}

TEST(StaffAudit, TheSecondSharpOfABarGoesButTheNextBarKeepsItsOwn) {
  auto staff = MakeStaff(Plain(kF4, DurQuarter, AccSharp), Plain(kF4, DurQuarter, AccSharp), Bar(),
                         Plain(kF4, DurQuarter, AccSharp));
  staff->AuditAccidentals(TAccidentalAudit::DropRedundant);
  EXPECT_EQ(NoteOf(*staff, 1)->GetAccidental(), AccSharp);
  EXPECT_EQ(NoteOf(*staff, 2)->GetAccidental(), AccNone);
  EXPECT_EQ(NoteOf(*staff, 4)->GetAccidental(), AccSharp);
}

// The key signature moves with the notes, and the notes are spelled in the new key.
TEST(StaffAudit, TransposingMovesTheKeySignatureToo) {
  auto staff = MakeStaff(std::make_unique<TKeyData>(0, 0), Plain(kE4), Plain(kC4), Bar(), Plain(kF4));
  staff->Audit();
  const std::string before = Snapshot(*staff);
  staff->Transpose(2);
  auto* key = static_cast<TKeyData*>(staff->GetItem(1));
  EXPECT_EQ(key->GetSharps(), kLetterF | kLetterC) << "D major";
  EXPECT_EQ(key->GetFlats(), 0);
  EXPECT_EQ(NoteOf(*staff, 2)->GetPosition(), kF4);
  EXPECT_EQ(NoteOf(*staff, 2)->GetAccidental(), AccNone) << "F sharp is in the key";
  EXPECT_EQ(NoteOf(*staff, 3)->GetPosition(), kD4);
  EXPECT_EQ(NoteOf(*staff, 5)->GetPosition(), kG4);
  staff->Transpose(-2);
  EXPECT_EQ(Snapshot(*staff), before);
}
