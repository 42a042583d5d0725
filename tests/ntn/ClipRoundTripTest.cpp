// Clips written from a range read back to the same records, where the range says, and a damaged or
// refused clip leaves the staff as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ntn/ItemFactory.h"
#include "ntn/MusicStaff.h"
#include "ntn/QMXStream.h"
#include "ntn/StaffFixture.h"
#include "ntn/StaffRange.h"

namespace {

// Gives the bare clip, without the two-byte count that a clipboard block has in front. The
// stream's error state is checked before its buffer is taken, so a failed write is reported here
// and not as a puzzling difference in bytes later.
std::vector<uint8_t> RangeBytes(const TStaffRange& range) {
  TQMXFlatRamStream stream(256, 256);
  range.Write(stream);
  EXPECT_FALSE(stream.HasError());
  return stream.ReleaseBuffer();
}

std::vector<uint8_t> StaffBytes(TMusicStaff& staff) {
  TStaffRange whole;
  whole.SetStaff(&staff);
  return whole.WriteClipboardBlock();
}

// The bytes come by value because the stream is built over a writable pointer and needs them alive
// during the read. With block set they must begin with the clipboard's leading count; otherwise
// they must begin with the clip's own header. On success the range covers what was pasted.
bool ReadBytes(TStaffRange& range, std::vector<uint8_t> bytes, bool block = false) {
  TQMXFlatRamStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  const bool read = block ? range.ReadClipboardBlock(stream) : range.Read(stream);
  // The clip reader's version scope puts back what it found, on every exit.
  EXPECT_EQ(stream.GetMinorVersion(), kCurrentMinorVersion);
  return read;
}

// Bar, eighths at positions 0..4, bar, a quarter and a rest.
std::unique_ptr<TMusicStaff> SampleStaff() {
  // With the outer bar lines the staff has ten items: 0 bar, 1 to 5 the eighths, 6 bar, 7 the
  // quarter, 8 the rest, 9 bar. The accent is on item 3, the note at position 2. The indices in
  // the tests below rest on this layout.
  return MakeStaff(Note(0, DurEighth), Note(1, DurEighth), Note(2, DurEighth, AttrMask(AttrAccent)), Note(3, DurEighth),
                   Note(4, DurEighth), Bar(), Note(-2), Rest());
}

std::vector<uint8_t> AllKindsClip() {
  std::ifstream in(std::string(QV_FIXTURE_DIR) + "/clips/all-kinds.clip", std::ios::binary);
  std::vector<uint8_t> block{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return {block.begin() + 2, block.end()}; // the clip without the clipboard block's leading count
}

} // namespace

TEST(ClipRoundTrip, RangeOfThreeItemsPastedAtEightCoversEightToTen) {
  std::unique_ptr<TMusicStaff> source = SampleStaff();
  // Both ends are inclusive, so 3 to 5 is three items: the notes at positions 2, 3 and 4.
  TStaffRange copy(source.get(), 3, 5);
  const std::vector<uint8_t> clip = RangeBytes(copy);
  // The size is worked out apart from the writing, so the two must agree to the byte.
  EXPECT_EQ(copy.GetStreamSize(), clip.size());

  std::unique_ptr<TMusicStaff> target = SampleStaff();
  // Pasting at 8 puts the items before the rest that stood there, and the range grows from one
  // index to 8 to 10.
  TStaffRange paste(target.get(), 8, 8);
  ASSERT_TRUE(ReadBytes(paste, clip));
  EXPECT_EQ(paste.GetFirst(), 8);
  EXPECT_EQ(paste.GetLast(), 10);
  EXPECT_EQ(target->GetItemCount(), source->GetItemCount() + 3);
  // What was pasted writes back to the very clip it came from.
  EXPECT_EQ(RangeBytes(paste), clip);
  // The accented note was first in the copied range, so it must be first at the new place as well.
  EXPECT_EQ(static_cast<TSongNote*>(target->GetItem(8))->GetAttributes(), AttrMask(AttrAccent));
}

TEST(ClipRoundTrip, EveryKindWritesBackToTheSameRecords) {
  const std::vector<uint8_t> clip = AllKindsClip();
  TMusicStaff first;
  TStaffRange pasted(&first, 1, 1);
  ASSERT_TRUE(ReadBytes(pasted, clip));
  // This first written clip is the reference. It is read into a second staff and written again,
  // and the two written clips are compared; the fixture's own bytes are not.
  const std::vector<uint8_t> written = RangeBytes(pasted);

  TMusicStaff second;
  TStaffRange again(&second, 1, 1);
  ASSERT_TRUE(ReadBytes(again, written));
  EXPECT_EQ(RangeBytes(again), written);
  EXPECT_EQ(again.GetCount(), 21);
}

TEST(ClipRoundTrip, ClipboardBlockCarriesTheCountAndTheClip) {
  std::unique_ptr<TMusicStaff> source = SampleStaff();
  TStaffRange copy(source.get(), 1, 5);
  const std::vector<uint8_t> block = copy.WriteClipboardBlock();
  // The extra two bytes are the leading count. The size is asserted because the next lines index
  // into the block.
  ASSERT_EQ(block.size(), copy.GetStreamSize() + 2);
  // The count is stored low byte first, and the shift binds tighter than the or: bytes 5 and 0
  // give 5 | 0 << 8 = 5.
  EXPECT_EQ(block[0] | block[1] << 8, 5);
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + 2, block.end()), RangeBytes(copy));

  TMusicStaff target;
  TStaffRange paste(&target, 1, 1);
  ASSERT_TRUE(ReadBytes(paste, block, true));
  EXPECT_EQ(RangeBytes(paste), RangeBytes(copy));
}

TEST(ClipRoundTrip, EmptyRangeWritesAnEmptyClip) {
  std::unique_ptr<TMusicStaff> source = SampleStaff();
  // A last index below the first makes the range empty. What it writes is just the four-byte
  // header: version 6, then count 0, both low byte first.
  TStaffRange empty(source.get(), 5, -1);
  EXPECT_EQ(RangeBytes(empty), (std::vector<uint8_t>{6, 0, 0, 0}));
  TStaffRange paste(source.get(), 3, 3);
  const int count = source->GetItemCount();
  // An empty clip is a success, not a refusal. The staff keeps its count, and the range, which
  // covered item 3 before the read, ends up with no items.
  ASSERT_TRUE(ReadBytes(paste, RangeBytes(empty)));
  EXPECT_EQ(source->GetItemCount(), count);
  EXPECT_EQ(paste.GetCount(), 0);
}

TEST(ClipRoundTrip, EveryCutShortClipIsRefusedWithTheStaffUnchanged) {
  std::unique_ptr<TMusicStaff> source = SampleStaff();
  const std::vector<uint8_t> clip = RangeBytes(TStaffRange(source.get(), 1, 8));
  // Lengths 0 to 3 end inside the four-byte header, the longer ones inside the items, up to a clip
  // that lacks just its last byte. The full length is left out because that clip is valid.
  for (size_t length = 0; length < clip.size(); ++length) {
    SCOPED_TRACE(length);
    // A new staff for each length keeps a failure at one length from spoiling the checks of the
    // next.
    std::unique_ptr<TMusicStaff> target = SampleStaff();
    const std::vector<uint8_t> before = StaffBytes(*target);
    TStaffRange paste(target.get(), 4, 4);
    EXPECT_FALSE(ReadBytes(paste, std::vector<uint8_t>(clip.begin(), clip.begin() + length)));
    EXPECT_EQ(StaffBytes(*target), before);
  }
}

TEST(ClipRoundTrip, HostileHeadersAreRefused) {
  std::unique_ptr<TMusicStaff> source = SampleStaff();
  // Has version 6 and count 2 in its header. Each case overwrites one of these two words and
  // leaves the rest valid, so the refusal can come from that word alone.
  const std::vector<uint8_t> good = RangeBytes(TStaffRange(source.get(), 1, 2));
  struct TCase {
    const char* what;
    size_t offset;
    uint8_t low, high;
  } cases[] = {
      {"version 7", 0, 7, 0},      {"version 0xFFFF", 0, 0xFF, 0xFF}, {"count 3 for 2 items", 2, 3, 0},
      {"count -1", 2, 0xFF, 0xFF}, {"count 0x8000", 2, 0x00, 0x80},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Works on a copy, so the cases don't add up. The low byte goes first: 0xFF, 0xFF is -1 as a
    // signed 16-bit count, and 0x00, 0x80 is 0x8000.
    std::vector<uint8_t> clip = good;
    clip[c.offset] = c.low;
    clip[c.offset + 1] = c.high;
    std::unique_ptr<TMusicStaff> target = SampleStaff();
    const std::vector<uint8_t> before = StaffBytes(*target);
    TStaffRange paste(target.get(), 2, 2);
    EXPECT_FALSE(ReadBytes(paste, clip));
    EXPECT_EQ(StaffBytes(*target), before);
  }
}

TEST(ClipRoundTrip, ReadRefusesAPlaceOutsideTheStaff) {
  std::unique_ptr<TMusicStaff> source = SampleStaff();
  const std::vector<uint8_t> clip = RangeBytes(TStaffRange(source.get(), 1, 2));
  const int lastIndex = source->GetLastIndex();
  // For the sample staff these are 0 and 10. At 0 the items would come before the opening bar
  // line, and at 10 they would come after the closing one at index 9.
  for (int at : {0, lastIndex + 1}) {
    SCOPED_TRACE(at);
    std::unique_ptr<TMusicStaff> target = SampleStaff();
    TStaffRange paste(target.get(), 0, 0);
    paste.Set(at, lastIndex + 5); // first may lie past the staff; only last is clamped
    EXPECT_FALSE(ReadBytes(paste, clip));
    EXPECT_EQ(target->GetItemCount(), source->GetItemCount());
  }
  // A range that was never given a staff must refuse the read and not follow a null pointer.
  TStaffRange noStaff;
  EXPECT_FALSE(ReadBytes(noStaff, clip));
  // Before the closing bar line is a place like any other.
  std::unique_ptr<TMusicStaff> target = SampleStaff();
  // Two items pasted at 9 take indices 9 and 10 and push the closing bar line to 11, so the staff
  // still ends with it.
  TStaffRange atEnd(target.get(), lastIndex, lastIndex);
  EXPECT_TRUE(ReadBytes(atEnd, clip));
  EXPECT_EQ(target->GetItem(target->GetLastIndex())->GetItemType(), ItemBarLine);
}

TEST(ClipRoundTrip, ClipboardBlockWithAnotherLeadingCountIsRefused) {
  std::unique_ptr<TMusicStaff> source = SampleStaff();
  std::vector<uint8_t> block = TStaffRange(source.get(), 1, 3).WriteClipboardBlock();
  // The clip inside the block keeps its own count of 3. The leading count is tried one too low,
  // one too high and as 0xFFFF, so a reader that trusted either count alone would let a mismatch
  // through.
  for (uint8_t lead : {2, 4, 0xFF}) {
    SCOPED_TRACE(lead);
    block[0] = lead;
    block[1] = lead == 0xFF ? 0xFF : 0;
    TMusicStaff target;
    TStaffRange paste(&target, 1, 1);
    EXPECT_FALSE(ReadBytes(paste, block, true));
    EXPECT_EQ(target.GetItemCount(), 2);
  }
}

TEST(ClipRoundTrip, PastedItemsGetTheirDerivedMarksFromTheirNewPlace) {
  // The clip's first note claims a slur end that nothing before it starts; its second starts a slur.
  std::unique_ptr<TMusicStaff> source =
      MakeStaff(Note(0, DurQuarter, AttrMask(AttrSlurIn)), Note(1, DurQuarter, AttrMask(AttrSlurOut)), Note(2));
  const std::vector<uint8_t> clip = RangeBytes(TStaffRange(source.get(), 1, 2));

  // After the paste the staff reads 0 bar, 1 the note at 5, 2 and 3 the pasted notes, 4 the note
  // at 6, 5 bar. Note 1 starts no slur, so note 2 must lose its slur end; note 3 starts one, so
  // note 4 must gain it, although it was not in the clip.
  std::unique_ptr<TMusicStaff> target = MakeStaff(Note(5), Note(6));
  TStaffRange paste(target.get(), 2, 2);
  ASSERT_TRUE(ReadBytes(paste, clip));
  EXPECT_FALSE(NoteAt(*target, 2)->HasAttribute(AttrSlurIn));
  EXPECT_TRUE(NoteAt(*target, 4)->HasAttribute(AttrSlurIn)); // the note the slur now ends on
}
