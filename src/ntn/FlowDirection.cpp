#include "ntn/FlowDirection.h"

#include "ntn/QMXStream.h"

TFlowDirection::TFlowDirection(int kind) : m_kind(kind) {}

TFlowDirection::TFlowDirection(TQMXStream& stream) {
  const int kind = ReadSignedShort(stream);
  m_kind = kind >= 0 && kind < kKindCount ? kind : FlowCoda;
}

void TFlowDirection::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(m_kind);
}
