// The staff tools of TMusicStaff that change the item list: the bar line audit, duration splitting and the
// passes that clean a staff made by the MIDI file import. Every tool that adds items checks the staff's room
// before it changes anything.
#include "ntn/MusicStaff.h"

#include <algorithm>
#include <cstdint>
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

// A beat never lasts no time, whatever a time signature holds: a quarter stands in.
int CheckedBeatTicks(int ticks) { return ticks > 0 ? ticks : TicksPerQuarter; }

// What the bar line audit needs to know of an item.
struct TFillItem {
  int type = 0;
  int barStyle = BarSingle;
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

// The bar line audit works on the staff itself, or on a plan of it that only counts what the real pass would
// add, so the pass can be refused before anything changes.
class TFillStaff {
public:
  explicit TFillStaff(TMusicStaff& staff) : m_staff(staff) {}
  int GetLastIndex() const { return m_staff.GetLastIndex(); }
  TFillItem Look(int index) const { return DescribeForFill(*m_staff.GetItem(index)); }
  bool PutBar(int index) { return m_staff.PutItem(std::make_unique<TBarLineData>(BarSingle, 1), index); }
  void Delete(int index) { m_staff.DeleteItem(index); }
  bool Split(int index, int64_t start, int64_t split) {
    return m_staff.SplitAtTime(index, static_cast<int>(start), static_cast<int>(split));
  }
  bool FillRests(int64_t ticks) {
    if (m_staff.GetRoom() < CountPieces(ticks))
      return false;
    for (int piece : WrittenPieces(ticks)) {
      auto rest = std::make_unique<TRestNote>();
      TSongNote::DurationToCode(*rest, piece, TTriplets::NotAllowed);
      m_staff.PutItem(std::move(rest), m_staff.GetLastIndex());
    }
    return true;
  }

private:
  TMusicStaff& m_staff;
};

class TFillPlan {
public:
  explicit TFillPlan(TMusicStaff& staff) {
    for (int i = 0; i < staff.GetItemCount(); ++i)
      m_items.push_back(DescribeForFill(*staff.GetItem(i)));
  }
  int GetLastIndex() const { return static_cast<int>(m_items.size()) - 1; }
  TFillItem Look(int index) const { return m_items[static_cast<size_t>(index)]; }
  bool PutBar(int index) {
    TFillItem bar;
    bar.type = ItemBarLine;
    return Insert(index, {bar});
  }
  void Delete(int index) { m_items.erase(m_items.begin() + index); }
  // The pieces the staff's split makes: tied continuations for the offset, then for the rest, the item last.
  bool Split(int index, int64_t start, int64_t split) {
    const TFillItem item = m_items[static_cast<size_t>(index)];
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
    m_items.erase(m_items.begin() + index);
    return Insert(index, pieces);
  }
  bool FillRests(int64_t ticks) {
    TFillItem rest;
    rest.type = ItemRest;
    rest.noteLike = true;
    return Insert(GetLastIndex(), std::vector<TFillItem>(static_cast<size_t>(CountPieces(ticks)), rest));
  }

private:
  bool Insert(int index, const std::vector<TFillItem>& items) {
    if (m_items.size() + items.size() > TMusicStaff::kMaxItems)
      return false;
    m_items.insert(m_items.begin() + index, items.begin(), items.end());
    return true;
  }

  std::vector<TFillItem> m_items;
};

enum class TFillEnd { Done, Stopped, NoRoom };

// The bar line audit's walk in storage order: bar lines where the bars end, not-due "Single" bar lines
// removed, items across a bar end split, the last bar filled with rests.
template <class TTarget> TFillEnd FillBarsOn(TTarget& target) {
  int64_t barTicks = DurationToTicks(4, DurQuarter);
  int64_t barEnd = barTicks;
  int64_t time = 0;
  bool barDue = true;
  for (int index = 0; index < target.GetLastIndex();) {
    TFillItem item = target.Look(index);
    if (barDue && (item.noteLike || item.type == ItemSpecialEnding || item.type == ItemTimeSignature)) {
      if (!target.PutBar(index))
        return TFillEnd::NoRoom;
      barDue = false;
      ++index;
    }
    int next = index + 1;
    switch (item.type) {
    case ItemBarLine:
      if (barDue) {
        barDue = false;
      } else if (item.barStyle != BarSingle) {
        barEnd = time + barTicks;
      } else {
        target.Delete(index);
        next = index;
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
    if (next >= target.GetLastIndex()) {
      if (!barDue && barEnd > time && !target.FillRests(barEnd - time))
        return TFillEnd::NoRoom;
      return TFillEnd::Done;
    }
    const TFillItem following = target.Look(next);
    if (following.noteLike && time + following.duration > barEnd) {
      if (following.unsplittable)
        return TFillEnd::Stopped;
      if (!target.Split(next, time, barEnd))
        return TFillEnd::NoRoom;
    }
    index = next;
  }
  return TFillEnd::Done;
}

} // namespace

bool TMusicStaff::FillBars() {
  TFillPlan plan(*this);
  if (FillBarsOn(plan) == TFillEnd::NoRoom)
    return false;
  AuditAccidentals(true);
  TFillStaff target(*this);
  FillBarsOn(target);
  ReauditRange(0, GetLastIndex());
  AuditAccidentals(false);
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
  if (!item || !next || nextIndex >= GetLastIndex() || !next->IsNoteLike() ||
      item->GetItemType() != next->GetItemType())
    return false;
  switch (item->GetItemType()) {
  case ItemRest:
    return true;
  case ItemNote:
    return static_cast<TMusicNote*>(item)->HasAttribute(AttrTieOut) && item->GetPosition() == next->GetPosition();
  case ItemChord: {
    if (item->GetNoteCount() != next->GetNoteCount() || item->GetNoteCount() == 0)
      return false;
    for (int i = 0; i < next->GetNoteCount(); ++i) {
      const TMusicNote* member = next->GetNote(i);
      const TMusicNote* tied = member ? item->FindNoteAt(member->GetPosition()) : nullptr;
      if (!tied || !tied->HasAttribute(AttrTieOut))
        return false;
    }
    return true;
  }
  default:
    return false;
  }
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

void TMusicStaff::EmphasizeBeats(bool compound, int longestStretch) {
  int64_t beatTicks = CheckedBeatTicks(BeatTicks(4, DurQuarter, compound));
  int64_t time = 0;
  int64_t lastBeat = 0;
  // The first beat boundary after a time (a time on a boundary gives the next one).
  auto nextBeat = [&](int64_t at) { return lastBeat + ((at - lastBeat) / beatTicks + 1) * beatTicks; };
  auto chainEnd = [this](int index) {
    while (IsSameNoteKind(index, index + 1))
      ++index;
    return index;
  };

  for (int index = 1; index < GetLastIndex();) {
    TNotatedItem* item = GetItem(index);
    const int type = item->GetItemType();
    if (type == ItemBarLine || type == ItemTimeSignature) {
      if (type == ItemTimeSignature)
        beatTicks = CheckedBeatTicks(GetBeatTicks(static_cast<TTimeSignatureData&>(*item), compound));
      lastBeat = time;
      ++index;
      continue;
    }
    if (!item->IsNoteLike() || !CanBeContinued(*item)) {
      time += item->GetDuration();
      ++index;
      continue;
    }

    // Everything is worked out first, so that a staff without room for the pieces is left as it was.
    const int last = chainEnd(index);
    int64_t length = GetTiedLength(index);
    int freed = last - index;
    int64_t stretch = 0;
    int64_t restLeft = 0;
    const int restIndex = last + 1;
    if (item->HasPitch() && restIndex < GetLastIndex() && GetItem(restIndex)->GetItemType() == ItemRest) {
      const int64_t restLength = GetTiedLength(restIndex);
      stretch = std::min(nextBeat(time + length - 1) - (time + length), restLength);
      if (stretch > 0 && stretch < longestStretch) {
        restLeft = restLength - stretch;
        freed += chainEnd(restIndex) - restIndex + (restLeft == 0 ? 1 : 0);
      } else {
        stretch = 0;
      }
    }
    length += stretch;
    // An item off the beat that lasts past the next beat is split there.
    const bool onBeat = (time - lastBeat) % beatTicks == 0;
    const int64_t head = !onBeat && time + length > nextBeat(time) ? nextBeat(time) - time : 0;
    const int needed = CountPieces(head) + CountPieces(length - head) - 1 + std::max(0, CountPieces(restLeft) - 1);
    if (needed > GetRoom() + freed) {
      time += length - stretch;
      index = last + 1;
      continue;
    }

    MergeTied(index);
    if (stretch > 0) {
      MergeTied(index + 1);
      if (restLeft == 0)
        DeleteItem(index + 1);
      else
        SetDurationSplit(index + 1, static_cast<int>(restLeft));
    }
    SetDurationSplit(index, static_cast<int>(length - head));
    const int tailPieces = CountPieces(length - head);
    const int headPieces = head > 0 ? PutContinuations(*this, index, head) : 0;
    time += length;
    index += headPieces + tailPieces;
  }
}

void TMusicStaff::AutoBeam(bool compound) {
  // Grouping changes stems and group states but never inserts or deletes items.
  TStemContextScope stemContext(*this);
  int64_t beatTicks = CheckedBeatTicks(BeatTicks(4, DurQuarter, compound));
  int64_t time = 0;
  int64_t nextBeat = beatTicks;
  int groupStart = 0;
  for (int index = 0; index < GetLastIndex(); ++index) {
    TNotatedItem* item = GetItem(index);
    const int type = item->GetItemType();
    if (type == ItemTimeSignature)
      beatTicks = CheckedBeatTicks(GetBeatTicks(static_cast<TTimeSignatureData&>(*item), compound));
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
