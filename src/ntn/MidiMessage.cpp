/*
 * Packs channel and meta events into four bytes and keeps the timed records sorted by tick inside
 * a fixed-size block. The meta forms' Init methods fill payload bytes and then set the class
 * nibble, leaving the port nibble as it was. AddOrPass builds on Add: in a full block it frees the
 * last slot first and hands the displaced record back through its argument, so the caller can
 * carry it on. ReplaceSameEvent relies on the tick order that Add maintains.
 */
#include "ntn/MidiMessage.h"

#include <algorithm>
#include <cstring>

TRawEventMidi& TRawEventMidi::SetMidiCommand(int command) {
  // Adding 8 sets the status bit: command 1 on channel 3 gives 0x93.
  bytes[0] = static_cast<uint8_t>(((8 + (command & 7)) << 4) | (bytes[0] & 0x0F));
  SetClass(MidiClassChannel);
  return *this;
}

TRawEventMidi& TRawEventMidi::SetMidiChannel(int channel) {
  bytes[0] = static_cast<uint8_t>((bytes[0] & 0xF0) | (channel & 15));
  return *this;
}

TRawEventMidi& TRawEventMidi::SetMidiPort(int port) {
  // Every event carries its port and the editor addresses 16 of them, so the nibble keeps all four bits.
  bytes[3] = static_cast<uint8_t>((bytes[3] & 0xF0) | (port & 15));
  return *this;
}

TRawEventMidi& TRawEventMidi::SetData(int data1, int data2) {
  SetData1(data1);
  return SetData2(data2);
}

TRawEventMidi& TRawEventMidi::SetData1(int value) {
  bytes[1] = static_cast<uint8_t>(value);
  return *this;
}

TRawEventMidi& TRawEventMidi::SetData2(int value) {
  bytes[2] = static_cast<uint8_t>(value);
  return *this;
}

TRawEventMidi& TRawEventMidi::Init(int command, int port, int channel, int data1, int data2) {
  SetMidiCommand(command);
  SetMidiChannel(channel);
  SetMidiPort(port);
  return SetData(data1, data2);
}

uint32_t TRawEventMidi::GetValue() const {
  return bytes[0] | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
}

void TRawEventMidi::SetValue(uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

TRawEventTempo& TRawEventTempo::Init(int beatsPerMinute) {
  const uint32_t bpm = static_cast<uint32_t>(std::max(beatsPerMinute, 4));
  // 120 beats per minute give 500000; the floor of 4 gives 15000000, below the 24-bit limit of
  // 16777216, while 3 would give 20000000.
  const uint32_t micros = 60000000u / bpm;
  bytes[0] = static_cast<uint8_t>(micros);
  bytes[1] = static_cast<uint8_t>(micros >> 8);
  bytes[2] = static_cast<uint8_t>(micros >> 16);
  SetClass(MidiClassTempo);
  return *this;
}

uint32_t TRawEventTempo::GetQNoteMicrosecs() const {
  return bytes[0] | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16);
}

TRawEventTimeSig& TRawEventTimeSig::Init(int numerator, int denominatorCode) {
  bytes[0] = static_cast<uint8_t>(numerator);
  bytes[1] = static_cast<uint8_t>(denominatorCode);
  SetClass(MidiClassTimeSig);
  return *this;
}

TRawEventKeySig& TRawEventKeySig::Init(int sharpsOrFlats, int minor) {
  // Two's complement keeps the sign across the two bytes: -3 becomes 0xFFFD, stored as FD FF.
  const auto count = static_cast<uint16_t>(static_cast<int16_t>(sharpsOrFlats));
  bytes[0] = static_cast<uint8_t>(count);
  bytes[1] = static_cast<uint8_t>(count >> 8);
  bytes[2] = static_cast<uint8_t>(minor);
  SetClass(MidiClassKeySig);
  return *this;
}

TRawEventPause& TRawEventPause::Init(int holdCount) {
  const auto count = static_cast<uint16_t>(holdCount);
  bytes[0] = static_cast<uint8_t>(count);
  bytes[1] = static_cast<uint8_t>(count >> 8);
  SetClass(MidiClassPause);
  return *this;
}

bool TSingleMidiBuf::Add(const TMidiMessage& record) {
  if (count < 0 || IsFull())
    return false;
  // Behind the last record whose tick is not later than the new one.
  TMidiMessage* end = records + count;
  // With ticks 0, 10, 10, 20, a new 10 goes to index 3, behind its equals.
  TMidiMessage* place =
      std::upper_bound(records, end, record.tick, [](int32_t tick, const TMidiMessage& r) { return tick < r.tick; });
  // The ranges overlap, hence memmove; the fullness test above leaves one free slot for the
  // shifted tail.
  std::memmove(place + 1, place, static_cast<size_t>(end - place) * sizeof(TMidiMessage));
  *place = record;
  ++count;
  return true;
}

bool TSingleMidiBuf::AddOrPass(TMidiMessage& event) {
  if (!IsFull()) {
    Add(event);
    return false;
  }
  TMidiMessage& last = records[MidiBlockCapacity - 1];
  if (event.tick >= last.tick)
    return true; // the caller passes the event itself on
  // The copy comes first because Add shifts records into the slot that `last` refers to. Lowering
  // count then makes Add accept the event.
  const TMidiMessage removed = last;
  --count;
  Add(event);
  event = removed;
  return true;
}

bool TSingleMidiBuf::IsSameEvent(const TMidiMessage& a, const TMidiMessage& b) {
  if (a.tick != b.tick || a.message.GetClass() != b.message.GetClass())
    return false;
  // Meta events carry no channel, so one per class and tick counts, whatever its port or payload.
  if (a.message.GetClass() != MidiClassChannel)
    return true;
  if (a.message.GetPort() != b.message.GetPort() || a.message.GetChannel() != b.message.GetChannel() ||
      a.message.GetCommand() != b.message.GetCommand())
    return false;
  switch (a.message.GetCommand()) {
  case MidiNoteOff:
  // Notes never match, so the notes of a chord at one tick all survive.
  case MidiNoteOn:
    return false;
  case MidiControlChange:
    // Different controllers at one tick are independent settings.
    return a.message.GetData1() == b.message.GetData1();
  default:
    return true;
  }
}

bool TSingleMidiBuf::ReplaceSameEvent(const TMidiMessage& record) {
  const int n = ValidCount();
  for (int i = 0; i < n; ++i) {
    if (records[i].tick > record.tick)
      return false;
    if (IsSameEvent(records[i], record)) {
      // Overwriting in place keeps the order, since a match has the same tick.
      records[i] = record;
      return true;
    }
  }
  return false;
}

void TSingleMidiBuf::CollectPatchUsage(int port, uint16_t patches[128], uint16_t drumChannels,
                                       uint16_t drumKeys[128]) const {
  const int n = ValidCount();
  for (int i = 0; i < n; ++i) {
    const TRawEventMidi& m = records[i].message;
    if (m.GetClass() != MidiClassChannel || m.GetPort() != port)
      continue;
    // Channel 9 gives 0x0200.
    const auto channelBit = static_cast<uint16_t>(1u << m.GetChannel());
    if (m.GetCommand() == MidiProgramChange)
      patches[m.GetData1() & 127] |= channelBit;
    else if (m.GetCommand() == MidiNoteOn && (drumChannels & channelBit))
      drumKeys[m.GetData1() & 127] |= channelBit;
  }
}
