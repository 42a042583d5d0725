/*
 * Edits a run of consecutive staff items as one command; the range is a staff pointer and an
 * inclusive pair of indexes. Group, ToggleAttribute, SetDuration and SetStem first ask a const
 * query whether the range allows the change, so a refusal leaves the items untouched. Attribute,
 * duration, accidental, stem and position changes then refresh the notes they touched and audit
 * the range again. The indexes do not follow edits made elsewhere, which is why IsValid compares
 * them with the staff's present length.
 */
#include "ntn/StaffRange.h"
#include "ntn/StaffUtl.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "ntn/Check.h"
#include "ntn/ItemFactory.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"
#include "ntn/NtnIdx.h"
#include "ntn/QMXStream.h"
#include "ntn/RestChord.h"
#include "ntn/RestNote.h"
#include "ntn/SongNote.h"

namespace {

// The positions a note's record can hold.
constexpr int kLowestPosition = -128;
constexpr int kHighestPosition = 127;
// What GetExtremePosition answers for a range without notes.
constexpr int kNoExtreme = 1000;

// A note or a chord: the kinds that have a pitch and flags of their own.
TMusicNote* AsPitched(TNotatedItem* item) {
  if (!item || (item->GetItemType() != ItemNote && item->GetItemType() != ItemChord))
    return nullptr;
  return static_cast<TMusicNote*>(item);
}

TMusicNote* ChordPartOf(TNotatedItem* item) {
  return item->GetItemType() == ItemRestChord ? static_cast<TRestChord*>(item)->GetChordPart() : nullptr;
}

// Every note object that carries an item's marks: the item itself, a rest chord's chord part, and the
// member notes (a chord's members, the notes of a rest chord's part).
template <class Visit> void ForEachPart(TSongNote& item, Visit visit) {
  visit(item);
  TMusicNote* part = ChordPartOf(&item);
  // A chord part that is a single note is already reached by the member loop below; visiting it
  // here too would apply the change twice.
  if (part && part->GetItemType() == ItemChord)
    visit(*part);
  for (int i = 0; i < item.GetNoteCount(); ++i) {
    TMusicNote* member = item.GetNote(i);
    if (member && member != &item)
      visit(*member);
  }
}

} // namespace

TStaffRange::TStaffRange(TMusicStaff* staff, int a, int b) {
  // SetStaff must come first, because Set cuts the end off at the last index of the staff.
  SetStaff(staff);
  Set(a, b);
}

void TStaffRange::SetStaff(TMusicStaff* staff) {
  m_staff = staff;
  m_first = 0;
  m_last = staff ? staff->GetLastIndex() : -1;
}

void TStaffRange::Set(int a, int b) {
  int low = std::min(a, b);
  int high = std::max(a, b);
  // A negative end marks an empty range. Set(5, -1) sorts to -1 and 5 and is swapped back, giving
  // m_first 5 and m_last -1: IsValid refuses it, yet ReadClip can still insert at 5.
  if (low < 0)
    std::swap(low, high);
  m_first = low;
  m_last = m_staff ? std::min(high, m_staff->GetLastIndex()) : -1;
}

// The range must also lie inside the staff as it is now, so that no action reaches past its items.
bool TStaffRange::IsValid() const {
  return m_staff && m_first >= 0 && m_last >= m_first && m_last <= m_staff->GetLastIndex();
}

void TStaffRange::SetToBar(int index) {
  if (!m_staff) {
    Clear();
    return;
  }
  index = std::clamp(index, 0, m_staff->GetLastIndex());
  // The range opens with the bar line itself and stops short of the next one: with bar lines at 4
  // and 9, index 4 and index 6 both give 4..8.
  m_first = m_staff->GetItem(index)->GetItemType() == ItemBarLine ? index : m_staff->FindBar(index, -1);
  m_last = m_staff->FindBar(m_first, 1) - 1;
}

// Widens both ends to the contents of their bars, without the bar lines, except that an end
// already on a bar line stays there. With bar lines at 4 and 9, 6..7 becomes 5..8 and 4..7 becomes
// 4..8.
void TStaffRange::ExtendToBars() {
  if (!m_staff)
    return;
  const int lastIndex = m_staff->GetLastIndex();
  if (m_last < m_first)
    m_last = m_first;
  // Item 0 is never part of a widened range.
  m_first = std::clamp(m_first, 1, lastIndex);
  m_last = std::clamp(m_last, m_first, lastIndex);
  if (m_staff->GetItem(m_first)->GetItemType() != ItemBarLine)
    m_first = std::max(1, m_staff->FindBar(m_first, -1) + 1);
  if (m_staff->GetItem(m_last)->GetItemType() != ItemBarLine)
    m_last = m_staff->FindBar(m_last, 1) - 1;
  // The last item of the staff stays outside as well, so a range that stands only on a closing bar
  // line ends up empty.
  m_last = std::min(m_last, lastIndex - 1);
}

bool TStaffRange::IsRestOnlyBar() const {
  if (!IsValid())
    return false;
  int firstRest = -1;
  int lastRest = -1;
  for (int i = m_first; i <= m_last; ++i) {
    TNotatedItem* item = m_staff->GetItem(i);
    if (item->IsSounding())
      return false;
    if (!item->IsRest())
      continue;
    if (firstRest < 0)
      firstRest = i;
    lastRest = i;
  }
  if (firstRest < 0)
    return false;
  // Silent items may stand before the first rest or after the last, but not between them: bar
  // line, rest, rest passes, while rest, clef, rest does not.
  for (int i = firstRest; i <= lastRest; ++i)
    if (!m_staff->GetItem(i)->IsRest())
      return false;
  return true;
}

bool TStaffRange::MakeBarRest() {
  if (!IsRestOnlyBar())
    return false;
  int kept = m_first;
  while (!m_staff->GetItem(kept)->IsRest())
    ++kept;
  // Going backwards keeps the indexes still to be visited, and kept itself, valid as later items
  // disappear.
  for (int i = m_last; i > kept; --i) {
    if (m_staff->GetItem(i)->IsRest() && m_staff->DeleteItem(i))
      --m_last;
  }
  TRestNote* rest = m_staff->GetItem(kept)->GetRest();
  QV_CHECK(rest, false);
  rest->SetDurationCode(DurWhole);
  rest->ClearAttribute(AttrDotted);
  rest->ClearAttribute(AttrDoubleDotted);
  // A triplet rest is never a whole-bar rest; the rest now fills its bar alone.
  rest->SetTripletState(GroupNone);
  rest->SetWholeBar(4, DurQuarter);
  return true;
}

void TStaffRange::Reaudit() {
  if (!IsValid())
    return;
  for (int i = m_first; i <= m_last; ++i)
    if (TNotatedItem* item = m_staff->GetItem(i))
      item->Audit(*m_staff, i);
}

void TStaffRange::Regroup() {
  if (m_staff)
    m_staff->Regroup(m_first, m_last);
}

void TStaffRange::RegroupKind(TGroupKind kind) {
  if (m_staff)
    m_staff->RegroupKind(kind, m_first, m_last);
}

void TStaffRange::Delete() {
  if (!IsValid())
    return;
  const int at = m_first;
  m_staff->DeleteRange(m_first, m_last);
  // The item that followed the range now stands at m_first. Deleting 5..8 between bar lines at 4
  // and 9 brings the second bar line to 5; the widened range is 5..5 and the regrouping starts at
  // 4.
  TStaffRange around(m_staff, at, at);
  around.ExtendToBars();
  // When the gap closed a bar, the widened range is the bar line after it; a group that lost its end in
  // the gap lies before that, so the repair starts at the item before the gap.
  m_staff->Regroup(std::min(around.m_first, at - 1), around.m_last);
  around.Reaudit();
  Clear();
}

// Tells whether a group of this kind crosses an end of the range. For a triplet at 5, 6 and 7 the
// range 6..8 cuts it, since 6 is a middle member, while 5..7 does not.
bool TStaffRange::CutsGroup(TGroupKind kind) const {
  if (!IsValid())
    return false;
  const TSongNote* first = AsSongNote(m_staff->GetItem(m_first));
  const TSongNote* last = AsSongNote(m_staff->GetItem(m_last));
  const int firstState = first ? first->GetGroupState(kind) : GroupNone;
  const int lastState = last ? last->GetGroupState(kind) : GroupNone;
  return firstState == GroupMiddle || firstState == GroupLast || lastState == GroupFirst || lastState == GroupMiddle;
}

// Answers whether the group command applies, with grouped telling which way it would go: true
// means that it would take groups apart, false that it would form one.
bool TStaffRange::CanGroup(TGroupKind kind, bool& grouped) const {
  grouped = false;
  if (!IsValid() || (kind != GroupBeam && kind != GroupTriplet) || GetCount() > kMaxGroupItems)
    return false;
  bool anyGrouped = false;
  const TSongNote* firstNote = AsSongNote(m_staff->GetItem(m_first));
  for (int i = m_first; i <= m_last; ++i) {
    TNotatedItem* item = m_staff->GetItem(i);
    TSongNote* note = AsSongNote(item);
    if (!note)
      return false;
    if (kind == GroupBeam) {
      TMusicNote* pitched = AsPitched(item);
      if (!pitched || !item->HasPitch() || pitched->GetFlagCount() < 1)
        return false;
      if ((note->GetTripletState() != GroupNone) != (firstNote->GetTripletState() != GroupNone))
        return false;
    }
    if (note->GetGroupState(kind) != GroupNone)
      anyGrouped = true;
  }
  // One grouped item is enough to turn the command into ungrouping, which needs none of the checks
  // on count, stems and duration below.
  if (anyGrouped) {
    grouped = true;
    return true;
  }
  int direction = 0;
  if (GetCount() < 2 || !GetCommonStemDirection(direction))
    return false;
  if (kind == GroupTriplet) {
    // A sixty-fourth is 12 units here, so three eighths make 288, and 576 is 16 times 36:
    // accepted. Two eighths make 192, and 384 leaves 24: refused.
    int64_t total = 0;
    for (int i = m_first; i <= m_last; ++i)
      total += m_staff->GetItem(i)->GetDuration();
    // Two thirds of the total must be a whole number of sixty-fourths: 2 * total = 36 * n.
    if (total <= 0 || (2 * total) % (3 * 12) != 0)
      return false;
  }
  return true;
}

bool TStaffRange::Group(TGroupKind kind) {
  bool grouped = false;
  if (!CanGroup(kind, grouped))
    return false;
  for (int i = m_first; i <= m_last; ++i)
    m_staff->Ungroup(kind, i);
  if (grouped)
    return true;

  // CanGroup has made sure that no stems conflict. A direction of 0 now means that no item
  // prescribes one, so the positions of the notes decide.
  int direction = 0;
  GetCommonStemDirection(direction);
  if (direction == 0) {
    int bottom = 0;
    int top = 0;
    GetPositionRange(bottom, top);
    direction = GroupStemDirection(bottom, top);
  }

  if (kind == GroupTriplet) {
    // Beams must be gone before the nested call: with one left, Group(GroupBeam) would see a
    // grouped range and only remove it. Its result is ignored, so notes without flags simply stay
    // unbeamed.
    for (int i = m_first; i <= m_last; ++i)
      m_staff->Ungroup(GroupBeam, i);
    // The triplet is beamed as well when its notes take beams.
    Group(GroupBeam);
    for (int i = m_first; i <= m_last; ++i)
      SetStemOf(*AsSongNote(m_staff->GetItem(i)), direction);
  } else if (AsSongNote(m_staff->GetItem(m_first))->GetTripletState() == GroupNone) {
    // Notes in a triplet keep their stems. Looking at the first item is enough, because CanGroup
    // lets a beam cover either triplet notes alone or none.
    for (int i = m_first; i <= m_last; ++i)
      SetStemOf(*AsSongNote(m_staff->GetItem(i)), direction);
  }

  for (int i = m_first; i <= m_last; ++i) {
    TSongNote* note = AsSongNote(m_staff->GetItem(i));
    note->SetGroupState(kind, i == m_first ? GroupFirst : i == m_last ? GroupLast : GroupMiddle);
    RefreshSongItem(*note);
  }
  return true;
}

// Succeeds with direction 0 when no item prescribes a stem. After a failure direction may hold a
// leftover value.
bool TStaffRange::GetCommonStemDirection(int& direction) const {
  direction = 0;
  if (!IsValid())
    return false;
  for (int i = m_first; i <= m_last; ++i) {
    if (!m_staff->GetItem(i)->IsNoteLike())
      return false;
    const int found = m_staff->GetGroupStemDirection(i);
    if (found == 0)
      continue;
    if (direction == 0)
      direction = found;
    else if (found != direction)
      return false;
  }
  return true;
}

// set comes back true as soon as one part in the range has the attribute, so a mixed range is
// cleared by the first toggle and set by the second.
bool TStaffRange::CanToggleAttribute(int attribute, bool& set) const {
  set = false;
  if (!IsValid())
    return false;
  bool anyNote = false;
  bool anyPitch = false;
  for (int i = m_first; i <= m_last; ++i) {
    TNotatedItem* item = m_staff->GetItem(i);
    TSongNote* note = AsSongNote(item);
    if (!note)
      continue;
    anyNote = true;
    anyPitch = anyPitch || item->HasPitch();
    ForEachPart(*note, [&](TSongNote& part) { set = set || part.HasAttribute(attribute); });
  }

  switch (attribute) {
  case AttrDotted:
  case AttrDoubleDotted:
    // Dots change durations, so a triplet must not be cut by an end of the range.
    return anyNote && !CutsGroup(GroupTriplet);
  case AttrSlurOut:
    return anyNote;
  case AttrAccent:
  case AttrStaccato:
  case AttrTenuto:
  case AttrOctaveUp:
  case AttrOctaveDown:
    return anyPitch;
  case AttrTieOut: {
    TNotatedItem* item = m_staff->GetItem(m_first);
    if (GetCount() != 1 || !item->IsSounding())
      return false;
    // A single note can start a tie whatever follows it, and an existing tie can be removed
    // without looking at the next note.
    if (item->GetItemType() == ItemNote || set)
      return true;
    TNotatedItem* next = m_staff->GetItem(m_staff->FindNextNote(m_first, 1));
    if (!next || !next->IsNoteLike())
      return false;
    // One shared position is enough: members at -1 and 3 before a note at 3 allow the tie, which
    // ToggleAttribute then sets on the member at 3 alone.
    for (int i = 0; i < item->GetNoteCount(); ++i)
      if (next->FindNoteAt(item->GetNote(i)->GetPosition()))
        return true;
    return false;
  }
  default:
    set = false;
    return false;
  }
}

bool TStaffRange::ToggleAttribute(int attribute) {
  bool set = false;
  if (!CanToggleAttribute(attribute, set))
    return false;

  if (attribute == AttrTieOut) {
    TNotatedItem* item = m_staff->GetItem(m_first);
    TSongNote& note = *AsSongNote(item);
    if (set) {
      ForEachPart(note, [](TSongNote& part) { part.ClearAttribute(AttrTieOut); });
    } else if (item->GetItemType() == ItemNote) {
      note.SetAttribute(AttrTieOut);
    } else {
      // Only the members that have a partner at their position in the next note are tied.
      TNotatedItem* next = m_staff->GetItem(m_staff->FindNextNote(m_first, 1));
      for (int i = 0; i < item->GetNoteCount(); ++i) {
        TMusicNote* member = item->GetNote(i);
        if (next && next->IsNoteLike() && next->FindNoteAt(member->GetPosition()))
          member->SetAttribute(AttrTieOut);
      }
    }
    RefreshSongItem(note);
  } else {
    for (int i = m_first; i <= m_last; ++i) {
      TSongNote* note = AsSongNote(m_staff->GetItem(i));
      if (!note)
        continue;
      ForEachPart(*note, [&](TSongNote& part) {
        if (set)
          part.ClearAttribute(attribute);
        else
          part.SetAttribute(attribute);
      });
      RefreshSongItem(*note);
    }
  }

  Reaudit();
  if (attribute == AttrSlurOut) {
    // The note after the range takes or loses the slur's end.
    TSimpleNtnIdx cursor(m_staff);
    cursor.SetIndex(m_last);
    if (cursor.MoveToNoteInSection(1))
      cursor.GetItem()->Audit(*m_staff, cursor.GetIndex());
  }
  return true;
}

// A triplet may change only as a whole: with members at 5, 6 and 7, the range 5..6 is refused and
// 5..7 passes this test.
bool TStaffRange::CanSetDuration() const {
  if (!IsValid() || CutsGroup(GroupTriplet))
    return false;
  for (int i = m_first; i <= m_last; ++i)
    if (m_staff->GetItem(i)->GetItemType() == ItemRestChord)
      return false;
  return true;
}

bool TStaffRange::GetCommonDuration(int& code) const {
  if (!CanSetDuration())
    return false;
  int found = -1;
  for (int i = m_first; i <= m_last; ++i) {
    const TSongNote* note = AsSongNote(m_staff->GetItem(i));
    if (!note)
      continue;
    if (found >= 0 && note->GetDurationCode() != found)
      return false;
    found = note->GetDurationCode();
  }
  if (found < 0)
    return false;
  code = found;
  return true;
}

bool TStaffRange::SetDuration(int code) {
  QV_CHECK(code >= DurWhole && code <= DurSixtyFourth, false);
  if (!CanSetDuration())
    return false;
  // Values without flags take no beams.
  if (code <= DurQuarter)
    for (int i = m_first; i <= m_last; ++i)
      m_staff->Ungroup(GroupBeam, i);
  for (int i = m_first; i <= m_last; ++i) {
    TSongNote* note = AsSongNote(m_staff->GetItem(i));
    if (!note)
      continue;
    // A chord and its members carry separate codes, so both are written; a chord whose voices
    // differed comes out uniform.
    note->SetDurationCode(code);
    for (int m = 0; m < note->GetNoteCount(); ++m)
      note->GetNote(m)->SetDurationCode(code);
    RefreshSongItem(*note);
  }
  Reaudit();
  return true;
}

// Compares member by member, so one chord with two different accidentals already has no common
// value. A range without any notes fails too.
bool TStaffRange::GetCommonAccidental(int& accidental) const {
  if (!IsValid())
    return false;
  int found = -1;
  for (int i = m_first; i <= m_last; ++i) {
    TNotatedItem* item = m_staff->GetItem(i);
    for (int m = 0; m < item->GetNoteCount(); ++m) {
      const int own = item->GetNote(m)->GetAccidental();
      if (found >= 0 && own != found)
        return false;
      found = own;
    }
  }
  if (found < 0)
    return false;
  accidental = found;
  return true;
}

bool TStaffRange::SetAccidental(int accidental) {
  QV_CHECK(accidental >= AccSharp && accidental <= AccNone, false);
  if (!IsValid())
    return false;
  bool any = false;
  for (int i = m_first; i <= m_last; ++i) {
    TSongNote* note = AsSongNote(m_staff->GetItem(i));
    if (!note || note->GetNoteCount() == 0)
      continue;
    for (int m = 0; m < note->GetNoteCount(); ++m)
      note->GetNote(m)->SetAccidental(accidental);
    RefreshSongItem(*note);
    any = true;
  }
  if (!any)
    return false;
  Reaudit();
  return true;
}

namespace {

// Whether a stem command can act on the item: no rest chord, no chord whose voices differ in duration.
bool TakesStemCommand(const TNotatedItem& item) {
  if (item.GetItemType() == ItemRestChord)
    return false;
  return item.GetItemType() != ItemChord || !static_cast<const TSongNote&>(item).HasMixedDurations();
}

} // namespace

// Differing settings still succeed but are reported as StemAuto, so that answer does not prove
// that all the notes are automatic. The loop goes on after a difference, because a later item can
// still refuse the command.
bool TStaffRange::GetCommonStem(TStemSetting& setting) const {
  if (!IsValid() || CutsGroup(GroupBeam) || CutsGroup(GroupTriplet))
    return false;
  std::optional<TStemSetting> found;
  bool mixed = false;
  for (int i = m_first; i <= m_last; ++i) {
    TNotatedItem* item = m_staff->GetItem(i);
    if (!TakesStemCommand(*item))
      return false;
    const TSongNote* note = AsSongNote(item);
    if (!note)
      continue;
    if (found && note->GetStemSetting() != *found)
      mixed = true;
    found = note->GetStemSetting();
  }
  if (!found)
    return false;
  setting = mixed ? StemAuto : *found;
  return true;
}

bool TStaffRange::SetStem(TStemSetting setting) {
  QV_CHECK(setting == StemAuto || setting == StemUp || setting == StemDown, false);
  TStemSetting common = StemAuto;
  if (!GetCommonStem(common))
    return false;
  for (int i = m_first; i <= m_last; ++i) {
    TSongNote* note = AsSongNote(m_staff->GetItem(i));
    if (!note)
      continue;
    // Automatic goes only where the context does not decide the stem.
    if (setting == StemAuto && note->HasGroupOrMarks())
      continue;
    note->SetStemSetting(setting);
    RefreshSongItem(*note);
  }
  Reaudit();
  return true;
}

// Moves all or nothing, downward for a positive delta: a first pass tests the notes and a second
// one moves them. With delta 3 a note at 126 would reach 129, so the whole range stays where it
// is.
bool TStaffRange::MoveNotes(int delta) {
  if (!IsValid())
    return false;
  auto forEachSounding = [this](auto visit) {
    for (int i = m_first; i <= m_last; ++i) {
      TNotatedItem* item = m_staff->GetItem(i);
      if (item->IsSounding())
        visit(*static_cast<TSongNote*>(item));
    }
  };
  bool fits = true;
  forEachSounding([&](TSongNote& item) {
    for (int m = 0; m < item.GetNoteCount(); ++m) {
      const int moved = item.GetNote(m)->GetPosition() + delta;
      fits = fits && moved >= kLowestPosition && moved <= kHighestPosition;
    }
  });
  if (!fits)
    return false;
  forEachSounding([delta](TSongNote& item) {
    for (int m = 0; m < item.GetNoteCount(); ++m) {
      TMusicNote* member = item.GetNote(m);
      member->SetPosition(member->GetPosition() + delta);
    }
    RefreshSongItem(item);
  });
  Reaudit();
  return true;
}

void TStaffRange::GetPositionRange(int& bottom, int& top) const {
  bottom = top = 0;
  if (IsValid())
    m_staff->GetPositionRange(m_first, m_last, bottom, top);
}

// Finds how far notes, stems and marks reach upward (direction > 0) or downward. Positions grow
// downward, so the upper extreme is the smallest value and the lower one the largest.
int TStaffRange::GetExtremePosition(int direction) const {
  const bool upward = direction > 0;
  int extreme = upward ? kNoExtreme : -kNoExtreme;
  if (!IsValid())
    return extreme;
  for (int i = m_first; i <= m_last; ++i) {
    TNotatedItem* item = m_staff->GetItem(i);
    if (!item->IsNoteLike() || item->GetNoteCount() == 0)
      continue;
    // A rest chord's notes are its chord part's.
    TMusicNote* voice = ChordPartOf(item);
    if (!voice)
      voice = AsPitched(item);
    if (!voice)
      continue;
    const TMusicNote* outer = upward ? voice->GetTopNote() : voice->GetBottomNote();
    if (!outer)
      continue;
    const bool accent = voice->HasAttribute(AttrAccent);
    const bool mark = voice->HasAttribute(AttrStaccato) || voice->HasAttribute(AttrTenuto);
    int reach = 0;
    // The stem's side has to clear stem, triplet and flags: a stem-up triplet note with one flag
    // at position -2 reaches 8 + 2 + 1 = 11 upward and gives -13. An accent or a mark alone adds
    // nothing here; both together add 2.
    if (voice->GetStemDirection() == (upward ? 1 : -1)) {
      reach = voice->GetDurationCode() == DurWhole ? 2 : 8;
      if (static_cast<const TSongNote*>(item)->GetTripletState() != GroupNone)
        reach += 2;
      reach += voice->GetFlagCount();
      if (accent && mark)
        reach += 2;
    } else {
      reach = 2;
      if (accent || mark)
        reach += 2;
    }
    if (upward)
      extreme = std::min(extreme, outer->GetPosition() - reach);
    else
      extreme = std::max(extreme, outer->GetPosition() + reach);
  }
  return extreme;
}

int TStaffRange::GetDuration() const {
  if (!IsValid())
    return 0;
  int64_t total = 0;
  for (int i = m_first; i < m_last; ++i)
    total += m_staff->GetItem(i)->GetDuration();
  return static_cast<int>(total);
}

// Runs the real Write against a counting stream, so the size follows the format without a second
// description of it.
uint32_t TStaffRange::GetStreamSize() const {
  TQMXSizerStream sizer;
  Write(sizer);
  return sizer.Length();
}

void TStaffRange::Write(TQMXStream& stream) const {
  const int count = GetCount();
  stream.WriteShort(kCurrentMinorVersion);
  stream.WriteShort(count);
  for (int i = m_first; i < m_first + count; ++i)
    WriteNotatedItem(stream, *m_staff->GetItem(i));
}

bool TStaffRange::Read(TQMXStream& stream) { return ReadClip(stream, -1); }

std::vector<uint8_t> TStaffRange::WriteClipboardBlock() const {
  // The block puts the count in front of the clip, which repeats it after the version; the two
  // extra bytes hold that leading short.
  TQMXFlatRamStream stream(GetStreamSize() + 2, 0);
  stream.WriteShort(GetCount());
  Write(stream);
  if (stream.HasError())
    return {};
  return stream.ReleaseBuffer();
}

bool TStaffRange::ReadClipboardBlock(TQMXStream& stream) {
  const int leadingCount = stream.ReadSignedShort();
  // A negative count must stop here: ReadClip takes it to mean that no count is expected and would
  // skip the comparison.
  if (stream.HasError() || leadingCount < 0)
    return false;
  return ReadClip(stream, leadingCount);
}

// Decodes a clip without touching a staff. An expectedCount below 0 accepts any count up to
// maxCount; on failure items ends up empty.
bool TStaffRange::ReadClipItems(TQMXStream& stream, int expectedCount, int maxCount,
                                std::vector<std::unique_ptr<TNotatedItem>>& items) {
  items.clear();
  const int version = stream.ReadShort();
  const int count = stream.ReadSignedShort();
  // The header is judged before memory is reserved or an item is read, so a false count cannot
  // size the vector.
  if (stream.HasError() || version > kCurrentMinorVersion || count < 0 || count > maxCount ||
      (expectedCount >= 0 && count != expectedCount))
    return false;
  items.reserve(static_cast<size_t>(count));
  TMinorVersionScope scope(stream, version);
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<TNotatedItem> item;
    if (!ReadNotatedItem(stream, item) || stream.HasError()) {
      items.clear();
      return false;
    }
    items.push_back(std::move(item));
  }
  return true;
}

bool TStaffRange::ReadClip(TQMXStream& stream, int expectedCount) {
  if (!m_staff || m_first < 1 || m_first > m_staff->GetLastIndex())
    return false;
  // Everything is read before the staff changes, so a damaged clip leaves it as it was. A clip that exactly
  // fills the room is taken.
  std::vector<std::unique_ptr<TNotatedItem>> items;
  if (!ReadClipItems(stream, expectedCount, m_staff->GetRoom(), items))
    return false;
  return PutItems(items);
}

bool TStaffRange::PutItems(std::vector<std::unique_ptr<TNotatedItem>>& items) {
  const int count = static_cast<int>(items.size());
  if (!m_staff || m_first < 1 || m_first > m_staff->GetLastIndex() || count > m_staff->GetRoom())
    return false;
  // m_last serves as the insertion cursor, one past the last item put: three items at 5 take it
  // from 5 to 8.
  m_last = m_first;
  for (auto& item : items) {
    const bool put = m_staff->PutItem(std::move(item), m_last);
    QV_CHECK(put, false);
    ++m_last;
  }
  items.clear();
  // What an item takes from its context (a key signature's clef, a note's tie in, what follows a clef) is
  // never taken from the clip: each item is told of its insertion in order, as if inserted one by one.
  for (int i = m_first; i < m_last; ++i)
    m_staff->GetItem(i)->OnInsert(*m_staff, i);
  // m_last still names the item after the insertion, so that one is audited too: 5..8 for three
  // items at 5. The decrement then gives 5..7, or an empty range when nothing was put.
  if (count > 0)
    m_staff->ReauditRange(m_first, m_last);
  --m_last;
  return true;
}
