/*
 * Parses a standard MIDI file from a byte source and reports what it finds through calls such as
 * Header, NoteOn and TextEvent. Read takes the header chunk, then as many track chunks as it
 * announced, and ReadEvent splits a track into channel, system exclusive and meta events. Inside a
 * chunk every byte comes through ReadByte, which counts m_chunkLeft down. Once a chunk is
 * abandoned ReadByte yields only zeros, so callers test m_chunkAbandoned before they report a
 * value.
 */
#include "midi/SMFInStream.h"

#include <algorithm>
#include <cstdio>

namespace {

// The data bytes a channel status takes; 0 for everything that is not a channel message.
int ChannelDataBytes(int status) {
  // System bytes and a running status of 0 both end in the default, which sends ReadEvent on to
  // its switch.
  switch (status >> 4) {
  case 0x8:
  case 0x9:
  case 0xA:
  case 0xB:
  case 0xE:
    return 2;
  case 0xC:
  case 0xD:
    return 1;
  default:
    return 0;
  }
}

std::string Format(const char* format, const char* text) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, text);
  return buffer;
}

std::string FormatByte(const char* format, int byte) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, byte);
  return buffer;
}

} // namespace

TSMFInStream::TSMFInStream(TQMXStream& source) : m_source(source) { m_data.reserve(128); }

bool TSMFInStream::Read() {
  ReadHeaderChunk();
  if (m_headerRefused)
    return false;
  bool result = true;
  for (int i = 0; i < m_trackCount; ++i) {
    result = ReadTrackChunk();
    // A source that has ended stops the loop even when the last track succeeded, since no further
    // tag could be found.
    if (!result || m_sourceEnded)
      break;
  }
  return result;
}

// --- bytes and numbers ------------------------------------------------------------------------------------

bool TSMFInStream::FindChunkTag(const char* tag) {
  // Only the first letter is searched for; the other three must follow it directly. These bytes
  // lie outside any chunk, so they are read from the source and not counted.
  bool skipped = false;
  for (;;) {
    uint8_t byte = m_source.GetByte();
    if (m_source.HasError()) {
      m_sourceEnded = true;
      return false;
    }
    if (byte == static_cast<uint8_t>(tag[0]))
      break;
    skipped = true;
  }
  if (skipped)
    Warning(Format("Expected string [%s] not found in proper place", tag));
  for (int i = 1; i < 4; ++i) {
    uint8_t byte = m_source.GetByte();
    if (m_source.HasError()) {
      m_sourceEnded = true;
      return false;
    }
    if (byte != static_cast<uint8_t>(tag[i])) {
      Error(Format("Expected string [%s] not found", tag));
      return false;
    }
  }
  return true;
}

// Called twice per chunk: with 4 for the length field itself, then with the length it held.
void TSMFInStream::BeginChunk(uint32_t length) {
  m_chunkLeft = length;
  m_chunkOverrun = false;
  m_chunkAbandoned = false;
}

void TSMFInStream::AbandonChunk() {
  m_chunkLeft = 0;
  m_chunkAbandoned = true;
}

int TSMFInStream::ReadByte() {
  // Tested before the count, because AbandonChunk also sets that to 0 and would otherwise cause a
  // warning about reading past the end.
  if (m_chunkAbandoned)
    return 0;
  if (m_chunkLeft == 0) {
    // A length that falls short would otherwise give one warning for every byte it lacks.
    if (!m_chunkOverrun) {
      m_chunkOverrun = true;
      Warning("Attempt to read past end of record");
    }
    return 0;
  }
  uint8_t byte = m_source.GetByte();
  if (m_source.HasError()) {
    // When only the chunk's last byte is missing this is a warning; with two or more missing it is
    // an error.
    if (m_chunkLeft >= 2)
      Error("Premature EOF detected");
    else
      Warning("Premature EOF detected");
    m_sourceEnded = true;
    AbandonChunk();
    return 0;
  }
  --m_chunkLeft;
  return byte;
}

uint32_t TSMFInStream::ReadLong() {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<uint32_t>(ReadByte());
  return value;
}

// Big-endian and signed: 0xE728 becomes -6360, which is how an SMPTE division reaches the header
// check as a negative number.
int TSMFInStream::ReadShort() {
  int high = ReadByte();
  int low = ReadByte();
  return static_cast<int16_t>(static_cast<uint16_t>((high << 8) | low));
}

// Seven bits per byte, high bit set on all but the last: 0x81 0x48 gives (1 << 7) + 72 = 200. Past
// the chunk's end ReadByte returns 0, which ends the number.
uint32_t TSMFInStream::ReadVarLen() {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    int byte = ReadByte();
    value = (value << 7) | static_cast<uint32_t>(byte & 0x7F);
    if (!(byte & 0x80))
      return value;
  }
  // A fifth byte would take the number past 28 bits, which no standard file holds.
  Error("variable-length number too long");
  AbandonChunk();
  return 0;
}

void TSMFInStream::ReadData(uint32_t count) {
  // Clipping to the chunk keeps a false count from growing the buffer beyond the data. The limit
  // is fixed before the loop because ReadByte lowers m_chunkLeft. Bytes are appended, so callers
  // set up m_data first.
  uint32_t n = std::min(count, m_chunkLeft);
  for (uint32_t i = 0; i < n && !m_chunkAbandoned; ++i)
    m_data.push_back(static_cast<uint8_t>(ReadByte()));
}

// --- chunks -----------------------------------------------------------------------------------------------

void TSMFInStream::ReadHeaderChunk() {
  if (!FindChunkTag("MThd"))
    return;
  BeginChunk(4);
  uint32_t length = ReadLong();
  if (m_chunkAbandoned)
    return;
  BeginChunk(length);
  int format = ReadShort();
  int trackCount = ReadShort();
  int division = ReadShort();
  if (m_chunkAbandoned)
    return;
  // Stored only once all three are read, so a header cut off by the end of the source leaves the
  // members as they were.
  m_format = format;
  m_trackCount = trackCount;
  m_division = division;
  // Negative values are SMPTE frames; no conversion of file time exists for them, nor for 0.
  if (division <= 0) {
    Error("unsupported time division");
    m_headerRefused = true;
    return;
  }
  Header(format, trackCount, division);
  // A header may be longer than these 6 bytes; the rest is skipped so that the next tag search
  // starts at the following chunk.
  while (m_chunkLeft > 0 && !m_chunkAbandoned)
    ReadByte();
}

bool TSMFInStream::ReadTrackChunk() {
  if (!FindChunkTag("MTrk"))
    return false;
  BeginChunk(4);
  uint32_t length = ReadLong();
  // Leaves before TrackStart, so TrackEnd is never called without it.
  if (m_chunkAbandoned)
    return !HasError();
  BeginChunk(length);
  m_time = 0;
  TrackStart();
  m_runningStatus = 0;
  while (m_chunkLeft > 0) {
    uint32_t delta = ReadVarLen();
    if (m_chunkAbandoned)
      break;
    m_time += delta;
    // A delta time with no event behind it ends the track quietly.
    if (m_chunkLeft == 0)
      break;
    int byte = ReadByte();
    if (m_chunkAbandoned)
      break;
    ReadEvent(byte);
  }
  // Reached from every exit of the loop, so a track cut short is closed too. The chunk length ends
  // the loop, not the end-of-track event.
  TrackEnd();
  return !HasError();
}

// --- events -----------------------------------------------------------------------------------------------

void TSMFInStream::ReadEvent(int byte) {
  // A data byte here reuses the last status: after 90 3C 40, the bytes 3C 00 are another 0x90
  // message with 0x3C as data1. System and meta bytes replace the status too, so a data byte
  // following one is reported as unexpected.
  bool isData = byte < 0x80;
  if (!isData)
    m_runningStatus = byte;
  else if (m_runningStatus == 0)
    Warning("unexpected running status");

  int dataBytes = ChannelDataBytes(m_runningStatus);
  if (dataBytes > 0) {
    int data1 = isData ? byte : ReadByte();
    int data2 = dataBytes == 2 ? ReadByte() : 0;
    // A message cut off by the end of the source is dropped; one that overruns its chunk is
    // reported with zeros for the missing bytes.
    if (!m_chunkAbandoned)
      ChannelMessage(m_runningStatus, data1, data2);
    return;
  }

  switch (byte) {
  case 0xF0: {
    uint32_t count = ReadVarLen();
    // The file's count leaves out the status byte, so it is put in front: F0 03 7E 09 F7 arrives
    // as the four bytes F0 7E 09 F7. The continuation below gets its data alone.
    m_data.assign(1, 0xF0);
    ReadData(count);
    if (!m_chunkAbandoned)
      SysEx(m_data.data(), static_cast<uint32_t>(m_data.size()));
    break;
  }
  case 0xF7: {
    uint32_t count = ReadVarLen();
    m_data.clear();
    ReadData(count);
    if (!m_chunkAbandoned)
      SysExContinuation(m_data.data(), static_cast<uint32_t>(m_data.size()));
    break;
  }
  case 0xF8:
  case 0xFA:
  case 0xFB:
  case 0xFC:
  case 0xFE:
    break; // real-time bytes carry nothing a file needs
  case 0xFF:
    ReadMeta();
    break;
  default:
    Warning(FormatByte("unexpected byte: 0x%02x", byte));
    break;
  }
}

void TSMFInStream::ReadMeta() {
  int type = ReadByte();
  uint32_t count = ReadVarLen();
  m_data.clear();
  ReadData(count);
  if (m_chunkAbandoned)
    return;
  // Counts the bytes actually read, which are fewer than count when the chunk ends first.
  uint32_t length = static_cast<uint32_t>(m_data.size());
  // A NUL behind the data, never counted, so that no operation can run off an empty buffer.
  m_data.push_back(0);
  MetaEvent(type, m_data.data(), length);
}

void TSMFInStream::ChannelMessage(int status, int data1, int data2) {
  int channel = status & 15;
  switch (status & 0xF0) {
  case 0x80:
    NoteOff(channel, data1);
    break;
  case 0x90:
    // A note on with velocity 0 is a note off by the MIDI standard. The release velocity is not
    // passed on in either case.
    if (data2 != 0)
      NoteOn(channel, data1, data2);
    else
      NoteOff(channel, data1);
    break;
  case 0xA0:
    KeyPressure(channel, data1, data2);
    break;
  case 0xB0:
    ControlChange(channel, data1, data2);
    break;
  case 0xC0:
    ProgramChange(channel, data1);
    break;
  case 0xD0:
    ChannelPressure(channel, data1);
    break;
  case 0xE0:
    PitchBend(channel, data1, data2);
    break;
  default:
    break;
  }
}

void TSMFInStream::MetaEvent(int type, const uint8_t* data, uint32_t length) {
  // Bytes missing from a short event read as 0, so the cases below need no length checks.
  auto byte = [&](uint32_t i) -> int { return i < length ? data[i] : 0; };
  // Sign matters for the key signature: 0xFD becomes -3, three flats.
  auto signedByte = [&](uint32_t i) -> int { return static_cast<int8_t>(static_cast<uint8_t>(byte(i))); };
  switch (type) {
  case SMFMetaSequenceNumber:
    SequenceNumber(static_cast<int16_t>(static_cast<uint16_t>((byte(0) << 8) | byte(1))));
    break;
  case SMFMetaPort:
    PortPrefix(signedByte(0));
    break;
  case SMFMetaEndOfTrack:
    EndOfTrack();
    break;
  case SMFMetaTempo:
    // Microseconds per quarter note, high byte first: 07 A1 20 gives 500000, or 120 beats a
    // minute.
    Tempo(static_cast<uint32_t>((byte(0) << 16) | (byte(1) << 8) | byte(2)));
    break;
  case SMFMetaSmpteOffset:
    SmpteOffset(signedByte(0), signedByte(1), signedByte(2), signedByte(3), signedByte(4));
    break;
  case SMFMetaTimeSignature:
    TimeSignature(signedByte(0), signedByte(1), signedByte(2), signedByte(3));
    break;
  case SMFMetaKeySignature:
    KeySignature(signedByte(0), signedByte(1));
    break;
  case SMFMetaSequencerSpecific:
    SequencerSpecific(data, length);
    break;
  default:
    if (type >= SMFMetaText && type <= SMFMetaLastText)
      TextEvent(type, reinterpret_cast<const char*>(data), length);
    else
      OtherMeta(type, data, length);
    break;
  }
}
