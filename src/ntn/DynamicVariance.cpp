#include "ntn/DynamicVariance.h"

#include "ntn/QMXStream.h"

namespace {

constexpr int kPreserveWidthBit = 0x80;

} // namespace

TDynamicVariance::TDynamicVariance(int position, int kind) : m_position(static_cast<int8_t>(position)) {
  SetKind(kind);
}

// The ramp fields are the walk's; they read as 0.
TDynamicVariance::TDynamicVariance(TQMXStream& stream) {
  const uint16_t word = stream.ReadShort();
  m_kind = word & 0x7F;
  m_preserveWidth = (word & kPreserveWidthBit) != 0;
  m_position = static_cast<int8_t>(HighByteSigned(word));
}

void TDynamicVariance::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(PackHighByte(m_kind | (m_preserveWidth ? kPreserveWidthBit : 0), m_position));
}
