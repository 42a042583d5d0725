#include "ntn/RestNote.h"

TRestNote::TRestNote(int durationCode, uint16_t attributes) : TSongNote(durationCode, attributes) {}

// The record is the shared part only; the whole-bar flag is the audit's to set again.
TRestNote::TRestNote(TQMXStream& stream) : TSongNote(stream) {}

void TRestNote::SetWholeBar(int barTicks) {
  m_wholeBar = true;
  m_barTicks = barTicks;
}
