#include "ntn/TempoData.h"

#include "ntn/QMXStream.h"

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
  const int position = ReadSignedShort(stream);
  m_position =
      static_cast<int8_t>(position < -kMaxReadPosition || position > kMaxReadPosition ? kFallbackPosition : position);
  const int tempo = ReadSignedShort(stream);
  m_tempo = tempo < kMinStoredTempo ? kMinStoredTempo : tempo;
  const int version = GetMinorVersion();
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
  switch (base) {
  case TempoEighth:
    return tempo / 2;
  case TempoDottedEighth:
    return 2 * tempo / 3; // two thirds, as files have always stored it
  case TempoDottedQuarter:
    return 3 * tempo / 2;
  case TempoHalf:
    return 2 * tempo;
  case TempoDottedHalf:
    return 3 * tempo;
  default:
    return tempo;
  }
}

int TTempoData::FromStored(int stored, int base) {
  switch (base) {
  case TempoEighth:
    return stored * 2;
  case TempoDottedEighth:
    return static_cast<int>(stored * 1.5);
  case TempoDottedQuarter:
    return 2 * stored / 3;
  case TempoHalf:
    return stored / 2;
  case TempoDottedHalf:
    return stored / 3;
  default:
    return stored;
  }
}

int TTempoData::GetTempo(int base) const { return FromStored(m_tempo, base); }

void TTempoData::SetTempo(int tempo, int base) {
  m_tempo = ToStored(tempo, base);
  m_base = base;
}
