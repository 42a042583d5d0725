#include "ntn/TempoVariance.h"

#include "ntn/QMXStream.h"

namespace {

constexpr int kPreserveWidthBit = 0x80;

} // namespace

TTempoVariance::TTempoVariance(int position, int kind, int delay)
    : m_position(static_cast<int8_t>(position)), m_delay(static_cast<int8_t>(delay)) {
  SetKind(kind);
}

// Tempos and span are the audit's; they read as 0.
TTempoVariance::TTempoVariance(TQMXStream& stream) {
  const uint16_t word = stream.ReadShort();
  const int kind = word & 0x7F;
  m_kind = kind <= kMaxKind ? kind : VarBreathMark;
  m_preserveWidth = (word & kPreserveWidthBit) != 0;
  m_position = static_cast<int8_t>(HighByteSigned(word));
  m_delay = static_cast<int8_t>(LowByteSigned(stream.ReadShort()));
}

void TTempoVariance::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(PackHighByte(m_kind | (m_preserveWidth ? kPreserveWidthBit : 0), m_position));
  stream.WriteShort(m_delay);
}
