// TSongNote: the abstract base of every item with a duration of its own (notes, rests, chords, rest
// chords): duration code, stem setting, beam and triplet group states, slur direction and the attribute
// word.
#pragma once

#include "ntn/NotatedItem.h"

// Attribute bit numbers of the attribute word (the mask of bit n is 1 << n).
enum TNoteAttribute : int {
  AttrAccent = 0,
  AttrDotted = 1,
  AttrStaccato = 2,
  AttrTieOut = 3,
  AttrTieIn = 4,
  AttrChordMember = 5,
  AttrRestChordMember = 6,
  AttrSlurOut = 7,
  AttrSlurIn = 8,
  AttrTenuto = 9,
  AttrOctaveUp = 10,   // 8va mark
  AttrOctaveDown = 11, // 8vb mark
  AttrDoubleDotted = 12,
  AttrCount = 13,
};

constexpr uint16_t AttrMask(int bit) { return static_cast<uint16_t>(1u << bit); }

// Duration codes, stem settings and group kinds.
enum TDurationCode : int { DurWhole, DurHalf, DurQuarter, DurEighth, DurSixteenth, DurThirtySecond, DurSixtyFourth };
enum TStemSetting : int { StemAuto = 0, StemUp = 1, StemDown = 2 };
enum TGroupKind : int { GroupBeam = 0, GroupTriplet = 1 };
// Group states (beam and triplet): 0 none, 1 first, 2 middle, 3 last.
enum TGroupState : int { GroupNone = 0, GroupFirst = 1, GroupMiddle = 2, GroupLast = 3 };

class TSongNote : public TNotatedItem {
public:
  void Write(TQMXStream& stream) const override;
  bool IsNoteLike() const override { return true; }

  // Fields.
  int GetDurationCode() const { return m_durationCode; }
  uint16_t GetAttributes() const { return m_attributes; }
  bool HasAttribute(int bit) const { return bit >= 0 && bit < AttrCount && (m_attributes & AttrMask(bit)) != 0; }
  int GetStemSetting() const { return m_stemSetting; }
  int GetBeamState() const { return m_beamState; }
  int GetTripletState() const { return m_tripletState; }
  int GetGroupState(int groupKind) const;
  // 1: the slur is drawn below the notes, 0: above.
  int GetSlurDirection() const { return m_slurDirection; }
  void SetSlurDirection(int direction) { m_slurDirection = direction ? 1 : 0; }

  // The operations added for duration-bearing kinds; the editor and the tools change notes only through
  // these.
  virtual void SetDurationCode(int code);
  // Sets one attribute; the exclusive pairs (dotted and double dotted, staccato and tenuto, 8va and 8vb)
  // clear each other.
  virtual void SetAttribute(int bit);
  virtual void ClearAttribute(int bit);
  virtual void SetGroupState(int groupKind, int state);
  virtual void SetBeamState(int state);
  virtual void SetTripletState(int state);
  virtual void SetStemSetting(int setting);
  // 0 automatic, a positive value up, a negative one down.
  virtual void SetStemDirection(int direction);
  virtual void Refresh();
  virtual bool HasSplitStems() const;
  virtual bool HasMixedDurations() const;
  virtual bool StartsSyllable() const;
  virtual int GetHeadColumns() const;
  virtual int GetAccidentalColumns() const;

  // Chooses a written duration (with a dot or as a triplet member when allowed) for a length in ticks, sets
  // it on the item (and on each member of a chord) and returns the chosen length, which may be less than
  // asked but never less than a sixty-fourth.
  static int DurationToCode(TSongNote& item, int ticks, bool allowTriplets);

protected:
  TSongNote(int durationCode, uint16_t attributes);
  TSongNote(const TSongNote&) = default;
  // Reads the shared leading part of every note-family record.
  explicit TSongNote(TQMXStream& stream);

private:
  uint16_t m_attributes = 0;
  int m_durationCode = DurQuarter; // 0..6
  int m_stemSetting = StemAuto;    // 0..2
  int m_beamState = GroupNone;     // 0..3
  int m_tripletState = GroupNone;  // 0..3
  int m_slurDirection = 0;         // 0..1
};
