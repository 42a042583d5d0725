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
enum class TStemSetting : int { Auto = 0, Up = 1, Down = 2 };
inline constexpr TStemSetting StemAuto = TStemSetting::Auto;
inline constexpr TStemSetting StemUp = TStemSetting::Up;
inline constexpr TStemSetting StemDown = TStemSetting::Down;
enum class TGroupKind : int { Beam = 0, Triplet = 1 };
inline constexpr TGroupKind GroupBeam = TGroupKind::Beam;
inline constexpr TGroupKind GroupTriplet = TGroupKind::Triplet;
// Group states (beam and triplet): 0 none, 1 first, 2 middle, 3 last.
enum TGroupState : int { GroupNone = 0, GroupFirst = 1, GroupMiddle = 2, GroupLast = 3 };

// Whether a written duration may be a triplet member.
enum class TTriplets { NotAllowed, Allowed };

class TSongNote : public TNotatedItem {
public:
  void Write(TQMXStream& stream) const override;
  bool IsNoteLike() const override { return true; }

  // Line layout (NoteLayout.cpp).
  int GetSpacing(TItemLine& line, const TItemPlacement& placement) const override;
  // The room left for accidentals in front of the item on its entry.
  int GetAccidentalWidth(TItemLine& line, const TItemPlacement& placement) const;

  // The written length in ticks: 768 shifted by the duration code, plus half of it when dotted or three
  // quarters when double dotted, and two thirds of that for a triplet member.
  int GetDuration() const override;
  // A slur start takes its direction from the stem; the next note-like item takes over the slur.
  void Audit(TMusicStaff& staff, int index) override;
  // Slur in comes from the slur the walk has open.
  void UpdateRunningData(TMusicRunningData& running, TMusicStaff& staff, int index) override;
  // Adds the duration to the running time and opens or closes the running slur; chord and rest-chord
  // members take no time of their own and leave the slur alone.
  void AdvanceTime(TMusicRunningData& running) override;

  // Fields.
  int GetDurationCode() const { return m_durationCode; }
  uint16_t GetAttributes() const { return m_attributes; }
  bool HasAttribute(int bit) const { return bit >= 0 && bit < AttrCount && (m_attributes & AttrMask(bit)) != 0; }
  TStemSetting GetStemSetting() const { return m_stemSetting; }
  int GetBeamState() const { return m_beamState; }
  int GetTripletState() const { return m_tripletState; }
  int GetGroupState(TGroupKind groupKind) const;
  // 1: the slur is drawn below the notes, 0: above.
  int GetSlurDirection() const { return m_slurDirection; }
  void SetSlurDirection(int direction) { m_slurDirection = direction ? 1 : 0; }

  // +1 up or -1 down: the stem setting, or with an automatic setting up on or below the middle line
  // (position 0 and more) and down above it.
  int GetStemDirection() const;
  bool IsStemUp() const { return GetStemDirection() > 0; }
  // The group state of that kind (0 beam, 1 triplet) is not 0.
  bool IsInGroup(TGroupKind groupKind) const { return GetGroupState(groupKind) != GroupNone; }
  // Bit (beam state) and bit (triplet state): bit 0 is set when either state is 0.
  unsigned GetGroupMask() const { return (1u << m_beamState) | (1u << m_tripletState); }
  // Chord and rest-chord members and grouped notes, whose stems a range command leaves alone; chords also
  // when they hold two voices.
  virtual bool HasGroupOrMarks() const;

  // The operations added for duration-bearing kinds; the editor and the tools change notes only through
  // these.
  virtual void SetDurationCode(int code);
  // Sets one attribute; the exclusive pairs (dotted and double dotted, staccato and tenuto, 8va and 8vb)
  // clear each other.
  virtual void SetAttribute(int bit);
  virtual void ClearAttribute(int bit);
  virtual void SetGroupState(TGroupKind groupKind, int state);
  virtual void SetBeamState(int state);
  virtual void SetTripletState(int state);
  virtual void SetStemSetting(TStemSetting setting);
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
  static int DurationToCode(TSongNote& item, int ticks, TTriplets triplets);

protected:
  // The room after a symbol of the item's duration, dots and triplet (NoteLayout.cpp).
  int DurationSpacing(TItemLine& line) const;
  TSongNote(int durationCode, uint16_t attributes);
  TSongNote(const TSongNote&) = default;
  // Reads the shared leading part of every note-family record.
  explicit TSongNote(TQMXStream& stream);
  // The whole attribute word at once, when one item takes over another's shape.
  void SetAttributeWord(uint16_t attributes) { m_attributes = attributes & (AttrMask(AttrCount) - 1); }
  // Every field of another duration-bearing item.
  void CopySongFields(const TSongNote& from);

private:
  uint16_t m_attributes = 0;
  int m_durationCode = DurQuarter; // 0..6
  TStemSetting m_stemSetting = StemAuto;
  int m_beamState = GroupNone;    // 0..3
  int m_tripletState = GroupNone; // 0..3
  int m_slurDirection = 0;        // 0..1
};

// The item as a note-like item (note, rest, chord, rest chord); null for every other kind and for null.
inline TSongNote* AsSongNote(TNotatedItem* item) {
  return item && item->IsNoteLike() ? static_cast<TSongNote*>(item) : nullptr;
}
