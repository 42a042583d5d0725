// The whole-staff audits of TMusicStaff: the full audit, the stem and accidental audits, transposition and
// its conflict search. Each walks the staff in play order through the walk driver and lets the items do
// their own work.
#include "ntn/MusicStaff.h"

#include <cstdlib>
#include <vector>

#include "ntn/ModelHost.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicRunningData.h"
#include "ntn/NotatedItem.h"
#include "ntn/NtnIdx.h"
#include "ntn/RestChord.h"
#include "ntn/StaffUtl.h"
#include "ntn/StaffWalk.h"

namespace {

constexpr const char* kAuditTitle = "Staff Audit";
constexpr const char* kLoopQuestion = "Possible infinite loop detected. Abort current task?";

bool IsTiedEitherWay(const TMusicNote& note) { return note.HasAttribute(AttrTieIn) || note.HasAttribute(AttrTieOut); }

// A chord whose members, taken from the bottom up, hold a close pair (a unison or a minor second) whose upper
// note is tied, or two close pairs one after the other.
bool HasTransposeConflict(TNotatedItem& item, const TMusicRunningData& running) {
  const int count = item.GetNoteCount();
  int previousPitch = 0;
  bool previousClose = false;
  for (int i = 0; i < count; ++i) {
    const TMusicNote* note = item.GetNote(i);
    if (!note)
      continue;
    const int pitch = note->GetPitch(running);
    const bool close = i > 0 && std::abs(pitch - previousPitch) <= 1;
    if (close && (IsTiedEitherWay(*note) || previousClose))
      return true;
    previousClose = close;
    previousPitch = pitch;
  }
  return false;
}

bool IsNoteOrChord(const TNotatedItem& item) {
  return item.GetItemType() == ItemNote || item.GetItemType() == ItemChord;
}

// Drops every slur end of the staff, and the tie ends of its notes and chords: these are derived from the
// slur and tie marks of the notes before them, and one left over from a file or an earlier edit would
// otherwise be taken for a continued chain (keeping a stale slur or tie direction on what really starts
// one). A rest's tie bits are no tie end and stay as they are.
void ClearTieAndSlurEnds(TMusicStaff& staff) {
  auto clear = [](TSongNote& note, bool tied) {
    note.ClearAttribute(AttrSlurIn);
    if (tied)
      note.ClearAttribute(AttrTieIn);
  };
  for (int i = 0; i < staff.GetItemCount(); ++i) {
    TNotatedItem* item = staff.GetItem(i);
    if (!item->IsNoteLike())
      continue;
    clear(*static_cast<TSongNote*>(item), IsNoteOrChord(*item));
    if (item->GetItemType() == ItemRestChord)
      if (TMusicNote* part = static_cast<TRestChord*>(item)->GetChordPart())
        clear(*part, true);
    for (int n = 0; n < item->GetNoteCount(); ++n)
      if (TMusicNote* note = item->GetNote(n))
        clear(*note, true);
  }
}

// The tie ends of an item that the play-order walk never reached (one skipped by a jump): each note takes
// its tie in from the note at its position before it in staff order, as an insertion pairs them.
void TakeTiesInStaffOrder(TMusicStaff& staff, int index) {
  TNotatedItem* item = staff.GetItem(index);
  if (!IsNoteOrChord(*item) && item->GetItemType() != ItemRestChord)
    return;
  for (int n = 0; n < item->GetNoteCount(); ++n) {
    TMusicNote* note = item->GetNote(n);
    if (!note)
      continue;
    TSimpleNtnIdx cursor(&staff);
    cursor.SetIndex(index);
    if (const TMusicNote* before = cursor.MoveToNoteAt(note->GetPosition(), -1);
        before && before->HasAttribute(AttrTieOut)) {
      note->SetAttribute(AttrTieIn);
      note->SetTieDirection(before->GetTieDirection());
    }
  }
  static_cast<TSongNote*>(item)->Refresh();
}

// Writes the accidental under which the note sounds the pitch, when it sounds another one.
void KeepPitch(TMusicNote& note, const TMusicRunningData& running, int pitch) {
  if (note.GetPitch(running) == pitch)
    return;
  const int accidental = note.GetAccidental();
  for (int written : {AccNatural, AccSharp, AccFlat, AccDoubleSharp, AccDoubleFlat}) {
    note.SetAccidental(written);
    if (note.GetPitch(running) == pitch)
      return;
  }
  note.SetAccidental(accidental);
}

} // namespace

bool TMusicStaff::WalkTool(int mode, const TToolAction& act, const std::function<bool()>& guard) {
  TMusicRunningData running;
  running.Reset();
  if (mode == WalkTranspose)
    running.SetTransposeMode();
  else
    running.SetAuditMode();
  TStaffWalk walk(*this, running);
  if (guard)
    walk.SetGuard(guard);
  return walk.Run([&](TNotatedItem& item, int index) { act(item, index, running); }) == TWalkEnd::Finished;
}

bool TMusicStaff::Audit() {
  TModelWaitCursor wait;
  ClearTieAndSlurEnds(*this);
  ReauditRange(0, GetLastIndex());
  // Asked once: a walk the user lets go on ends at the walk driver's step limit.
  bool asked = false;
  auto guard = [&asked] {
    if (asked)
      return false;
    asked = true;
    return GetModelHost().AskYesNo(kAuditTitle, kLoopQuestion, true);
  };
  std::vector<bool> reached(static_cast<size_t>(GetItemCount()), false);
  const bool finished = WalkTool(
      WalkAudit,
      [this, &reached](TNotatedItem& item, int index, TMusicRunningData& running) {
        item.UpdateRunningData(running, *this, index);
        if (static_cast<size_t>(index) < reached.size())
          reached[static_cast<size_t>(index)] = true;
      },
      guard);
  for (int i = 1; i < GetLastIndex() && static_cast<size_t>(i) < reached.size(); ++i)
    if (!reached[static_cast<size_t>(i)])
      TakeTiesInStaffOrder(*this, i);
  return finished;
}

void TMusicStaff::AuditStems() {
  for (int i = 0; i < GetLastIndex(); ++i)
    if (GetItem(i)->IsNoteLike())
      SetGroupStems(0, i);
}

void TMusicStaff::AuditAccidentals(TAccidentalAudit audit) {
  const bool force = audit == TAccidentalAudit::WriteInForce;
  WalkTool(WalkAudit, [this, force](TNotatedItem& item, int index, TMusicRunningData& running) {
    item.UpdateRunningData(running, *this, index);
    item.NormalizeAccidental(running, force);
  });
}

void TMusicStaff::Transpose(int semitones) {
  // With every accidental written out, no pitch depends on its context while the notes move.
  AuditAccidentals(TAccidentalAudit::WriteInForce);
  // All but a chord member that could not take its accidental without changing what the rest of the bar
  // reads (its letter written with another accidental below it): it reads the one in force, which the
  // notes moved before it may have changed. So the pitches are taken first, and a note that would read
  // another one while the notes move is given the accidental of the pitch it had.
  std::vector<int> pitches;
  WalkTool(WalkAudit, [this, &pitches](TNotatedItem& item, int index, TMusicRunningData& running) {
    item.UpdateRunningData(running, *this, index);
    for (int n = 0; n < item.GetNoteCount(); ++n)
      if (const TMusicNote* note = item.GetNote(n))
        pitches.push_back(note->GetPitch(running));
  });
  size_t next = 0;
  WalkTool(WalkTranspose, [&](TNotatedItem& item, int, TMusicRunningData& running) {
    for (int n = 0; n < item.GetNoteCount() && next < pitches.size(); ++n)
      if (TMusicNote* note = item.GetNote(n))
        KeepPitch(*note, running, pitches[next++]);
    item.Transpose(running, semitones);
  });
  AuditAccidentals(TAccidentalAudit::DropRedundant);
}

int TMusicStaff::FindTransposeConflict(int afterIndex) {
  int found = 0;
  WalkTool(WalkAudit, [&](TNotatedItem& item, int index, TMusicRunningData& running) {
    if (found != 0 || index <= afterIndex)
      return;
    item.UpdateRunningData(running, *this, index);
    if (item.IsSounding() && HasTransposeConflict(item, running))
      found = index;
  });
  return found;
}
