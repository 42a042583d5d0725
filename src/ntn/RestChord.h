// TRestChord: a rest (type 18) that owns a note or chord sounding in another voice while the rest lasts.
#pragma once

#include "ntn/RestNote.h"

class TMusicNote;

class TRestChord : public TRestNote {
public:
  explicit TRestChord(int durationCode = DurQuarter, uint16_t attributes = 0);
  // Reads the rest record and the chord part, which must be a note or a chord; anything else sets the
  // stream's error flag.
  explicit TRestChord(TQMXStream& stream);
  ~TRestChord() override;

  int GetItemType() const override { return ItemRestChord; }
  void Write(TQMXStream& stream) const override;

  // Forwarded to the chord part; the answers for none are 0 and null.
  int GetNoteCount() const override;
  TMusicNote* GetNote(int index) override;
  TMusicNote* FindNoteAt(int position) override;
  bool IsSounding() const override { return m_chordPart != nullptr; }
  bool HasSplitStems() const override { return m_chordPart != nullptr; }
  // The chord part's duration code differs from the rest's.
  bool HasMixedDurations() const override;
  bool StartsSyllable() const override;
  int GetHeadColumns() const override;
  int GetAccidentalColumns() const override;

  // The note or chord sounding in the other voice, or null.
  TMusicNote* GetChordPart() const { return m_chordPart.get(); }
  void SetChordPart(std::unique_ptr<TMusicNote> part);
  std::unique_ptr<TMusicNote> ReleaseChordPart();

private:
  std::unique_ptr<TMusicNote> m_chordPart;
};
