// The sorted event buffer: order, capacity, the flags and their place in the 8204-byte layout.
#include "RelayFixture.h"

#include <cstring>

namespace seqrelay {
namespace {

// The flag words at the end of the buffer, read from its bytes.
struct TTail {
  // These fields take 12 bytes, which after 8192 bytes of records (1024 of 8 bytes each) make up
  // the 8204-byte layout.
  uint32_t lastRecord;
  uint16_t lastIndex, empty, inUse, ready;
};

// Reads fixed byte offsets instead of calling the accessors, so a moved or resized member shows up
// even when the accessors still agree with each other. memcpy avoids reading the bytes through a
// pointer of another type.
TTail Tail(const TMidiDataBuf& b) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&b);
  TTail t;
  std::memcpy(&t.lastRecord, bytes + 8192, 4);
  std::memcpy(&t.lastIndex, bytes + 8196, 2);
  std::memcpy(&t.empty, bytes + 8198, 2);
  std::memcpy(&t.inUse, bytes + 8200, 2);
  std::memcpy(&t.ready, bytes + 8202, 2);
  return t;
}

// Reduces each record to its tick and note number; tests give equal ticks different notes so that
// their order can be seen.
std::vector<std::pair<int32_t, int>> TicksAndNotes(const TMidiDataBuf& b) {
  std::vector<std::pair<int32_t, int>> out;
  for (int i = 0; i < b.GetItemCount(); ++i)
    out.emplace_back(b.GetData(i)->tick, b.GetData(i)->message.GetData1());
  return out;
}

TEST(SeqRelayDataBuf, AddsInTickOrderKeepingArrivalOrderOfEqualTicks) {
  TMidiDataBuf b;
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_FALSE(b.IsReady());
  EXPECT_EQ(0, b.GetItemCount());
  const TTail fresh = Tail(b);
  EXPECT_EQ(TMidiDataBuf::NoRecord, fresh.lastRecord);
  // Emptiness is a flag of its own, so a new buffer must start with it set rather than with all
  // words zero.
  EXPECT_EQ(1, fresh.empty);

  ASSERT_TRUE(b.Add(NoteOn(10, 60)));
  EXPECT_TRUE(b.IsReady());
  EXPECT_FALSE(b.IsEmpty());
  ASSERT_TRUE(b.Add(NoteOn(5, 61)));
  ASSERT_TRUE(b.Add(NoteOn(10, 62)));
  // Arrival was 10, 5, 10: the 5 moves to the front, and note 62 goes behind note 60, which came
  // first at the same tick.
  EXPECT_EQ((std::vector<std::pair<int32_t, int>>{{5, 61}, {10, 60}, {10, 62}}), TicksAndNotes(b));
  ASSERT_TRUE(b.Add(NoteOn(-3, 63))); // ticks compare signed
  // Compared as unsigned, -3 would be 4294967293 and land at the end.
  EXPECT_EQ(-3, b.GetData(0)->tick);

  const TTail t = Tail(b);
  // Four records are held by now, so both words give the index of the last one, 3, and not the
  // count.
  EXPECT_EQ(3u, t.lastRecord);
  EXPECT_EQ(3, t.lastIndex);
  EXPECT_EQ(0, t.empty);
  EXPECT_EQ(0, t.inUse);
  EXPECT_EQ(1, t.ready);
}

TEST(SeqRelayDataBuf, HoldsAtMost1024Records) {
  TMidiDataBuf b;
  // Ticks run down from 1024 to 1, so each record belongs in front of those already there. Masking
  // with 127 keeps the note number within MIDI's seven bits.
  for (int i = 0; i < TMidiDataBuf::Capacity; ++i)
    ASSERT_TRUE(b.Add(NoteOn(TMidiDataBuf::Capacity - i, i & 127))) << i;
  EXPECT_TRUE(b.IsFull());
  EXPECT_EQ(1024, b.GetItemCount());
  // Tick 0 would sort to the very front, but a full buffer refuses it instead of pushing out the
  // record at tick 1024.
  EXPECT_FALSE(b.Add(NoteOn(0, 1)));
  EXPECT_EQ(1024, b.GetItemCount());
  EXPECT_EQ(1, b.GetData(0)->tick);
  EXPECT_EQ(1024, b.GetData(1023)->tick);
  EXPECT_EQ(nullptr, b.GetData(1024));
  EXPECT_EQ(nullptr, b.GetData(-1));
}

TEST(SeqRelayDataBuf, UsedBufferIsFreeForNewRecordsAndRecycleReplaysTheOld) {
  TMidiDataBuf b;
  for (int i = 0; i < TMidiDataBuf::Capacity; ++i)
    ASSERT_TRUE(b.Add(NoteOn(i, 60)));
  // MakeUsed hides the records but does not destroy them: the count reads 0 here and 1024 again
  // after Recycle.
  b.MakeUsed();
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_FALSE(b.IsReady());
  EXPECT_FALSE(b.IsFull()); // a played buffer must take the next records, however full it was
  EXPECT_EQ(0, b.GetItemCount());

  TMidiDataBuf replay;
  // The copy has to be taken between MakeUsed and Recycle, while the source counts as empty; the
  // checks on replay further down depend on it.
  replay.Duplicate(b);
  b.Recycle();
  EXPECT_TRUE(b.IsReady());
  EXPECT_EQ(1024, b.GetItemCount());
  EXPECT_TRUE(b.IsFull());

  b.MakeUsed();
  // The first Add after MakeUsed starts the buffer over, so only this record remains and none of
  // the 1024 old ones come back.
  ASSERT_TRUE(b.Add(NoteOn(7, 61)));
  EXPECT_EQ((std::vector<std::pair<int32_t, int>>{{7, 61}}), TicksAndNotes(b));
  EXPECT_TRUE(b.IsReady());

  // A buffer that was played holds nothing for a copy; one that never held a record has nothing to replay.
  EXPECT_TRUE(replay.IsEmpty());
  EXPECT_FALSE(replay.IsReady());
  TMidiDataBuf never;
  never.Recycle();
  EXPECT_TRUE(never.IsEmpty());
  EXPECT_FALSE(never.IsReady());
  EXPECT_EQ(0, never.GetItemCount());
}

TEST(SeqRelayDataBuf, DuplicateReplacesTheRecords) {
  TMidiDataBuf source;
  source.Add(NoteOn(20, 60));
  source.Add(NoteOn(10, 61));
  TMidiDataBuf target;
  // The target starts with five records and the source has two, so leftovers or a merge would show
  // in the comparison.
  for (int i = 0; i < 5; ++i)
    target.Add(NoteOn(i, 99));
  target.Duplicate(source);
  EXPECT_EQ((std::vector<std::pair<int32_t, int>>{{10, 61}, {20, 60}}), TicksAndNotes(target));
  EXPECT_TRUE(target.IsReady());
  // The flag is shared by the whole class and must be down again once Duplicate has returned.
  EXPECT_FALSE(TMidiDataBuf::IsDuplicating());

  target.Duplicate(target); // a copy of itself loses nothing
  EXPECT_EQ(2, target.GetItemCount());

  TMidiDataBuf empty;
  // Copying an empty buffer clears the target completely, including the last-record word in its
  // tail.
  target.Duplicate(empty);
  EXPECT_TRUE(target.IsEmpty());
  EXPECT_FALSE(target.IsReady());
  EXPECT_EQ(TMidiDataBuf::NoRecord, Tail(target).lastRecord);
}

TEST(SeqRelayDataBuf, RecordInitAndEventType) {
  TMidiMessage m;
  m.Init(384, TRawEventTempo().Init(60));
  EXPECT_EQ(384, m.tick);
  EXPECT_EQ(MidiClassTempo, m.GetEventType());
  // 60 bpm is one quarter note a second, 1000000 microseconds.
  EXPECT_EQ(1000000u, TRawEventTempo(m.message).GetQNoteMicrosecs());
  m.Init(0, TRawEventMidi().Init(MidiNoteOn, 3, 9, 42, 100));
  EXPECT_EQ(MidiClassChannel, m.GetEventType());
  EXPECT_EQ(3, m.message.GetPort());
  // From the low byte up: 0x99 is note on for channel 9, 0x2A is note 42, 0x64 is velocity 100,
  // and the top byte holds port 3.
  EXPECT_EQ(0x03642A99u, m.message.GetValue());
}

} // namespace
} // namespace seqrelay
