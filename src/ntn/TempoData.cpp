/*
 * Builds, loads, saves and plays a tempo mark. ToStored turns a value counted in some base into
 * quarter notes for m_tempo, and FromStored turns that back for GetTempo; m_base only remembers
 * the base last set. Write puts out the fields in the order in which the stream constructor reads
 * them, and EmitMidi sends m_tempo unconverted.
 */
#include "ntn/TempoData.h"

#include "ntn/MidiFileBuf.h"
#include "ntn/MusicRunningData.h"
#include "ntn/QMXStream.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kMaxReadPosition = 30;
constexpr int kFallbackPosition = -7;
constexpr int kMinStoredTempo = 5;

// Display word of the record and of memory alike.
constexpr int kShowValueBit = 0x10;
constexpr int kShowTextBit = 0x20;
constexpr int kPreserveWidthBit = 0x40;

} // namespace

TTempoData::TTempoData(int position, int tempo, int base) : m_position(static_cast<int8_t>(position)) {
  SetTempo(tempo, base);
}

TTempoData::TTempoData(TQMXStream& stream) {
  const int position = stream.ReadSignedShort();
  // A position outside -30..30 is replaced by -7, not moved to the nearer limit.
  m_position =
      static_cast<int8_t>(position < -kMaxReadPosition || position > kMaxReadPosition ? kFallbackPosition : position);
  const int tempo = stream.ReadSignedShort();
  m_tempo = tempo < kMinStoredTempo ? kMinStoredTempo : tempo;
  const int version = stream.GetMinorVersion();
  // Older records end sooner: before version 3 the base stays a quarter note, before version 4 the
  // display fields keep their defaults.
  if (version >= 3) {
    const int base = stream.ReadShort();
    m_base = base <= TempoDottedHalf ? base : TempoQuarter; // no note value beyond the dotted half
  }
  if (version >= 4) {
    const uint16_t display = stream.ReadShort();
    m_textIndex = display & 0x0F;
    m_showValue = (display & kShowValueBit) != 0;
    m_showText = (display & kShowTextBit) != 0;
    m_preserveWidth = (display & kPreserveWidthBit) != 0;
  }
}

void TTempoData::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(m_position);
  stream.WriteShort(m_tempo);
  stream.WriteShort(m_base);
  stream.WriteShort(m_textIndex | (m_showValue ? kShowValueBit : 0) | (m_showText ? kShowTextBit : 0) |
                    (m_preserveWidth ? kPreserveWidthBit : 0));
}

int TTempoData::ToStored(int tempo, int base) {
  // In 64 bits, so that no tempo a caller hands in can overflow on the way.
  const int64_t v = tempo;
  int64_t stored = v;
  switch (base) {
  case TempoEighth:
    stored = v / 2;
    break;
  case TempoDottedEighth:
    // Multiplied before dividing, so only the last step truncates: 50 gives 100 / 3 = 33, where 50
    // / 3 * 2 would give 32.
    stored = 2 * v / 3; // two thirds, as files have always stored it
    break;
  case TempoDottedQuarter:
    stored = 3 * v / 2;
    break;
  case TempoHalf:
    stored = 2 * v;
    break;
  case TempoDottedHalf:
    stored = 3 * v;
    break;
  // A quarter base, or an unknown one, leaves the value as it is.
  default:
    break;
  }
  return static_cast<int>(std::clamp<int64_t>(stored, INT32_MIN, INT32_MAX));
}

// Undoes ToStored only as far as truncation allows: 100 dotted eighths are stored as 66 and come
// back as 99, 121 eighths as 60 and come back as 120.
int TTempoData::FromStored(int stored, int base) {
  const int64_t s = stored;
  int64_t value = s;
  switch (base) {
  case TempoEighth:
    value = s * 2;
    break;
  case TempoDottedEighth:
    value = static_cast<int64_t>(s * 1.5);
    break;
  case TempoDottedQuarter:
    value = 2 * s / 3;
    break;
  case TempoHalf:
    value = s / 2;
    break;
  case TempoDottedHalf:
    value = s / 3;
    break;
  default:
    break;
  }
  return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int TTempoData::GetTempo(int base) const { return FromStored(m_tempo, base); }

void TTempoData::SetTempo(int tempo, int base) {
  m_tempo = ToStored(tempo, base);
  m_base = base;
}

void TTempoData::EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) {
  buffer.AddTempo(MidiTick(running.GetTime()), m_tempo);
}
