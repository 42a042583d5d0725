// Ties and slurs of notes: pairing on insertion and removal, the barriers a tie search stops at, tie
// directions, and the audit and walk steps that carry ties and slurs along a staff.
#include "ntn/BarLineData.h"
#include "ntn/ChordData.h"
#include "ntn/ClefData.h"
#include "ntn/FlowDirection.h"
#include "ntn/ItemFactory.h"
#include "ntn/KeyData.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/RestChord.h"
#include "ntn/RestNote.h"
#include "ntn/StaffWalk.h"
#include "ntn/TimeSignatureData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr uint16_t TieOut = AttrMask(AttrTieOut);
constexpr uint16_t SlurOut = AttrMask(AttrSlurOut);

std::unique_ptr<TMusicNote> MakeNote(int position, uint16_t attributes = 0, TStemSetting stem = StemAuto) {
  auto note = std::make_unique<TMusicNote>(position, DurQuarter, attributes);
  note->SetStemSetting(stem);
  return note;
}

// Inserts through the staff, as the editor does, before the closing bar line; returns the note.
TMusicNote* Insert(TMusicStaff& staff, std::unique_ptr<TNotatedItem> item) {
  TNotatedItem* raw = item.get();
  EXPECT_TRUE(staff.InsertItem(std::move(item), staff.GetLastIndex()));
  return raw->GetItemType() == ItemNote ? static_cast<TMusicNote*>(raw) : nullptr;
}

// The second pass of a staff audit: every item's UpdateRunningData on its first visit.
void AuditWalk(TMusicStaff& staff) {
  TMusicRunningData running;
  running.SetAuditMode();
  TStaffWalk walk(staff, running);
  walk.Run([&](TNotatedItem& item, int index) { item.UpdateRunningData(running, staff, index); });
}

} // namespace

TEST(NoteTie, InsertionPairsAndRemovalClosesTheChain) {
  TMusicStaff staff;
  TMusicNote* first = Insert(staff, MakeNote(2, TieOut, StemDown));
  TMusicNote* second = Insert(staff, MakeNote(2, TieOut));
  TMusicNote* third = Insert(staff, MakeNote(2));
  // A down stem puts the tie above, and the chain hands that direction on.
  EXPECT_EQ(first->GetTieDirection(), 0);
  EXPECT_FALSE(first->HasAttribute(AttrTieIn));
  EXPECT_TRUE(second->HasAttribute(AttrTieIn));
  EXPECT_EQ(second->GetTieDirection(), 0);
  EXPECT_TRUE(third->HasAttribute(AttrTieIn));

  std::unique_ptr<TNotatedItem> removed = staff.DetachItem(2);
  ASSERT_EQ(removed.get(), second);
  EXPECT_TRUE(third->HasAttribute(AttrTieIn));
  EXPECT_EQ(third->GetTieDirection(), 0);

  // Taking away the start of the chain leaves the next note untied.
  staff.DetachItem(1);
  EXPECT_FALSE(third->HasAttribute(AttrTieIn));
}

TEST(NoteTie, InsertingBetweenTiedNotesTakesOverTheTie) {
  TMusicStaff staff;
  TMusicNote* first = Insert(staff, MakeNote(-3, TieOut));
  TMusicNote* last = Insert(staff, MakeNote(-3));
  ASSERT_TRUE(last->HasAttribute(AttrTieIn));
  // A note put between them takes the tie and, tied no further, leaves the last note free.
  auto middle = MakeNote(-3);
  TMusicNote* between = middle.get();
  ASSERT_TRUE(staff.InsertItem(std::move(middle), 2));
  EXPECT_TRUE(between->HasAttribute(AttrTieIn));
  EXPECT_EQ(between->GetTieDirection(), first->GetTieDirection());
  EXPECT_FALSE(last->HasAttribute(AttrTieIn));
  // Notes at other positions are stepped over.
  TMusicStaff other;
  Insert(other, MakeNote(4, TieOut));
  Insert(other, MakeNote(0));
  Insert(other, std::make_unique<TRestNote>());
  EXPECT_TRUE(Insert(other, MakeNote(4))->HasAttribute(AttrTieIn));
}

TEST(NoteTie, BarriersStopTheSearchButNotTheWalk) {
  struct TCase {
    const char* name;
    std::function<std::unique_ptr<TNotatedItem>()> make;
    bool stops;
  };
  const TCase cases[] = {
      {"single bar line", [] { return std::make_unique<TBarLineData>(BarSingle); }, false},
      {"double bar line", [] { return std::make_unique<TBarLineData>(BarDouble); }, true},
      {"repeat close", [] { return std::make_unique<TBarLineData>(BarLocalRepeatClose); }, true},
      {"clef", [] { return std::make_unique<TClefData>(ClefTreble); }, true},
      {"key signature", [] { return std::make_unique<TKeyData>(); }, true},
      {"time signature", [] { return std::make_unique<TTimeSignatureData>(); }, true},
      {"special ending", [] { return CreateNotatedItem(ItemSpecialEnding); }, true},
      {"flow direction", [] { return std::make_unique<TFlowDirection>(FlowSegno); }, true},
      {"dynamic", [] { return CreateNotatedItem(ItemDynamicLevel); }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMusicStaff staff;
    Insert(staff, MakeNote(1, TieOut));
    staff.PutItem(c.make(), staff.GetLastIndex());
    TMusicNote* after = Insert(staff, MakeNote(1));
    EXPECT_EQ(after->HasAttribute(AttrTieIn), !c.stops);
    AuditWalk(staff);
    EXPECT_TRUE(after->HasAttribute(AttrTieIn));
  }
}

TEST(NoteTie, ATieStartGoesAwayFromTheStem) {
  struct TCase {
    int position;
    TStemSetting stem;
    bool chordMember;
    int direction; // 0 above, 1 below
  };
  const TCase cases[] = {
      {0, StemAuto, false, 1}, {4, StemAuto, false, 1}, {-1, StemAuto, false, 0}, {-1, StemUp, false, 1},
      {3, StemDown, false, 0}, {3, StemUp, true, 0},    {3, StemDown, true, 0},
  };
  for (const TCase& c : cases) {
    TMusicStaff staff;
    auto note = MakeNote(c.position, TieOut | (c.chordMember ? AttrMask(AttrChordMember) : 0), c.stem);
    note->SetTieDirection(1 - c.direction);
    TMusicNote* raw = note.get();
    staff.PutItem(std::move(note), 1);
    raw->Audit(staff, 1);
    EXPECT_EQ(raw->GetTieDirection(), c.direction)
        << c.position << "/" << static_cast<int>(c.stem) << "/" << c.chordMember;
  }
  // A note that continues a tie keeps the direction it was handed.
  TMusicStaff staff;
  auto middle = MakeNote(-1, TieOut | AttrMask(AttrTieIn));
  middle->SetTieDirection(1);
  TMusicNote* raw = middle.get();
  staff.PutItem(std::move(middle), 1);
  raw->Audit(staff, 1);
  EXPECT_EQ(raw->GetTieDirection(), 1);
}

TEST(NoteTie, TheWalkCarriesTiesByDirection) {
  TMusicStaff staff;
  TMusicRunningData running;
  for (int direction : {0, 1}) {
    TMusicNote start(5, DurQuarter, TieOut);
    start.SetTieDirection(direction);
    start.AdvanceTime(running);
    TMusicNote next(5);
    TMusicNote elsewhere(4, DurQuarter, AttrMask(AttrTieIn));
    next.UpdateRunningData(running, staff, 1);
    elsewhere.UpdateRunningData(running, staff, 1);
    EXPECT_TRUE(next.HasAttribute(AttrTieIn));
    EXPECT_EQ(next.GetTieDirection(), direction);
    EXPECT_FALSE(elsewhere.HasAttribute(AttrTieIn));
    // Arriving ends the pending tie.
    next.AdvanceTime(running);
    EXPECT_FALSE(running.IsTiePending(TieSetUpward, 5) || running.IsTiePending(TieSetDownward, 5));
  }
}

TEST(NoteSlur, AuditStartsTheChainAndHandsItOn) {
  TMusicStaff staff;
  staff.PutItem(MakeNote(0, SlurOut), 1);                         // stem up: slur below
  staff.PutItem(MakeNote(-2, SlurOut | AttrMask(AttrSlurIn)), 2); // continues
  staff.PutItem(MakeNote(-6, AttrMask(AttrSlurIn)), 3);           // ends
  staff.PutItem(MakeNote(-6, AttrMask(AttrSlurIn)), 4);           // stale: nothing reaches it
  for (int i = 1; i <= 4; ++i)
    staff.GetItem(i)->Audit(staff, i);
  auto note = [&](int i) { return static_cast<TMusicNote*>(staff.GetItem(i)); };
  EXPECT_EQ(note(1)->GetSlurDirection(), 1);
  EXPECT_TRUE(note(2)->HasAttribute(AttrSlurIn));
  EXPECT_EQ(note(2)->GetSlurDirection(), 1);
  EXPECT_TRUE(note(3)->HasAttribute(AttrSlurIn));
  EXPECT_EQ(note(3)->GetSlurDirection(), 1);
  EXPECT_FALSE(note(4)->HasAttribute(AttrSlurIn));

  // A down stem slurs above; the search gives up at a special ending.
  TMusicStaff ending;
  ending.PutItem(MakeNote(-3, SlurOut), 1);
  ending.PutItem(CreateNotatedItem(ItemSpecialEnding), 2);
  ending.PutItem(MakeNote(-3), 3);
  ending.GetItem(1)->Audit(ending, 1);
  EXPECT_EQ(static_cast<TMusicNote*>(ending.GetItem(1))->GetSlurDirection(), 0);
  EXPECT_FALSE(static_cast<TMusicNote*>(ending.GetItem(3))->HasAttribute(AttrSlurIn));
}

TEST(NoteSlur, TwoVoicesSlurAgainstTheOtherVoice) {
  TMusicStaff staff;
  auto rest = std::make_unique<TRestChord>(DurQuarter, SlurOut);
  rest->SetChordPart(std::make_unique<TMusicNote>(6, DurHalf, AttrMask(AttrRestChordMember)));
  TRestChord* raw = rest.get();
  staff.PutItem(std::move(rest), 1);
  raw->Audit(staff, 1);
  // The rest's own stem is up (position 0); with the other voice the slur goes above.
  EXPECT_EQ(raw->GetSlurDirection(), 0);
}

TEST(NoteSlur, TheWalkOpensAndClosesTheRunningSlur) {
  TMusicStaff staff;
  TMusicRunningData running;
  TMusicNote start(0, DurQuarter, SlurOut);
  start.SetSlurDirection(1);
  TMusicNote end(0, DurEighth);
  start.UpdateRunningData(running, staff, 1);
  EXPECT_FALSE(start.HasAttribute(AttrSlurIn));
  start.AdvanceTime(running);
  EXPECT_EQ(running.GetTime(), 192);
  EXPECT_TRUE(running.IsInSlur());
  end.UpdateRunningData(running, staff, 2);
  EXPECT_TRUE(end.HasAttribute(AttrSlurIn));
  EXPECT_EQ(end.GetSlurDirection(), 1);
  end.AdvanceTime(running);
  EXPECT_EQ(running.GetTime(), 288);
  EXPECT_FALSE(running.IsInSlur());
  // Chord members take no time and leave the slur alone.
  TMusicNote member(0, DurQuarter, AttrMask(AttrChordMember) | SlurOut);
  member.AdvanceTime(running);
  EXPECT_EQ(running.GetTime(), 288);
  EXPECT_FALSE(running.IsInSlur());
}

TEST(NoteTie, AChordReachedByATieTakesItsTieFlagFromItsMembers) {
  TMusicStaff staff;
  Insert(staff, std::make_unique<TBarLineData>(BarSingle));
  std::unique_ptr<TMusicNote> low = MakeNote(2);
  std::unique_ptr<TMusicNote> high = MakeNote(-2);
  auto made = std::make_unique<TChordData>(low, high);
  TChordData* chord = made.get();
  Insert(staff, std::move(made));
  TMusicNote* member = chord->FindNoteAt(2);
  ASSERT_NE(member, nullptr);
  // A tied note at the member's position, in the bar before: the member and the chord are tied into.
  ASSERT_TRUE(staff.InsertItem(MakeNote(2, TieOut), 1));
  EXPECT_TRUE(member->HasAttribute(AttrTieIn));
  EXPECT_TRUE(chord->HasAttribute(AttrTieIn));
  // The note goes again: the tie end goes from the member and from the chord alike.
  ASSERT_NE(staff.DetachItem(1), nullptr);
  EXPECT_FALSE(member->HasAttribute(AttrTieIn));
  EXPECT_FALSE(chord->HasAttribute(AttrTieIn));
}
