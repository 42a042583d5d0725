/*
 * Reads and writes a clef, has the staff update its context when one is inserted or removed, and
 * puts the clef in force as a walk passes it.
 */
#include "ntn/ClefData.h"

#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/QMXStream.h"

TClefData::TClefData(TClefKind kind) : m_kind(kind) {}

TClefData::TClefData(TQMXStream& stream) {
  const int kind = stream.ReadSignedShort();
  m_kind = kind >= ClefTreble && kind <= ClefTenor ? kind : ClefTreble;
  // Streams below minor version 4 have no shift here, so it stays OctaveNone.
  if (stream.GetMinorVersion() >= 4)
    m_octaveShift = stream.ReadShort() & 0xFF;
}

void TClefData::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(m_kind);
  stream.WriteShort(m_octaveShift);
}

void TClefData::OnInsert(TMusicStaff& staff, int index) { staff.PropagateContext(index); }

void TClefData::OnRemove(TMusicStaff& staff, int index) { staff.WithdrawContext(index); }

void TClefData::AdvanceTime(TMusicRunningData& running) { running.SetClef(m_kind, m_octaveShift); }
