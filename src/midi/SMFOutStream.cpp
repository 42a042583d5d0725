/*
 * Writes chunks as big-endian bytes that each pass through PutByte, which counts them and checks
 * the destination. For each track, WriteTrackChunk sets the byte count and the time to zero, calls
 * the derived class, then seeks back to fill in the length. The event methods measure deltas from
 * m_time, so a track's events must come in tick order. A failed byte does not end the file; the
 * sticky error flag decides the result of Write.
 */
#include "midi/SMFOutStream.h"

#include "ntn/Check.h"

#include <algorithm>
#include <limits>

namespace {

// Data bytes must stay below 0x80, or a reader takes them for a status byte.
uint8_t DataByte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 127)); }

} // namespace

TSMFOutStream::TSMFOutStream(TQMXStream& destination) : m_destination(destination) {}

bool TSMFOutStream::Write(int format, int trackCount, int division) {
  m_format = format;
  m_trackCount = trackCount;
  m_division = division;
  WriteHeaderChunk();
  if (format == 1)
    WriteTrackChunk(-1);
  for (int i = 0; i < trackCount; ++i)
    WriteTrackChunk(i);
  // A buffered file may only fail when its buffer goes out.
  m_destination.Flush();
  CheckDestination();
  return !HasError();
}

// --- bytes and numbers ------------------------------------------------------------------------------------

bool TSMFOutStream::CheckDestination() {
  if (!m_destination.HasError())
    return true;
  if (!m_writeErrorReported) {
    // The destination's flag is sticky: one report, not one for every byte after it.
    m_writeErrorReported = true;
    Error("error writing");
  }
  return false;
}

bool TSMFOutStream::PutByte(uint8_t byte) {
  ++m_chunkBytes;
  m_destination.PutByte(byte);
  return CheckDestination();
}

bool TSMFOutStream::PutLong(uint32_t value) {
  bool ok = true;
  // PutByte stands before ok, so a failed byte does not keep the later ones from being tried and
  // counted.
  for (int shift = 24; shift >= 0; shift -= 8)
    ok = PutByte(static_cast<uint8_t>(value >> shift)) && ok;
  return ok;
}

bool TSMFOutStream::PutShort(int value) {
  bool ok = PutByte(static_cast<uint8_t>(value >> 8));
  return PutByte(static_cast<uint8_t>(value)) && ok;
}

bool TSMFOutStream::WriteVarLen(uint32_t value) {
  if (value > SMFMaxVarLen) {
    Error("variable-length number too long");
    return false;
  }
  uint8_t bytes[4];
  int n = 0;
  // Splits off seven bits at a time, lowest first; the loop below sends them in reverse. 200 gives
  // 0x48 and 0x01 here and goes out as 0x81 0x48. Testing at the end lets 0 still produce one
  // byte, and the limit above keeps n within four.
  do {
    bytes[n++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  bool ok = true;
  while (n > 0) {
    --n;
    ok = PutByte(static_cast<uint8_t>(bytes[n] | (n > 0 ? 0x80 : 0))) && ok;
  }
  return ok;
}

// --- chunks -----------------------------------------------------------------------------------------------

void TSMFOutStream::WriteHeaderChunk() {
  for (char c : {'M', 'T', 'h', 'd'})
    PutByte(static_cast<uint8_t>(c));
  PutLong(6);
  PutShort(m_format);
  // The tempo track counts as well: three tracks in format 1 are announced as four.
  PutShort(m_format == 1 ? m_trackCount + 1 : m_trackCount);
  PutShort(m_division);
}

void TSMFOutStream::WriteTrackChunk(int index) {
  uint32_t start = m_destination.Tell();
  CheckDestination();
  for (char c : {'M', 'T', 'r', 'k'})
    PutByte(static_cast<uint8_t>(c));
  PutLong(0);
  // Reset only now, because a chunk's length leaves out the eight bytes of tag and length just
  // written.
  m_chunkBytes = 0;
  m_time = 0;
  if (index == -1)
    WriteTempoTrack();
  else
    WriteTrack(index);
  PutMeta(0, SMFMetaEndOfTrack, nullptr, 0);

  // Taken before the header is rewritten, since those eight bytes go through PutByte and raise
  // m_chunkBytes again.
  uint64_t length = m_chunkBytes;
  if (length > std::numeric_limits<uint32_t>::max()) {
    Error("track too long");
    length = std::numeric_limits<uint32_t>::max();
  }
  uint32_t end = m_destination.Tell();
  if (!m_destination.Seek(start))
    m_destination.SetError();
  CheckDestination();
  for (char c : {'M', 'T', 'r', 'k'})
    PutByte(static_cast<uint8_t>(c));
  PutLong(static_cast<uint32_t>(length));
  // Back to the end of the track, so that the next chunk follows it instead of overwriting its
  // events.
  if (!m_destination.Seek(end))
    m_destination.SetError();
  CheckDestination();
}

// --- events -----------------------------------------------------------------------------------------------

bool TSMFOutStream::CheckDelta(int64_t delta) {
  // Before the track's time, beyond what four bytes of delta hold, or past the largest tick: the file
  // would say something else than the song.
  if (delta < 0 || delta > SMFMaxVarLen || m_time + delta > std::numeric_limits<int32_t>::max()) {
    Error("event time out of range");
    return false;
  }
  return true;
}

bool TSMFOutStream::WriteMetaEvent(int32_t delta, int type, const void* data, uint32_t length) {
  return PutMeta(delta, type, static_cast<const uint8_t*>(data), length);
}

bool TSMFOutStream::PutMeta(int64_t delta, int type, const uint8_t* data, uint32_t length) {
  QV_CHECK(data || length == 0, false);
  if (!CheckDelta(delta))
    return false;
  // Tested before the time moves or a byte goes out, so a refused event leaves the track as it
  // was.
  if (length > SMFMaxVarLen) {
    Error("variable-length number too long");
    return false;
  }
  m_time += delta;
  if (!WriteVarLen(static_cast<uint32_t>(delta)) || !PutByte(0xFF) || !PutByte(static_cast<uint8_t>(type)) ||
      !WriteVarLen(length))
    return false;
  for (uint32_t i = 0; i < length; ++i) {
    if (!PutByte(data[i]))
      return false;
  }
  return true;
}

bool TSMFOutStream::WriteEvent(const TMidiMessage& record) {
  const TRawEventMidi& m = record.message;
  int64_t delta = static_cast<int64_t>(record.tick) - m_time;
  switch (m.GetClass()) {
  case MidiClassChannel: {
    if (!CheckDelta(delta))
      return false;
    bool ok = WriteVarLen(static_cast<uint32_t>(delta));
    ok = PutByte(m.bytes[0]) && ok;
    ok = PutByte(DataByte(m.GetData1())) && ok;
    // These five commands carry two data bytes; program change and channel pressure have one, and
    // a second would be read as the start of the next event.
    switch (m.GetCommand()) {
    case MidiNoteOff:
    case MidiNoteOn:
    case MidiKeyPressure:
    case MidiControlChange:
    case MidiPitchBend:
      ok = PutByte(DataByte(m.GetData2())) && ok;
      break;
    default:
      break;
    }
    m_time = record.tick;
    return ok;
  }
  case MidiClassTempo: {
    // The tempo goes out as its low 24 bits: 500000 is 0x07A120 and becomes 0x07 0xA1 0x20.
    uint32_t micros = TRawEventTempo(m).GetQNoteMicrosecs();
    uint8_t data[3] = {static_cast<uint8_t>(micros >> 16), static_cast<uint8_t>(micros >> 8),
                       static_cast<uint8_t>(micros)};
    return PutMeta(delta, 0x51, data, 3);
  }
  case MidiClassTimeSig: {
    TRawEventTimeSig sig(m);
    uint8_t data[4] = {static_cast<uint8_t>(sig.GetNumerator()), static_cast<uint8_t>(sig.GetDenominatorCode()), 24, 8};
    return PutMeta(delta, 0x58, data, 4);
  }
  case MidiClassKeySig: {
    TRawEventKeySig key(m);
    // Flats go out as a two's complement byte: -3 becomes 0xFD.
    uint8_t data[2] = {static_cast<uint8_t>(key.GetSharpsOrFlats() & 0xFF), static_cast<uint8_t>(key.GetMinor())};
    return PutMeta(delta, 0x59, data, 2);
  }
  default:
    return true; // pauses stretch playback only
  }
}
