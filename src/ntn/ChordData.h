// TChordData: a chord (type 10), a note that owns member notes. Its own note fields hold the chord's shared
// duration, attributes, stem setting, group states and a position for the chord as a whole.
#pragma once

#include "ntn/MusicNote.h"

#include <vector>

class TChordData : public TMusicNote {
public:
  TChordData();
  // Reads the chord's own note record and its members, which must be notes; a member of another kind sets
  // the stream's error flag and ends the read.
  explicit TChordData(TQMXStream& stream);
  ~TChordData() override;

  int GetItemType() const override { return ItemChord; }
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

  // Puts a note into the member list before the first member whose position is smaller than the note's,
  // else at the end, so the list runs from the bottom of the staff upward and equal positions keep their
  // insertion order. The chord owns the note afterwards; its attributes are left as they are.
  void InsertMember(std::unique_ptr<TMusicNote> note);

  // The layout fields, computed by the chord layout: 1 or 2 head columns, 0 to 15 accidental columns.
  void SetHeadColumns(int columns) { m_headColumns = columns; }
  void SetAccidentalColumns(int columns) { m_accidentalColumns = columns; }

private:
  int m_headColumns = 1;
  int m_accidentalColumns = 0;
  std::vector<std::unique_ptr<TMusicNote>> m_members;
};
