/*
 * Checks the byte layout of MIDI event records and the tick-ordered block that stores them. The
 * first tests build events through Init and the setters, then read them back through getters, raw
 * bytes and the 32-bit value. The block tests put such records in with Add or AddOrPass and look
 * at the resulting order, at what leaves a full block, and at how records are matched, replaced
 * and tallied by channel.
 */
#include "ntn/MidiMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TMidiMessage Channel(int32_t tick, int command, int port, int channel, int data1, int data2) {
  TMidiMessage m;
  m.tick = tick;
  m.message.Init(command, port, channel, data1, data2);
  return m;
}

// Copies out just the ticks, in stored order, so a test can compare the order of a whole block in
// one expectation.
std::vector<int32_t> Ticks(const TSingleMidiBuf& b) {
  std::vector<int32_t> out;
  for (int i = 0; i < b.count; ++i)
    out.push_back(b.records[i].tick);
  return out;
}

TEST(MidiMessage, RecordBytesAreTheWireLayout) {
  TMidiMessage m = Channel(0x01020304, MidiNoteOn, 11, 9, 60, 100);
  uint8_t raw[8];
  std::memcpy(raw, &m, sizeof raw);
  // The tick is stored low byte first, so 0x01020304 gives 04 03 02 01. Then come the status 0x99
  // (note on 0x90 with channel 9), the two data bytes and the port 11 as 0x0B. Read as one
  // little-endian number, the last four bytes are 0x0B643C99.
  const uint8_t expected[8] = {0x04, 0x03, 0x02, 0x01, 0x99, 60, 100, 0x0B};
  EXPECT_EQ(0, std::memcmp(raw, expected, 8));
  EXPECT_EQ(0x0B643C99u, m.message.GetValue());
  EXPECT_EQ(m.message.GetValue(), TRawEventMidi(0x0B643C99u).GetValue());
}

TEST(MidiMessage, PortKeepsAllFourBits) {
  // Ports 8, 9 and 15 need the fourth bit. The class shares the last byte with the port, so a port
  // that spilled over its four bits would show up as a changed class.
  for (int port : {0, 1, 7, 8, 9, 15}) {
    TRawEventMidi m;
    m.Init(MidiProgramChange, port, 3, 5, 0);
    EXPECT_EQ(port, m.GetPort()) << port;
    EXPECT_EQ(MidiClassChannel, m.GetClass());
  }
  TRawEventMidi wrapped;
  // 16 is 0x10 and its low four bits are zero, so the port wraps to 0 instead of being refused.
  EXPECT_EQ(0, wrapped.SetMidiPort(16).GetPort());
}

TEST(MidiMessage, SettersChangeOnlyTheirBits) {
  TRawEventTempo tempo;
  // The port is set before Init because the tempo form of Init takes no port and must leave the
  // one already stored. The channel form sets the port itself.
  tempo.SetMidiPort(5);
  tempo.Init(120);
  EXPECT_EQ(MidiClassTempo, tempo.GetClass());
  EXPECT_EQ(5, tempo.GetPort());
  // A command turns a tempo record back into a channel message, port kept.
  TRawEventMidi m = tempo;
  m.SetMidiCommand(MidiControlChange);
  EXPECT_EQ(MidiClassChannel, m.GetClass());
  EXPECT_EQ(5, m.GetPort());
  EXPECT_EQ(0xB0, m.GetStatus() & 0xF0);
  // Only the low four bits of the channel are kept: 0x1F becomes 15, and the command in the upper
  // half of the status stays 0xB0.
  m.SetMidiChannel(0x1F);
  EXPECT_EQ(0xBF, m.GetStatus());
  m.SetMidiCommand(MidiNoteOn + 8); // only the low three bits count
  EXPECT_EQ(0x9F, m.GetStatus());
  // The two data bytes have different widths. The first keeps seven bits, so 0x17F becomes 0x7F;
  // the second keeps eight, so 0x280 becomes 0x80.
  m.SetData(0x17F, 0x280);
  EXPECT_EQ(0x7F, m.GetData1());
  EXPECT_EQ(0x80, m.GetData2());
}

TEST(MidiMessage, TempoMicrosecondsAndFloor) {
  // The value is 60000000 / bpm, cut to a whole number: 7 gives 8571428. It has three bytes to fit
  // in, at most 16777215, and 3 beats per minute would need 20000000. Tempos below 4, zero and
  // negative ones included, therefore count as 4 and give 15000000.
  struct {
    int bpm;
    uint32_t micros;
  } cases[] = {{120, 500000}, {60, 1000000}, {7, 8571428},   {4, 15000000},
               {3, 15000000}, {0, 15000000}, {-5, 15000000}, {1000, 60000}};
  for (auto c : cases) {
    TRawEventTempo t;
    t.Init(c.bpm);
    EXPECT_EQ(c.micros, t.GetQNoteMicrosecs()) << c.bpm;
  }
  TRawEventTempo t;
  t.Init(120);
  // 500000 is 0x07A120, stored low byte first.
  EXPECT_EQ(0x20, t.bytes[0]);
  EXPECT_EQ(0xA1, t.bytes[1]);
  EXPECT_EQ(0x07, t.bytes[2]);
}

TEST(MidiMessage, MetaForms) {
  TRawEventKeySig key;
  key.Init(-3, 1);
  EXPECT_EQ(MidiClassKeySig, key.GetClass());
  EXPECT_EQ(-3, key.GetSharpsOrFlats());
  // The count of sharps or flats is a signed 16-bit number, low byte first: -3 is 0xFFFD. The
  // second byte must carry the sign, or the getter would return 253.
  EXPECT_EQ(0xFD, key.bytes[0]);
  EXPECT_EQ(0xFF, key.bytes[1]);
  EXPECT_EQ(1, key.GetMinor());

  TRawEventTimeSig sig;
  sig.bytes[2] = 0x55; // not set by the time signature: kept
  sig.Init(6, 3);
  EXPECT_EQ(MidiClassTimeSig, sig.GetClass());
  EXPECT_EQ(6, sig.GetNumerator());
  EXPECT_EQ(3, sig.GetDenominatorCode());
  EXPECT_EQ(0x55, sig.bytes[2]);

  TRawEventPause pause;
  pause.Init(0x1234);
  EXPECT_EQ(MidiClassPause, pause.GetClass());
  EXPECT_EQ(0x1234, pause.GetHoldCount());
}

TEST(SingleMidiBuf, AddKeepsTickOrderAndArrivalOrder) {
  TSingleMidiBuf b;
  int serial = 0;
  // The first data byte numbers the events in order of arrival. Tick 5 arrives as numbers 1 and 3,
  // tick 10 as 0 and 2, so the checks on records 2 to 5 show that a new event goes behind those
  // already at its tick.
  for (int32_t tick : {10, 5, 10, 5, -1, 0}) {
    TMidiMessage m = Channel(tick, MidiControlChange, 0, 0, serial++, 0);
    ASSERT_TRUE(b.Add(m));
  }
  EXPECT_EQ((std::vector<int32_t>{-1, 0, 5, 5, 10, 10}), Ticks(b));
  EXPECT_EQ(1, b.records[2].message.GetData1());
  EXPECT_EQ(3, b.records[3].message.GetData1());
  EXPECT_EQ(0, b.records[4].message.GetData1());
  EXPECT_EQ(2, b.records[5].message.GetData1());
}

// Starts each test with a block filled to capacity, with records at the even ticks 0, 2, 4 and so
// on up to 2046.
class FullBlock : public ::testing::Test {
protected:
  void SetUp() override {
    for (int i = 0; i < MidiBlockCapacity; ++i)
      ASSERT_TRUE(block.Add(Channel(i * 2, MidiNoteOn, 0, 0, i & 127, 1)));
  }
  TSingleMidiBuf block;
};

TEST_F(FullBlock, RefusesAdd) {
  EXPECT_FALSE(block.Add(Channel(0, MidiNoteOn, 0, 0, 1, 1)));
  EXPECT_EQ(MidiBlockCapacity, block.count);
}

TEST_F(FullBlock, PassesOnALaterOrEqualEventUntouched) {
  // AddOrPass returns true when the caller is left holding an event that must go elsewhere. At
  // tick 2046 the new event would sort behind the last record, which has the same tick, so it is
  // itself the one handed back and the block stays as it was.
  for (int32_t tick : {2046, 5000}) {
    TMidiMessage e = Channel(tick, MidiProgramChange, 2, 3, 4, 0);
    const uint32_t value = e.message.GetValue();
    EXPECT_TRUE(block.AddOrPass(e));
    EXPECT_EQ(tick, e.tick);
    EXPECT_EQ(value, e.message.GetValue());
    EXPECT_EQ(MidiBlockCapacity, block.count);
    EXPECT_EQ(2046, block.records[1023].tick);
  }
}

TEST_F(FullBlock, PushesOutItsLastRecordForAnEarlierEvent) {
  // Tick 3 belongs after ticks 0 and 2, at index 2. The records behind it move up one place and
  // the last one, tick 2046, comes back in the caller's variable. That it is now a note on shows
  // the whole record was swapped, not just the tick.
  TMidiMessage e = Channel(3, MidiProgramChange, 2, 3, 4, 0);
  EXPECT_TRUE(block.AddOrPass(e));
  EXPECT_EQ(2046, e.tick);
  EXPECT_TRUE(e.message.IsNoteOn());
  EXPECT_EQ(MidiBlockCapacity, block.count);
  EXPECT_EQ(3, block.records[2].tick);
  EXPECT_EQ(2044, block.records[1023].tick);
}

TEST(SingleMidiBuf, AddOrPassStoresWhenNotFull) {
  TSingleMidiBuf b;
  TMidiMessage e = Channel(7, MidiNoteOn, 0, 0, 60, 1);
  // False means that the event was stored and nothing is left to pass on.
  EXPECT_FALSE(b.AddOrPass(e));
  EXPECT_EQ(1, b.count);
}

TEST(SingleMidiBuf, IsSameEvent) {
  // Two events are the same when tick, port, channel and kind agree, whatever value they carry.
  // Control changes must also name the same controller in the first data byte. Notes never match,
  // not even identical ones, so replacing an event cannot swallow a note.
  struct {
    TMidiMessage a, b;
    bool same;
  } cases[] = {
      {Channel(0, MidiProgramChange, 1, 2, 5, 0), Channel(0, MidiProgramChange, 1, 2, 9, 0), true},
      {Channel(0, MidiProgramChange, 1, 2, 5, 0), Channel(1, MidiProgramChange, 1, 2, 5, 0), false},
      {Channel(0, MidiProgramChange, 1, 2, 5, 0), Channel(0, MidiProgramChange, 9, 2, 5, 0), false},
      {Channel(0, MidiProgramChange, 1, 2, 5, 0), Channel(0, MidiProgramChange, 1, 3, 5, 0), false},
      {Channel(0, MidiProgramChange, 1, 2, 5, 0), Channel(0, MidiPitchBend, 1, 2, 5, 0), false},
      {Channel(0, MidiNoteOn, 0, 0, 60, 9), Channel(0, MidiNoteOn, 0, 0, 60, 9), false},
      {Channel(0, MidiNoteOff, 0, 0, 60, 9), Channel(0, MidiNoteOff, 0, 0, 60, 9), false},
      {Channel(0, MidiControlChange, 0, 0, 7, 1), Channel(0, MidiControlChange, 0, 0, 7, 99), true},
      {Channel(0, MidiControlChange, 0, 0, 7, 1), Channel(0, MidiControlChange, 0, 0, 10, 1), false},
      {Channel(0, MidiPitchBend, 0, 0, 0, 64), Channel(0, MidiPitchBend, 0, 0, 5, 3), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.same, TSingleMidiBuf::IsSameEvent(c.a, c.b))
        << std::hex << c.a.message.GetValue() << " " << c.b.message.GetValue();

  TMidiMessage tempo1, tempo2, sig;
  tempo1.message = TRawEventTempo().Init(60);
  tempo2.message = TRawEventTempo().Init(90);
  sig.message = TRawEventTimeSig().Init(3, 2);
  // Records that are not channel messages are matched by class: two tempos at one tick are the
  // same event even at different speeds.
  EXPECT_TRUE(TSingleMidiBuf::IsSameEvent(tempo1, tempo2));
  EXPECT_FALSE(TSingleMidiBuf::IsSameEvent(tempo1, sig));
}

TEST(SingleMidiBuf, ReplaceSameEventStopsAtLaterTicks) {
  TSingleMidiBuf b;
  b.Add(Channel(0, MidiNoteOn, 0, 0, 60, 1));
  b.Add(Channel(0, MidiProgramChange, 0, 0, 5, 0));
  b.Add(Channel(10, MidiProgramChange, 0, 1, 5, 0));
  // The walk passes over the note on at the same tick and overwrites the program change in place,
  // 5 becoming 42, so the count stays at 3.
  EXPECT_TRUE(b.ReplaceSameEvent(Channel(0, MidiProgramChange, 0, 0, 42, 0)));
  EXPECT_EQ(42, b.records[1].message.GetData1());
  // Channel 1's program change is at tick 10: the walk stops before it.
  EXPECT_FALSE(b.ReplaceSameEvent(Channel(0, MidiProgramChange, 0, 1, 7, 0)));
  EXPECT_EQ(3, b.count);
}

TEST(SingleMidiBuf, CollectPatchUsage) {
  TSingleMidiBuf b;
  b.Add(Channel(0, MidiProgramChange, 2, 3, 40, 0));
  b.Add(Channel(0, MidiProgramChange, 2, 4, 40 + 128, 0)); // data1 masked to 7 bits
  b.Add(Channel(0, MidiProgramChange, 1, 5, 41, 0));       // another port
  b.Add(Channel(0, MidiNoteOn, 2, 9, 36, 100));
  b.Add(Channel(0, MidiNoteOn, 2, 9, 38, 0));   // velocity 0 still counts
  b.Add(Channel(0, MidiNoteOn, 2, 8, 40, 100)); // not a drum channel
  TMidiMessage tempo;
  // 100 beats per minute is 600000 microseconds, or 0x0927C0. The low byte 0xC0 reads like the
  // status of a program change on channel 0, so only the class tells the two apart.
  tempo.message = TRawEventTempo().Init(100);
  tempo.message.SetMidiPort(2);
  b.Add(tempo);
  uint16_t patches[128] = {}, keys[128] = {};
  // Each slot collects one bit per channel: patches is indexed by program, keys by note number.
  // The mask 0x200 has just bit 9 set, which makes channel 9 the one whose notes are counted.
  b.CollectPatchUsage(2, patches, 0x200, keys);
  EXPECT_EQ((1 << 3) | (1 << 4), patches[40]);
  EXPECT_EQ(0, patches[41]);
  EXPECT_EQ(1 << 9, keys[36]);
  EXPECT_EQ(1 << 9, keys[38]);
  EXPECT_EQ(0, keys[40]);
}

} // namespace
