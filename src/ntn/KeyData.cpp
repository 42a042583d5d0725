#include "ntn/KeyData.h"

#include "ntn/QMXStream.h"

TKeyData::TKeyData(uint16_t sharps, uint16_t flats) : m_flats(flats), m_sharps(sharps) {}

TKeyData::TKeyData(TQMXStream& stream) {
  m_flats = stream.ReadShort();
  m_sharps = stream.ReadShort();
  const int clef = ReadSignedShort(stream);
  m_contextClef = clef >= 0 && clef <= 3 ? clef : 0;
  if (GetMinorVersion() >= 3) {
    m_previousFlats = stream.ReadShort();
    m_previousSharps = stream.ReadShort();
  }
}

void TKeyData::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(m_flats);
  stream.WriteShort(m_sharps);
  stream.WriteShort(m_contextClef);
  stream.WriteShort(m_previousFlats);
  stream.WriteShort(m_previousSharps);
}
