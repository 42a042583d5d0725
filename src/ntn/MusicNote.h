// TMusicNote: a single note (type 8), and the base of chords. A note answers the note operations for itself,
// a chord for its members.
#pragma once

#include "ntn/MusicGlyph.h"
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

// Performance styles whose words change how long notes sound.
enum : int { StyleLegato = 7, StyleStaccato = 18 };

class TChordData;

class TMusicNote : public TSongNote {
public:
  // The tie direction starts below the head (1) for positions 0 and more, above (0) for negative ones.
  TMusicNote(int position = 0, int durationCode = DurQuarter, uint16_t attributes = 0, int accidental = AccNone);
  explicit TMusicNote(TQMXStream& stream);
  TMusicNote(const TMusicNote&) = default;

  TItemType GetItemType() const override { return ItemNote; }

  // Line layout (NoteLayout.cpp).
  int Measure(TItemLine& line, const TItemPlacement& placement) const override;
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;
  int GetSpacing(TItemLine& line, const TItemPlacement& placement) const override;
  // The x of the stem from the entry's left edge.
  int GetStemOffset(TItemLine& line, const TItemPlacement& placement) const;
  // Draws the note as one head of a chord (or alone, chord null): its accidental in the column counted from
  // the left, its head among the chord's head columns.
  void DrawNote(TItemLine& line, const TItemPlacement& placement, int x, int column, int headColumns,
                const TChordData* chord);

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

  // Tie pairing with the notes at the same position before and after the index (a clef, key or time
  // signature, special ending, flow direction or section bar line stops the search).
  void OnInsert(TMusicStaff& staff, int index) override;
  // Closes the tie chain over the gap the note leaves.
  void OnRemove(TMusicStaff& staff, int index) override;
  // The slur step, then the tie direction of a tie start: away from the stem.
  void Audit(TMusicStaff& staff, int index) override;
  // Tie in from the walk's pending ties, with the accidental the tie holds, then (unless a chord member)
  // the slur step.
  void UpdateRunningData(TMusicRunningData& running, TMusicStaff& staff, int index) override;
  // Records the written accidental for the note's letter and the note's ties, then takes its time. An
  // accidental held over a tie is passed on to the note tied on from this one, never recorded for the bar.
  void AdvanceTime(TMusicRunningData& running) override;
  // A note-on at the running time and a note-off after the sounding length; a tie chain sounds once, from
  // the first note's note-on to the last one's note-off. A tie that the next note at the position does not
  // take up (no tie in, another pitch, the end of the staff) ends like an untied note, and the next note
  // then sounds by itself, so no note sounds on until playback stops.
  void EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) override;
  // With force, a note without a written accidental gets the one in force; without, a written accidental
  // equal to the one in force is taken out. For a note that takes a tie up, the held one is in force, and
  // writing it changes nothing the note or a later one sounds.
  void NormalizeAccidental(TMusicRunningData& running, bool force) override;
  // Moves the note by semitones (the result kept within 1..126) and spells it under the clef and key.
  void Transpose(TMusicRunningData& running, int semitones) override;

  // Letter (A 0 .. G 6), octave and MIDI pitch of the note under the clef, key and bar in force.
  int GetLetter(const TMusicRunningData& running) const;
  int GetOctave(const TMusicRunningData& running) const;
  int GetPitch(const TMusicRunningData& running) const;
  // Spells the same pitch on the next letter up (+1) or down (-1); false, changing nothing, when no
  // accidental reaches it.
  bool Respell(const TMusicRunningData& running, int direction);
  // How long the note sounds under a performance style: its duration shortened by its articulation.
  int GetSoundingLength(int performanceStyle) const;

  int GetHeadGlyph() const;
  // GlyphNone without a written accidental or with tie in.
  int GetAccidentalGlyph() const;
  bool NeedsLedgerLines() const;

  int GetAccidental() const { return m_accidental; }
  void SetAccidental(int accidental) { m_accidental = accidental; }
  // For a note that starts a tie: what it sounds under the running state as it was before it, kept for the
  // note tied on from it (AdvanceTime does this; a chord, whose members all sound what was in force before
  // the chord, gives them that state).
  void SetTieAccidental(const TMusicRunningData& before);
  // The accidental the note records for its letter for the rest of the bar: the written one, or AccNone
  // when none is written or the written one is held over a tie.
  int GetRecordedAccidental() const { return SoundsHeldAccidental() ? AccNone : m_accidental; }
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
  // The end note of the voice that does not follow the item's stem: a single note is its own.
  virtual TMusicNote* GetOtherVoiceEnd();

  // Puts back every field of a copy taken before an edit that was refused.
  void RestoreFields(const TMusicNote& saved);

protected:
  // The position field itself, which a chord keeps apart from the extent it answers.
  int GetOwnPosition() const { return m_position; }

private:
  // Whether the note after this one at its position takes the tie and sounds the same pitch, so the
  // sound goes on; looked up from where the walk stands.
  bool IsTieTakenUp(const TMusicRunningData& running) const;
  // The semitone offset of the written accidental, or of the one in force when none is written: for a
  // note that takes a tie up, the one held over the tie.
  int GetAccidentalOffset(const TMusicRunningData& running) const;
  // The accidental held over a tie the note takes up; AccNone when it takes none up or its partner's is
  // not known.
  int GetHeldAccidental() const { return HasAttribute(AttrTieIn) ? m_heldAccidental : AccNone; }
  // A note that takes a tie up and writes no accidental of its own, or writes the held one (drawn without
  // it all the same), sounds the held one.
  bool SoundsHeldAccidental() const {
    const int held = GetHeldAccidental();
    return held != AccNone && (m_accidental == AccNone || m_accidental == held);
  }

private:
  int8_t m_position = 0;
  int m_accidental = AccNone; // 0..5
  int m_tieDirection = 1;
  bool m_headOffset = false;
  // The accidentals a tie carries on, AccNone when not known; derived by the walks, never stored. Held:
  // for a note with tie in, the one its partner sounds. Tie: for one with tie out, the one the note itself
  // sounds, taken by the note tied to it.
  int m_heldAccidental = AccNone;
  int m_tieAccidental = AccNone;
};
