#include "ntn/RestChord.h"

#include "ntn/ItemFactory.h"
#include "ntn/MusicNote.h"
#include "ntn/QMXStream.h"

TRestChord::TRestChord(int durationCode, uint16_t attributes) : TRestNote(durationCode, attributes) {}

TRestChord::TRestChord(TQMXStream& stream) : TRestNote(stream) {
  if (stream.ReadShort() == 0 || stream.HasError())
    return;
  std::unique_ptr<TNotatedItem> part = ReadNestedItem(stream, {ItemNote, ItemChord});
  if (part)
    m_chordPart.reset(static_cast<TMusicNote*>(part.release())); // both kinds are notes
}

TRestChord::~TRestChord() = default;

void TRestChord::Write(TQMXStream& stream) const {
  TRestNote::Write(stream);
  stream.WriteShort(m_chordPart ? 1 : 0);
  if (m_chordPart)
    WriteNotatedItem(stream, *m_chordPart);
}

int TRestChord::GetNoteCount() const { return m_chordPart ? m_chordPart->GetNoteCount() : 0; }
TMusicNote* TRestChord::GetNote(int index) { return m_chordPart ? m_chordPart->GetNote(index) : nullptr; }
TMusicNote* TRestChord::FindNoteAt(int position) { return m_chordPart ? m_chordPart->FindNoteAt(position) : nullptr; }
bool TRestChord::HasMixedDurations() const {
  return m_chordPart && m_chordPart->GetDurationCode() != GetDurationCode();
}
bool TRestChord::StartsSyllable() const { return m_chordPart && m_chordPart->StartsSyllable(); }
int TRestChord::GetHeadColumns() const { return m_chordPart ? m_chordPart->GetHeadColumns() : 0; }
int TRestChord::GetAccidentalColumns() const { return m_chordPart ? m_chordPart->GetAccidentalColumns() : 0; }

void TRestChord::SetChordPart(std::unique_ptr<TMusicNote> part) { m_chordPart = std::move(part); }
std::unique_ptr<TMusicNote> TRestChord::ReleaseChordPart() { return std::move(m_chordPart); }
