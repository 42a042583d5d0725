// The staff tools of TMusicStaff that change the item list: the bar line audit, duration splitting and the
// passes that clean a staff made by the MIDI file import. Every tool that adds items checks the staff's room
// before it changes anything.
#include "ntn/MusicStaff.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "ntn/BarLineData.h"
#include "ntn/MusicNote.h"
#include "ntn/NotatedItem.h"
#include "ntn/RestNote.h"
#include "ntn/SongNote.h"
#include "ntn/StaffRange.h"
#include "ntn/StaffUtl.h"
#include "ntn/SustainPedal.h"
#include "ntn/TimeSignatureData.h"

namespace {

// The written values, largest first, that the greedy choice takes to fill a length (no triplets).
std::vector<int> WrittenPieces(int64_t ticks) {
  std::vector<int> pieces;
  while (ticks > 0) {
    pieces.push_back(ChooseWrittenDuration(ticks, TTriplets::NotAllowed).ticks);
    ticks -= pieces.back();
  }
  return pieces;
}

// A note that automatic beaming takes: it has a pitch and a flag, and is in no triplet and no beam yet.
bool IsBeamable(TNotatedItem& item) {
  if (!item.HasPitch())
    return false;
  auto& note = static_cast<TMusicNote&>(item);
  return note.GetFlagCount() > 0 && note.GetTripletState() == GroupNone && note.GetBeamState() == GroupNone;
}

// Whether the staff's split can make tied continuations of the item: notes, rests and chords with members.
bool CanBeContinued(TNotatedItem& item) {
  switch (item.GetItemType()) {
  case ItemNote:
  case ItemRest:
    return true;
  case ItemChord:
    return item.GetNoteCount() > 0;
  default:
    return false;
  }
}

// Puts tied continuations of the item at the index before it, in the largest written values that add up to
// the ticks; the item ends up that many places later. The caller has checked the room and the item.
int PutContinuations(TMusicStaff& staff, int index, int64_t ticks) {
  const TNotatedItem* item = staff.GetItem(index);
  int put = 0;
  for (int ticksOfPiece : WrittenPieces(ticks)) {
    std::unique_ptr<TNotatedItem> piece = MakeTiedContinuation(item, TContinuation::EveryNote);
    TSongNote::DurationToCode(static_cast<TSongNote&>(*piece), ticksOfPiece, TTriplets::NotAllowed);
    staff.PutItem(std::move(piece), index + put++);
  }
  return put;
}

// Whether the next item continues the item as one tied chain: rests always do, a note when it is tied
// and the next note sits at its position, a chord when it has as many members and every member of the
// next chord has a tied member of this one at its position.
bool IsSameKindAsNext(TNotatedItem& item, TNotatedItem& next) {
  if (!next.IsNoteLike() || item.GetItemType() != next.GetItemType())
    return false;
  switch (item.GetItemType()) {
  case ItemRest:
    return true;
  case ItemNote:
    return static_cast<TMusicNote&>(item).HasAttribute(AttrTieOut) && item.GetPosition() == next.GetPosition();
  case ItemChord: {
    if (item.GetNoteCount() != next.GetNoteCount() || item.GetNoteCount() == 0)
      return false;
    for (int i = 0; i < next.GetNoteCount(); ++i) {
      const TMusicNote* member = next.GetNote(i);
      const TMusicNote* tied = member ? item.FindNoteAt(member->GetPosition()) : nullptr;
      if (!tied || !tied->HasAttribute(AttrTieOut))
        return false;
    }
    return true;
  }
  default:
    return false;
  }
}

// A beat never lasts no time, whatever a time signature holds: a quarter stands in.
int CheckedBeatTicks(int ticks) { return ticks > 0 ? ticks : TicksPerQuarter; }

// What the bar line audit needs to know of an item.
struct TFillItem {
  TItemType type = ItemClef;
  TBarLineStyle barStyle = BarSingle;
  int beats = 4;
  int beatCode = DurQuarter;
  int64_t duration = 0;
  bool noteLike = false;
  // A triplet member, a rest chord, a chord in two voices or one without members cannot be split.
  bool unsplittable = false;
};

TFillItem DescribeForFill(TNotatedItem& item) {
  TFillItem described;
  described.type = item.GetItemType();
  described.duration = item.GetDuration();
  described.noteLike = item.IsNoteLike();
  if (described.type == ItemBarLine)
    described.barStyle = static_cast<TBarLineData&>(item).GetStyle();
  if (described.type == ItemTimeSignature) {
    auto& timeSig = static_cast<TTimeSignatureData&>(item);
    described.beats = timeSig.GetBeats();
    described.beatCode = timeSig.GetBeatValue();
  }
  if (TSongNote* note = AsSongNote(&item)) {
    const bool chord = described.type == ItemChord;
    described.unsplittable = note->GetTripletState() != GroupNone || described.type == ItemRestChord ||
                             (chord && (note->HasSplitStems() || note->GetNoteCount() == 0));
  }
  return described;
}

// The bar line audit reads the staff once, in order, and writes what it keeps and adds into a new list:
// a bar line put before the item in hand, the item kept or dropped, the next item split into pieces that
// the walk then reads in its place, rests added at the end. It works on the staff's items, or on a plan of
// them that only counts what the real pass would add, so the pass can be refused before anything changes.
// Both keep the items still to read in reverse order, so the item in hand is the last one.
class TFillStaff {
public:
  // Takes the staff's items; Finish puts the result back.
  explicit TFillStaff(std::vector<std::unique_ptr<TNotatedItem>>& items) : m_items(items) {
    m_input.reserve(items.size());
    for (auto it = items.rbegin(); it != items.rend(); ++it)
      m_input.push_back(std::move(*it));
    items.clear();
    m_output.reserve(m_input.size());
  }
  // The item in hand is the closing bar line.
  bool AtEnd() const { return m_input.size() <= 1; }
  TFillItem Look() const { return DescribeForFill(*m_input.back()); }
  bool PutBar() {
    if (!HasRoom(1))
      return false;
    m_output.push_back(std::make_unique<TBarLineData>(BarSingle, 1));
    return true;
  }
  void Keep() {
    m_output.push_back(std::move(m_input.back()));
    m_input.pop_back();
  }
  void Drop() { m_input.pop_back(); }
  // The item in hand becomes the pieces TMusicStaff::SplitAtTime makes of it.
  bool Split(int64_t start, int64_t split) {
    TNotatedItem* item = m_input.back().get();
    const int64_t duration = item->GetDuration();
    const int64_t offset = split - start;
    if (offset <= 0 || offset >= duration || !HasRoom(CountPieces(offset) + CountPieces(duration - offset) - 1) ||
        !MakeTiedContinuation(item, TContinuation::EveryNote))
      return false;
    std::vector<std::unique_ptr<TNotatedItem>> pieces = TMusicStaff::SplitPieces(m_input.back(), offset);
    m_input.pop_back();
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
      m_input.push_back(std::move(*it));
    return true;
  }
  bool FillRests(int64_t ticks) {
    if (!HasRoom(CountPieces(ticks)))
      return false;
    for (int piece : WrittenPieces(ticks)) {
      auto rest = std::make_unique<TRestNote>();
      TSongNote::DurationToCode(*rest, piece, TTriplets::NotAllowed);
      m_output.push_back(std::move(rest));
    }
    return true;
  }
  // The items not read stay as they were, after the ones written.
  void Finish() {
    while (!m_input.empty())
      Keep();
    m_items.swap(m_output);
  }

private:
  bool HasRoom(int added) const {
    return m_output.size() + m_input.size() + static_cast<size_t>(std::max(added, 0)) <=
           static_cast<size_t>(TMusicStaff::kMaxItems);
  }

  std::vector<std::unique_ptr<TNotatedItem>>& m_items;
  std::vector<std::unique_ptr<TNotatedItem>> m_input;
  std::vector<std::unique_ptr<TNotatedItem>> m_output;
};

class TFillPlan {
public:
  explicit TFillPlan(const TMusicStaff& staff) {
    for (int i = staff.GetLastIndex(); i >= 0; --i)
      m_input.push_back(DescribeForFill(*staff.GetItem(i)));
  }
  bool AtEnd() const { return m_input.size() <= 1; }
  TFillItem Look() const { return m_input.back(); }
  bool PutBar() { return Add(1); }
  void Keep() {
    m_input.pop_back();
    ++m_written;
  }
  void Drop() { m_input.pop_back(); }
  // The pieces the staff's split makes: tied continuations for the offset, then for the rest, the item last.
  bool Split(int64_t start, int64_t split) {
    const TFillItem item = m_input.back();
    const int64_t offset = split - start;
    if (offset <= 0 || offset >= item.duration)
      return false;
    std::vector<TFillItem> pieces;
    for (int64_t part : {offset, item.duration - offset})
      for (int ticks : WrittenPieces(part)) {
        TFillItem piece = item;
        piece.duration = ticks;
        pieces.push_back(piece);
      }
    if (!HasRoom(static_cast<int>(pieces.size()) - 1))
      return false;
    m_input.pop_back();
    m_input.insert(m_input.end(), pieces.rbegin(), pieces.rend());
    return true;
  }
  bool FillRests(int64_t ticks) { return Add(CountPieces(ticks)); }
  void Finish() {}

private:
  bool HasRoom(int added) const {
    return m_written + m_input.size() + static_cast<size_t>(std::max(added, 0)) <=
           static_cast<size_t>(TMusicStaff::kMaxItems);
  }
  bool Add(int count) {
    if (!HasRoom(count))
      return false;
    m_written += static_cast<size_t>(count);
    return true;
  }

  std::vector<TFillItem> m_input;
  size_t m_written = 0;
};

enum class TFillEnd { Done, Stopped, NoRoom };

// The bar line audit's walk in storage order: bar lines where the bars end, not-due "Single" bar lines
// removed, items across a bar end split, the last bar filled with rests.
template <class TTarget> TFillEnd FillBarsOn(TTarget& target) {
  int64_t barTicks = DurationToTicks(4, DurQuarter);
  int64_t barEnd = barTicks;
  int64_t time = 0;
  bool barDue = true;
  while (!target.AtEnd()) {
    const TFillItem item = target.Look();
    if (barDue && (item.noteLike || item.type == ItemSpecialEnding || item.type == ItemTimeSignature)) {
      if (!target.PutBar())
        return TFillEnd::NoRoom;
      barDue = false;
    }
    bool keep = true;
    switch (item.type) {
    case ItemBarLine:
      if (barDue) {
        barDue = false;
      } else if (item.barStyle != BarSingle) {
        barEnd = time + barTicks;
      } else {
        keep = false;
      }
      break;
    case ItemTimeSignature: {
      const int64_t newBarTicks = DurationToTicks(item.beats, item.beatCode);
      if (newBarTicks > 0) {
        barEnd += newBarTicks - barTicks;
        barTicks = newBarTicks;
      }
      // A shorter meter in the middle of a bar ends that bar where it stands.
      if (time >= barEnd) {
        barDue = true;
        while (barEnd <= time)
          barEnd += barTicks;
      }
      break;
    }
    default:
      time += item.duration;
      if (time >= barEnd) {
        barDue = true;
        barEnd += barTicks;
      }
      break;
    }
    if (keep)
      target.Keep();
    else
      target.Drop();
    if (target.AtEnd()) {
      if (!barDue && barEnd > time && !target.FillRests(barEnd - time))
        return TFillEnd::NoRoom;
      return TFillEnd::Done;
    }
    const TFillItem following = target.Look();
    if (following.noteLike && time + following.duration > barEnd) {
      if (following.unsplittable)
        return TFillEnd::Stopped;
      if (!target.Split(time, barEnd))
        return TFillEnd::NoRoom;
    }
  }
  return TFillEnd::Done;
}

} // namespace

bool TMusicStaff::FillBars() {
  TFillPlan plan(*this);
  if (FillBarsOn(plan) == TFillEnd::NoRoom)
    return false;
  AuditAccidentals(TAccidentalAudit::WriteInForce);
  TFillStaff target(m_items);
  FillBarsOn(target);
  target.Finish();
  ItemsChanged();
  ReauditRange(0, GetLastIndex());
  AuditAccidentals(TAccidentalAudit::DropRedundant);
  return true;
}

bool TMusicStaff::SetDurationSplit(int index, int ticks) {
  TSongNote* note = AsSongNote(GetItem(index));
  if (!note || index >= GetLastIndex() || ticks < 1)
    return false;
  const std::vector<int> pieces = WrittenPieces(ticks);
  // The item itself takes the largest value; continuations before it take what is left.
  if (pieces.size() > 1 && (GetRoom() < static_cast<int>(pieces.size()) - 1 || !CanBeContinued(*note)))
    return false;
  // A whole-bar rest given a length lasts its written value from now on.
  if (TRestNote* rest = note->GetRest())
    rest->ClearWholeBar();
  TSongNote::DurationToCode(*note, pieces.front(), TTriplets::NotAllowed);
  PutContinuations(*this, index, ticks - pieces.front());
  return true;
}

TClefKind TMusicStaff::SuggestClef() const {
  int64_t sum = 0;
  for (int i = 0; i < GetItemCount(); ++i) {
    TNotatedItem* item = GetItem(i);
    if (item->HasPitch())
      sum += item->GetBottomPosition() - 8;
  }
  return sum > 0 ? ClefBass : ClefTreble;
}

void TMusicStaff::RemoveRedundantItems() {
  // Of two adjacent items of one kind the earlier goes; item 0 and the closing bar line always stay.
  auto removeRuns = [this](auto sameKind) {
    for (int i = 2; i <= GetLastIndex();) {
      if (sameKind(*GetItem(i - 1), *GetItem(i)) && DeleteItem(i - 1))
        continue;
      ++i;
    }
  };
  for (int type = ItemKeySignature; type <= ItemDynamicLevel; ++type)
    removeRuns([type](TNotatedItem& earlier, TNotatedItem& later) {
      return earlier.GetItemType() == type && later.GetItemType() == type;
    });
  for (bool down : {true, false})
    removeRuns([down](TNotatedItem& earlier, TNotatedItem& later) {
      auto isPedal = [down](TNotatedItem& item) {
        return item.GetItemType() == ItemSustainPedal && static_cast<TSustainPedal&>(item).IsDown() == down;
      };
      return isPedal(earlier) && isPedal(later);
    });
}

bool TMusicStaff::IsSameNoteKind(int index, int nextIndex) const {
  TNotatedItem* item = GetItem(index);
  TNotatedItem* next = GetItem(nextIndex);
  return item && next && nextIndex < GetLastIndex() && IsSameKindAsNext(*item, *next);
}

int TMusicStaff::GetTiedLength(int index) const {
  TNotatedItem* item = GetItem(index);
  if (!item)
    return 0;
  int64_t length = item->GetDuration();
  for (int i = index; IsSameNoteKind(i, i + 1); ++i)
    length += GetItem(i + 1)->GetDuration();
  return static_cast<int>(std::min<int64_t>(length, INT32_MAX));
}

void TMusicStaff::MergeTied(int index) {
  int last = index;
  while (IsSameNoteKind(last, last + 1))
    ++last;
  if (last > index)
    DeleteRange(index, last - 1);
}

void TMusicStaff::EmphasizeBeats(TMeter meter, int longestStretch) {
  int64_t beatTicks = CheckedBeatTicks(BeatTicks(4, DurQuarter, meter));
  int64_t time = 0;
  int64_t lastBeat = 0;
  // The first beat boundary after a time (a time on a boundary gives the next one).
  auto nextBeat = [&](int64_t at) { return lastBeat + ((at - lastBeat) / beatTicks + 1) * beatTicks; };

  // One walk in storage order that writes its result into a new list. The items still to read are the
  // rest pieces the step before made (read again first, as the next item of the walk), then the staff's
  // items from `index` on; those before it have been moved into the result. Positions below count from
  // the first item still to read.
  const int count = GetItemCount();
  std::vector<std::unique_ptr<TNotatedItem>> result;
  result.reserve(m_items.size());
  std::vector<std::unique_ptr<TNotatedItem>> again;
  int index = 0;
  auto pending = [&] { return static_cast<int>(again.size()); };
  auto staffIndex = [&](int k) { return index + k - pending(); };
  auto at = [&](int k) { return k < pending() ? again[static_cast<size_t>(k)].get() : GetItem(staffIndex(k)); };
  // The closing bar line (or beyond).
  auto isLast = [&](int k) { return k >= pending() && staffIndex(k) >= count - 1; };
  auto continues = [&](int k) { return !isLast(k + 1) && IsSameKindAsNext(*at(k), *at(k + 1)); };
  auto chainEnd = [&](int k) {
    while (continues(k))
      ++k;
    return k;
  };
  auto tiedLength = [&](int k) {
    int64_t length = at(k)->GetDuration();
    for (; continues(k); ++k)
      length += at(k + 1)->GetDuration();
    return std::min<int64_t>(length, INT32_MAX);
  };
  auto take = [&](int k) {
    return k < pending() ? std::move(again[static_cast<size_t>(k)])
                         : std::move(m_items[static_cast<size_t>(staffIndex(k))]);
  };
  // Drops the first n items still to read (those taken have left their places already).
  auto consume = [&](int n) {
    const int fromAgain = std::min(n, pending());
    again.erase(again.begin(), again.begin() + fromAgain);
    index += n - fromAgain;
  };
  auto keep = [&](int n) {
    for (int k = 0; k < n; ++k)
      result.push_back(take(k));
    consume(n);
  };
  auto room = [&] { return kMaxItems - static_cast<int>(result.size()) - pending() - (count - index); };
  // Tied continuations of the item in the largest written values that add up to the ticks.
  auto continuations = [](const TNotatedItem& of, int64_t ticks) {
    std::vector<std::unique_ptr<TNotatedItem>> pieces;
    for (int ticksOfPiece : WrittenPieces(ticks)) {
      std::unique_ptr<TNotatedItem> piece = MakeTiedContinuation(&of, TContinuation::EveryNote);
      TSongNote::DurationToCode(static_cast<TSongNote&>(*piece), ticksOfPiece, TTriplets::NotAllowed);
      pieces.push_back(std::move(piece));
    }
    return pieces;
  };
  // The item takes the largest written value of the ticks after continuations of what is left, as
  // SetDurationSplit gives it.
  auto giveLength = [&](std::unique_ptr<TNotatedItem> item, int64_t ticks) {
    auto& note = static_cast<TSongNote&>(*item);
    if (TRestNote* rest = note.GetRest())
      rest->ClearWholeBar();
    const int first = WrittenPieces(ticks).front();
    TSongNote::DurationToCode(note, first, TTriplets::NotAllowed);
    std::vector<std::unique_ptr<TNotatedItem>> pieces = continuations(*item, ticks - first);
    pieces.push_back(std::move(item));
    return pieces;
  };
  auto append = [&](std::vector<std::unique_ptr<TNotatedItem>>& pieces) {
    for (auto& piece : pieces)
      result.push_back(std::move(piece));
  };

  keep(1);
  while (!isLast(0)) {
    TNotatedItem* item = at(0);
    const TItemType type = item->GetItemType();
    if (type == ItemBarLine || type == ItemTimeSignature) {
      if (type == ItemTimeSignature)
        beatTicks = CheckedBeatTicks(GetBeatTicks(static_cast<TTimeSignatureData&>(*item), meter));
      lastBeat = time;
      keep(1);
      continue;
    }
    if (!item->IsNoteLike() || !CanBeContinued(*item)) {
      time += item->GetDuration();
      keep(1);
      continue;
    }

    // Everything is worked out first, so that a staff without room for the pieces is left as it was.
    const int last = chainEnd(0);
    int64_t length = tiedLength(0);
    int freed = last;
    int64_t stretch = 0;
    int64_t restLeft = 0;
    const int restAt = last + 1;
    int restLast = restAt;
    if (item->HasPitch() && !isLast(restAt) && at(restAt)->GetItemType() == ItemRest) {
      const int64_t restLength = tiedLength(restAt);
      stretch = std::min(nextBeat(time + length - 1) - (time + length), restLength);
      if (stretch > 0 && stretch < longestStretch) {
        restLeft = restLength - stretch;
        restLast = chainEnd(restAt);
        freed += restLast - restAt + (restLeft == 0 ? 1 : 0);
      } else {
        stretch = 0;
      }
    }
    length += stretch;
    // An item off the beat that lasts past the next beat is split there.
    const bool onBeat = (time - lastBeat) % beatTicks == 0;
    const int64_t head = !onBeat && time + length > nextBeat(time) ? nextBeat(time) - time : 0;
    const int needed = CountPieces(head) + CountPieces(length - head) - 1 + std::max(0, CountPieces(restLeft) - 1);
    if (needed > room() + freed) {
      time += length - stretch;
      keep(last + 1);
      continue;
    }

    // The last piece of the tied chain stands for the chain; so does the last of the rests taken in.
    std::vector<std::unique_ptr<TNotatedItem>> tail = giveLength(take(last), length - head);
    // The head pieces continue the first piece of the tail, as the staff's split makes them.
    std::vector<std::unique_ptr<TNotatedItem>> headPieces = continuations(*tail.front(), head);
    append(headPieces);
    append(tail);
    time += length;
    if (stretch == 0) {
      consume(last + 1);
      continue;
    }
    // What is left of the rests is read again as the walk's next item.
    std::vector<std::unique_ptr<TNotatedItem>> rest;
    if (restLeft > 0)
      rest = giveLength(take(restLast), restLeft);
    consume(restLast + 1);
    again.insert(again.begin(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
  }
  keep(count - index);
  m_items.swap(result);
  ItemsChanged();
}

void TMusicStaff::AutoBeam(TMeter meter) {
  // Grouping changes stems and group states but never inserts or deletes items.
  TStemContextScope stemContext(*this);
  int64_t beatTicks = CheckedBeatTicks(BeatTicks(4, DurQuarter, meter));
  int64_t time = 0;
  int64_t nextBeat = beatTicks;
  int groupStart = 0;
  for (int index = 0; index < GetLastIndex(); ++index) {
    TNotatedItem* item = GetItem(index);
    const TItemType type = item->GetItemType();
    if (type == ItemTimeSignature)
      beatTicks = CheckedBeatTicks(GetBeatTicks(static_cast<TTimeSignatureData&>(*item), meter));
    if (type == ItemBarLine || type == ItemTimeSignature) {
      groupStart = index;
      nextBeat = time + beatTicks;
    }
    time += item->GetDuration();
    if (time < nextBeat)
      continue;
    while (nextBeat <= time)
      nextBeat += beatTicks;
    // Every run of two or more beamable items inside the beat; a run the range refuses stays as it is.
    for (int last = index; last >= groupStart;) {
      if (!IsBeamable(*GetItem(last))) {
        --last;
        continue;
      }
      int first = last;
      while (first > groupStart && IsBeamable(*GetItem(first - 1)))
        --first;
      if (first < last)
        TStaffRange(this, first, last).Group(GroupBeam);
      last = first - 1;
    }
    groupStart = index + 1;
  }
}

void TMusicStaff::PolishWholeRestBars() {
  for (int index = 0; index < GetLastIndex();) {
    TStaffRange bar(this, index, index);
    bar.SetToBar(index);
    bar.MakeBarRest();
    const int next = FindBar(bar.GetFirst(), 1);
    if (next <= index)
      break;
    index = next;
  }
  Audit();
}
