/*
 * Stores a performance style, a keep-width bit and a position as one 16-bit word after the base
 * record, and passes the style to the running data in AdvanceTime.
 */
#include "ntn/PerformanceStyle.h"

#include "ntn/MusicRunningData.h"
#include "ntn/QMXStream.h"

namespace {

constexpr int kPreserveWidthBit = 0x80;

} // namespace

TPerformanceStyle::TPerformanceStyle(int position, int style) : m_position(static_cast<int8_t>(position)) {
  SetStyle(style);
}

TPerformanceStyle::TPerformanceStyle(TQMXStream& stream) {
  // 0xF594 gives style 20, width preserved and position -11.
  const uint16_t word = stream.ReadShort();
  const int style = word & 0x7F;
  m_style = style <= kMaxStyle ? style : 0;
  m_preserveWidth = (word & kPreserveWidthBit) != 0;
  m_position = static_cast<int8_t>(HighByteSigned(word));
}

void TPerformanceStyle::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(PackHighByte(m_style | (m_preserveWidth ? kPreserveWidthBit : 0), m_position));
}

void TPerformanceStyle::AdvanceTime(TMusicRunningData& running) { running.SetPerformanceStyle(m_style); }
