// TChordData: a chord (type 10), a note that owns member notes. Its own note fields hold the chord's shared
// duration, attributes, stem setting, group states and a position for the chord as a whole.
#pragma once

#include "ntn/MusicNote.h"

#include <vector>

class TChordData : public TMusicNote {
public:
  TChordData();
  // A chord of the given notes, each added with AddNote; a note the chord refuses stays with the caller.
  TChordData(std::unique_ptr<TMusicNote>& first, std::unique_ptr<TMusicNote>& second);
  // Reads the chord's own note record and its members, which must be notes; a member of another kind sets
  // the stream's error flag and ends the read.
  explicit TChordData(TQMXStream& stream);
  ~TChordData() override;

  TItemType GetItemType() const override { return ItemChord; }
  void Write(TQMXStream& stream) const override;

  int GetNoteCount() const override { return static_cast<int>(m_members.size()); }
  // Member i, null out of range.
  TMusicNote* GetNote(int index) override;
  // Scans the members from the bottom; null at the first member above the position.
  TMusicNote* FindNoteAt(int position) override;
  TMusicNote* GetBottomNote() override;
  TMusicNote* GetTopNote() override;
  int GetHeadColumns() const override { return m_headColumns; }
  int GetAccidentalColumns() const override { return m_accidentalColumns; }
  // The middle of the top and bottom notes' extents, truncated toward zero; 0 for an empty chord.
  int GetPosition() const override;
  int GetTopPosition() const override;
  int GetBottomPosition() const override;
  // Also when the chord holds two voices or two durations.
  bool HasGroupOrMarks() const override;
  // The top note when its stem setting differs from the chord's, else the bottom note.
  TMusicNote* GetOtherVoiceEnd() override;

  // Takes the note into the chord (the chord owns it afterwards, and `note` is left empty). Refused, when
  // the note cannot join (a third duration, a clash of stem sides or positions), with the chord and the
  // note exactly as they were and the caller still holding the note.
  bool AddNote(std::unique_ptr<TMusicNote>& note);
  // Takes a member out of the list and hands it back without its chord-member mark; null when the note is
  // not a member.
  std::unique_ptr<TMusicNote> RemoveNote(TMusicNote* note);
  // Recomputes the shared fields, the members' stems, marks and ties, and the head and accidental layout.
  void UpdateChord() override;
  // Line layout (NoteLayout.cpp).
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;
  // The index of the first member of the upper voice: the first from member 1 upward whose stem setting
  // is not down; the member count when there is none.
  int GetUpperVoiceStart() const;

  // Every walk operation goes to the members.
  void OnInsert(TMusicStaff& staff, int index) override;
  void OnRemove(TMusicStaff& staff, int index) override;
  void Audit(TMusicStaff& staff, int index) override;
  void UpdateRunningData(TMusicRunningData& running, TMusicStaff& staff, int index) override;
  void AdvanceTime(TMusicRunningData& running) override;
  void EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) override;
  void NormalizeAccidental(TMusicRunningData& running, bool force) override;
  // Transposes every member; a member that lands on the position of an earlier one is respelled a letter
  // up, or dropped when that fails.
  void Transpose(TMusicRunningData& running, int semitones) override;

  // Puts a note into the member list before the first member whose position is smaller than the note's,
  // else at the end, so the list runs from the bottom of the staff upward and equal positions keep their
  // insertion order. The chord owns the note afterwards; its attributes are left as they are.
  void InsertMember(std::unique_ptr<TMusicNote> note);

  // The layout fields, computed by the chord layout: 1 or 2 head columns, 0 to 15 accidental columns.
  void SetHeadColumns(int columns) { m_headColumns = columns; }
  void SetAccidentalColumns(int columns) { m_accidentalColumns = columns; }

private:
  // The steps of AddNote, which may change the chord before they refuse; AddNote puts it back then.
  bool TryAddNote(std::unique_ptr<TMusicNote>& note);
  // The chord takes the note's value, groups, marks, stem setting and slur direction.
  void TakeShapeOf(const TMusicNote& note);
  void LayOutHeads(int stemDirection);
  void LayOutAccidentals();

  int m_headColumns = 1;
  int m_accidentalColumns = 0;
  std::vector<std::unique_ptr<TMusicNote>> m_members;
};

// The fields of a note, or of a chord with every member, taken before an edit that may be refused, so that
// a refusal leaves everything as it was.
class TNoteSnapshot {
public:
  explicit TNoteSnapshot(TMusicNote& note);
  void Restore();

private:
  struct TSaved {
    TMusicNote* note;
    TMusicNote fields;
  };
  std::vector<TSaved> m_saved; // the note itself first, then the members
  int m_headColumns = 0;
  int m_accidentalColumns = 0;
};
