// The clipboard clip fixtures (tests/fixtures/clips, made by tools/fixtures/make_clip_fixtures.py) read as
// their manifest says: every block's result and size, the staff unchanged after every refused clip, and
// the values the manifest names for the clips that are taken.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/ClipFixtures.h"
#include "ntn/ChordData.h"
#include "ntn/ClefData.h"
#include "ntn/DynamicLevelData.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicStaff.h"
#include "ntn/QMXStream.h"
#include "ntn/RestChord.h"
#include "ntn/RestNote.h"
#include "ntn/StaffFixture.h"
#include "ntn/StaffRange.h"
#include "ntn/TempoData.h"
#include "ntn/TextExpression.h"
#include "ntn/TimeSignatureData.h"

namespace {

// Every record of the staff, for telling whether a refused paste changed anything.
std::vector<uint8_t> StaffBytes(TMusicStaff& staff) {
  // Refusal checks compare these bytes from before and after a paste, so a changed field shows up
  // as well as a changed item count.
  TStaffRange whole;
  whole.SetStaff(&staff);
  return whole.WriteClipboardBlock();
}

// Pastes a fixture's clipboard block at index 1.
bool Paste(TMusicStaff& staff, const std::vector<uint8_t>& block, TStaffRange& range) {
  // The fixture's vector is const and the stream is built over a writable pointer, so it gets a
  // copy. The copy has to outlive the stream, which works directly on this buffer.
  std::vector<uint8_t> bytes = block;
  TQMXFlatRamStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  // The caller's range is replaced here, whatever it covered before. After a successful read it
  // covers the pasted items, which is how the tests learn where they landed.
  range = TStaffRange(&staff, 1, 1);
  const bool read = range.ReadClipboardBlock(stream);
  // The clip reader's version scope puts back what it found, on every exit.
  EXPECT_EQ(stream.GetMinorVersion(), kCurrentMinorVersion);
  return read;
}

// A staff of the given item count: padding rests between its two bar lines.
std::unique_ptr<TMusicStaff> StaffOfCount(int count) {
  auto staff = std::make_unique<TMusicStaff>();
  // A new staff already holds its two bar lines, so a count of 11995 adds 11993 rests, and a count
  // of 2 or less adds none. Inserting at index 1 keeps the opening bar line first and pushes the
  // closing one along.
  while (staff->GetItemCount() < count)
    staff->PutItem(std::make_unique<TRestNote>(DurSixteenth), 1);
  return staff;
}

// Gives null when the item at the index is of another kind, so a wrong type can be told by a null
// check before its fields are read.
template <class T> T* ItemAs(TMusicStaff& staff, int index) { return dynamic_cast<T*>(staff.GetItem(index)); }

} // namespace

TEST(ClipFixture, EveryBlockGivesItsManifestResultAndARefusalChangesNothing) {
  const std::vector<TClipManifestEntry> entries = ReadClipManifest();
  // Without a lower bound, an empty or shortened manifest would let the loop below pass having
  // checked little or nothing.
  ASSERT_GE(entries.size(), 18u);
  for (const TClipManifestEntry& entry : entries) {
    SCOPED_TRACE(entry.name);
    const std::vector<uint8_t> block = ReadClipFixture(entry.name);
    // A size that differs means fixture and manifest are out of step. The assertion ends the whole
    // test, since results for such a block would tell nothing about the reader.
    ASSERT_EQ(block.size(), entry.size);
    // The comparison further down treats anything but "true" as an expected refusal, so a misspelt
    // result has to be caught here.
    ASSERT_TRUE(entry.result == "true" || entry.result == "false") << entry.result;

    TMusicStaff staff;
    // Taken from the new staff before the paste, as the reference for a refused block.
    const std::vector<uint8_t> before = StaffBytes(staff);
    TStaffRange range;
    const bool read = Paste(staff, block, range);
    EXPECT_EQ(read, entry.result == "true");
    // The range checks after this branch hold for a block that was read, so a refused one goes
    // straight to the next entry.
    if (!read) {
      EXPECT_EQ(StaffBytes(staff), before);
      continue;
    }
    // The range covers exactly the pasted items, after the opening bar line and before the closing one.
    EXPECT_EQ(range.GetFirst(), 1);
    // The staff started with just its two bar lines. With four pasted items, for example, it holds
    // 6 and the range must count 6 - 2 = 4.
    EXPECT_EQ(range.GetCount(), staff.GetItemCount() - 2);
  }
}

TEST(ClipFixture, NotesArePastedInOrderWithTheirFields) {
  TMusicStaff staff;
  TStaffRange range;
  ASSERT_TRUE(Paste(staff, ReadClipFixture("notes.clip"), range));
  ASSERT_EQ(staff.GetItemCount(), 6);
  // Four pasted items stand between the staff's own bar lines, so the clip's first item is at
  // index 1 and its last at index 4. The range's last index is inclusive.
  const int types[] = {ItemBarLine, ItemNote, ItemNote, ItemRest, ItemNote, ItemBarLine};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(staff.GetItem(i)->GetItemType(), types[i]) << i;
  EXPECT_EQ(range.GetFirst(), 1);
  EXPECT_EQ(range.GetLast(), 4);

  struct TExpected {
    int position, code, beam;
    bool dotted;
  };
  const TExpected notes[] = {{-1, DurEighth, GroupFirst, false}, {0, DurEighth, GroupLast, false}};
  for (int i = 0; i < 2; ++i) {
    // Index 0 is the opening bar line, hence the offset of one from the table to the staff.
    auto* note = ItemAs<TMusicNote>(staff, 1 + i);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetPosition(), notes[i].position);
    EXPECT_EQ(note->GetDurationCode(), notes[i].code);
    EXPECT_EQ(note->GetBeamState(), notes[i].beam);
  }
  EXPECT_EQ(ItemAs<TRestNote>(staff, 3)->GetDurationCode(), DurQuarter);
  auto* half = ItemAs<TMusicNote>(staff, 4);
  EXPECT_EQ(half->GetPosition(), 2);
  EXPECT_EQ(half->GetDurationCode(), DurHalf);
  EXPECT_TRUE(half->HasAttribute(AttrDotted));
}

TEST(ClipFixture, EveryKindIsPasted) {
  TMusicStaff staff;
  TStaffRange range;
  ASSERT_TRUE(Paste(staff, ReadClipFixture("all-kinds.clip"), range));
  ASSERT_EQ(range.GetCount(), 21);
  // Item types 0 to 18 each come at least once. Type 8 comes twice in a row and type 2 again at
  // the end, which makes 21 items for 19 types. Entry i is at staff index 1 + i, and the indices
  // used below count from the opening bar line too.
  const int types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 2};
  for (int i = 0; i < 21; ++i)
    EXPECT_EQ(staff.GetItem(1 + i)->GetItemType(), types[i]) << i;

  EXPECT_EQ(ItemAs<TClefData>(staff, 1)->GetKind(), 2);
  auto* timeSig = ItemAs<TTimeSignatureData>(staff, 6);
  EXPECT_EQ(timeSig->GetBeats(), 6);
  EXPECT_EQ(timeSig->GetBeatValue(), 3);
  auto* tempo = ItemAs<TTempoData>(staff, 7);
  EXPECT_EQ(tempo->GetStoredTempo(), 90);
  EXPECT_EQ(tempo->GetBase(), 3);
  // The stored 90 is not the number given for base 3: that is 60, two thirds of it. Both are
  // checked, so a reader that stored the converted value would fail.
  EXPECT_EQ(tempo->GetTempo(3), 60);
  EXPECT_EQ(tempo->GetTextIndex(), 1);
  EXPECT_TRUE(tempo->GetShowText());
  auto* chord = ItemAs<TChordData>(staff, 12);
  ASSERT_EQ(chord->GetNoteCount(), 2);
  // Pins the order of the notes inside the chord: the one at the higher position comes first.
  EXPECT_EQ(chord->GetNote(0)->GetPosition(), 1);
  EXPECT_EQ(chord->GetNote(1)->GetPosition(), 0);
  auto* text = ItemAs<TTextExpression>(staff, 19);
  EXPECT_EQ(text->GetText(), "ad lib.");
  EXPECT_EQ(text->GetTextStyle(), 0);
  EXPECT_FALSE(text->GetPreserveWidth());
  auto* restChord = ItemAs<TRestChord>(staff, 20);
  // The part is reached through a pointer that the next two checks follow, so a missing one has to
  // end the test here.
  ASSERT_NE(restChord->GetChordPart(), nullptr);
  EXPECT_EQ(restChord->GetChordPart()->GetItemType(), ItemNote);
  EXPECT_EQ(restChord->GetChordPart()->GetPosition(), 6);
}

TEST(ClipFixture, OlderMinorVersionReadsItsOwnWords) {
  TMusicStaff staff;
  TStaffRange range;
  // Paste also checks the stream's minor version after the read, so a reader that left an older
  // version set would fail at this point, even with all four items correct.
  ASSERT_TRUE(Paste(staff, ReadClipFixture("minor-3.clip"), range));
  ASSERT_EQ(range.GetCount(), 4);
  auto* first = ItemAs<TMusicNote>(staff, 1);
  auto* second = ItemAs<TMusicNote>(staff, 2);
  // Both casts must have succeeded before the attributes are read. A slur leaves the first note
  // and arrives at the second, so the pair is checked from both ends.
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->HasAttribute(AttrSlurOut));
  EXPECT_TRUE(second->HasAttribute(AttrSlurIn));
  for (TMusicNote* note : {first, second}) {
    EXPECT_EQ(note->GetAccidental(), AccNone);
    EXPECT_EQ(note->GetTieDirection(), 1);
  }
  auto* timeSig = ItemAs<TTimeSignatureData>(staff, 3);
  EXPECT_EQ(timeSig->GetBeats(), 2);
  EXPECT_EQ(timeSig->GetBeatValue(), 1);
  EXPECT_EQ(timeSig->GetStyle(), 0);
  auto* dynamic = ItemAs<TDynamicLevelData>(staff, 4);
  EXPECT_EQ(dynamic->GetPosition(), -20);
  EXPECT_EQ(dynamic->GetLevel(), 4);
  EXPECT_TRUE(dynamic->GetPreserveWidth());
}

TEST(ClipFixture, RoomTestTakesAClipThatFitsExactly) {
  const std::vector<uint8_t> five = ReadClipFixture("five-notes.clip");
  // The limit counts the bar lines too. 11995 items and five notes make 12000, which is exactly
  // kMaxItems and is taken; 11996 and five would make 12001, so that clip is refused as a whole,
  // not cut down to the four notes that would fit.
  struct TCase {
    int items;
    bool read;
  } cases[] = {{11996, false}, {11995, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.items);
    std::unique_ptr<TMusicStaff> staff = StaffOfCount(c.items);
    const std::vector<uint8_t> before = StaffBytes(*staff);
    TStaffRange range;
    EXPECT_EQ(Paste(*staff, five, range), c.read);
    if (c.read) {
      EXPECT_EQ(staff->GetItemCount(), TMusicStaff::kMaxItems);
      EXPECT_EQ(range.GetCount(), 5);
    } else {
      EXPECT_EQ(StaffBytes(*staff), before);
    }
  }
}

TEST(ClipFixture, LargestClipFillsANewStaffAndOneMoreIsRefused) {
  TMusicStaff staff;
  TStaffRange range;
  ASSERT_TRUE(Paste(staff, ReadClipFixture("fills-new-staff.clip"), range));
  EXPECT_EQ(staff.GetItemCount(), TMusicStaff::kMaxItems);
  // The two bar lines of the new staff and 11998 pasted items make the 12000 that a staff can
  // hold.
  EXPECT_EQ(range.GetCount(), 11998);

  TMusicStaff other;
  // The range still belongs to the first staff here; Paste points it at the second one before
  // reading. The count of 2 afterwards shows that no part of the clip was inserted before the
  // refusal.
  EXPECT_FALSE(Paste(other, ReadClipFixture("overfills-new-staff.clip"), range));
  EXPECT_EQ(other.GetItemCount(), 2);
}
