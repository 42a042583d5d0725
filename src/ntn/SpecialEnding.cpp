#include "ntn/SpecialEnding.h"

#include "ntn/QMXStream.h"

TSpecialEnding::TSpecialEnding(TQMXStream& stream) : m_endings(stream.ReadShort()) {}

void TSpecialEnding::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(static_cast<int>(m_endings & 0xFFFF));
}
