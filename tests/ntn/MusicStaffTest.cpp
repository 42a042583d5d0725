/*
 * Pins down the behaviour of TMusicStaff, which owns a list of notated items kept between an
 * opening and a closing bar line. Expected indices count the opening bar line as 0, so the first
 * item after it is 1, and times are in ticks, with a quarter note lasting 192. Small item classes
 * take the place of real ones where a test must see what the staff asks of its items: they record
 * contexts, notifications or destruction, or redirect the play walk. PutItem, DeleteItem and
 * DeleteRange change the list alone, while InsertItem and DetachItem also notify the item and
 * reaudit the bars around it, so tests that need malformed groups build them with PutItem.
 */
#include "ntn/MusicStaff.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "StaffFixture.h"
#include "ntn/ClefData.h"
#include "ntn/KeyData.h"
#include "ntn/MusicRunningData.h"
#include "ntn/RestChord.h"
#include "ntn/SpecialEnding.h"
#include "ntn/TimeSignatureData.h"

namespace {

// Gives null both for an index outside the staff and for an item of another type, so the static
// cast is reached only when the type matches. Callers that dereference the result directly rely on
// the index holding a bar line.
TBarLineData* BarAt(const TMusicStaff& staff, int index) {
  TNotatedItem* item = staff.GetItem(index);
  return item && item->GetItemType() == ItemBarLine ? static_cast<TBarLineData*>(item) : nullptr;
}

// Holds after any edit, refused or not: at least two items, no more than the maximum, a bar line
// at each end and no empty slot between.
void ExpectInvariants(const TMusicStaff& staff) {
  // A failed ASSERT returns from this helper only, not from the test that called it. A test that
  // must stop on a broken staff has to ask HasFailure itself.
  ASSERT_GE(staff.GetItemCount(), 2);
  EXPECT_LE(staff.GetItemCount(), TMusicStaff::kMaxItems);
  EXPECT_NE(BarAt(staff, 0), nullptr);
  EXPECT_NE(BarAt(staff, staff.GetLastIndex()), nullptr);
  for (int i = 0; i < staff.GetItemCount(); ++i)
    EXPECT_NE(staff.GetItem(i), nullptr);
}

// Gives one entry for each staff item, so an index into the result is also a staff index. Items
// that are not notes get -1, which no group state uses, so they can't be taken for an ungrouped
// note (0).
std::vector<int> States(const TMusicStaff& staff, TGroupKind kind) {
  std::vector<int> states;
  for (int i = 0; i < staff.GetItemCount(); ++i) {
    TSongNote* note = NoteAt(staff, i);
    states.push_back(note ? note->GetGroupState(kind) : -1);
  }
  return states;
}

// An item that notes its destruction and the contexts it is shown.
class TProbeItem : public TNotatedItem {
public:
  // The vector belongs to the test and has to outlive the probe, because the destructor writes to
  // it. Without one, the probe records contexts only.
  explicit TProbeItem(std::vector<int>* destroyed = nullptr, int id = 0) : m_destroyed(destroyed), m_id(id) {}
  ~TProbeItem() override {
    if (m_destroyed)
      m_destroyed->push_back(m_id);
  }
  TItemType GetItemType() const override { return ItemTextExpression; }
  void SetContext(const TNotatedItem& context) override { contexts.push_back(&context); }
  void ClearContext(const TNotatedItem& removed, const TNotatedItem* replacement) override {
    cleared.push_back({&removed, replacement});
  }

  // Calls are appended and never reset, so a test can tell from the size whether a later walk
  // reached the probe again. The pointers serve for comparing addresses and own nothing.
  std::vector<const TNotatedItem*> contexts;
  std::vector<std::pair<const TNotatedItem*, const TNotatedItem*>> cleared;

private:
  std::vector<int>* m_destroyed;
  int m_id;
};

// An item that logs the staff's notifications and audits, and whether it stood at the index it was told.
class TEventItem : public TNotatedItem {
public:
  // Keeps a reference to the log, so the log must be declared before the staff that owns the item.
  TEventItem(std::vector<std::string>& log, char name) : m_log(log), m_name(name) {}
  TItemType GetItemType() const override { return ItemTextExpression; }
  void OnInsert(TMusicStaff& staff, int index) override { Note("insert", staff, index); }
  void OnRemove(TMusicStaff& staff, int index) override { Note("remove", staff, index); }
  void Audit(TMusicStaff& staff, int index) override { Note("audit", staff, index); }

private:
  void Note(const char* what, TMusicStaff& staff, int index) {
    // The suffix appears only if the staff no longer, or not yet, holds this item at the given
    // index. An expected entry without it therefore also proves that the item was in place during
    // the call, for removal as much as for insertion.
    m_log.push_back(std::string(what) + " " + m_name + (staff.GetItem(index) == this ? "" : " elsewhere"));
  }

  std::vector<std::string>& m_log;
  char m_name;
};

// An item that sends the walk on to a fixed index, as repeats and jumps do.
class TJumpItem : public TNotatedItem {
public:
  // The target is a staff index with the opening bar line counted as 0. It is fixed at
  // construction and does not follow later insertions or deletions.
  explicit TJumpItem(int target) : m_target(target) {}
  TItemType GetItemType() const override { return ItemTextExpression; }
  int NextPlayIndex(TMusicRunningData&, TMusicStaff&, int) override { return m_target; }

private:
  int m_target;
};

} // namespace

TEST(MusicStaff, NewStaffHasItsDefaultsAndTwoBarLines) {
  TMusicStaff staff;
  ASSERT_EQ(staff.GetItemCount(), 2);
  EXPECT_EQ(staff.GetLastIndex(), 1);
  ASSERT_NE(BarAt(staff, 0), nullptr);
  ASSERT_NE(BarAt(staff, 1), nullptr);
  EXPECT_EQ(BarAt(staff, 0)->GetStyle(), BarSingle);
  EXPECT_EQ(BarAt(staff, 0)->GetRepeatCount(), 1);
  EXPECT_EQ(BarAt(staff, 1)->GetStyle(), BarSectionClose);
  EXPECT_EQ(BarAt(staff, 1)->GetRepeatCount(), 1);
  EXPECT_EQ(staff.GetItem(-1), nullptr);
  EXPECT_EQ(staff.GetItem(2), nullptr);

  EXPECT_EQ(staff.GetName(), "NONAME");
  EXPECT_EQ(staff.GetPartition(), "Standard");
  EXPECT_FALSE(staff.IsMuted());
  EXPECT_EQ(staff.GetChannel(), 0);
  EXPECT_EQ(staff.GetPort(), 0);
  EXPECT_EQ(staff.GetTransposition(), 0);
  EXPECT_FALSE(staff.GetBankSelect());
  EXPECT_EQ(staff.GetPatch(), 0);
  EXPECT_EQ(staff.GetStyle(), TStaffStyle::Standard);
  EXPECT_EQ(staff.GetUpperBoundary(), -12);
  EXPECT_EQ(staff.GetLowerBoundary(), 12);
  EXPECT_EQ(staff.GetVolume(), 127);
  EXPECT_EQ(staff.GetPan(), 64);
  // The two bar lines take up room like other items, so an empty staff can hold two fewer than the
  // maximum.
  EXPECT_EQ(staff.GetRoom(), TMusicStaff::kMaxItems - 2);
  EXPECT_FALSE(staff.IsFull());
  EXPECT_FALSE(staff.HasNotes());
}

TEST(MusicStaff, TextFieldsAndRangesAreKept) {
  TMusicStaff staff;
  // Names longer than kNameSize - 1 characters are cut, not refused.
  staff.SetName(std::string(40, 'n'));
  EXPECT_EQ(staff.GetName().size(), size_t(TMusicStaff::kNameSize - 1));
  // The cut is by length alone and pays no heed to words: ten characters remain, the last of them
  // the space after "Woodwinds".
  staff.SetPartition("Woodwinds and brass");
  EXPECT_EQ(staff.GetPartition(), "Woodwinds ");
  // Values out of range go to the nearest limit: 16 becomes 15 and -1 becomes 0 for the channel,
  // and transposition stops at 24 either way.
  staff.SetChannel(16);
  EXPECT_EQ(staff.GetChannel(), 15);
  staff.SetChannel(-1);
  EXPECT_EQ(staff.GetChannel(), 0);
  staff.SetTransposition(30);
  EXPECT_EQ(staff.GetTransposition(), 24);
  staff.SetTransposition(-30);
  EXPECT_EQ(staff.GetTransposition(), -24);
  staff.SetBoundaries(-20, 16);
  EXPECT_EQ(staff.GetUpperBoundary(), -20);
  EXPECT_EQ(staff.GetLowerBoundary(), 16);
}

TEST(MusicStaff, TheBarLinesAtBothEndsRefuseDeletion) {
  auto staff = MakeStaff(Note(0), Note(1));
  const int last = staff->GetLastIndex();
  EXPECT_FALSE(staff->DeleteItem(0));
  EXPECT_FALSE(staff->DeleteItem(last));
  EXPECT_FALSE(staff->DeleteItem(-1));
  EXPECT_FALSE(staff->DeleteItem(last + 1));
  EXPECT_EQ(staff->DetachItem(0), nullptr);
  EXPECT_EQ(staff->DetachItem(last), nullptr);
  EXPECT_EQ(staff->DetachItem(last + 3), nullptr);
  EXPECT_EQ(staff->GetItemCount(), 4);

  // A range that starts at the opening bar line is refused as a whole. It is not trimmed to start
  // at 1, so both notes stay.
  staff->DeleteRange(0, last);
  EXPECT_EQ(staff->GetItemCount(), 4) << "a range from item 0 is refused";
  // The far end is treated differently from the near one: an end beyond the staff is pulled back
  // to the last item before the closing bar line, and the deletion goes ahead.
  staff->DeleteRange(1, 1000);
  EXPECT_EQ(staff->GetItemCount(), 2) << "the range stops before the closing bar line";
  ExpectInvariants(*staff);
  EXPECT_EQ(BarAt(*staff, 1)->GetStyle(), BarSectionClose);
}

TEST(MusicStaff, DeleteRangeDeletesExactlyTheRange) {
  auto staff = MakeStaff(Note(1), Note(2), Note(3), Note(4));
  // Both ends of the range are included: of the positions 1, 2, 3, 4 at indices 1 to 4, those at 2
  // and 3 go, and 4 moves down to index 2.
  staff->DeleteRange(2, 3);
  ASSERT_EQ(staff->GetItemCount(), 4);
  EXPECT_EQ(staff->GetItem(1)->GetPosition(), 1);
  EXPECT_EQ(staff->GetItem(2)->GetPosition(), 4);
  staff->DeleteRange(2, 1); // empty
  EXPECT_EQ(staff->GetItemCount(), 4);
}

TEST(MusicStaff, InsertionsStayBetweenTheBarLines) {
  TMusicStaff staff;
  EXPECT_FALSE(staff.PutItem(Note(0), 0));
  // Valid indices run from 1 to the index of the closing bar line, which is 1 on an empty staff.
  // Index 2 would put the note behind the closing bar line.
  EXPECT_FALSE(staff.PutItem(Note(0), 2));
  EXPECT_FALSE(staff.PutItem(nullptr, 1));
  EXPECT_FALSE(staff.InsertItem(Note(0), 0));
  EXPECT_FALSE(staff.InsertItem(Note(0), 5));
  EXPECT_EQ(staff.GetItemCount(), 2);
  EXPECT_TRUE(staff.PutItem(Note(3), 1));
  // Index 2 is now that of the closing bar line, so the new note goes in front of it and the bar
  // line moves to 3.
  EXPECT_TRUE(staff.InsertItem(Note(4), 2));
  ASSERT_EQ(staff.GetItemCount(), 4);
  EXPECT_EQ(staff.GetItem(1)->GetPosition(), 3);
  EXPECT_EQ(staff.GetItem(2)->GetPosition(), 4);
  EXPECT_TRUE(staff.HasNotes());
  ExpectInvariants(staff);
}

TEST(MusicStaff, AFullStaffRefusesEveryInsertion) {
  TMusicStaff staff;
  while (!staff.IsFull())
    ASSERT_TRUE(staff.PutItem(Rest(), 1));
  EXPECT_EQ(staff.GetItemCount(), TMusicStaff::kMaxItems);
  EXPECT_EQ(staff.GetRoom(), 0);
  EXPECT_FALSE(staff.PutItem(Rest(), 1));
  EXPECT_FALSE(staff.InsertItem(Rest(), 1));
  EXPECT_EQ(staff.GetItemCount(), TMusicStaff::kMaxItems);
  // The detached item is owned by the temporary in this statement and destroyed at its end. What
  // matters here is the one free slot it leaves for the insertion that follows.
  ASSERT_NE(staff.DetachItem(5), nullptr);
  EXPECT_TRUE(staff.InsertItem(Rest(), 5));
  ExpectInvariants(staff);
}

TEST(MusicStaff, DetachHandsTheItemOver) {
  auto staff = MakeStaff(Note(1), Note(2));
  // Remembered before the detach, so the address can show that the same object is handed over and
  // not a copy.
  TNotatedItem* second = staff->GetItem(2);
  std::unique_ptr<TNotatedItem> detached = staff->DetachItem(2);
  EXPECT_EQ(detached.get(), second);
  EXPECT_EQ(staff->GetItemCount(), 3);
  ExpectInvariants(*staff);
}

TEST(MusicStaff, StyleDecidesTheOpeningBarLine) {
  TMusicStaff staff;
  // Orchestral comes up twice, so the change is seen both from and to Standard.
  const struct {
    TStaffStyle style;
    int opening;
  } cases[] = {
      {TStaffStyle::Orchestral, BarSectionOpen}, {TStaffStyle::Standard, BarSingle},
      {TStaffStyle::Orchestral, BarSectionOpen}, {TStaffStyle::UpperGrandStaff, BarSingle},
      {TStaffStyle::LowerGrandStaff, BarSingle},
  };
  for (const auto& c : cases) {
    // Set to values that no case expects, so that a SetStyle which left the style or the repeat
    // count alone would show.
    BarAt(staff, 0)->Set(BarDouble, 3);
    staff.SetStyle(c.style);
    EXPECT_EQ(staff.GetStyle(), c.style);
    EXPECT_EQ(BarAt(staff, 0)->GetStyle(), c.opening);
    EXPECT_EQ(BarAt(staff, 0)->GetRepeatCount(), 1);
  }
}

TEST(MusicStaff, DestroyingAStaffDeletesEveryItem) {
  std::vector<int> destroyed;
  {
    TMusicStaff staff;
    // Putting each probe at index 1 pushes the earlier ones back, so the one detached below is the
    // last put, with id 4.
    for (int i = 0; i < 5; ++i)
      staff.PutItem(std::make_unique<TProbeItem>(&destroyed, i), 1);
    // Declared inside the block, so it is destroyed there together with the staff. One probe dies
    // through this pointer and four through the staff, which makes five, with none counted twice.
    auto detached = staff.DetachItem(1);
    EXPECT_TRUE(destroyed.empty());
  }
  EXPECT_EQ(destroyed.size(), 5u);
}

TEST(MusicStaff, TypeSearchesStopInsideTheStaff) {
  // 0 bar, 1 clef, 2 note, 3 bar, 4 rest, 5 clef, 6 note, 7 closing bar
  auto staff =
      MakeStaff(std::make_unique<TClefData>(ClefBass), Note(0), Bar(), Rest(), std::make_unique<TClefData>(), Note(2));
  const struct {
    int index;
    TItemType type;
    int direction, expected;
  } cases[] = {
      {2, ItemClef, 1, 5},    {2, ItemClef, -1, 1},   {1, ItemClef, -1, 0},    {5, ItemClef, 1, 7},
      {0, ItemBarLine, 1, 3}, {3, ItemBarLine, 1, 7}, {3, ItemBarLine, -1, 0}, {7, ItemBarLine, 1, 7},
      {-50, ItemNote, 1, 0},  {500, ItemNote, -1, 7}, {4, ItemNote, 0, 4},     {0, ItemBarLine, -1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(staff->FindType(c.index, c.type, c.direction), c.expected)
        << "from " << c.index << " type " << c.type << " direction " << c.direction;
  EXPECT_EQ(staff->FindBar(4, -1), 3);
  EXPECT_EQ(staff->FindClef(6, -1), 5);
  EXPECT_EQ(staff->ClampIndex(2, -1), 1);
  EXPECT_EQ(staff->ClampIndex(4, 1), 7);
  // Rests count as notes here, since the item at 4 is a rest. With no note left in the direction,
  // the result is the bar line at that end.
  EXPECT_EQ(staff->FindNextNote(2, 1), 4);
  EXPECT_EQ(staff->FindNextNote(4, -1), 2);
  EXPECT_EQ(staff->FindNextNote(6, 1), 7);
  EXPECT_EQ(staff->FindNextNote(2, -1), 0);
  EXPECT_EQ(staff->CountItemsOfType(ItemClef), 2);
  EXPECT_EQ(staff->CountItemsOfType(ItemBarLine), 3);
}

TEST(MusicStaff, IndexAndTimeConvertBothWays) {
  // 0 bar, 1 quarter, 2 clef, 3 half, 4 bar, 5 quarter, 6 closing bar
  auto staff = MakeStaff(Note(0), std::make_unique<TClefData>(), Note(0, DurHalf), Bar(), Note(0));
  // The start tick of each item. The clef and the bar line have no length, so each shares its tick
  // with the item after it: 192 for indices 2 and 3, 576 for 4 and 5.
  const int start[] = {0, 0, 192, 192, 576, 576, 768};
  // The last two arguments name a known point, an index and its tick, from which the time is
  // worked out. The answer must not depend on whether that point lies before, at or after the
  // wanted index.
  for (int index = 0; index <= 6; ++index)
    for (int from = 0; from <= 6; ++from)
      EXPECT_EQ(staff->TimeAtIndex(index, from, start[from]), start[index]) << index << " from " << from;
  // An index outside the staff is brought to the nearest end: tick 0 for the opening bar line, and
  // 768 for the closing one.
  EXPECT_EQ(staff->TimeAtIndex(-4, 3, 192), 0);
  EXPECT_EQ(staff->TimeAtIndex(40, 0, 0), 768);

  // The result is the first item that starts at or after the tick. Tick 192 gives the clef at 2
  // and not the half note at 3, while 193 lies inside the half note and gives 4. Ticks past the
  // end give the closing bar line.
  const struct {
    int tick, expected;
  } cases[] = {{0, 0}, {-5, 0}, {1, 2}, {192, 2}, {193, 4}, {576, 4}, {600, 6}, {768, 6}, {5000, 6}};
  for (const auto& c : cases)
    for (int from = 0; from <= 6; ++from)
      EXPECT_EQ(staff->IndexAtTime(c.tick, from, start[from]), c.expected) << c.tick << " from " << from;
}

TEST(MusicStaff, TieStopsEndTiesAtTheirPosition) {
  auto ending = std::make_unique<TSpecialEnding>();
  ending->SetEndings(2); // second ending only
  auto firstEnding = std::make_unique<TSpecialEnding>();
  // 0 bar, 1 note@3, 2 note@5, 3 first ending, 4 bar, 5 note@5, 6 second ending, 7 note@3, 8 repeat close,
  // 9 note@3, 10 closing bar
  auto staff = MakeStaff(Note(3), Note(5), std::move(firstEnding), Bar(), Note(5), std::move(ending), Note(3),
                         Bar(BarLocalRepeatClose), Note(3));
  // The tie passes the note at another position, the first ending and the plain bar line, and
  // stops at the second ending before it can reach the matching note at 7.
  EXPECT_EQ(staff->FindNextTieStop(1, 3), 6);
  // A note at the same position ends the tie, even beyond a first ending and a bar line.
  EXPECT_EQ(staff->FindNextTieStop(2, 5), 5);
  // A repeat close stops the tie although a note at position 3 follows directly. Backwards, from
  // 9, the same bar line stops it too.
  EXPECT_EQ(staff->FindNextTieStop(7, 3), 8);
  EXPECT_EQ(staff->FindNextTieStop(9, 3), 10);
  EXPECT_EQ(staff->FindPrevTieStop(5, 5), 2);
  EXPECT_EQ(staff->FindPrevTieStop(9, 3), 8);
  EXPECT_EQ(staff->FindPrevTieStop(7, 3), 6);
  EXPECT_EQ(staff->FindPrevTieStop(1, 3), 0);
  // No earlier note stands at position 7, so the search runs to the opening bar line.
  EXPECT_EQ(staff->FindPrevTieStop(2, 7), 0);
}

TEST(MusicStaff, ContextGoesToTheFollowingItemsUpToTheNextOfItsKind) {
  // 0 bar, 1 probe, 2 key A, 3 probe, 4 probe, 5 key B, 6 probe, 7 closing bar
  auto staff =
      MakeStaff(std::make_unique<TProbeItem>(), std::make_unique<TKeyData>(1, 0), std::make_unique<TProbeItem>(),
                std::make_unique<TProbeItem>(), std::make_unique<TKeyData>(0, 1), std::make_unique<TProbeItem>());
  auto probe = [&](int i) { return static_cast<TProbeItem*>(staff->GetItem(i)); };
  TNotatedItem* keyA = staff->GetItem(2);
  TNotatedItem* keyB = staff->GetItem(5);

  // The later key goes first, so that the next walk, from key A, has something to leave untouched:
  // probe 6 must still hold one context after it.
  staff->PropagateContext(5);
  EXPECT_EQ(probe(6)->contexts, std::vector<const TNotatedItem*>{keyB});
  EXPECT_TRUE(probe(3)->contexts.empty());

  staff->PropagateContext(2);
  EXPECT_EQ(probe(3)->contexts, std::vector<const TNotatedItem*>{keyA});
  EXPECT_EQ(probe(4)->contexts, std::vector<const TNotatedItem*>{keyA});
  EXPECT_EQ(probe(6)->contexts.size(), 1u) << "the walk ends at the next key";
  EXPECT_TRUE(probe(1)->contexts.empty());

  // Key A is what would be in force for probe 6 without key B, so it is passed as the replacement.
  staff->WithdrawContext(5);
  ASSERT_EQ(probe(6)->cleared.size(), 1u);
  EXPECT_EQ(probe(6)->cleared[0].first, keyB);
  EXPECT_EQ(probe(6)->cleared[0].second, keyA);
  // No key stands before key A, so the replacement is null. This walk also ends at key B, which is
  // why probe 6 is not cleared a second time.
  staff->WithdrawContext(2);
  ASSERT_EQ(probe(3)->cleared.size(), 1u);
  EXPECT_EQ(probe(3)->cleared[0].second, nullptr);
  EXPECT_EQ(probe(6)->cleared.size(), 1u);
}

TEST(MusicStaff, ContextSearchesFollowPlayOrder) {
  // 0 bar, 1 clef, 2 time 3/4, 3 key, 4 note, 5 bar, 6 time 6/8, 7 note, 8 closing bar
  auto staff =
      MakeStaff(std::make_unique<TClefData>(ClefBass), std::make_unique<TTimeSignatureData>(3, 2),
                std::make_unique<TKeyData>(1, 0), Note(0), Bar(), std::make_unique<TTimeSignatureData>(6, 3), Note(0));
  int clef = 0, timeSig = 0, key = 0;
  staff->FindContextItems(7, clef, timeSig, key);
  EXPECT_EQ(clef, 1);
  EXPECT_EQ(timeSig, 6);
  EXPECT_EQ(key, 3);
  // The item at the given index is left out, so the 3/4 at 2 does not count for itself. The
  // variables still hold 1, 6 and 3 from the call above, which shows that a kind not found is set
  // to -1 and not left alone.
  staff->FindContextItems(2, clef, timeSig, key);
  EXPECT_EQ(clef, 1);
  EXPECT_EQ(timeSig, -1);
  EXPECT_EQ(key, -1);

  int beats = 0, code = 0;
  // The second value is the power of two below the line: 2 stands for quarters and 3 for eighths.
  staff->GetTimeSigAt(4, beats, code);
  EXPECT_EQ(beats, 3);
  EXPECT_EQ(code, 2);
  staff->GetTimeSigAt(8, beats, code);
  EXPECT_EQ(beats, 6);
  EXPECT_EQ(code, 3);
  // With no time signature before the index, 4/4 is given.
  staff->GetTimeSigAt(1, beats, code);
  EXPECT_EQ(beats, 4);
  EXPECT_EQ(code, 2);

  EXPECT_EQ(staff->FindPrevSameKind(6), 2);
  EXPECT_EQ(staff->FindPrevSameKind(2), -1);
  EXPECT_EQ(staff->FindPrevSameKind(7), 4);

  TMusicRunningData running;
  // The walk stops on reaching index 7 without playing it, so the time is that of the one quarter
  // before it.
  staff->RunTo(7, running);
  EXPECT_EQ(running.GetTime(), 192);
  EXPECT_TRUE(running.IsToolWalk());
}

TEST(MusicStaff, TimeSignatureBeforeASpecialEndingComesFromPlayOrder) {
  // 0 bar, 1 2/4, 2 note, 3 jump to 6, 4 3/4, 5 note, 6 ending, 7 note, 8 closing bar.
  // In storage order the 3/4 stands before the ending; play order passes over it, so 2/4 is in force.
  auto staff =
      MakeStaff(std::make_unique<TTimeSignatureData>(2, 2), Note(0), std::make_unique<TJumpItem>(6),
                std::make_unique<TTimeSignatureData>(3, 2), Note(0), std::make_unique<TSpecialEnding>(), Note(0));
  int beats = 0, code = 0;
  // Between index 7 and the 3/4 lies an ending, so the walk is replayed from the start: it meets
  // the 2/4, and the jump at 3 takes it straight to 6.
  staff->GetTimeSigAt(7, beats, code);
  EXPECT_EQ(beats, 2);
  // No ending lies between the 3/4 and index 5, so the nearest one backwards counts, even though
  // the jump means that play never gets here.
  staff->GetTimeSigAt(5, beats, code);
  EXPECT_EQ(beats, 3);
  int clef = 0, timeSig = 0, key = 0;
  staff->FindContextItems(6, clef, timeSig, key);
  EXPECT_EQ(timeSig, 1);
}

TEST(MusicStaff, GroupEdgesAndLimits) {
  // 0 bar, 1 beam first, 2 beam middle, 3 beam last, 4 note, 5 closing bar; a triplet over 2..4
  auto staff = MakeStaff(Grouped(GroupBeam, GroupFirst), Grouped(GroupBeam, GroupMiddle), Grouped(GroupBeam, GroupLast),
                         Note(0, DurEighth));
  NoteAt(*staff, 2)->SetTripletState(GroupFirst);
  NoteAt(*staff, 3)->SetTripletState(GroupMiddle);
  NoteAt(*staff, 4)->SetTripletState(GroupLast);
  EXPECT_EQ(staff->FindGroupEdge(GroupBeam, 3, -1), 1);
  EXPECT_EQ(staff->FindGroupEdge(GroupBeam, 1, 1), 3);
  // A note outside a group is its own edge.
  EXPECT_EQ(staff->FindGroupEdge(GroupBeam, 4, -1), 4);
  EXPECT_EQ(staff->FindGroupEdge(GroupTriplet, 4, -1), 2);
  // The limit takes both kinds of group into account: item 3 ends the beam, but the triplet
  // reaches on to 4. Backwards, the beam reaches further, to 1.
  EXPECT_EQ(staff->FindGroupLimit(3, 1), 4);
  EXPECT_EQ(staff->FindGroupLimit(3, -1), 1);
  EXPECT_EQ(staff->FindGroupLimit(1, -1), 1);

  // Item 2 is in both the beam and the triplet, so both are dissolved over their full length,
  // including item 4, which shares only the triplet.
  staff->UngroupAt(2);
  EXPECT_EQ(States(*staff, GroupBeam), (std::vector<int>{-1, 0, 0, 0, 0, -1}));
  EXPECT_EQ(States(*staff, GroupTriplet), (std::vector<int>{-1, 0, 0, 0, 0, -1}));
}

TEST(MusicStaff, InsertingInsideABeamLeavesNoGroupAcrossTheInsertion) {
  auto staff = MakeStaff(Grouped(GroupBeam, GroupFirst), Grouped(GroupBeam, GroupMiddle),
                         Grouped(GroupBeam, GroupMiddle), Grouped(GroupBeam, GroupLast));
  // The new note takes index 3 and moves the old third and fourth members to 4 and 5. It carries
  // no beam state, so one beam can't run across it.
  ASSERT_TRUE(staff->InsertItem(Note(0, DurEighth), 3));
  const std::vector<int> states = States(*staff, GroupBeam);
  for (int first = 1; first < 3; ++first)
    for (int last = 4; last < staff->GetLastIndex(); ++last)
      EXPECT_FALSE(states[first] == GroupFirst && states[last] == GroupLast && states[3] == GroupMiddle);
  EXPECT_EQ(states[3], GroupNone);
  // What is left is well formed: no middle or last without a first before it.
  int open = 0;
  for (int state : states) {
    if (state == GroupFirst)
      open = 1;
    if (state == GroupMiddle || state == GroupLast) {
      EXPECT_EQ(open, 1);
    }
    if (state == GroupLast || state == GroupNone)
      open = 0;
  }
}

TEST(MusicStaff, InsertingAtAGroupsFirstMemberKeepsTheGroup) {
  auto staff = MakeStaff(Note(0), Grouped(GroupBeam, GroupFirst), Grouped(GroupBeam, GroupLast));
  // The new note lands in front of the first member, outside the beam, which moves to 3 and 4 in
  // one piece. The numbers expected are 0 for none, 1 for first and 3 for last.
  ASSERT_TRUE(staff->InsertItem(Note(0, DurEighth), 2));
  EXPECT_EQ(States(*staff, GroupBeam), (std::vector<int>{-1, 0, 0, 1, 3, -1}));
}

TEST(MusicStaff, RegroupRepairsBrokenGroups) {
  const int F = GroupFirst, M = GroupMiddle, L = GroupLast, N = GroupNone, X = -1; // X: a clef
  // The vectors leave out the bar lines, while first and last are staff indices, so entry 0 of a
  // vector is staff index 1. In the first case the ungrouped note at 4 ends the beam, so the
  // middle at 3 becomes its last. A group needs two members, so a first or last left alone becomes
  // ungrouped. A clef breaks a beam into two, each repaired separately.
  const struct {
    const char* what;
    std::vector<int> before;
    int first, last;
    std::vector<int> after;
  } cases[] = {
      {"lost its last", {F, M, M, N}, 1, 4, {F, M, L, N}},
      {"lost its first", {M, M, L, N}, 1, 4, {F, M, L, N}},
      {"only a first left", {F, N, N}, 1, 3, {N, N, N}},
      {"a stray last", {N, L, N}, 1, 3, {N, N, N}},
      {"broken by another item", {F, M, X, M, L}, 1, 5, {F, L, X, F, L}},
      {"well formed stays", {F, L, F, M, L}, 1, 5, {F, L, F, M, L}},
      {"a group open after the range is left as it stands", {N, F, M, N}, 1, 2, {N, F, M, N}},
      {"a group open past the range's first is left as it stands", {F, M, M, N}, 1, 1, {F, M, M, N}},
      {"a group closed just after the range is closed", {F, M, M, N}, 1, 3, {F, M, L, N}},
      {"stray markers after the range are repaired", {N, M, L}, 1, 1, {N, F, L}},
      {"the walk goes on past ungrouped items to a stray last", {N, N, N, L}, 1, 1, {N, N, N, N}},
      {"and to a stray middle, which opens a group", {N, N, M, M, L}, 1, 1, {N, N, F, M, L}},
      {"a group reaching into the range from before", {F, M, M, N}, 3, 3, {F, M, L, N}},
  };
  for (const auto& c : cases) {
    TMusicStaff staff;
    for (int state : c.before) {
      if (state == X)
        staff.PutItem(std::make_unique<TClefData>(), staff.GetLastIndex());
      else
        staff.PutItem(Grouped(GroupBeam, state), staff.GetLastIndex());
    }
    staff.RegroupKind(GroupBeam, c.first, c.last);
    std::vector<int> after;
    for (int i = 1; i < staff.GetLastIndex(); ++i)
      after.push_back(NoteAt(staff, i) ? NoteAt(staff, i)->GetBeamState() : X);
    EXPECT_EQ(after, c.after) << c.what;
  }
}

TEST(MusicStaff, GroupStemsFollowTheGroupsPositions) {
  // Notes high above the middle line: the highest is further out than the lowest, so stems go down.
  auto staff = MakeStaff(Grouped(GroupBeam, GroupFirst, -6), Grouped(GroupBeam, GroupMiddle, -3),
                         Grouped(GroupBeam, GroupLast, 1));
  // Direction 0 lets the positions decide, and negative positions lie above the middle line. Here
  // the highest note is 6 above it and the lowest 1 below, so the stems go down.
  EXPECT_TRUE(staff->SetGroupStems(0, 2));
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(NoteAt(*staff, i)->GetStemSetting(), StemDown) << i;

  // All on one position: above the middle line down, on or below it up.
  const struct {
    int position;
    TStemSetting setting;
  } cases[] = {{-1, StemDown}, {0, StemUp}, {3, StemUp}};
  for (const auto& c : cases) {
    auto same = MakeStaff(Grouped(GroupBeam, GroupFirst, c.position), Grouped(GroupBeam, GroupLast, c.position));
    EXPECT_TRUE(same->SetGroupStems(0, 1));
    EXPECT_EQ(NoteAt(*same, 1)->GetStemSetting(), c.setting) << c.position;
    EXPECT_EQ(NoteAt(*same, 2)->GetStemSetting(), c.setting) << c.position;
  }

  // A given direction is taken for the whole group; outside a group for the note alone.
  EXPECT_TRUE(staff->SetGroupStems(1, 1));
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(NoteAt(*staff, i)->GetStemSetting(), StemUp) << i;
  auto single = MakeStaff(Note(-5), Note(-5));
  EXPECT_TRUE(single->SetGroupStems(-1, 2));
  EXPECT_EQ(NoteAt(*single, 2)->GetStemSetting(), StemDown);
  EXPECT_EQ(NoteAt(*single, 1)->GetStemSetting(), StemAuto);
  // For a note outside a group, direction 0 does not work out a stem from the position but puts
  // the setting back to automatic.
  EXPECT_TRUE(single->SetGroupStems(0, 2));
  EXPECT_EQ(NoteAt(*single, 2)->GetStemSetting(), StemAuto);
  EXPECT_FALSE(single->SetGroupStems(1, 0)) << "a bar line has no stem";
}

TEST(MusicStaff, InvariantsHoldUnderRandomEdits) {
  // The fixed seed repeats the same run of edits, so a step number reported as failing can be
  // reached again.
  std::mt19937 random(7);
  TMusicStaff staff;
  for (int step = 0; step < 3000; ++step) {
    const int count = staff.GetItemCount();
    // Goes beyond both ends on purpose, so that refused edits are mixed with accepted ones. A
    // refused edit must leave the invariants intact as well.
    const int index = std::uniform_int_distribution<int>(-2, count + 2)(random);
    switch (random() % 6) {
    case 0:
      staff.InsertItem(Note(int(random() % 9) - 4, DurEighth), index);
      break;
    case 1:
      staff.PutItem(random() % 2 ? Rest() : Bar(), index);
      break;
    case 2:
      // The returned owner is dropped at once, so the item is destroyed here.
      staff.DetachItem(index);
      break;
    case 3:
      staff.DeleteItem(index);
      break;
    case 4:
      // One range can take out up to five items, so it is tried in only one of eight draws.
      // Otherwise it would weigh heavily against the single insertions.
      if (random() % 8 == 0)
        staff.DeleteRange(index, index + int(random() % 5));
      break;
    default:
      staff.ReauditRange(index, index + 2);
      break;
    }
    ExpectInvariants(staff);
    // Stops at the first broken step, because the helper's own ASSERT ends only the helper and
    // later edits would run on a damaged staff.
    if (testing::Test::HasFailure())
      FAIL() << "after step " << step;
  }
}

TEST(MusicStaff, SplitAtTimeKeepsTheItemAsTheLastTiedPiece) {
  auto staff = MakeStaff(Note(0), Note(3, DurWhole, AttrMask(AttrAccent)));
  TNotatedItem* whole = staff->GetItem(2);
  // The arguments are the index, the tick at which the item starts and the tick to split at. The
  // whole note starts at 192, so 384 leaves 192 ticks in front and 768 - 192 = 576, a dotted half,
  // behind.
  ASSERT_TRUE(staff->SplitAtTime(2, 192, 384));
  ASSERT_EQ(staff->GetItemCount(), 5);
  TSongNote* piece = NoteAt(*staff, 2);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->GetDuration(), 192);
  EXPECT_TRUE(piece->HasAttribute(AttrTieOut));
  EXPECT_EQ(piece->GetPosition(), 3);
  // The original object stays as the last piece and keeps its accent, while the new piece goes in
  // front of it. Pointers to the old item therefore stay valid but now stand one index further on.
  EXPECT_EQ(staff->GetItem(3), whole);
  EXPECT_EQ(NoteAt(*staff, 3)->GetDuration(), 576);
  EXPECT_TRUE(NoteAt(*staff, 3)->HasAttribute(AttrDotted));
  EXPECT_TRUE(NoteAt(*staff, 3)->HasAttribute(AttrAccent));

  // Splits that do not fall inside the item change nothing.
  const int count = staff->GetItemCount();
  // Item 3 runs from 384 to 960. Its own start and end are not inside it, so neither tick splits
  // it. Bar lines have no length and can't be split at all.
  EXPECT_FALSE(staff->SplitAtTime(3, 384, 384));
  EXPECT_FALSE(staff->SplitAtTime(3, 384, 960));
  EXPECT_FALSE(staff->SplitAtTime(0, 0, 10));
  EXPECT_FALSE(staff->SplitAtTime(staff->GetLastIndex(), 0, 10));
  EXPECT_EQ(staff->GetItemCount(), count);
}

TEST(MusicStaff, ItemsWithoutAContinuationAreNotSplit) {
  auto staff = MakeStaff(std::make_unique<TChordData>(), std::make_unique<TRestChord>());
  EXPECT_FALSE(staff->SplitAtTime(1, 0, 96)) << "a chord without members";
  EXPECT_FALSE(staff->SplitAtTime(2, 192, 288)) << "a rest chord";
  EXPECT_EQ(staff->GetItemCount(), 4);
  EXPECT_TRUE(staff->InsertAtTime(std::make_unique<TClefData>(), 96));
  EXPECT_EQ(staff->GetItem(2)->GetItemType(), ItemClef) << "put after the item it could not split";
}

TEST(MusicStaff, SplitPiecesAddUpToTheOldLength) {
  // Covers lengths that one note value can't express, where a side of the split needs several
  // pieces. The item is a dotted whole of 768 + 384 = 1152 ticks.
  for (int offset = 12; offset < 1152; offset += 12) {
    auto staff = MakeStaff(Note(0, DurWhole, AttrMask(AttrDotted)));
    ASSERT_TRUE(staff->SplitAtTime(1, 0, offset)) << offset;
    int total = 0, before = 0;
    for (int i = 1; i < staff->GetLastIndex(); ++i) {
      const int ticks = NoteAt(*staff, i)->GetDuration();
      // Tested before the piece is added, so total is the tick at which the piece starts. A piece
      // that ran across the split point would make before larger than offset.
      if (total < offset)
        before += ticks;
      total += ticks;
    }
    EXPECT_EQ(total, 1152) << offset;
    EXPECT_EQ(before, offset) << offset;
  }
}

TEST(MusicStaff, InsertAtTimeSplitsTheItemAcrossTheTick) {
  // 0 bar, 1 quarter, 2 whole, 3 quarter, 4 closing bar
  auto staff = MakeStaff(Note(0), Note(1, DurWhole), Note(2));
  TNotatedItem* whole = staff->GetItem(2);
  auto clef = std::make_unique<TClefData>(ClefBass);
  // Taken before the move, since the owner is given away in the call and clef is empty afterwards.
  TNotatedItem* inserted = clef.get();
  ASSERT_TRUE(staff->InsertAtTime(std::move(clef), 384));
  // 0 bar, 1 quarter, 2 tied quarter, 3 clef, 4 the whole as a dotted half, 5 quarter, 6 closing bar
  ASSERT_EQ(staff->GetItemCount(), 7);
  EXPECT_EQ(staff->GetItem(3), inserted);
  EXPECT_EQ(staff->GetItem(4), whole);
  EXPECT_EQ(NoteAt(*staff, 2)->GetDuration(), 192);
  EXPECT_TRUE(NoteAt(*staff, 2)->HasAttribute(AttrTieOut));
  EXPECT_EQ(NoteAt(*staff, 4)->GetDuration(), 576);
}

TEST(MusicStaff, InsertAtTimeGoesBeforeTheFirstItemAtOrAfterTheTick) {
  // 0 bar, 1 quarter, 2 quarter, 3 key, 4 quarter, 5 closing bar
  const struct { int tick, index; } cases[] = {{0, 1}, {-40, 1}, {192, 2}, {96, 2}, {384, 3}, {576, 5}, {99999, 5}};
  for (const auto& c : cases) {
    auto copy = MakeStaff(Note(0), Note(1), std::make_unique<TKeyData>(), Note(2));
    auto clef = std::make_unique<TClefData>();
    TNotatedItem* inserted = clef.get();
    ASSERT_TRUE(copy->InsertAtTime(std::move(clef), c.tick)) << c.tick;
    ExpectInvariants(*copy);
    EXPECT_EQ(copy->GetItem(c.index), inserted) << c.tick;
  }
}

TEST(MusicStaff, InsertAtTimeRefusesWhatDoesNotFit) {
  TMusicStaff staff;
  staff.PutItem(Note(0, DurWhole), 1);
  while (staff.GetRoom() > 1)
    staff.PutItem(Rest(DurSixtyFourth), staff.GetLastIndex());
  // Room for the clef, not for the clef and the tied piece the split needs.
  EXPECT_FALSE(staff.InsertAtTime(std::make_unique<TClefData>(), 192));
  EXPECT_EQ(staff.GetRoom(), 1);
  EXPECT_EQ(staff.GetItem(1)->GetDuration(), 768) << "the whole note is left unsplit";
  // At a tick where nothing is split it still fits.
  EXPECT_TRUE(staff.InsertAtTime(std::make_unique<TClefData>(), 768));
  EXPECT_TRUE(staff.IsFull());
  EXPECT_FALSE(staff.InsertAtTime(std::make_unique<TClefData>(), 0));
  EXPECT_EQ(staff.GetItemCount(), TMusicStaff::kMaxItems);
  ExpectInvariants(staff);
}

TEST(MusicStaff, EditsNotifyTheItemInPlaceAndReauditTheBarsAround) {
  std::vector<std::string> log;
  auto item = [&](char name) { return std::make_unique<TEventItem>(log, name); };
  // 0 bar, 1 A, 2 B, 3 bar, 4 C, 5 D, 6 bar, 7 E, 8 closing bar
  auto staff = MakeStaff(item('A'), item('B'), Bar(), item('C'), item('D'), Bar(), item('E'));
  using TLog = std::vector<std::string>;

  // The range is widened to full bars: asking for C alone also audits D. A range over two bars, as
  // from 2 to 4, audits everything in both.
  staff->ReauditRange(4, 4);
  EXPECT_EQ(log, (TLog{"audit C", "audit D"}));
  log.clear();
  staff->ReauditRange(2, 4);
  EXPECT_EQ(log, (TLog{"audit A", "audit B", "audit C", "audit D"}));
  log.clear();
  staff->ReauditRange(7, 7);
  EXPECT_EQ(log, (TLog{"audit E"}));
  log.clear();

  // The item hears of its insertion first, when it is already in place, and the audit of its bar
  // follows. On detaching, the item is told while still at its index, and the audit then runs
  // without it.
  ASSERT_TRUE(staff->InsertItem(item('X'), 5));
  EXPECT_EQ(log, (TLog{"insert X", "audit C", "audit X", "audit D"}));
  log.clear();
  ASSERT_NE(staff->DetachItem(5), nullptr);
  EXPECT_EQ(log, (TLog{"remove X", "audit C", "audit D"}));
  log.clear();

  // The plain operations notify nobody.
  ASSERT_TRUE(staff->PutItem(item('Y'), 5));
  ASSERT_TRUE(staff->DeleteItem(5));
  staff->DeleteRange(4, 5);
  EXPECT_EQ(log, TLog{});
}

TEST(MusicStaff, PreviousItemOfTheSameKindFollowsPlayOrderPastAnEnding) {
  // 0 bar, 1 key A, 2 jump to 4, 3 key B, 4 ending, 5 key C, 6 key D, 7 closing bar
  auto staff =
      MakeStaff(std::make_unique<TKeyData>(), std::make_unique<TJumpItem>(4), std::make_unique<TKeyData>(),
                std::make_unique<TSpecialEnding>(), std::make_unique<TKeyData>(), std::make_unique<TKeyData>());
  EXPECT_EQ(staff->FindPrevSameKind(6), 5) << "found before any ending";
  // The ending at 4 lies on the way back, so play order decides: the walk meets key A and jumps
  // from 2 to 4.
  EXPECT_EQ(staff->FindPrevSameKind(5), 1) << "the key B is never played";
  // No ending lies between, so the jump plays no part and the search goes backwards in storage
  // order.
  EXPECT_EQ(staff->FindPrevSameKind(3), 1);
  EXPECT_EQ(staff->FindPrevSameKind(1), -1);
  EXPECT_EQ(staff->FindPrevSameKind(4), -1) << "no ending before this one";
  EXPECT_EQ(staff->FindPrevSameKind(40), -1);
}

TEST(MusicStaff, TwoVoiceItemsDecideTheStemsAroundThem) {
  // A quarter rest chord whose other voice is a quarter note too.
  auto restChord = [](TStemSetting stemSetting, int partCode) {
    auto chord = std::make_unique<TRestChord>(DurQuarter);
    chord->SetStemSetting(stemSetting);
    chord->SetChordPart(std::make_unique<TMusicNote>(2, partCode));
    return chord;
  };
  // 0 bar, 1 rest chord (stem down), 2 quarter, 3 quarter, 4 bar, 5 quarter, 6 closing bar
  auto staff = MakeStaff(restChord(StemDown, DurQuarter), Note(-3), Note(-3), Bar(), Note(-3));
  EXPECT_EQ(staff->GetGroupStemDirection(1), -1);
  EXPECT_EQ(staff->GetGroupStemDirection(2), -1) << "the other voice lasts up to this note";
  EXPECT_EQ(staff->GetGroupStemDirection(3), 0) << "the other voice ended before this note";
  EXPECT_EQ(staff->GetGroupStemDirection(5), 0) << "the bar line ends the search";

  // Inside a beam, a two-voice member decides for the whole group.
  auto beamed = restChord(StemUp, DurEighth);
  beamed->SetBeamState(GroupMiddle);
  // The plain members at -6 would get stems down by position alone, so an upward result can come
  // only from the rest chord in the middle.
  auto group = MakeStaff(Grouped(GroupBeam, GroupFirst, -6), std::move(beamed), Grouped(GroupBeam, GroupLast, -6));
  EXPECT_EQ(group->GetGroupStemDirection(1), 1);
  EXPECT_EQ(group->GetGroupStemDirection(3), 1);
  EXPECT_FALSE(group->SetGroupStems(-1, 1)) << "a direction against the found one changes nothing";
  EXPECT_EQ(NoteAt(*group, 1)->GetStemSetting(), StemAuto);
  // With direction 0 the found direction is applied to the whole group, including the members
  // before the rest chord.
  EXPECT_TRUE(group->SetGroupStems(0, 1));
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(NoteAt(*group, i)->GetStemSetting(), StemUp) << i;
}

TEST(MusicStaff, RegroupOverTheWholeStaffLeavesOnlyWellFormedGroups) {
  std::mt19937 random(3);
  for (int round = 0; round < 200; ++round) {
    TMusicStaff staff;
    // Between 2 and 15 items, placed with states drawn at random, so stray lasts, doubled firsts
    // and open groups all occur before the reaudit.
    const int count = 2 + int(random() % 14);
    for (int i = 0; i < count; ++i) {
      if (random() % 6 == 0)
        staff.PutItem(std::make_unique<TClefData>(), staff.GetLastIndex());
      else
        staff.PutItem(Grouped(GroupBeam, int(random() % 4)), staff.GetLastIndex());
    }
    // Starts at 1 and reaches the closing bar line, so the repair covers the whole staff and no
    // group can be left alone for lying partly outside the range.
    staff.ReauditRange(1, staff.GetLastIndex());
    const std::vector<int> states = States(staff, GroupBeam);
    // Well formed: first, any middles, last; nothing else.
    int open = -1;
    for (int i = 0; i < int(states.size()); ++i) {
      // Turns the -1 of bar lines and clefs into GroupNone, so such an item in the middle of an
      // open group fails the check below.
      const int state = std::max(states[i], 0);
      if (open < 0) {
        EXPECT_TRUE(state == GroupNone || state == GroupFirst) << "round " << round << " index " << i;
        if (state == GroupFirst)
          open = i;
      } else {
        EXPECT_TRUE(state == GroupMiddle || state == GroupLast) << "round " << round << " index " << i;
        if (state == GroupLast)
          open = -1;
      }
    }
    // The closing bar line has been read by now, so a group still open has no last member.
    EXPECT_LT(open, 0) << "round " << round;
    if (testing::Test::HasFailure())
      return;
  }
}
