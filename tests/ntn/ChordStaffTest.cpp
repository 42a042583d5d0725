// Merging notes into the items of a staff and taking them out again.
#include "ntn/ChordData.h"
#include "ntn/ClefData.h"
#include "ntn/ItemFactory.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicStaff.h"
#include "ntn/QMXStream.h"
#include "ntn/RestChord.h"
#include "ntn/RestNote.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr uint16_t TieOut = AttrMask(AttrTieOut);

// Larger positions lie lower on the staff: in a chord at 4, 2 and 0, the note at 4 is the bottom
// one. The stem is left unset here, so a test that needs a side sets it itself.
std::unique_ptr<TMusicNote> MakeNote(int position, int code = DurQuarter, uint16_t attributes = 0) {
  return std::make_unique<TMusicNote>(position, code, attributes);
}

// Bar line, the items, closing bar line; put in place with no notification.
template <class... Items> std::unique_ptr<TMusicStaff> StaffOf(Items... items) {
  // A new staff already holds its two bar lines. Each put goes to the index of the closing one and
  // pushes it back, and the index is read again for every item, so the items keep their order and
  // start at index 1.
  auto staff = std::make_unique<TMusicStaff>();
  (staff->PutItem(std::move(items), staff->GetLastIndex()), ...);
  return staff;
}

// Equal records show that nothing the record stores has changed, but not that the object is the
// same one; tests that care compare pointers too.
std::vector<uint8_t> Record(const TNotatedItem& item) {
  TQMXFlatRamStream stream(64, 64);
  WriteNotatedItem(stream, item);
  return stream.ReleaseBuffer();
}

} // namespace

TEST(ChordStaff, ANoteMergedIntoANoteMakesAChordAndPairsItsTie) {
  // The tie out at index 1 finds no partner at first, as index 2 holds only position 0.
  auto staff = StaffOf(MakeNote(2, DurQuarter, TieOut), MakeNote(0));
  auto note = MakeNote(2);
  TMusicNote* merged = note.get();
  ASSERT_TRUE(staff->MergeIntoChord(note, 2));
  EXPECT_EQ(note, nullptr);
  TNotatedItem* item = staff->GetItem(2);
  ASSERT_EQ(item->GetItemType(), ItemChord);
  EXPECT_EQ(item->GetNoteCount(), 2);
  EXPECT_EQ(item->FindNoteAt(2), merged);
  EXPECT_TRUE(merged->HasAttribute(AttrChordMember));
  // The earlier note's tie ends on the merged note.
  EXPECT_TRUE(merged->HasAttribute(AttrTieIn));
  // Two bar lines, the first note and the chord: the merge replaces the item in its slot and adds
  // none.
  EXPECT_EQ(staff->GetItemCount(), 4);

  // A chord takes further members.
  auto third = MakeNote(-2);
  ASSERT_TRUE(staff->MergeIntoChord(third, 2));
  EXPECT_EQ(staff->GetItem(2)->GetNoteCount(), 3);
}

TEST(ChordStaff, ANoteMergedIntoARestMakesARestChordAndBack) {
  // An eighth is shorter than the half merged below, which a rest chord requires. The stem is set
  // up so that the note, whose stem is automatic, must take the opposite side.
  auto rest = std::make_unique<TRestNote>(DurEighth, AttrMask(AttrStaccato));
  rest->SetStemSetting(StemUp);
  auto staff = StaffOf(std::move(rest));
  auto note = MakeNote(4, DurHalf);
  TMusicNote* merged = note.get();
  ASSERT_TRUE(staff->MergeIntoChord(note, 1));
  ASSERT_EQ(staff->GetItem(1)->GetItemType(), ItemRestChord);
  auto* restChord = static_cast<TRestChord*>(staff->GetItem(1));
  EXPECT_EQ(restChord->GetChordPart(), merged);
  EXPECT_EQ(restChord->GetDurationCode(), DurEighth);
  EXPECT_TRUE(restChord->HasAttribute(AttrStaccato));
  EXPECT_EQ(merged->GetStemSetting(), StemDown);

  // The member is named by item index and position, and the same object comes back.
  std::unique_ptr<TMusicNote> removed = staff->RemoveFromChord(1, 4);
  ASSERT_EQ(removed.get(), merged);
  EXPECT_FALSE(removed->HasAttribute(AttrRestChordMember));
  // Fetched anew, because slot 1 now holds a plain rest and no longer the item restChord points
  // to. The rest must have carried its value, stem and mark through both conversions.
  TNotatedItem* back = staff->GetItem(1);
  ASSERT_EQ(back->GetItemType(), ItemRest);
  EXPECT_EQ(static_cast<TRestNote*>(back)->GetDurationCode(), DurEighth);
  EXPECT_EQ(static_cast<TRestNote*>(back)->GetStemSetting(), StemUp);
  EXPECT_TRUE(static_cast<TRestNote*>(back)->HasAttribute(AttrStaccato));
}

TEST(ChordStaff, ARefusedMergeLeavesTheStaffAsItWas) {
  struct TCase {
    const char* name;
    std::function<std::unique_ptr<TNotatedItem>()> item;
    std::function<std::unique_ptr<TMusicNote>()> note;
  };
  // Each case builds its items afresh through functions, since a unique_ptr cannot be copied out
  // of a const table.
  const TCase cases[] = {
      {"a note already there", [] { return MakeNote(3); }, [] { return MakeNote(3, DurHalf); }},
      {"a clef", [] { return std::make_unique<TClefData>(ClefBass); }, [] { return MakeNote(3); }},
      {"a rest no shorter than the note", [] { return std::make_unique<TRestNote>(DurHalf); },
       [] { return MakeNote(3, DurHalf); }},
      {"a note on the same stem side in another value",
       [] {
         // Quarter and half differ in value, so they would need two voices with opposite stems;
         // both are fixed up.
         auto note = MakeNote(0, DurQuarter, AttrMask(AttrAccent));
         note->SetStemSetting(StemUp);
         return note;
       },
       [] {
         auto note = MakeNote(4, DurHalf);
         note->SetStemSetting(StemUp);
         return note;
       }},
      {"a third value for a two-voice chord",
       [] {
         // The quarter at 0 and the half at 4 form two voices, and an eighth fits neither.
         auto chord = std::make_unique<TChordData>();
         auto a = MakeNote(0);
         auto b = MakeNote(4, DurHalf);
         EXPECT_TRUE(chord->AddNote(a) && chord->AddNote(b));
         return chord;
       },
       [] { return MakeNote(-3, DurEighth); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto staff = StaffOf(c.item());
    TNotatedItem* before = staff->GetItem(1);
    const std::vector<uint8_t> record = Record(*before);
    auto note = c.note();
    const std::vector<uint8_t> noteRecord = Record(*note);
    EXPECT_FALSE(staff->MergeIntoChord(note, 1));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(Record(*note), noteRecord);
    // The pointer shows that the item was not swapped for an equal one, the record below that it
    // was not altered in place.
    EXPECT_EQ(staff->GetItem(1), before);
    EXPECT_EQ(Record(*staff->GetItem(1)), record);
    EXPECT_EQ(staff->GetItemCount(), 3);
  }
  // Out of the staff, or at a bar line.
  auto staff = StaffOf(MakeNote(0));
  auto note = MakeNote(2);
  // Index 0 is the opening bar line and 9 lies past the last index, 2. One note serves both calls
  // because a refusal leaves it with the caller.
  EXPECT_FALSE(staff->MergeIntoChord(note, 0));
  EXPECT_FALSE(staff->MergeIntoChord(note, 9));
  EXPECT_NE(note, nullptr);
}

TEST(ChordStaff, RemovingFromAChordDissolvesItAtOneNote) {
  auto chord = std::make_unique<TChordData>();
  for (int position : {4, 2, 0}) {
    auto note = MakeNote(position);
    ASSERT_TRUE(chord->AddNote(note));
  }
  // Taken before the chord moves into the staff; the move hands over ownership and leaves the
  // members where they are in memory.
  TMusicNote* top = chord->GetTopNote();
  auto staff = StaffOf(std::move(chord), MakeNote(2));
  EXPECT_EQ(staff->RemoveFromChord(1, 3), nullptr);
  EXPECT_EQ(staff->RemoveFromChord(2, 2), nullptr); // a single note is no chord
  EXPECT_EQ(staff->RemoveFromChord(0, 0), nullptr);

  std::unique_ptr<TMusicNote> removed = staff->RemoveFromChord(1, 2);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->GetPosition(), 2);
  EXPECT_FALSE(removed->HasAttribute(AttrChordMember));
  EXPECT_EQ(staff->GetItem(1)->GetNoteCount(), 2);

  // Members 4 and 0 remain, so taking out 4 leaves one note. That very object, not a copy, becomes
  // the staff's item.
  removed = staff->RemoveFromChord(1, 4);
  ASSERT_NE(removed, nullptr);
  TNotatedItem* left = staff->GetItem(1);
  ASSERT_EQ(left, top);
  EXPECT_EQ(left->GetItemType(), ItemNote);
  EXPECT_FALSE(top->HasAttribute(AttrChordMember));
  EXPECT_EQ(staff->GetItemCount(), 4);
}

TEST(ChordStaff, ATiedMemberTakenOutClosesItsTie) {
  auto chord = std::make_unique<TChordData>();
  auto a = MakeNote(2, DurQuarter, TieOut);
  auto b = MakeNote(0);
  ASSERT_TRUE(chord->AddNote(a) && chord->AddNote(b));
  // Position 2 is tied from index 1 through the chord to index 3, but no tie in is set yet, as
  // building the staff notifies no item.
  auto staff = StaffOf(MakeNote(2, DurQuarter, TieOut), std::move(chord), MakeNote(2));
  TNotatedItem* last = staff->GetItem(3);
  // Pair the ties as insertion does.
  staff->GetItem(2)->OnInsert(*staff, 2);
  staff->GetItem(3)->OnInsert(*staff, 3);
  ASSERT_TRUE(last->FindNoteAt(2)->HasAttribute(AttrTieIn));
  // The chord's member at 2 had its own tie into the last note. With it gone, index 2 holds only
  // position 0, and the tie in at index 3 has to rest on the first note's tie instead.
  ASSERT_TRUE(staff->RemoveFromChord(2, 2));
  // The first note's tie now reaches the last note.
  EXPECT_TRUE(last->FindNoteAt(2)->HasAttribute(AttrTieIn));
  EXPECT_EQ(staff->GetItem(2)->GetItemType(), ItemNote);
}
