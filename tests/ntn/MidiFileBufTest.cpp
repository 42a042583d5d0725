/*
 * Checks how the MIDI event buffer keeps events sorted by tick over a chain of fixed-size blocks,
 * and what it gives up when they are full. Allocate must come first, since it resets the start
 * time, the meta mode and the overflow flag. Events then go in through AddEvent and its relatives,
 * and All reads them back block by block. AddEvent returns true when an event was lost or
 * replaced, not only when the new one was refused.
 */
#include "ntn/MidiFileBuf.h"

#include "ntn/MidiTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Every stored record of blocks 0..last used, in order.
std::vector<TMidiMessage> All(const TMidiFileBuf& buf) {
  // The last used index is -1 for an empty buffer, so the loop does not run and no block is
  // touched.
  std::vector<TMidiMessage> out;
  for (int i = 0; i <= buf.GetLastUsed(); ++i)
    for (int j = 0; j < buf.GetBlock(i)->count; ++j)
      out.push_back(buf.GetBlock(i)->records[j]);
  return out;
}

TEST(MidiFileBuf, AllocateIsBoundedAndStartsAfresh) {
  TMidiFileBuf buf;
  EXPECT_TRUE(buf.IsEmpty());
  EXPECT_EQ(-1, buf.GetLastAllocated());
  EXPECT_TRUE(buf.AddEvent(ChannelEvent(0, MidiNoteOn, 0, 0, 60, 1))); // no block: overflow
  EXPECT_TRUE(buf.IsOverflow());

  EXPECT_EQ(8, buf.Allocate(8));
  buf.SetMetaEvents(true);
  buf.SetStartTime(5);
  // Gives the buffer contents and settings that differ from a fresh one, so the second Allocate
  // has something to reset.
  EXPECT_FALSE(buf.AddEvent(ChannelEvent(10, MidiNoteOn, 0, 0, 60, 1)));
  EXPECT_EQ(8, buf.Allocate(8));
  EXPECT_TRUE(buf.IsEmpty());
  EXPECT_FALSE(buf.IsOverflow());
  EXPECT_FALSE(buf.GetMetaEvents());
  EXPECT_EQ(0, buf.GetStartTime());
  EXPECT_EQ(-1, buf.GetLastUsed());
  EXPECT_EQ(0, buf.GetBlock(7)->count);

  // Requests are clamped to 0 and MaxBlocks, and the result is the number of blocks really there.
  // Callers must use it rather than the number they asked for.
  EXPECT_EQ(TMidiFileBuf::MaxBlocks, buf.Allocate(TMidiFileBuf::MaxBlocks + 5));
  EXPECT_EQ(TMidiFileBuf::MaxBlocks - 1, buf.GetLastAllocated());
  EXPECT_EQ(nullptr, buf.GetBlock(TMidiFileBuf::MaxBlocks));
  EXPECT_EQ(0, buf.Allocate(-3));
  EXPECT_EQ(nullptr, buf.GetBlock(0));
  EXPECT_EQ(nullptr, buf.GetBlock(-1));
}

TEST(MidiFileBuf, CascadeKeepsOneSortedSequence) {
  TMidiFileBuf buf;
  ASSERT_EQ(3, buf.Allocate(3));
  // Three windows of events arriving out of order, as compilation adds them staff by staff.
  int serial = 0;
  // Each pass runs downwards, from tick 3597 to 0 and then from 3598 to 1, so events keep landing
  // in front of stored ones and full blocks must pass their last record on. 2400 events fill two
  // blocks of 1024 and leave 352 in the third.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < 1200; ++i)
      EXPECT_FALSE(buf.AddEvent(ChannelEvent((1199 - i) * 3 + pass, MidiNoteOn, 0, 0, serial++ & 127, 1)));
  EXPECT_EQ(2, buf.GetLastUsed());
  EXPECT_EQ(MidiBlockCapacity, buf.GetBlock(0)->count);
  EXPECT_EQ(MidiBlockCapacity, buf.GetBlock(1)->count);
  EXPECT_EQ(2400 - 2 * MidiBlockCapacity, buf.GetBlock(2)->count);
  const auto all = All(buf);
  ASSERT_EQ(2400u, all.size());
  for (size_t i = 1; i < all.size(); ++i)
    ASSERT_LE(all[i - 1].tick, all[i].tick) << i;
  EXPECT_FALSE(buf.IsOverflow());
}

TEST(MidiFileBuf, LateEarlyEventRipplesAndTheLatestIsLost) {
  TMidiFileBuf buf;
  ASSERT_EQ(2, buf.Allocate(2));
  for (int t = 0; t < 2 * MidiBlockCapacity; ++t)
    ASSERT_FALSE(buf.AddEvent(ChannelEvent(t, MidiNoteOn, 0, 0, 60, 1)));
  EXPECT_FALSE(buf.IsOverflow());
  // Returns true although the new event itself is stored: the loss is at the far end.
  EXPECT_TRUE(buf.AddEvent(ChannelEvent(5, MidiProgramChange, 0, 0, 1, 0)));
  EXPECT_TRUE(buf.IsOverflow());
  const auto all = All(buf);
  ASSERT_EQ(2u * MidiBlockCapacity, all.size());
  // The event goes behind the stored one of the same tick, so with ticks 0 to 5 before it, it has
  // index 6.
  EXPECT_EQ(MidiProgramChange, all[6].message.GetCommand());
  EXPECT_EQ(1023, buf.GetBlock(1)->records[0].tick); // block 0's former last record
  EXPECT_EQ(2046, all.back().tick);                  // tick 2047 fell off the end
}

TEST(MidiFileBuf, StartTimeCollapsesStateOntoTickZero) {
  TMidiFileBuf buf;
  ASSERT_EQ(1, buf.Allocate(1));
  buf.SetStartTime(384);
  EXPECT_FALSE(buf.AddEvent(ChannelEvent(384, MidiNoteOn, 0, 0, 60, 1)));
  // Notes before the start time are dropped, whereas programs, controllers and tempos are kept at
  // tick 0, so playback from the middle starts with the right settings.
  EXPECT_TRUE(buf.AddEvent(ChannelEvent(383, MidiNoteOn, 0, 0, 61, 1)));
  EXPECT_TRUE(buf.AddEvent(ChannelEvent(100, MidiNoteOff, 0, 0, 61, 1)));
  EXPECT_FALSE(buf.AddEvent(ChannelEvent(100, MidiProgramChange, 1, 2, 10, 0)));
  // Replaces program 10 on the same channel, and true reports the record that was lost. The two
  // controllers after it have different numbers, so both stay.
  EXPECT_TRUE(buf.AddEvent(ChannelEvent(200, MidiProgramChange, 1, 2, 20, 0)));
  EXPECT_FALSE(buf.AddEvent(ChannelEvent(100, MidiControlChange, 1, 2, 7, 90)));
  EXPECT_FALSE(buf.AddEvent(ChannelEvent(100, MidiControlChange, 1, 2, 10, 30)));
  buf.AddTempo(50, 60);
  buf.AddTempo(300, 90);
  EXPECT_FALSE(buf.AddEvent(ChannelEvent(500, MidiNoteOn, 0, 0, 62, 1)));

  const auto all = All(buf);
  // Two notes, one program, two controllers and one tempo.
  ASSERT_EQ(6u, all.size());
  int programs = 0, tempos = 0;
  for (const auto& m : all) {
    // Tick 500 less the start time of 384.
    if (m.tick == 116) {
      EXPECT_EQ(62, m.message.GetData1());
      continue;
    }
    EXPECT_EQ(0, m.tick);
    if (m.message.GetClass() == MidiClassTempo) {
      ++tempos;
      // 60000000 / 90 without the fraction, so the later tempo has replaced the 60 set at tick 50.
      EXPECT_EQ(666666u, TRawEventTempo(m.message).GetQNoteMicrosecs());
    } else if (m.message.GetCommand() == MidiProgramChange) {
      ++programs;
      EXPECT_EQ(20, m.message.GetData1());
    }
  }
  EXPECT_EQ(1, programs);
  EXPECT_EQ(1, tempos);
  EXPECT_EQ(116, all.back().tick);
}

TEST(MidiFileBuf, StartTimeZeroKeepsEveryTick) {
  TMidiFileBuf buf;
  ASSERT_EQ(1, buf.Allocate(1));
  // Two programs at tick 0 both stay: replacing applies only to events before the start time, and
  // none can be earlier than 0.
  EXPECT_FALSE(buf.AddEvent(ChannelEvent(0, MidiProgramChange, 0, 0, 1, 0)));
  EXPECT_FALSE(buf.AddEvent(ChannelEvent(0, MidiProgramChange, 0, 0, 2, 0)));
  EXPECT_FALSE(buf.AddEvent(ChannelEvent(7, MidiNoteOn, 0, 0, 60, 1)));
  EXPECT_EQ(3, buf.GetBlock(0)->count);
  EXPECT_EQ(7, buf.GetBlock(0)->records[2].tick);
}

TEST(MidiFileBuf, MetaEventsModeChoosesSignaturesOrPauses) {
  struct {
    bool meta;
    std::vector<int> classes;
  } cases[] = {{false, {MidiClassTempo, MidiClassPause}}, {true, {MidiClassTempo, MidiClassTimeSig, MidiClassKeySig}}};
  for (const auto& c : cases) {
    TMidiFileBuf buf;
    ASSERT_EQ(1, buf.Allocate(1));
    buf.SetMetaEvents(c.meta);
    buf.AddTempo(0, 100);
    buf.AddTimeSig(1, 3, 2);
    buf.AddKeySig(2, -2, 7);
    buf.AddPause(3, 4);
    std::vector<int> classes;
    for (const auto& m : All(buf))
      classes.push_back(m.message.GetClass());
    EXPECT_EQ(c.classes, classes) << c.meta;
    if (c.meta) {
      // Index 2 is the key signature only in this mode; the other mode stores just two events.
      EXPECT_EQ(1, TRawEventKeySig(All(buf)[2].message).GetMinor()); // minor normalised
    }
  }
}

TEST(MidiFileBuf, CollectPatchUsageClearsAndWalksUsedBlocks) {
  TMidiFileBuf buf;
  uint16_t patches[128], keys[128];
  // Filled with ones so that the zeros found afterwards must come from CollectPatchUsage, which
  // clears both arrays even when no block is allocated.
  std::fill(std::begin(patches), std::end(patches), 0xFFFF);
  std::fill(std::begin(keys), std::end(keys), 0xFFFF);
  buf.CollectPatchUsage(0, patches, 0x200, keys);
  for (int i = 0; i < 128; ++i)
    ASSERT_TRUE(patches[i] == 0 && keys[i] == 0) << i;

  ASSERT_EQ(2, buf.Allocate(2));
  for (int t = 0; t < MidiBlockCapacity; ++t)
    buf.AddEvent(ChannelEvent(t, MidiNoteOn, 0, 0, 60, 1));
  buf.AddEvent(ChannelEvent(5000, MidiProgramChange, 0, 1, 33, 0)); // lands in block 1
  buf.CollectPatchUsage(0, patches, 0x200, keys);
  // Each entry is a mask of channels: program 33 was set on channel 1, so bit 1 is set. Finding it
  // shows that the walk goes on past the full first block.
  EXPECT_EQ(1 << 1, patches[33]);
}

} // namespace

// Whatever the order of arrival, the buffer holds one sorted sequence of the earliest events, as many as its
// blocks hold: every event earlier than the last one held is there, and the rest are lost.
TEST(MidiFileBuf, HoldsTheEarliestEventsInTickOrder) {
  struct TCase {
    int blocks;
    int events;
  };
  // 12 blocks hold 12288 records, enough for all 11000 events; 5 blocks hold 5120, so 1880 of the
  // 7000 are lost.
  for (const TCase c : {TCase{12, 11000}, TCase{5, 7000}}) {
    TMidiFileBuf buf;
    ASSERT_EQ(c.blocks, buf.Allocate(c.blocks));
    std::vector<std::pair<int, int>> added; // tick, serial
    unsigned random = 12345;
    for (int serial = 0; serial < c.events; ++serial) {
      // A generator with a fixed seed gives the same ticks on every run, and unsigned overflow
      // wraps by definition.
      random = random * 1103515245u + 12345u;
      // Windows of 384 ticks, each filled by several staves in turn, with many equal ticks.
      const int tick = serial / 600 * 384 + static_cast<int>((random >> 16) % 48) * 8;
      added.emplace_back(tick, serial);
      // The serial number travels in the two 7-bit data bytes, which suffices up to 16383, so each
      // stored record can be traced back to the event added.
      buf.AddEvent(ChannelEvent(tick, MidiNoteOn, 0, 0, serial & 127, (serial >> 7) & 127));
    }
    const size_t held = std::min(added.size(), static_cast<size_t>(c.blocks) * MidiBlockCapacity);
    EXPECT_EQ(buf.IsOverflow(), static_cast<size_t>(c.events) > held);
    const auto all = All(buf);
    ASSERT_EQ(held, all.size());
    std::vector<std::pair<int, int>> got;
    for (size_t i = 0; i < all.size(); ++i) {
      if (i > 0) {
        ASSERT_LE(all[i - 1].tick, all[i].tick) << i;
      }
      // Puts the serial together again: 1000 was stored as 104 and 7, and 104 | 7 << 7 is 1000.
      got.emplace_back(all[i].tick, all[i].message.GetData1() | all[i].message.GetData2() << 7);
    }
    // Below the last tick held, exactly the events added.
    const int lastTick = all.back().tick;
    // Events at the last tick are left out, because some of them may have been lost while others
    // of the same tick stayed. Sorting by tick and serial makes the two lists comparable whatever
    // the order within a tick.
    auto below = [&](std::vector<std::pair<int, int>> events) {
      std::erase_if(events, [&](const auto& e) { return e.first >= lastTick; });
      std::sort(events.begin(), events.end());
      return events;
    };
    EXPECT_EQ(below(got), below(added));
  }
}
