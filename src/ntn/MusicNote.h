// TMusicNote: a single note (type 8), and the base of chords. A note answers the note operations for itself,
// a chord for its members.
#pragma once

#include "ntn/SongNote.h"

// Accidental codes; AccNone means the accidental in force from the key and the bar applies.
enum TAccidental : int {
  AccSharp = 0,
  AccFlat = 1,
  AccNatural = 2,
  AccDoubleSharp = 3,
  AccDoubleFlat = 4,
  AccNone = 5
};

class TMusicNote : public TSongNote {
public:
  // The tie direction starts below the head (1) for positions 0 and more, above (0) for negative ones.
  TMusicNote(int position = 0, int durationCode = DurQuarter, uint16_t attributes = 0, int accidental = AccNone);
  explicit TMusicNote(TQMXStream& stream);
  TMusicNote(const TMusicNote&) = default;

  int GetItemType() const override { return ItemNote; }
  void Write(TQMXStream& stream) const override;

  int GetNoteCount() const override { return 1; }
  // A single note answers itself for any index; callers stay below GetNoteCount.
  TMusicNote* GetNote(int index) override { return this; }
  TMusicNote* FindNoteAt(int position) override;
  bool HasPitch() const override { return true; }
  bool IsSounding() const override { return true; }
  int GetPosition() const override { return m_position; }
  void SetPosition(int position) override { m_position = static_cast<int8_t>(position); }
  void Refresh() override { UpdateChord(); }
  // Two voices in one chord: the bottom and top notes have different stem settings, or durations.
  bool HasSplitStems() const override;
  bool HasMixedDurations() const override;
  // Neither tie in nor slur in: the note starts a new lyric syllable.
  bool StartsSyllable() const override;
  int GetHeadColumns() const override { return 1; }
  // 0 when tie in is set or no accidental is written, 2 for a double flat, else 1.
  int GetAccidentalColumns() const override;

  int GetAccidental() const { return m_accidental; }
  void SetAccidental(int accidental) { m_accidental = accidental; }
  // 1: ties from this note are drawn below the head, 0: above.
  int GetTieDirection() const { return m_tieDirection; }
  void SetTieDirection(int direction) { m_tieDirection = direction ? 1 : 0; }
  // The head sits on the far side of the stem inside a chord; set by the chord layout, never stored.
  bool IsHeadOffset() const { return m_headOffset; }
  void SetHeadOffset(bool offset) { m_headOffset = offset; }

  // The operations added for notes and chords.
  // Recomputes a chord's shared fields from its members; a single note has none.
  virtual void UpdateChord();
  // The lowest and the highest note on the staff: the note itself, or a chord's first and last member
  // (null for an empty chord).
  virtual TMusicNote* GetBottomNote();
  virtual TMusicNote* GetTopNote();
  // Eighth to sixty-fourth notes have 1 to 4 flags, longer ones none.
  virtual int GetFlagCount() const;
  // False for chord members, beamed notes and whole notes.
  virtual bool DrawsOwnStem() const;

private:
  int8_t m_position = 0;
  int m_accidental = AccNone; // 0..5
  int m_tieDirection = 1;
  bool m_headOffset = false;
};
