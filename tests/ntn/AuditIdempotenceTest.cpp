// The audit settles a staff in one pass: on every score fixture that reads, and on random staves holding
// the stale tie and slur ends a file can bring, a second audit changes nothing.
#include "ntn/BarLineData.h"
#include "ntn/ChordData.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicStaff.h"
#include "ntn/RestChord.h"
#include "ntn/RestNote.h"

#include "RandomStaff.h"
#include "ScoreFileTestUtil.h"
#include "StaffAuditSnapshot.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Every score file that reads has been audited by the read; auditing each staff again keeps its bytes.
TEST(AuditIdempotence, EveryReadableFixtureIsSettledByTheAuditOfTheRead) {
  int checked = 0;
  for (const TScoreFixture& fixture : ReadScoreManifest()) {
    if (fixture.result != ScoreFileCurrent && fixture.result != ScoreFileOlder)
      continue;
    SCOPED_TRACE(fixture.name);
    TScoreFileResult result;
    auto score = ReadScoreBytes(ReadBytes(ScoreFixturePath(fixture.name)), result);
    ASSERT_TRUE(score);
    ASSERT_EQ(result.code, fixture.result);
    const std::vector<uint8_t> once = WriteScoreBytes(*score);
    for (int s = 0; s < score->GetStaffCount(); ++s)
      score->GetStaff(s)->Audit();
    const std::vector<uint8_t> twice = WriteScoreBytes(*score);
    ASSERT_EQ(twice.size(), once.size());
    for (size_t i = 0; i < once.size(); ++i)
      ASSERT_EQ(twice[i], once[i]) << "first difference at byte " << i;
    ++checked;
  }
  // The manifest was found and names the files that read (a missing manifest would check nothing).
  EXPECT_GE(checked, 10);
}

// Random staves as a file may hold them: derived bits (tie in, slur in, slur and tie directions, head
// offsets) set at random beside the marks that decide them.
class TRandomStaff : public TRandomStaffMaker {
public:
  using TRandomStaffMaker::TRandomStaffMaker;

  std::unique_ptr<TMusicStaff> Make() { return MakeStaff(5, 60); }

private:
  // The marks a note may carry, with the derived ends a file may hold at random.
  uint16_t Marks(bool member) {
    uint16_t attributes = 0;
    for (int bit : {AttrTieOut, AttrTieIn, AttrSlurOut, AttrSlurIn, AttrAccent, AttrStaccato})
      if (Chance(bit == AttrSlurOut || bit == AttrTieOut ? 35 : 20))
        attributes |= AttrMask(bit);
    if (Chance(15))
      attributes |= AttrMask(AttrDotted);
    if (member)
      attributes |= AttrMask(AttrChordMember);
    return attributes;
  }

  void Scramble(TSongNote& note) {
    note.SetSlurDirection(Pick(0, 1));
    note.SetStemSetting(
        Chance(70) ? StemAuto : static_cast<TStemSetting>(Pick(static_cast<int>(StemUp), static_cast<int>(StemDown))));
  }

  // A small set of positions, so that ties find their partners often.
  std::unique_ptr<TMusicNote> MakeNote(int code, bool member) {
    const int accidental = Chance(60) ? AccNone : Pick(AccSharp, AccDoubleFlat);
    auto note = std::make_unique<TMusicNote>(Pick(-4, 4), code, Marks(member), accidental);
    Scramble(*note);
    note->SetTieDirection(Pick(0, 1));
    note->SetHeadOffset(Chance(20));
    return note;
  }

  std::unique_ptr<TChordData> MakeChord(int code) {
    auto chord = std::make_unique<TChordData>();
    chord->SetDurationCode(code);
    const int members = Pick(2, 4);
    for (int i = 0; i < members; ++i) {
      auto member = MakeNote(code, true);
      if (!chord->FindNoteAt(member->GetPosition()))
        chord->InsertMember(std::move(member));
    }
    const uint16_t marks = Marks(false);
    for (int bit = 0; bit < AttrCount; ++bit)
      if (marks & AttrMask(bit))
        chord->SetAttribute(bit);
    chord->UpdateChord();
    Scramble(*chord);
    return chord;
  }

  std::unique_ptr<TNotatedItem> MakeItem() override {
    const int code = Pick(DurHalf, DurSixteenth);
    switch (Pick(0, 9)) {
    case 0:
      return std::make_unique<TBarLineData>(Chance(80) ? BarSingle : BarLocalRepeatOpen);
    case 1: {
      auto rest = std::make_unique<TRestNote>(Chance(30) ? DurWhole : code, Marks(false));
      Scramble(*rest);
      return rest;
    }
    case 2: {
      auto rest = std::make_unique<TRestChord>(code, Marks(false));
      if (Chance(70)) {
        std::unique_ptr<TMusicNote> part;
        if (Chance(50))
          part = MakeNote(code, false);
        else
          part = MakeChord(code);
        // A part as the editor makes it is marked as such; a file may leave the mark out.
        if (Chance(70))
          part->SetAttribute(AttrRestChordMember);
        rest->SetChordPart(std::move(part));
      }
      Scramble(*rest);
      return rest;
    }
    case 3:
    case 4:
      return MakeChord(code);
    default:
      return MakeNote(code, false);
    }
  }
};

TEST(AuditIdempotence, RandomStavesAreSettledByOneAudit) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto staff = TRandomStaff(seed).Make();
    staff->Audit();
    const std::string once = Snapshot(*staff);
    staff->Audit();
    ASSERT_EQ(Snapshot(*staff), once);
  }
}

} // namespace
