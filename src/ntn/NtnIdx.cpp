/*
 * Moves cursors along a staff's item list and finds items by type, note position, slur or group
 * state. Nearly all searches run through StepUntil, which steps with the virtual Next and Prev and
 * lets a small judge decide on each item. Because of that, the relative cursor's sums of ticks,
 * bars and notes stay in step during a search. Those sums cover the items before the index and are
 * not told about edits, so a cursor kept across an edit needs Refresh before its sums are used.
 */
#include "ntn/NtnIdx.h"

#include <algorithm>

#include "ntn/BarLineData.h"
#include "ntn/ChordData.h"
#include "ntn/ClefData.h"
#include "ntn/DynamicLevelData.h"
#include "ntn/FlowDirection.h"
#include "ntn/GenericControl.h"
#include "ntn/KeyData.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicStaff.h"
#include "ntn/PatchData.h"
#include "ntn/RestNote.h"
#include "ntn/SongNote.h"
#include "ntn/SpecialEnding.h"
#include "ntn/SustainPedal.h"
#include "ntn/TempoData.h"
#include "ntn/TimeSignatureData.h"

namespace {

// The cast is unchecked and relies on the type code matching the class, so T and type must be
// passed as a true pair. A null item gives null.
template <class T> T* OfType(TNotatedItem* item, int type) {
  return item && item->GetItemType() == type ? static_cast<T*>(item) : nullptr;
}

TSongNote* AsNote(TNotatedItem* item) { return item && item->IsNoteLike() ? static_cast<TSongNote*>(item) : nullptr; }

bool IsSectionBarLine(TNotatedItem* item) {
  auto* barLine = OfType<TBarLineData>(item, ItemBarLine);
  return barLine && barLine->GetStyle() != BarSingle;
}

// What a typed step does on an item.
enum class TStepVerdict { Continue, Found, GiveUp };

} // namespace

// --- TSimpleNtnIdx

TSimpleNtnIdx::TSimpleNtnIdx(TMusicStaff* staff) : m_staff(staff) {}

void TSimpleNtnIdx::SetStaff(TMusicStaff* staff) {
  m_staff = staff;
  // The virtual Reset also clears a derived cursor's sums, which belonged to the former staff.
  Reset();
}

TNotatedItem* TSimpleNtnIdx::GetItem() const { return m_staff ? m_staff->GetItem(m_index) : nullptr; }

int TSimpleNtnIdx::GetCount() const { return m_staff ? m_staff->GetItemCount() : 0; }

void TSimpleNtnIdx::Reset() { m_index = 0; }

TNotatedItem* TSimpleNtnIdx::SetIndex(int index) {
  // The inner maximum keeps the upper bound from being -1 on an empty staff, where clamp would be
  // undefined; the index is then 0.
  m_index = std::clamp(index, 0, std::max(0, GetCount() - 1));
  return GetItem();
}

TNotatedItem* TSimpleNtnIdx::Next() {
  // One step past either end at most, so Next and Prev always undo each other.
  m_index = std::min(m_index + 1, GetCount());
  return GetItem();
}

TNotatedItem* TSimpleNtnIdx::Prev() {
  m_index = std::max(m_index - 1, -1);
  return GetItem();
}

void TSimpleNtnIdx::Refresh() {
  // The index is saved first because Reset sets it to 0. SetIndex clamps, so after a deletion that
  // shortened the staff the cursor lands on the last item.
  const int index = m_index;
  Reset();
  SetIndex(index);
}

// Stricter than Next and Prev, which may step one past the ends: a search that asks here first
// stays on real items. A direction of 0 can never move.
bool TSimpleNtnIdx::CanMove(int direction) const {
  if (direction < 0)
    return m_index > 0;
  if (direction > 0)
    return m_index < GetCount() - 1;
  return false;
}

TNotatedItem* TSimpleNtnIdx::Step(int direction) { return direction < 0 ? Prev() : Next(); }

// Steps before it judges, so the item under the cursor at the start is not tested and repeated
// calls go on to the next match. A failed search does not restore the index: the cursor stays on
// the item that made it give up or at the end of the list. Callers that need the old place must
// save it.
template <class Judge> TNotatedItem* TSimpleNtnIdx::StepUntil(int direction, Judge judge) {
  while (CanMove(direction)) {
    TNotatedItem* item = Step(direction);
    if (!item)
      return nullptr;
    switch (judge(item)) {
    case TStepVerdict::Found:
      return item;
    case TStepVerdict::GiveUp:
      return nullptr;
    case TStepVerdict::Continue:
      break;
    }
  }
  return nullptr;
}

TNotatedItem* TSimpleNtnIdx::MoveToType(TItemType type, int direction) {
  return StepUntil(direction, [type](TNotatedItem* item) {
    return item->GetItemType() == type ? TStepVerdict::Found : TStepVerdict::Continue;
  });
}

TSongNote* TSimpleNtnIdx::MoveToNote(int direction) {
  return AsNote(StepUntil(
      direction, [](TNotatedItem* item) { return item->IsNoteLike() ? TStepVerdict::Found : TStepVerdict::Continue; }));
}

bool TSimpleNtnIdx::MoveToSounding(int direction) {
  return StepUntil(direction, [](TNotatedItem* item) {
           return item->IsNoteLike() && item->IsSounding() ? TStepVerdict::Found : TStepVerdict::Continue;
         }) != nullptr;
}

// Returns the note found at the position, which for a chord can be a member rather than the item
// under the cursor. Bar lines, clefs and endings do not stop this search, unlike MoveToNoteAt.
TMusicNote* TSimpleNtnIdx::SeekNoteAt(int position, int direction) {
  TNotatedItem* item = StepUntil(direction, [position](TNotatedItem* candidate) {
    return candidate->IsNoteLike() && candidate->FindNoteAt(position) ? TStepVerdict::Found : TStepVerdict::Continue;
  });
  return item ? item->FindNoteAt(position) : nullptr;
}

bool TSimpleNtnIdx::MoveToNoteInSection(int direction) {
  return StepUntil(direction, [direction](TNotatedItem* item) {
           // Notes are accepted before any boundary is considered. Endings and flow directions
           // stop the search both ways, but a bar line other than a single one stops it only when
           // walking backward.
           if (item->IsNoteLike())
             return TStepVerdict::Found;
           const TItemType type = item->GetItemType();
           if (type == ItemSpecialEnding || type == ItemFlowDirection)
             return TStepVerdict::GiveUp;
           if (direction < 0 && IsSectionBarLine(item))
             return TStepVerdict::GiveUp;
           return TStepVerdict::Continue;
         }) != nullptr;
}

bool TSimpleNtnIdx::MoveToSoundingInSection(int direction) {
  while (MoveToNoteInSection(direction))
    if (GetItem()->IsSounding())
      return true;
  return false;
}

TMusicNote* TSimpleNtnIdx::MoveToNoteAt(int position, int direction) {
  TNotatedItem* item = StepUntil(direction, [position](TNotatedItem* candidate) {
    if (candidate->IsNoteLike())
      return candidate->FindNoteAt(position) ? TStepVerdict::Found : TStepVerdict::Continue;
    switch (candidate->GetItemType()) {
    case ItemClef:
    case ItemKeySignature:
    case ItemSpecialEnding:
    case ItemTimeSignature:
    case ItemFlowDirection:
      return TStepVerdict::GiveUp;
    default:
      return IsSectionBarLine(candidate) ? TStepVerdict::GiveUp : TStepVerdict::Continue;
    }
  });
  return item ? item->FindNoteAt(position) : nullptr;
}

TSongNote* TSimpleNtnIdx::MoveToSlurEnd(int direction) {
  // The slur goes on past a note that carries the mark facing the walk, so the first note without
  // it is the end. Over three slurred notes, walking forward from the first passes the second,
  // which has a slur out, and stops on the third.
  const int mark = direction < 0 ? AttrSlurIn : AttrSlurOut;
  return AsNote(StepUntil(direction, [mark](TNotatedItem* item) {
    if (TSongNote* note = AsNote(item))
      return note->HasAttribute(mark) ? TStepVerdict::Continue : TStepVerdict::Found;
    // An ending whose lowest bit is clear stops the search; one that has it set is walked through.
    if (auto* ending = OfType<TSpecialEnding>(item, ItemSpecialEnding); ending && !(ending->GetEndings() & 1u))
      return TStepVerdict::GiveUp;
    return TStepVerdict::Continue;
  }));
}

TSongNote* TSimpleNtnIdx::MoveToGroupState(TGroupKind kind, int state, int direction) {
  // Unlike the other searches, this one accepts the current note without moving.
  TSongNote* note = GetNote();
  if (note && note->GetGroupState(kind) == state)
    return note;
  while ((note = MoveToNote(direction)) != nullptr) {
    const int noteState = note->GetGroupState(kind);
    if (noteState == state)
      return note;
    // A note outside any group of this kind means the group has ended, so the search fails with
    // the cursor on that note. The test follows the match, so asking for GroupNone itself still
    // works.
    if (noteState == GroupNone)
      return nullptr;
  }
  return nullptr;
}

TSongNote* TSimpleNtnIdx::GetNote() const { return AsNote(GetItem()); }

TSongNote* TSimpleNtnIdx::GetSounding() const {
  TSongNote* note = GetNote();
  return note && note->IsSounding() ? note : nullptr;
}

TClefData* TSimpleNtnIdx::GetClef() const { return OfType<TClefData>(GetItem(), ItemClef); }
TKeyData* TSimpleNtnIdx::GetKey() const { return OfType<TKeyData>(GetItem(), ItemKeySignature); }
TBarLineData* TSimpleNtnIdx::GetBarLine() const { return OfType<TBarLineData>(GetItem(), ItemBarLine); }
TSpecialEnding* TSimpleNtnIdx::GetSpecialEnding() const { return OfType<TSpecialEnding>(GetItem(), ItemSpecialEnding); }
TPatchData* TSimpleNtnIdx::GetPatch() const { return OfType<TPatchData>(GetItem(), ItemPatch); }
TTimeSignatureData* TSimpleNtnIdx::GetTimeSignature() const {
  return OfType<TTimeSignatureData>(GetItem(), ItemTimeSignature);
}
TTempoData* TSimpleNtnIdx::GetTempo() const { return OfType<TTempoData>(GetItem(), ItemTempo); }
TDynamicLevelData* TSimpleNtnIdx::GetDynamicLevel() const {
  return OfType<TDynamicLevelData>(GetItem(), ItemDynamicLevel);
}
TMusicNote* TSimpleNtnIdx::GetMusicNote() const { return OfType<TMusicNote>(GetItem(), ItemNote); }
TRestNote* TSimpleNtnIdx::GetRest() const { return OfType<TRestNote>(GetItem(), ItemRest); }
TChordData* TSimpleNtnIdx::GetChord() const { return OfType<TChordData>(GetItem(), ItemChord); }
TSustainPedal* TSimpleNtnIdx::GetSustainPedal() const { return OfType<TSustainPedal>(GetItem(), ItemSustainPedal); }
TFlowDirection* TSimpleNtnIdx::GetFlowDirection() const { return OfType<TFlowDirection>(GetItem(), ItemFlowDirection); }
TGenericControl* TSimpleNtnIdx::GetGenericControl() const { return OfType<TGenericControl>(GetItem(), ItemController); }

bool TSimpleNtnIdx::InGroup() const {
  TSongNote* note = GetNote();
  return note && (note->GetBeamState() != GroupNone || note->GetTripletState() != GroupNone);
}

// --- TRelNtnIdx

TRelNtnIdx::TRelNtnIdx(TMusicStaff* staff) : TSimpleNtnIdx(staff) {}

void TRelNtnIdx::Reset() {
  TSimpleNtnIdx::Reset();
  // No items lie before index 0, so all three sums are 0 there.
  m_ticks = m_bars = m_notes = 0;
}

void TRelNtnIdx::Count(int sign) {
  TNotatedItem* item = GetItem();
  // One step past either end there is no item and nothing to count, so stepping out and back
  // leaves the sums unchanged.
  if (!item)
    return;
  m_ticks += sign * item->GetDuration();
  if (auto* barLine = OfType<TBarLineData>(item, ItemBarLine); barLine && barLine->CountsAsBar())
    m_bars += sign;
  if (TSongNote* note = AsNote(item); note && note->StartsSyllable())
    m_notes += sign;
}

TNotatedItem* TRelNtnIdx::Next() {
  // The item being left is counted before the step, as it then lies before the index. Prev does
  // the reverse: it steps first and takes away the item it arrives on. Over a first item of 192
  // ticks, Next gives 192 and Prev returns to 0; changing either order would count the wrong item.
  Count(1);
  return TSimpleNtnIdx::Next();
}

TNotatedItem* TRelNtnIdx::Prev() {
  TSimpleNtnIdx::Prev();
  Count(-1);
  return GetItem();
}

// Walks item by item instead of jumping, since the sums can only be kept by passing each item.
TNotatedItem* TRelNtnIdx::SetIndex(int index) {
  const int target = std::clamp(index, 0, std::max(0, GetCount() - 1));
  // Short jumps near the start are cheapest and exact from item 0.
  if (target <= 4)
    Reset();
  while (m_index < target)
    Next();
  while (m_index > target)
    Prev();
  return GetItem();
}

// Finds the same index from any start, for whichever sum is passed. With quarters of 192 ticks and
// a target of 300, a cursor at item 0 walks forward to item 2, where the sum is 384. From item 3
// it walks back to item 1, the first below the target, and the closing Next brings it to item 2.
TNotatedItem* TRelNtnIdx::Seek(int target, int TRelNtnIdx::*sum) {
  if (target <= 0) {
    Reset();
    return GetItem();
  }
  const int last = GetCount() - 1;
  // Several indexes can share a sum when items have no duration, so the cursor first backs out of
  // a matching run to reach its start again from below.
  while (this->*sum == target && m_index > 0)
    Prev();
  if (this->*sum < target) {
    // Stopping at the last index leaves the sum below the target when the staff is too short, so
    // callers should compare the sum to tell.
    while (this->*sum < target && m_index < last)
      Next();
  } else {
    while (this->*sum >= target) {
      if (m_index <= 0) {
        Reset();
        break;
      }
      Prev();
    }
    Next();
  }
  return GetItem();
}

TNotatedItem* TRelNtnIdx::SeekTime(int ticks) { return Seek(ticks, &TRelNtnIdx::m_ticks); }

TNotatedItem* TRelNtnIdx::SeekBar(int bar) { return Seek(bar, &TRelNtnIdx::m_bars); }
