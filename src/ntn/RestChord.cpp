/*
 * Joins a rest with a note or chord standing at the same place: the rest is the object itself, and
 * the notes sit in m_chordPart, which it owns and which may be null. Note queries, MIDI output,
 * transposing and accidentals go to that part, while auditing and running data go to both. Single
 * notes enter through AddNote, which undoes a refused attempt, and leave through RemoveNote; the
 * part turns from a note into a chord and back as their number changes.
 */
#include "ntn/RestChord.h"

#include "ntn/ChordData.h"
#include "ntn/ItemFactory.h"
#include "ntn/MusicNote.h"
#include "ntn/QMXStream.h"

TRestChord::TRestChord(int durationCode, uint16_t attributes) : TRestNote(durationCode, attributes) {}

TRestChord::TRestChord(TQMXStream& stream) : TRestNote(stream) {
  // A record cut off after a byte 01 would still read as 1, so the flag is tested as well; the
  // object then stays a rest without a part.
  if (stream.ReadShort() == 0 || stream.HasError())
    return;
  std::unique_ptr<TNotatedItem> part = ReadNestedItem(stream, {ItemNote, ItemChord});
  if (!part)
    return;
  m_chordPart.reset(static_cast<TMusicNote*>(part.release())); // both kinds are notes
  // The part belongs to the rest chord whatever the record says: a part without the mark would take time
  // of its own in every walk, on top of the rest's.
  m_chordPart->SetAttribute(AttrRestChordMember);
  for (int i = 0; i < m_chordPart->GetNoteCount(); ++i)
    m_chordPart->GetNote(i)->SetAttribute(AttrRestChordMember);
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

// Takes the part as given and destroys the one held before; unlike AddNote it sets no member mark
// and compares no durations.
void TRestChord::SetChordPart(std::unique_ptr<TMusicNote> part) { m_chordPart = std::move(part); }
std::unique_ptr<TMusicNote> TRestChord::ReleaseChordPart() { return std::move(m_chordPart); }

void TRestChord::Audit(TMusicStaff& staff, int index) {
  if (m_chordPart) {
    // The chord part stands where the rest does, so a slur from the item before reaches it as it reaches
    // the rest (the walk gives both the same slur end).
    if (HasAttribute(AttrSlurIn)) {
      m_chordPart->SetAttribute(AttrSlurIn);
      m_chordPart->SetSlurDirection(GetSlurDirection());
    } else {
      m_chordPart->ClearAttribute(AttrSlurIn);
    }
    m_chordPart->Audit(staff, index);
  }
  TRestNote::Audit(staff, index);
}

void TRestChord::UpdateRunningData(TMusicRunningData& running, TMusicStaff& staff, int index) {
  TRestNote::UpdateRunningData(running, staff, index);
  if (m_chordPart)
    m_chordPart->UpdateRunningData(running, staff, index);
}

void TRestChord::AdvanceTime(TMusicRunningData& running) {
  if (m_chordPart)
    m_chordPart->AdvanceTime(running);
  TRestNote::AdvanceTime(running);
}

void TRestChord::EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) {
  if (m_chordPart)
    m_chordPart->EmitMidi(running, buffer);
}

void TRestChord::NormalizeAccidental(TMusicRunningData& running, bool force) {
  if (m_chordPart)
    m_chordPart->NormalizeAccidental(running, force);
}

void TRestChord::Transpose(TMusicRunningData& running, int semitones) {
  if (m_chordPart)
    m_chordPart->Transpose(running, semitones);
}

// TryAddNote may change stems before it finds a reason to refuse, so the rest's stem setting, the
// note and the present part are recorded first and put back on failure. On success the rest chord
// owns the note.
bool TRestChord::AddNote(std::unique_ptr<TMusicNote>& note) {
  if (!note)
    return false;
  const TStemSetting stemBefore = GetStemSetting();
  TNoteSnapshot noteBefore(*note);
  std::unique_ptr<TNoteSnapshot> partBefore;
  if (m_chordPart)
    partBefore = std::make_unique<TNoteSnapshot>(*m_chordPart);
  if (TryAddNote(note))
    return true;
  SetStemSetting(stemBefore);
  noteBefore.Restore();
  if (partBefore)
    partBefore->Restore();
  return false;
}

bool TRestChord::TryAddNote(std::unique_ptr<TMusicNote>& note) {
  // The rest must be shorter than the note; equal durations are refused too.
  if (GetDuration() >= note->GetDuration())
    return false;
  if (m_chordPart && m_chordPart->GetDuration() != note->GetDuration())
    return false;
  // The rest and the note go to opposite sides.
  if (GetStemSetting() == StemAuto)
    SetStemDirection(note->GetStemSetting() != StemAuto ? -note->GetStemDirection() : note->GetStemDirection());
  if (note->GetStemSetting() == StemAuto)
    note->SetStemDirection(-GetStemDirection());
  // Still equal only when both stems were already fixed to the same side.
  if (GetStemSetting() == note->GetStemSetting())
    return false;
  note->SetAttribute(AttrRestChordMember);
  if (!m_chordPart) {
    m_chordPart = std::move(note);
    return true;
  }
  if (m_chordPart->FindNoteAt(note->GetPosition()))
    return false;
  if (m_chordPart->GetItemType() == ItemChord)
    return static_cast<TChordData&>(*m_chordPart).AddNote(note);

  // A single note and the new one make a chord.
  auto chord = std::make_unique<TChordData>();
  // The raw pointer outlives the moves below and names the note to take back out if the chord
  // refuses the second one.
  TMusicNote* old = m_chordPart.get();
  std::unique_ptr<TMusicNote> first = std::move(m_chordPart);
  if (!chord->AddNote(first)) { // an empty chord takes any note
    m_chordPart = std::move(first);
    return false;
  }
  chord->SetAttribute(AttrRestChordMember);
  if (chord->AddNote(note)) {
    m_chordPart = std::move(chord);
    return true;
  }
  // The old note becomes the part again, the same object AddNote recorded, and the unused chord is
  // destroyed on return.
  m_chordPart = chord->RemoveNote(old);
  return false;
}

std::unique_ptr<TMusicNote> TRestChord::RemoveNote(TMusicNote* note) {
  if (!m_chordPart || !note)
    return nullptr;
  std::unique_ptr<TMusicNote> removed;
  if (m_chordPart.get() == note) {
    removed = std::move(m_chordPart);
  } else {
    if (m_chordPart->GetItemType() != ItemChord || m_chordPart->GetNoteCount() < 2)
      return nullptr;
    auto& chord = static_cast<TChordData&>(*m_chordPart);
    removed = chord.RemoveNote(note);
    if (!removed)
      return nullptr;
    // A chord left with one note is replaced by that note. The note is taken out before the
    // assignment, which destroys the chord.
    if (chord.GetNoteCount() == 1) {
      std::unique_ptr<TMusicNote> last = chord.RemoveNote(chord.GetNote(0));
      last->SetAttribute(AttrRestChordMember);
      m_chordPart = std::move(last);
    }
  }
  // Without the mark the removed note takes time of its own again.
  removed->ClearAttribute(AttrRestChordMember);
  return removed;
}
