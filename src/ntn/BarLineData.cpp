#include "ntn/BarLineData.h"

#include "ntn/QMXStream.h"

TBarLineData::TBarLineData(int style, int repeatCount) { Set(style, repeatCount); }

// The not-counted flag is not stored; the audit sets it again.
TBarLineData::TBarLineData(TQMXStream& stream) {
  const uint16_t word = stream.ReadShort();
  m_style = word & 0x7F;
  m_repeatCount = word >> 8;
}

void TBarLineData::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(m_style | (m_repeatCount << 8));
}

void TBarLineData::Set(int style, int repeatCount) {
  m_style = style & 0x7F;
  m_repeatCount = repeatCount & 0xFF;
}
