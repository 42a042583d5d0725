/*
 * Holds the items of one staff, in a list that starts and ends with a bar line, and keeps beams,
 * triplets, stems and context in step with edits. PutItem, DeleteItem, DeleteRange and
 * ExchangeItems change only the list; InsertItem, DetachItem, MergeIntoChord and RemoveFromChord
 * also call the item's hooks and then ReauditRange, which repairs groups and audits from bar line
 * to bar line. Times are not looked up but summed from item durations. Where special endings make
 * storage order differ from play order, context is found by walking the staff as it is played.
 */
#include "ntn/MusicStaff.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "ntn/BarLineData.h"
#include "ntn/ChordData.h"
#include "ntn/FlowDirection.h"
#include "ntn/Lyrics.h"
#include "ntn/MusicRunningData.h"
#include "ntn/NotatedItem.h"
#include "ntn/PatchData.h"
#include "ntn/RestChord.h"
#include "ntn/SongNote.h"
#include "ntn/SpecialEnding.h"
#include "ntn/StaffContext.h"
#include "ntn/StaffUtl.h"
#include "ntn/StaffWalk.h"
#include "ntn/TimeSignatureData.h"

namespace {

constexpr int kInitialRoom = 101;

// Reduces a direction to -1, 0 or 1, so that the searches move one item at a time whatever number
// the caller passes.
int Sign(int value) { return (value > 0) - (value < 0); }

// The state of a note-like item in a group kind; 0 for anything else.
int GroupStateOf(TNotatedItem* item, TGroupKind kind) {
  TSongNote* note = AsSongNote(item);
  return note ? note->GetGroupState(kind) : GroupNone;
}

// Items in a two-voice position: a rest chord with a note in its other voice, or a chord whose top and
// bottom notes have different stem settings.
bool IsTwoVoiceItem(TNotatedItem* item) {
  TSongNote* note = AsSongNote(item);
  return note && note->IsSounding() && note->HasSplitStems();
}

// The note of the voice that does not follow the item's own stem: a chord's member whose stem setting
// differs from the chord's, a rest chord's chord part.
TSongNote* OtherVoice(TNotatedItem* item) {
  if (item->GetItemType() == ItemRestChord)
    return static_cast<TRestChord*>(item)->GetChordPart();
  auto* chord = static_cast<TMusicNote*>(item);
  // The first member that differs wins. Null means that all members share the chord's stem
  // setting, so there is no second voice.
  for (int i = 0; i < chord->GetNoteCount(); ++i) {
    TMusicNote* member = chord->GetNote(i);
    if (member && member->GetStemSetting() != chord->GetStemSetting())
      return member;
  }
  return nullptr;
}

// The stem direction in force: a fixed setting, or up on and below the middle line and down above it.
int StemDirectionOf(const TSongNote* note) {
  switch (note->GetStemSetting()) {
  case StemUp:
    return 1;
  case StemDown:
    return -1;
  default:
    // Positions grow downward: 0 is the middle line, 3 lies below it and gives an upward stem, -1
    // lies above it and gives a downward one.
    return note->GetPosition() >= 0 ? 1 : -1;
  }
}

} // namespace

TMusicStaff::TMusicStaff() : m_running(std::make_unique<TMusicRunningData>()) {
  m_items.reserve(kInitialRoom);
  // These two bar lines are the smallest valid staff. The edit methods keep index 0 and the last
  // index out of reach, so music goes between them.
  m_items.push_back(std::make_unique<TBarLineData>(BarSingle, 1));
  m_items.push_back(std::make_unique<TBarLineData>(BarSectionClose, 1));
}

// Defined here, where the types behind the owning pointers are complete, as their deletion
// requires.
TMusicStaff::~TMusicStaff() = default;

TNotatedItem* TMusicStaff::GetItem(int index) const {
  if (index < 0 || index >= GetItemCount())
    return nullptr;
  return m_items[static_cast<size_t>(index)].get();
}

// The new item takes the index and pushes the rest right, so the last index is allowed (just
// before the closing bar line) and 0 is not. In a new staff only index 1 passes.
bool TMusicStaff::CanInsertAt(int index) const { return !IsFull() && index >= 1 && index <= GetLastIndex(); }

// Leaves groups, stems and context as they are. The item is passed by value, so a refused one is
// destroyed with the call.
bool TMusicStaff::PutItem(std::unique_ptr<TNotatedItem> item, int index) {
  if (!item || !CanInsertAt(index))
    return false;
  m_items.insert(m_items.begin() + index, std::move(item));
  ItemsChanged();
  return true;
}

bool TMusicStaff::InsertItem(std::unique_ptr<TNotatedItem> item, int index) {
  if (!item || !CanInsertAt(index))
    return false;
  // The limit differs from the index only when the item now standing there has group members
  // before it. With a beam on items 4 to 6, inserting at 5 breaks the beam, while inserting at 4
  // puts the item in front and leaves it whole.
  if (FindGroupLimit(index, -1) != index)
    UngroupAt(index);
  // The move below empties the owning pointer, so the raw one is kept for the steps that follow.
  TNotatedItem* inserted = item.get();
  m_items.insert(m_items.begin() + index, std::move(item));
  ItemsChanged();
  TSongNote* note = AsSongNote(inserted);
  // A fixed stem setting is kept; only an automatic stem is worked out from its surroundings.
  if (note && note->GetStemSetting() == StemAuto)
    SetGroupStems(0, index);
  inserted->OnInsert(*this, index);
  ReauditRange(index, index);
  return true;
}

// Replaces an item by tied pieces so that one piece ends exactly at the split time; start is the
// time at which the item begins. The tests all come before the first change to the list, so a
// false return leaves the items in place.
bool TMusicStaff::SplitAtTime(int index, int start, int split) {
  TSongNote* note = AsSongNote(GetItem(index));
  if (!note || index >= GetLastIndex() || note->GetItemType() == ItemRestChord)
    return false;
  const int64_t duration = note->GetDuration();
  const int64_t offset = int64_t(split) - start;
  if (offset <= 0 || offset >= duration)
    return false;
  // The pieces take the place of one existing item, hence the minus one: 2 pieces before the split
  // and 3 after it need 4 free places.
  if (GetRoom() < CountPieces(offset) + CountPieces(duration - offset) - 1)
    return false;
  // A chord without members has nothing to continue.
  if (!MakeTiedContinuation(note, TContinuation::EveryNote))
    return false;

  // SplitPieces gets the slot by reference and moves the item out of it, so the slot is null until
  // the erase below removes it.
  std::vector<std::unique_ptr<TNotatedItem>> pieces = SplitPieces(m_items[static_cast<size_t>(index)], offset);
  m_items.erase(m_items.begin() + index);
  m_items.insert(m_items.begin() + index, std::make_move_iterator(pieces.begin()),
                 std::make_move_iterator(pieces.end()));
  ItemsChanged();
  return true;
}

// Returns the pieces in time order. The original object becomes the last piece and the ones before
// it are continuations copied from it.
std::vector<std::unique_ptr<TNotatedItem>> TMusicStaff::SplitPieces(std::unique_ptr<TNotatedItem>& item,
                                                                    int64_t offset) {
  auto* note = static_cast<TSongNote*>(item.get());
  const int64_t duration = note->GetDuration();
  std::vector<std::unique_ptr<TNotatedItem>> pieces;
  // Writes one piece and returns the ticks its written value lasts, which may be fewer than asked
  // for. If 300 ticks remain and the piece takes 240, the next call gets 60.
  auto putPiece = [&](int64_t remaining) {
    std::unique_ptr<TNotatedItem> piece = MakeTiedContinuation(note, TContinuation::EveryNote);
    const int written =
        TSongNote::DurationToCode(static_cast<TSongNote&>(*piece), static_cast<int>(remaining), TTriplets::NotAllowed);
    pieces.push_back(std::move(piece));
    return written;
  };
  // This loop uses up the offset by itself, before the second part starts, so no piece lies across
  // the split point.
  for (int64_t remaining = offset; remaining > 0;)
    remaining -= putPiece(remaining);
  for (int64_t remaining = duration - offset; remaining > 0;) {
    if (ChooseWrittenDuration(remaining, TTriplets::NotAllowed).ticks >= remaining) {
      // A whole-bar rest that is split lasts its written value from now on, like its pieces.
      if (TRestNote* rest = note->GetRest())
        rest->ClearWholeBar();
      // The original is shortened only now, after the last copy has been made from it; doing it
      // earlier would change what the copies are made from.
      TSongNote::DurationToCode(*note, static_cast<int>(remaining), TTriplets::NotAllowed);
      break;
    }
    remaining -= putPiece(remaining);
  }
  pieces.push_back(std::move(item));
  return pieces;
}

// Sums durations from item 1 and stops at the first item that starts at or after the tick, so the
// new item stands before zero-length items at that same time. A tick past the end puts it just
// before the closing bar line.
bool TMusicStaff::InsertAtTime(std::unique_ptr<TNotatedItem> item, int tick) {
  if (!item || GetRoom() < 1)
    return false;
  int index = 1;
  int64_t time = 0;
  while (time < tick && index < GetLastIndex()) {
    TNotatedItem* current = m_items[static_cast<size_t>(index)].get();
    const int64_t duration = current->GetDuration();
    // Only a note-like item that lies across the tick and started less than kSplitReach before it
    // is split. An item from 96 to 192 is cut 24 ticks in for tick 120. Otherwise, or when
    // SplitAtTime refuses, the walk steps over the item and the new one lands after it.
    if (time + duration > tick && tick - time < kSplitReach && current->IsNoteLike()) {
      const int64_t offset = tick - time;
      // No one is subtracted from the sum in the test below: the place freed by the split item is
      // used by the new item.
      const int piecesBefore = CountPieces(offset);
      // The split pieces and the new item must fit together, or nothing is done.
      if (GetRoom() < piecesBefore + CountPieces(duration - offset))
        return false;
      if (SplitAtTime(index, static_cast<int>(time), tick)) {
        // The pieces before the split point fill the time up to the tick exactly.
        index += piecesBefore;
        break;
      }
    }
    time += duration;
    ++index;
  }
  return PutItem(std::move(item), index);
}

std::unique_ptr<TNotatedItem> TMusicStaff::DetachItem(int index) {
  if (index <= 0 || index >= GetLastIndex())
    return nullptr;
  // Done while the item still has its neighbours, since the group is found by walking out from
  // this index.
  UngroupAt(index);
  // The hook is given the staff and the index, so it has to run before the item leaves that place.
  m_items[static_cast<size_t>(index)]->OnRemove(*this, index);
  std::unique_ptr<TNotatedItem> item = std::move(m_items[static_cast<size_t>(index)]);
  m_items.erase(m_items.begin() + index);
  ItemsChanged();
  // The index now names the item that followed the removed one. If a bar line was removed, the
  // range covers the joined bar.
  ReauditRange(index, index);
  return item;
}

// Unlike DetachItem it neither ungroups, calls the hook nor audits. Broken group markers stay
// until ReauditRange runs over the place.
bool TMusicStaff::DeleteItem(int index) {
  if (index <= 0 || index >= GetLastIndex())
    return false;
  m_items.erase(m_items.begin() + index);
  ItemsChanged();
  return true;
}

void TMusicStaff::DeleteRange(int first, int last) {
  if (first < 1)
    return;
  // The closing bar line stays, like item 0.
  last = std::min(last, GetLastIndex() - 1);
  // In a staff with only its two outer bar lines last has become 0, so the call ends here.
  if (last < first)
    return;
  m_items.erase(m_items.begin() + first, m_items.begin() + last + 1);
  ItemsChanged();
}

// On success the vector holds the removed items, so a second call undoes the first: after 3 items
// were exchanged for 5, call again with the same first and a count of 5. The limit on count keeps
// the closing bar line out of the exchange.
bool TMusicStaff::ExchangeItems(int first, int count, std::vector<std::unique_ptr<TNotatedItem>>& items) {
  if (first < 1 || first > GetLastIndex() || count < 0 || count > GetLastIndex() - first)
    return false;
  if (std::any_of(items.begin(), items.end(), [](const auto& item) { return !item; }))
    return false;
  const auto begin = m_items.begin() + first;
  std::vector<std::unique_ptr<TNotatedItem>> removed(std::make_move_iterator(begin),
                                                     std::make_move_iterator(begin + count));
  // The items were moved out above, so this erases null slots; the returned position is where the
  // new items belong.
  const auto at = m_items.erase(begin, begin + count);
  m_items.insert(at, std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  items = std::move(removed);
  return true;
}

// Widens the range to the bar lines around it. With bar lines at 0, 5 and 9, index 7 gives 5 to 9,
// and index 5, being a bar line itself, gives 0 to 9.
void TMusicStaff::ReauditRange(int first, int last) {
  const int lastIndex = GetLastIndex();
  first = std::clamp(first, 0, lastIndex);
  last = std::clamp(last, first, lastIndex);
  if (first > 0)
    first = FindBar(first, -1);
  if (last < lastIndex)
    last = FindBar(last, 1);
  Regroup(first, last);
  // Audit gets the staff in a form it can modify, so the last index is read again at each step.
  for (int i = first; i <= last && i <= GetLastIndex(); ++i)
    m_items[static_cast<size_t>(i)]->Audit(*this, i);
}

int TMusicStaff::FindBar(int index, int direction) const { return FindType(index, ItemBarLine, direction); }

int TMusicStaff::FindClef(int index, int direction) const { return FindType(index, ItemClef, direction); }

// The start item itself is not looked at. The first and last items end the search whatever their
// type, so a caller that needs a clef, say, must check what stands at the returned index.
int TMusicStaff::FindType(int index, TItemType type, int direction) const {
  const int lastIndex = GetLastIndex();
  direction = Sign(direction);
  if (direction == 0)
    return std::clamp(index, 0, lastIndex);
  int i = std::clamp(index, -1, lastIndex + 1) + direction;
  while (i > 0 && i < lastIndex) {
    if (m_items[static_cast<size_t>(i)]->GetItemType() == type)
      return i;
    i += direction;
  }
  return std::clamp(i, 0, lastIndex);
}

// Keeps the result usable as an insertion index: searching back from the first bar reaches item 0,
// which becomes 1.
int TMusicStaff::ClampIndex(int index, int direction) const {
  return std::clamp(FindBar(index, direction), 1, std::max(1, GetLastIndex()));
}

// Tests the end items too, unlike FindType, but a failed search still returns one of them, so the
// result need not be a note.
int TMusicStaff::FindNextNote(int index, int direction) const {
  const int lastIndex = GetLastIndex();
  direction = Sign(direction);
  if (direction == 0)
    return std::clamp(index, 0, lastIndex);
  int i = std::clamp(index, -1, lastIndex + 1) + direction;
  for (; i >= 0 && i <= lastIndex; i += direction)
    if (m_items[static_cast<size_t>(i)]->IsNoteLike())
      return i;
  return std::clamp(i, 0, lastIndex);
}

// The item is used without a null check, because both tie searches pass only indices that exist.
bool TMusicStaff::EndsTieAt(int index, int position) const {
  TNotatedItem* item = GetItem(index);
  switch (item->GetItemType()) {
  case ItemClef:
  case ItemKeySignature:
  case ItemTimeSignature:
    return true;
  case ItemBarLine: {
    const int style = static_cast<TBarLineData*>(item)->GetStyle();
    return style == BarLocalRepeatClose || style == BarMasterRepeatClose;
  }
  case ItemSpecialEnding:
    // The lowest bit decides: endings 1 or 3 let the tie pass, endings 2 stops it.
    return (static_cast<TSpecialEnding*>(item)->GetEndings() & 1u) == 0;
  case ItemFlowDirection:
    return static_cast<TFlowDirection*>(item)->GetKind() != FlowToCoda;
  default:
    // Notes at other positions do not stop the tie, so it can reach across them to the next note
    // of its own position.
    return item->IsNoteLike() && item->FindNoteAt(position) != nullptr;
  }
}

// The item at the index is left out. When nothing stops the tie the result is 0, the opening bar
// line; FindNextTieStop gives the last index in the same case.
int TMusicStaff::FindPrevTieStop(int index, int position) const {
  for (int i = std::min(index, GetItemCount()) - 1; i > 0; --i)
    if (EndsTieAt(i, position))
      return i;
  return 0;
}

int TMusicStaff::FindNextTieStop(int index, int position) const {
  const int lastIndex = GetLastIndex();
  for (int i = std::max(index, -1) + 1; i < lastIndex; ++i)
    if (EndsTieAt(i, position))
      return i;
  return lastIndex;
}

void TMusicStaff::FindContextItems(int index, int& clef, int& timeSig, int& key) const {
  TStaffContextSearch(*this).Find(index, clef, timeSig, key);
}

int TMusicStaff::FindPrevSameKind(int index) const {
  TNotatedItem* item = GetItem(index);
  if (!item)
    return -1;
  const TItemType type = item->GetItemType();
  for (int i = index - 1; i >= 0; --i) {
    const TItemType other = m_items[static_cast<size_t>(i)]->GetItemType();
    if (other == type)
      return i;
    // What is stored before an ending need not be what is played before the item, so the backward
    // scan gives up here and the walk below decides.
    if (other == ItemSpecialEnding)
      break;
  }
  int found = -1;
  // Each hit overwrites the one before, so the last item of the type met in play order ahead of
  // the index remains.
  WalkTo(index, [&](int i) {
    if (m_items[static_cast<size_t>(i)]->GetItemType() == type)
      found = i;
  });
  return found;
}

void TMusicStaff::GetTimeSigAt(int index, int& beats, int& beatCode) const {
  beats = 4;
  beatCode = DurQuarter;
  int found = -1;
  // The item at the index counts too, so asking at a time signature gives that signature. If none
  // is found the result stays four quarters.
  for (int i = std::min(index, GetLastIndex()); i > 0; --i) {
    const TItemType type = m_items[static_cast<size_t>(i)]->GetItemType();
    if (type == ItemTimeSignature) {
      found = i;
      break;
    }
    if (type == ItemSpecialEnding) {
      // What stands before an ending in storage order may be a different ending; play order decides.
      int clef = -1, key = -1;
      FindContextItems(i, clef, found, key);
      break;
    }
  }
  if (found < 0)
    return;
  auto* timeSignature = static_cast<TTimeSignatureData*>(GetItem(found));
  beats = timeSignature->GetBeats();
  beatCode = timeSignature->GetBeatValue();
}

// fromTick must be the start time of fromIndex. Both directions give the first item that starts at
// or after the tick. With a zero-length item 0 followed by items of 96 ticks, tick 96 gives index
// 2 and tick 100 gives index 3, which starts at 192. Past the end it is the last index.
int TMusicStaff::IndexAtTime(int tick, int fromIndex, int fromTick) const {
  if (tick < 1)
    return 0;
  const int lastIndex = GetLastIndex();
  int i = std::clamp(fromIndex, 0, lastIndex);
  int64_t time = fromTick;
  if (time < tick) {
    while (i < lastIndex && time < tick)
      time += m_items[static_cast<size_t>(i++)]->GetDuration();
  } else {
    while (i > 0 && time - m_items[static_cast<size_t>(i - 1)]->GetDuration() >= tick)
      time -= m_items[static_cast<size_t>(--i)]->GetDuration();
  }
  return i;
}

// The reverse of IndexAtTime, with the same matching pair as its start, so that a caller can go on
// from an earlier result. Stepping back subtracts the duration of the item stepped onto.
int TMusicStaff::TimeAtIndex(int index, int fromIndex, int fromTick) const {
  const int lastIndex = GetLastIndex();
  index = std::clamp(index, 0, lastIndex);
  if (index == 0)
    return 0;
  int i = std::clamp(fromIndex, 0, lastIndex);
  int64_t time = fromTick;
  for (; i < index; ++i)
    time += m_items[static_cast<size_t>(i)]->GetDuration();
  for (; i > index; --i)
    time -= m_items[static_cast<size_t>(i - 1)]->GetDuration();
  return static_cast<int>(time);
}

void TMusicStaff::RunTo(int index, TMusicRunningData& running) const { WalkTo(index, running, nullptr); }

// Stops at the boundary marker of the group or, if that is missing, at the first item without a
// state, which is not a member. For none, first, middle, last at 3 to 6, index 5 gives 4 backward
// and 6 forward. An ungrouped item gives its own index.
int TMusicStaff::FindGroupEdge(TGroupKind kind, int index, int direction) const {
  const int lastIndex = GetLastIndex();
  direction = Sign(direction);
  int i = std::clamp(index, 0, lastIndex);
  if (direction == 0)
    return i;
  const int boundary = direction < 0 ? GroupFirst : GroupLast;
  while (i > 0 && i < lastIndex) {
    const int state = GroupStateOf(m_items[static_cast<size_t>(i)].get(), kind);
    if (state == GroupNone || state == boundary)
      break;
    i += direction;
  }
  return i;
}

// Takes the wider of the two groups: with a beam from 4 and a triplet from 5, index 6 gives 4
// going back.
int TMusicStaff::FindGroupLimit(int index, int direction) const {
  const int beam = FindGroupEdge(GroupBeam, index, direction);
  const int triplet = FindGroupEdge(GroupTriplet, index, direction);
  return direction < 0 ? std::min(beam, triplet) : std::max(beam, triplet);
}

void TMusicStaff::Ungroup(TGroupKind kind, int index) {
  if (GroupStateOf(GetItem(index), kind) == GroupNone)
    return;
  // Both edges are found before the loop clears a state, because FindGroupEdge finds its way by
  // those states.
  const int first = FindGroupEdge(kind, index, -1);
  const int last = FindGroupEdge(kind, index, 1);
  for (int i = first; i <= last; ++i) {
    TSongNote* note = AsSongNote(GetItem(i));
    if (!note || note->GetGroupState(kind) == GroupNone)
      continue;
    note->SetGroupState(kind, GroupNone);
    // Direction 0 has the stem worked out again, now without this group.
    SetGroupStems(0, i);
  }
}

void TMusicStaff::UngroupAt(int index) {
  Ungroup(GroupBeam, index);
  Ungroup(GroupTriplet, index);
}

// Rebuilds valid groups (first, any middles, last) in one pass. openFirst is the index of the
// group being read and latestMiddle its newest middle, both -1 when there is none. First, middle,
// middle, none becomes first, middle, last, none; a lone first or a stray last loses its state; a
// middle with no group open becomes a first.
void TMusicStaff::RegroupKind(TGroupKind kind, int first, int last) {
  const int count = GetItemCount();
  int openFirst = -1;
  int latestMiddle = -1;
  auto setState = [&](int i, int state) { AsSongNote(GetItem(i))->SetGroupState(kind, state); };
  // Ends a group whose last marker is missing. It changes only items already passed, so the state
  // read for the current item stays right.
  auto close = [&] {
    if (openFirst < 0)
      return;
    if (latestMiddle >= 0)
      setState(latestMiddle, GroupLast);
    else
      setState(openFirst, GroupNone);
    openFirst = latestMiddle = -1;
  };
  // Starting at the group's own edge lets a group that began before the range be seen from its
  // first note.
  for (int i = FindGroupEdge(kind, first, -1);; ++i) {
    if (i >= count) {
      close();
      break;
    }
    const int state = GroupStateOf(GetItem(i), kind);
    switch (state) {
    case GroupFirst:
      close();
      openFirst = i;
      break;
    case GroupMiddle:
      if (openFirst >= 0) {
        latestMiddle = i;
      } else {
        setState(i, GroupFirst);
        openFirst = i;
      }
      break;
    case GroupLast:
      if (openFirst >= 0)
        openFirst = latestMiddle = -1;
      else
        setState(i, GroupNone);
      break;
    // An item that is not a note has no state either, so it also ends an open group.
    default:
      close();
      break;
    }
    // Past the range the walk goes on only while no group is open, repairing stray markers: it stops at
    // the first item after the range at which a group is open, and leaves the rest of that group as it is.
    if (i > last && openFirst >= 0)
      break;
  }
}

void TMusicStaff::Regroup(int first, int last) {
  RegroupKind(GroupBeam, first, last);
  RegroupKind(GroupTriplet, first, last);
}

// Positions grow downward, so the bottom is the largest value and the top the smallest. The first
// note sets both, since starting from 0 would pull the middle line into the range; without notes
// both stay 0.
void TMusicStaff::GetPositionRange(int first, int last, int& bottom, int& top) const {
  bool any = false;
  bottom = top = 0;
  for (int i = std::max(first, 0); i <= last && i < GetItemCount(); ++i) {
    TNotatedItem* item = m_items[static_cast<size_t>(i)].get();
    if (!item->IsNoteLike())
      continue;
    const int itemBottom = item->GetBottomPosition();
    const int itemTop = item->GetTopPosition();
    bottom = any ? std::max(bottom, itemBottom) : itemBottom;
    top = any ? std::min(top, itemTop) : itemTop;
    any = true;
  }
}

// Gives the direction that two-voice writing forces on the item, or 0 when it is free. A two-voice
// member anywhere in the item's beam or triplet decides first, then one earlier in the bar.
int TMusicStaff::GetGroupStemDirection(int index) const {
  TSongNote* note = AsSongNote(GetItem(index));
  if (!note)
    return 0;
  for (TGroupKind kind : {GroupBeam, GroupTriplet}) {
    if (note->GetGroupState(kind) == GroupNone)
      continue;
    const int first = FindGroupEdge(kind, index, -1);
    const int last = FindGroupEdge(kind, index, 1);
    for (int i = first; i <= last; ++i) {
      TNotatedItem* member = GetItem(i);
      if (IsTwoVoiceItem(member))
        return StemDirectionOf(static_cast<TSongNote*>(member));
    }
  }
  // Outside such a group, a two-voice item earlier in the bar decides while its other voice still sounds.
  for (int i = PreviousStemContextCandidate(index + 1); i > 0; i = PreviousStemContextCandidate(i)) {
    // The search starts at the item itself, since the first call passes index + 1, and does not go
    // back beyond the bar line.
    TNotatedItem* item = GetItem(i);
    if (item->GetItemType() == ItemBarLine)
      break;
    if (!IsTwoVoiceItem(item))
      continue;
    // The time from the two-voice item's start to the index.
    int64_t summed = 0;
    for (int k = i; k < index; ++k)
      summed += GetItem(k)->GetDuration();
    TSongNote* other = OtherVoice(item);
    // An other voice of 192 ticks governs items that start up to and including 192 ticks after it
    // began. Only the nearest two-voice item is asked; if it no longer reaches this far, the
    // result is 0.
    if (other && other->GetDuration() >= summed)
      return StemDirectionOf(static_cast<TSongNote*>(item));
    return 0;
  }
  return 0;
}

TMusicStaff::TStemContextScope::TStemContextScope(TMusicStaff& staff) : m_staff(staff) {
  // Only these kinds can be a bar line or a two-voice item: a plain note is its own top and bottom note
  // and a plain rest never sounds.
  m_staff.m_stemContextCandidates.clear();
  for (int i = 0; i < m_staff.GetItemCount(); ++i) {
    const TItemType type = m_staff.m_items[static_cast<size_t>(i)]->GetItemType();
    if (type == ItemBarLine || type == ItemChord || type == ItemRestChord)
      m_staff.m_stemContextCandidates.push_back(i);
  }
  // Ties the list to the present items; PreviousStemContextCandidate uses it only while the
  // revision still matches.
  m_staff.m_stemContextRevision = m_staff.m_itemsRevision;
}

TMusicStaff::TStemContextScope::~TStemContextScope() {
  // -1 means that no list exists. Ending a scope inside another on the same staff drops the list
  // for both, after which the search steps over each item again.
  m_staff.m_stemContextRevision = -1;
  m_staff.m_stemContextCandidates.clear();
}

int TMusicStaff::PreviousStemContextCandidate(int index) const {
  // A list made before an item was inserted, deleted or replaced is stale: step over every item instead.
  if (m_stemContextRevision < 0 || m_stemContextRevision != m_itemsRevision)
    return index - 1;
  const auto& list = m_stemContextCandidates;
  const auto found = std::lower_bound(list.begin(), list.end(), index);
  // The largest candidate below the index: from 0, 4 and 9, index 9 gives 4 and index 10 gives 9.
  // The list was filled in ascending order, as the binary search needs. The -1 ends the caller's
  // loop.
  return found == list.begin() ? -1 : *(found - 1);
}

// Direction 0 asks for a choice. A given direction that conflicts with the one two-voice writing
// forces returns false before a stem is changed.
bool TMusicStaff::SetGroupStems(int direction, int index) {
  TSongNote* note = AsSongNote(GetItem(index));
  if (!note)
    return false;
  const int found = GetGroupStemDirection(index);
  if (direction == 0)
    direction = found;
  else if (found != 0 && Sign(found) != Sign(direction))
    return false;
  TGroupKind kind = GroupBeam;
  // A note in both kinds of group follows its beam, so the stems of that beam stay together.
  if (note->GetBeamState() != GroupNone)
    kind = GroupBeam;
  else if (note->GetTripletState() != GroupNone)
    kind = GroupTriplet;
  else {
    SetStemOf(*note, direction);
    return true;
  }
  const int first = FindGroupEdge(kind, index, -1);
  const int last = FindGroupEdge(kind, index, 1);
  if (direction == 0) {
    int bottom = 0, top = 0;
    // The range covers the whole group, so its notes get one common direction from their outermost
    // positions.
    GetPositionRange(first, last, bottom, top);
    direction = GroupStemDirection(bottom, top);
  }
  for (int i = first; i <= last; ++i)
    if (TSongNote* member = AsSongNote(GetItem(i)))
      SetStemOf(*member, direction);
  return true;
}

void TMusicStaff::PropagateContext(int index) {
  TNotatedItem* context = GetItem(index);
  if (!context)
    return;
  const TItemType type = context->GetItemType();
  for (int i = index + 1; i < GetItemCount(); ++i) {
    TNotatedItem* item = m_items[static_cast<size_t>(i)].get();
    // Set before the type is tested, so the next item of the same type also learns what comes
    // before it, and the items after that one keep their own context.
    item->SetContext(*context);
    if (item->GetItemType() == type)
      break;
  }
}

// Must run while the item is still at the index, since both the item and its predecessor are
// looked up from there. With no earlier item of the kind the replacement is null.
void TMusicStaff::WithdrawContext(int index) {
  TNotatedItem* removed = GetItem(index);
  if (!removed)
    return;
  const TItemType type = removed->GetItemType();
  const TNotatedItem* replacement = GetItem(FindPrevSameKind(index));
  for (int i = index + 1; i < GetItemCount(); ++i) {
    TNotatedItem* item = m_items[static_cast<size_t>(i)].get();
    item->ClearContext(*removed, replacement);
    if (item->GetItemType() == type)
      break;
  }
}

bool TMusicStaff::HasNotes() const {
  return std::any_of(m_items.begin(), m_items.end(), [](const auto& item) { return item->HasPitch(); });
}

int TMusicStaff::CountItemsOfType(TItemType type) const {
  return static_cast<int>(
      std::count_if(m_items.begin(), m_items.end(), [type](const auto& item) { return item->GetItemType() == type; }));
}

// One character less than the size, leaving room for the terminating zero in a field of that size.
void TMusicStaff::SetName(const std::string& name) { m_name = name.substr(0, kNameSize - 1); }

void TMusicStaff::SetPartition(const std::string& partition) { m_partition = partition.substr(0, kPartitionSize - 1); }

void TMusicStaff::SetChannel(int channel) { m_channel = std::clamp(channel, 0, 15); }

void TMusicStaff::SetTransposition(int semitones) { m_transposition = std::clamp(semitones, -24, 24); }

void TMusicStaff::SetPatch(TBankSelect bankSelect, int bank, int patch) {
  m_bankSelect = bankSelect == TBankSelect::On;
  m_bank = bank;
  m_patch = patch;
}

void TMusicStaff::SetStyle(TStaffStyle style) {
  m_style = style;
  if (TNotatedItem* first = GetItem(0); first && first->GetItemType() == ItemBarLine)
    static_cast<TBarLineData*>(first)->Set(style == TStaffStyle::Orchestral ? BarSectionOpen : BarSingle, 1);
}

void TMusicStaff::SetBoundaries(int upper, int lower) {
  m_upper = upper;
  m_lower = lower;
}

// Leaves the running data as it stands on reaching the index. The visitor sees the items met
// before it in play order, not the item itself; RunTo passes no visitor, hence the test before the
// call.
void TMusicStaff::WalkTo(int index, TMusicRunningData& running, const std::function<void(int)>& visit) const {
  running.Reset();
  running.SetAuditMode();
  // The items take the staff they stand in; an audit-mode walk changes nothing in it.
  TStaffWalk walk(const_cast<TMusicStaff&>(*this), running);
  walk.RunWhile([&] {
    const int at = walk.GetIndex();
    if (at == index)
      return false;
    if (visit)
      visit(at);
    return true;
  });
}

void TMusicStaff::WalkTo(int index, const std::function<void(int)>& visit) const {
  TMusicRunningData running;
  WalkTo(index, running, visit);
}

void TMusicStaff::SetLyrics(std::unique_ptr<TStaffLyrics> lyrics) { m_lyrics = std::move(lyrics); }

bool TMusicStaff::SetItems(std::vector<std::unique_ptr<TNotatedItem>> items) {
  auto isBarLine = [](const std::unique_ptr<TNotatedItem>& item) { return item && item->GetItemType() == ItemBarLine; };
  // The size is tested first because front and back are undefined on an empty vector. All tests
  // precede the move, so a refused list leaves the staff's old items in place.
  if (items.size() < 2 || !isBarLine(items.front()) || !isBarLine(items.back()))
    return false;
  if (std::any_of(items.begin(), items.end(), [](const auto& item) { return !item; }))
    return false;
  m_items = std::move(items);
  ItemsChanged();
  return true;
}

// --- Chords

bool TMusicStaff::MergeIntoChord(std::unique_ptr<TMusicNote>& note, int index) {
  TNotatedItem* item = GetItem(index);
  // A position that already has a note is refused, so a chord does not get the same position twice
  // through here.
  if (!note || !item || !item->IsNoteLike() || item->FindNoteAt(note->GetPosition()))
    return false;
  // Joining empties the caller's pointer, so the raw one is kept for the hook at the end.
  TMusicNote* merged = note.get();
  std::unique_ptr<TNotatedItem>& slot = m_items[static_cast<size_t>(index)];
  switch (item->GetItemType()) {
  case ItemNote: {
    auto chord = std::make_unique<TChordData>();
    auto* old = static_cast<TMusicNote*>(item);
    // Taken before the note joins the chord, because joining can alter it and a failed merge has
    // to give back its old state.
    TNoteSnapshot oldBefore(*old);
    std::unique_ptr<TMusicNote> first(static_cast<TMusicNote*>(slot.release()));
    // If the first call fails the second is not tried and first still owns the old note; if only
    // the second fails the old note is inside the chord and has to be taken out again.
    const bool joined = chord->AddNote(first) && chord->AddNote(note);
    if (!joined) {
      // The old note goes back as it stood.
      slot = first ? std::move(first) : chord->RemoveNote(old);
      ItemsChanged();
      oldBefore.Restore();
      return false;
    }
    slot = std::move(chord);
    ItemsChanged();
    break;
  }
  case ItemRest: {
    // The rest chord is built from a copy of the rest, and the slot is overwritten only once the
    // note has joined, so a refusal leaves the rest in place.
    auto restChord = std::make_unique<TRestChord>(static_cast<const TRestNote&>(*item));
    if (!restChord->AddNote(note))
      return false;
    slot = std::move(restChord);
    ItemsChanged();
    break;
  }
  case ItemChord:
    if (!static_cast<TChordData*>(item)->AddNote(note))
      return false;
    break;
  case ItemRestChord:
    if (!static_cast<TRestChord*>(item)->AddNote(note))
      return false;
    break;
  default:
    return false;
  }
  merged->OnInsert(*this, index);
  ReauditRange(index, index);
  return true;
}

std::unique_ptr<TMusicNote> TMusicStaff::RemoveFromChord(int index, int position) {
  TNotatedItem* item = GetItem(index);
  TMusicNote* note = item && item->IsNoteLike() ? item->FindNoteAt(position) : nullptr;
  if (!note)
    return nullptr;
  std::unique_ptr<TMusicNote> removed;
  std::unique_ptr<TNotatedItem>& slot = m_items[static_cast<size_t>(index)];
  switch (item->GetItemType()) {
  case ItemRestChord: {
    auto* restChord = static_cast<TRestChord*>(item);
    removed = restChord->RemoveNote(note);
    if (!removed)
      return nullptr;
    removed->OnRemove(*this, index);
    // With its last note gone the rest chord goes back to a plain rest. The assignment destroys
    // the rest chord, so it is not used after this.
    if (!restChord->IsSounding())
      slot = std::make_unique<TRestNote>(static_cast<const TRestNote&>(*restChord));
    ItemsChanged();
    break;
  }
  case ItemChord: {
    auto* chord = static_cast<TChordData*>(item);
    removed = chord->RemoveNote(note);
    if (!removed)
      return nullptr;
    removed->OnRemove(*this, index);
    // A chord of two that loses one leaves a single note, which takes the chord's place. The note
    // is taken out before the assignment destroys the chord.
    if (chord->GetNoteCount() == 1)
      slot = chord->RemoveNote(chord->GetNote(0));
    ItemsChanged();
    break;
  }
  // A plain note ends here even when its position matches: it is a whole item, which DetachItem
  // removes.
  default:
    return nullptr;
  }
  ReauditRange(index, index);
  return removed;
}
