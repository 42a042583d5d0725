#include "ntn/MusicNote.h"

#include "ntn/QMXStream.h"

TMusicNote::TMusicNote(int position, int durationCode, uint16_t attributes, int accidental)
    : TSongNote(durationCode, attributes), m_position(static_cast<int8_t>(position)), m_accidental(accidental),
      m_tieDirection(position >= 0 ? 1 : 0) {}

TMusicNote::TMusicNote(TQMXStream& stream) : TSongNote(stream) {
  const uint16_t word = stream.ReadShort();
  stream.ReadShort(); // reserved
  m_position = static_cast<int8_t>(word & 0xFF);
  if (GetMinorVersion() >= 5) {
    m_accidental = (word >> 8) & 0x07;
    m_tieDirection = (word >> 11) & 0x01;
  } else {
    // Two bits of accidental, 3 meaning none, and the tie direction one bit lower.
    m_accidental = (word >> 8) & 0x03;
    if (m_accidental == 3)
      m_accidental = AccNone;
    m_tieDirection = (word >> 10) & 0x01;
  }
  // Codes 6 and 7 fit the field but name no accidental.
  if (m_accidental > AccNone)
    m_accidental = AccNone;
  m_headOffset = false; // the chord layout sets it again
}

void TMusicNote::Write(TQMXStream& stream) const {
  TSongNote::Write(stream);
  stream.WriteShort(PackHighByte(m_position, 0) | ((m_accidental & 0x07) << 8) | (m_tieDirection << 11) |
                    (m_headOffset ? 1 << 12 : 0));
  stream.WriteShort(0);
}

TMusicNote* TMusicNote::FindNoteAt(int position) { return position == m_position ? this : nullptr; }

bool TMusicNote::HasSplitStems() const {
  auto* self = const_cast<TMusicNote*>(this); // the bottom and top notes are only looked at
  const TMusicNote* bottom = self->GetBottomNote();
  const TMusicNote* top = self->GetTopNote();
  return bottom && top && bottom->GetStemSetting() != top->GetStemSetting();
}

bool TMusicNote::HasMixedDurations() const {
  auto* self = const_cast<TMusicNote*>(this);
  const TMusicNote* bottom = self->GetBottomNote();
  const TMusicNote* top = self->GetTopNote();
  return bottom && top && bottom->GetDuration() != top->GetDuration();
}

bool TMusicNote::StartsSyllable() const { return !HasAttribute(AttrTieIn) && !HasAttribute(AttrSlurIn); }

int TMusicNote::GetAccidentalColumns() const {
  if (HasAttribute(AttrTieIn) || m_accidental == AccNone)
    return 0;
  return m_accidental == AccDoubleFlat ? 2 : 1;
}

void TMusicNote::UpdateChord() {}
TMusicNote* TMusicNote::GetBottomNote() { return this; }
TMusicNote* TMusicNote::GetTopNote() { return this; }

int TMusicNote::GetFlagCount() const {
  const int code = GetDurationCode();
  return code >= DurEighth && code <= DurSixtyFourth ? code - DurQuarter : 0;
}

bool TMusicNote::DrawsOwnStem() const {
  return !HasAttribute(AttrChordMember) && GetBeamState() == GroupNone && GetDurationCode() != DurWhole;
}
