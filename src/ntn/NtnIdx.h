// Cursors over a staff's items in storage order (not play order).
//
// A cursor never keeps a pointer to an item: the item is looked up from the staff on every access, so a
// cursor that outlives an edit reads the item now at its index, or null, never one the edit removed.
#pragma once

class TMusicStaff;
enum class TGroupKind : int;
enum TItemType : int;
class TNotatedItem;
class TSongNote;
class TMusicNote;
class TClefData;
class TKeyData;
class TBarLineData;
class TSpecialEnding;
class TPatchData;
class TTimeSignatureData;
class TTempoData;
class TDynamicLevelData;
class TRestNote;
class TChordData;
class TSustainPedal;
class TFlowDirection;
class TGenericControl;

class TSimpleNtnIdx {
public:
  TSimpleNtnIdx() = default;
  explicit TSimpleNtnIdx(TMusicStaff* staff);
  TSimpleNtnIdx(const TSimpleNtnIdx&) = default;
  TSimpleNtnIdx& operator=(const TSimpleNtnIdx&) = default;
  virtual ~TSimpleNtnIdx() = default;

  // Binds the cursor to a staff (or none) at item 0.
  void SetStaff(TMusicStaff* staff);
  TMusicStaff* GetStaff() const { return m_staff; }
  int GetIndex() const { return m_index; }
  // The item at the index; null when the index is outside the staff (or there is no staff).
  TNotatedItem* GetItem() const;

  virtual void Reset();
  // Clamped to 0..last; returns the item there.
  virtual TNotatedItem* SetIndex(int index);
  // One step; the index may leave the list by one at either end, where the item is null.
  virtual TNotatedItem* Next();
  virtual TNotatedItem* Prev();
  // Reset, then back to the index it had (rebuilds what a derived cursor sums after an edit).
  void Refresh();

  // Typed steps: step in the direction while the index can move, stop on the first item that matches.
  TNotatedItem* MoveToType(TItemType type, int direction);
  TSongNote* MoveToNote(int direction);
  bool MoveToSounding(int direction);
  TMusicNote* SeekNoteAt(int position, int direction);
  bool MoveToNoteInSection(int direction);
  bool MoveToSoundingInSection(int direction);
  TMusicNote* MoveToNoteAt(int position, int direction);
  TSongNote* MoveToSlurEnd(int direction);
  TSongNote* MoveToGroupState(TGroupKind kind, int state, int direction);

  // Typed views of the current item: the item when it is of that kind, else null.
  TSongNote* GetNote() const;     // any note-like item
  TSongNote* GetSounding() const; // a note-like item that sounds
  TClefData* GetClef() const;
  TKeyData* GetKey() const;
  TBarLineData* GetBarLine() const;
  TSpecialEnding* GetSpecialEnding() const;
  TPatchData* GetPatch() const;
  TTimeSignatureData* GetTimeSignature() const;
  TTempoData* GetTempo() const;
  TDynamicLevelData* GetDynamicLevel() const;
  TMusicNote* GetMusicNote() const;
  TRestNote* GetRest() const;
  TChordData* GetChord() const;
  TSustainPedal* GetSustainPedal() const;
  TFlowDirection* GetFlowDirection() const;
  TGenericControl* GetGenericControl() const;
  // Whether the current note is in a beam or a triplet group.
  bool InGroup() const;

protected:
  int GetCount() const;
  // Whether a step in the direction can still be taken (above 0 backward, below the last index forward).
  bool CanMove(int direction) const;
  // One step by the virtual moves.
  TNotatedItem* Step(int direction);
  // Steps while the judge says to go on; the item it accepts, or null when it gives up or the walk ends.
  template <class Judge> TNotatedItem* StepUntil(int direction, Judge judge);

  TMusicStaff* m_staff = nullptr;
  int m_index = 0;
};

// A cursor that also keeps the ticks, counted bars and note onsets of the items before its index.
class TRelNtnIdx : public TSimpleNtnIdx {
public:
  TRelNtnIdx() = default;
  explicit TRelNtnIdx(TMusicStaff* staff);
  TRelNtnIdx(const TRelNtnIdx&) = default;
  TRelNtnIdx& operator=(const TRelNtnIdx&) = default;

  void Reset() override;
  TNotatedItem* SetIndex(int index) override;
  TNotatedItem* Next() override;
  TNotatedItem* Prev() override;

  // The first index whose tick sum (bar count) reaches the target, with items of no duration at that
  // time after the cursor; the last index when the staff ends first.
  TNotatedItem* SeekTime(int ticks);
  TNotatedItem* SeekBar(int bar);

  int GetTicks() const { return m_ticks; }
  int GetBars() const { return m_bars; }
  int GetNotes() const { return m_notes; }

private:
  // Adds (sign +1) or takes away (-1) the current item's share of the sums.
  void Count(int sign);
  TNotatedItem* Seek(int target, int TRelNtnIdx::*sum);

  int m_ticks = 0;
  int m_bars = 0;
  int m_notes = 0;
};
