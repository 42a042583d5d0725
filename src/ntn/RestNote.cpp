#include "ntn/RestNote.h"

#include <algorithm>

TRestNote::TRestNote(int durationCode, uint16_t attributes) : TSongNote(durationCode, attributes) {}

// The record is the shared part only; the whole-bar flag is the audit's to set again.
TRestNote::TRestNote(TQMXStream& stream) : TSongNote(stream) {}

void TRestNote::SetWholeBar(int beats, int beatValueCode) {
  m_wholeBar = true;
  m_barTicks = beats * (kDefaultBarTicks >> std::clamp(beatValueCode, 0, 7));
}
