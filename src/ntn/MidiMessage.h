// The MIDI event record and the event block.
//
// Every sound the editor plays and every event it writes to a MIDI file starts as one TMidiMessage: a song
// time in ticks and a packed 4-byte message. Records and blocks cross from the editor to the separately
// built player libraries, so their layout is fixed byte for byte (little-endian) and checked below.
//
// The message part, read as one little-endian 32-bit value, is
//   status + (data1 << 8) + (data2 << 16) + (((class << 4) + port) << 24)
// and is what the players hand to the output device, which looks only at the low three bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// Event classes, the high nibble of the message's top byte.
enum TMidiEventClass : uint8_t {
  MidiClassChannel = 0, // a channel message: status, data1, data2
  MidiClassTempo = 1,   // microseconds per quarter note, 24 bits
  MidiClassTimeSig = 2, // numerator, denominator as a power of two
  MidiClassKeySig = 3,  // signed 16-bit sharps (+) or flats (-), minor flag
  MidiClassPause = 4,   // unsigned 16-bit hold count
};

// Channel message commands: the three bits above the status byte's top bit.
enum TMidiCommand : uint8_t {
  MidiNoteOff = 0,
  MidiNoteOn = 1,
  MidiKeyPressure = 2,
  MidiControlChange = 3,
  MidiProgramChange = 4,
  MidiChannelPressure = 5,
  MidiPitchBend = 6,
  MidiSystem = 7,
};

// The message part of a record. The setters change only the bits they name and return the message so that
// calls chain.
class TRawEventMidi {
public:
  TRawEventMidi() = default;
  explicit TRawEventMidi(uint32_t value) { SetValue(value); }

  TRawEventMidi& SetMidiCommand(int command);
  TRawEventMidi& SetMidiChannel(int channel);
  // Ports 0..15: the whole low nibble of the top byte.
  TRawEventMidi& SetMidiPort(int port);
  TRawEventMidi& SetData(int data1, int data2);
  TRawEventMidi& SetData1(int value);
  TRawEventMidi& SetData2(int value);
  // Note the argument order: port before channel.
  TRawEventMidi& Init(int command, int port, int channel, int data1, int data2);

  uint32_t GetValue() const;
  void SetValue(uint32_t value);

  int GetClass() const { return bytes[3] >> 4; }
  int GetPort() const { return bytes[3] & 0x0F; }
  int GetStatus() const { return bytes[0]; }
  int GetCommand() const { return (bytes[0] >> 4) & 7; }
  int GetChannel() const { return bytes[0] & 0x0F; }
  int GetData1() const { return bytes[1]; }
  int GetData2() const { return bytes[2]; }
  bool IsNoteOn() const { return GetClass() == MidiClassChannel && GetCommand() == MidiNoteOn; }
  bool IsNoteOff() const { return GetClass() == MidiClassChannel && GetCommand() == MidiNoteOff; }

  // Bytes 4..7 of the record: three payload bytes, then port (low nibble) and class (high nibble).
  uint8_t bytes[4] = {0, 0, 0, 0};

protected:
  void SetClass(int eventClass) { bytes[3] = static_cast<uint8_t>(((eventClass & 15) << 4) | (bytes[3] & 0x0F)); }
};

// The meta event forms. Each is the same four bytes seen differently; build one from an existing message
// to keep its port nibble, and copy it back into a record by value.
class TRawEventTempo : public TRawEventMidi {
public:
  TRawEventTempo() = default;
  explicit TRawEventTempo(const TRawEventMidi& m) : TRawEventMidi(m) {}
  // A tempo below 4 beats per minute is taken as 4, which keeps the microseconds within 24 bits.
  TRawEventTempo& Init(int beatsPerMinute);
  uint32_t GetQNoteMicrosecs() const;
};

class TRawEventTimeSig : public TRawEventMidi {
public:
  TRawEventTimeSig() = default;
  explicit TRawEventTimeSig(const TRawEventMidi& m) : TRawEventMidi(m) {}
  TRawEventTimeSig& Init(int numerator, int denominatorCode);
  int GetNumerator() const { return bytes[0]; }
  int GetDenominatorCode() const { return bytes[1]; }
};

class TRawEventKeySig : public TRawEventMidi {
public:
  TRawEventKeySig() = default;
  explicit TRawEventKeySig(const TRawEventMidi& m) : TRawEventMidi(m) {}
  TRawEventKeySig& Init(int sharpsOrFlats, int minor);
  int GetSharpsOrFlats() const { return static_cast<int16_t>(bytes[0] | (bytes[1] << 8)); }
  int GetMinor() const { return bytes[2]; }
};

class TRawEventPause : public TRawEventMidi {
public:
  TRawEventPause() = default;
  explicit TRawEventPause(const TRawEventMidi& m) : TRawEventMidi(m) {}
  TRawEventPause& Init(int holdCount);
  int GetHoldCount() const { return bytes[0] | (bytes[1] << 8); }
};

// One event: 8 bytes, copied by value.
struct TMidiMessage {
  int32_t tick = 0; // song time, 192 ticks per quarter note
  TRawEventMidi message;

  void Init(int32_t time, const TRawEventMidi& raw) {
    tick = time;
    message = raw;
  }
  // The event class (TMidiEventClass): the high nibble of the message's top byte.
  int GetEventType() const { return message.GetClass(); }
};

inline constexpr int MidiBlockCapacity = 1024;

// The plain block layout handed between the editor and the player libraries.
struct TMidiSongEventBuf {
  int32_t count = 0; // records 0..count-1 are valid, in non-decreasing tick order
  TMidiMessage records[MidiBlockCapacity];
};

// A block with its operations. Records of equal tick stay in the order in which they were added.
class TSingleMidiBuf : public TMidiSongEventBuf {
public:
  // False when the block is full. Otherwise the record goes behind every record of the same or an
  // earlier tick.
  bool Add(const TMidiMessage& record);
  // When the block is not full: Add and return false. When it is full, return true and leave in `event`
  // what the caller must pass on: the event itself when it is not earlier than the last record, otherwise
  // the last record, which the event replaces.
  bool AddOrPass(TMidiMessage& event);
  // Whether a later event at the same time replaces an earlier one.
  static bool IsSameEvent(const TMidiMessage& a, const TMidiMessage& b);
  // Overwrites the first record that is the same event; stops at the first later record.
  bool ReplaceSameEvent(const TMidiMessage& record);
  // For every channel record on `port`: a program change sets the channel's bit in patches[program]; a
  // note on (any velocity) on a channel in drumChannels sets the channel's bit in drumKeys[key]. The
  // caller clears the arrays.
  void CollectPatchUsage(int port, uint16_t patches[128], uint16_t drumChannels, uint16_t drumKeys[128]) const;

  bool IsFull() const { return count >= MidiBlockCapacity; }
  // The count limited to 0..capacity, for walks that must not trust it.
  int ValidCount() const { return count < 0 ? 0 : (count > MidiBlockCapacity ? MidiBlockCapacity : count); }
};

static_assert(sizeof(TRawEventMidi) == 4);
static_assert(sizeof(TRawEventTempo) == 4 && sizeof(TRawEventPause) == 4);
static_assert(sizeof(TMidiMessage) == 8);
static_assert(offsetof(TMidiMessage, message) == 4);
static_assert(sizeof(TMidiSongEventBuf) == 8196);
static_assert(offsetof(TMidiSongEventBuf, records) == 4);
static_assert(sizeof(TSingleMidiBuf) == sizeof(TMidiSongEventBuf));
