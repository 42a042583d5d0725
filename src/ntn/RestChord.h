// TRestChord: a rest (type 18) that owns a note or chord sounding in another voice while the rest lasts.
#pragma once

#include "ntn/RestNote.h"

class TMusicNote;

class TRestChord : public TRestNote {
public:
  explicit TRestChord(int durationCode = DurQuarter, uint16_t attributes = 0);
  // A rest chord with every field of the rest and no chord part yet.
  explicit TRestChord(const TRestNote& rest) : TRestNote(rest) {}
  // Reads the rest record and the chord part, which must be a note or a chord; anything else sets the
  // stream's error flag.
  explicit TRestChord(TQMXStream& stream);
  ~TRestChord() override;

  TItemType GetItemType() const override { return ItemRestChord; }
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

  // The chord part's steps and the rest's, in the order each walk needs: the chord part audits first but
  // walks after the rest, and takes no time of its own.
  void Audit(TMusicStaff& staff, int index) override;
  void UpdateRunningData(TMusicRunningData& running, TMusicStaff& staff, int index) override;
  void AdvanceTime(TMusicRunningData& running) override;
  void EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) override;
  void NormalizeAccidental(TMusicRunningData& running, bool force) override;
  // Line layout (NoteLayout.cpp).
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;
  void Transpose(TMusicRunningData& running, int semitones) override;

  // Takes the note into the chord part (the rest chord owns it afterwards, and `note` is left empty). The
  // rest must be shorter than the note, a chord part must last as long as it, and the stems must go to
  // opposite sides. Refused with the rest chord and the note exactly as they were and the caller still
  // holding the note.
  bool AddNote(std::unique_ptr<TMusicNote>& note);
  // Takes a note out of the chord part and hands it back, no longer marked as a member; a chord part left
  // with one note becomes that note. Null when the note is not in the chord part.
  std::unique_ptr<TMusicNote> RemoveNote(TMusicNote* note);

  // The note or chord sounding in the other voice, or null.
  TMusicNote* GetChordPart() const { return m_chordPart.get(); }
  void SetChordPart(std::unique_ptr<TMusicNote> part);
  std::unique_ptr<TMusicNote> ReleaseChordPart();

private:
  bool TryAddNote(std::unique_ptr<TMusicNote>& note);

  std::unique_ptr<TMusicNote> m_chordPart;
};
