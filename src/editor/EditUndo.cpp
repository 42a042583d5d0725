#include "editor/EditUndo.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "editor/EditState.h"
#include "editor/UndoActionMgr.h"
#include "ntn/KeyData.h"
#include "ntn/Lyrics.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"
#include "ntn/NtnIdx.h"
#include "ntn/QMXStream.h"
#include "ntn/RestNote.h"
#include "ntn/StaffRange.h"

namespace {

using TItemList = std::vector<std::unique_ptr<TNotatedItem>>;

// The items of the run as a clip, or nothing when the run is empty.
void WriteItems(TQMXStream& stream, TMusicStaff& staff, int first, int count) {
  if (count > 0)
    TStaffRange(&staff, first, first + count - 1).Write(stream);
}

bool ReadItems(TQMXStream& stream, int count, TItemList& items) {
  items.clear();
  if (count == 0)
    return true;
  return TStaffRange::ReadClipItems(stream, count, count, items);
}

// The key signatures after an edited run carry context that the run and what stands before it gave them:
// the clef in force and the previous key. A full audit gives that context in play order (through repeats
// and endings), an edit passes its own changes on along the staff, so no rule applied at a restore can
// tell what it was: the step keeps the context of every key signature after the run, by its distance
// from the run's end, and a restore gives each its context back.
struct TKeyContext {
  int offset = 0; // from the first item after the run
  int clef = 0;
  uint16_t previousFlats = 0;
  uint16_t previousSharps = 0;
};

void WriteKeyContexts(TQMXStream& stream, const TMusicStaff& staff, int from) {
  std::vector<int> keys;
  for (int i = std::max(from, 1); i < staff.GetItemCount(); ++i)
    if (staff.GetItem(i)->GetItemType() == ItemKeySignature)
      keys.push_back(i);
  stream.WriteShort(static_cast<int>(keys.size()));
  for (const int i : keys) {
    const auto* key = static_cast<const TKeyData*>(staff.GetItem(i));
    stream.WriteShort(i - from);
    stream.WriteShort(key->GetContextClef());
    stream.WriteShort(key->GetPreviousFlats());
    stream.WriteShort(key->GetPreviousSharps());
  }
}

// Reads the contexts and checks that each names a key signature after the run, which begins at from.
bool ReadKeyContexts(TQMXStream& stream, const TMusicStaff& staff, int from, std::vector<TKeyContext>& contexts) {
  const int count = stream.ReadSignedShort();
  if (stream.HasError() || count < 0 || count > staff.GetItemCount())
    return false;
  contexts.resize(static_cast<size_t>(count));
  int previous = -1;
  for (TKeyContext& c : contexts) {
    c.offset = stream.ReadSignedShort();
    c.clef = stream.ReadSignedShort();
    c.previousFlats = stream.ReadShort();
    c.previousSharps = stream.ReadShort();
    const TNotatedItem* item = staff.GetItem(from + c.offset);
    if (stream.HasError() || c.offset <= previous || !item || item->GetItemType() != ItemKeySignature || c.clef < 0 ||
        c.clef > 3)
      return false;
    previous = c.offset;
  }
  return true;
}

void ApplyKeyContexts(TMusicStaff& staff, int from, const std::vector<TKeyContext>& contexts) {
  for (const TKeyContext& c : contexts) {
    auto* key = dynamic_cast<TKeyData*>(staff.GetItem(from + c.offset));
    if (!key)
      continue;
    key->SetContextClef(c.clef);
    key->SetPreviousKey(c.previousFlats, c.previousSharps);
  }
}

struct TRangeRecord {
  int first = 0;
  int after = 0;
  int saved = 0;
  int insertionPoint = 1;
  int anchor = 1;
  TItemList items;
  std::vector<TKeyContext> keyContexts;
};

bool ReadRangeRecord(TQMXStream& stream, const TMusicStaff& staff, TRangeRecord& record) {
  record.first = stream.ReadSignedShort();
  record.after = stream.ReadSignedShort();
  record.saved = stream.ReadSignedShort();
  record.insertionPoint = stream.ReadSignedShort();
  record.anchor = stream.ReadSignedShort();
  if (stream.HasError())
    return false;
  // The run that goes lies between item 0 and the closing bar line.
  const int last = staff.GetLastIndex();
  if (record.first < 1 || record.first > last || record.after < 0 || record.after > last - record.first ||
      record.saved < 0)
    return false;
  if (!ReadItems(stream, record.saved, record.items) || stream.HasError())
    return false;
  // The items after the run stand after the run as it is now.
  return ReadKeyContexts(stream, staff, record.first + record.after, record.keyContexts);
}

struct TStaffRecord {
  TItemList items;
  int transposition = 0;
};

bool ReadStaffRecord(TQMXStream& stream, int id, TStaffRecord& record) {
  const int count = stream.ReadSignedShort();
  if (stream.HasError() || count < 0 || !ReadItems(stream, count, record.items))
    return false;
  if (id == CmdTransposeStaff)
    record.transposition = stream.ReadSignedShort();
  return !stream.HasError();
}

struct TLyricsRecord {
  int lowerBoundary = 0;
  std::unique_ptr<TStaffLyrics> lyrics;
};

bool ReadLyricsRecord(TQMXStream& stream, TLyricsRecord& record) {
  record.lowerBoundary = stream.ReadSignedShort();
  const int flag = stream.ReadSignedShort();
  if (stream.HasError() || (flag != 0 && flag != 1))
    return false;
  if (flag == 1) {
    record.lyrics = TStaffLyrics::Read(stream);
    if (!record.lyrics)
      return false;
  }
  return !stream.HasError();
}

void WriteLyricsRecord(TQMXStream& stream, const TMusicStaff& staff) {
  stream.WriteShort(staff.GetLowerBoundary());
  stream.WriteShort(staff.GetLyrics() ? 1 : 0);
  if (staff.GetLyrics())
    staff.GetLyrics()->Write(stream);
}

// The staff-wide record: every item between the first and the last.
void WriteStaffRecord(TQMXStream& stream, TMusicStaff& staff, int id) {
  TStaffRange range;
  range.SetStaff(&staff);
  range.ExtendToBars();
  stream.WriteShort(range.GetCount());
  if (range.GetCount() > 0)
    range.Write(stream);
  if (id == CmdTransposeStaff)
    stream.WriteShort(staff.GetTransposition());
}

bool IsLinkedIn(const TNotatedItem* item) {
  if (!item)
    return false;
  for (int n = 0; n < item->GetNoteCount(); ++n) {
    const TMusicNote* note = const_cast<TNotatedItem*>(item)->GetNote(n);
    if (note && (note->HasAttribute(AttrTieIn) || note->HasAttribute(AttrSlurIn)))
      return true;
  }
  if (const TRestNote* rest = const_cast<TNotatedItem*>(item)->GetRest())
    return rest->HasAttribute(AttrSlurIn);
  return false;
}

// The first note-like item from the index on in the direction, or -1 at a bar line or the staff's end.
int NextNoteLike(const TMusicStaff& staff, int index, int direction) {
  for (int i = index; i > 0 && i < staff.GetLastIndex(); i += direction) {
    const TNotatedItem* item = staff.GetItem(i);
    if (item->IsNoteLike())
      return i;
  }
  return -1;
}

// An edit of a bar also changes the ties and slurs that run into or out of it, and with them notes in other
// bars (which note a tie ends on, the side a slur bends to). The snapshot takes in every bar that a tie or
// slur links to the region, and the bar after it, which a new tie or slur can reach.
void WidenOverLinks(TStaffRange& range) {
  TMusicStaff& staff = *range.GetStaff();
  const int lastIndex = staff.GetLastIndex();
  // The step limit bounds the widening on a staff whose links never end.
  for (int guard = 0; guard < lastIndex && range.GetFirst() > 1; ++guard) {
    const int first = NextNoteLike(staff, range.GetFirst(), 1);
    if (first < 0 || first > range.GetLast() || !IsLinkedIn(staff.GetItem(first)))
      break;
    TStaffRange wider(&staff, range.GetFirst() - 2, range.GetLast());
    wider.ExtendToBars();
    range = wider;
  }
  bool oneMore = true;
  for (int guard = 0; guard < lastIndex && range.GetLast() < lastIndex - 1; ++guard) {
    const int next = NextNoteLike(staff, range.GetLast() + 2, 1);
    if (!oneMore && (next < 0 || !IsLinkedIn(staff.GetItem(next))))
      break;
    oneMore = false;
    TStaffRange wider(&staff, range.GetFirst(), range.GetLast() + 2);
    wider.ExtendToBars();
    range = wider;
  }
}

// A tie reaches from a note to the next note at its staff position and a slur to the next note or rest,
// however many bars lie between: the snapshot reaches to those partners of the region's notes and of a
// note entered at the caret's position, so an edit that links or unlinks them is undone whole.
void WidenToPartners(TStaffRange& range, int caretPosition) {
  TMusicStaff& staff = *range.GetStaff();
  std::vector<int> positions{caretPosition};
  for (int i = range.GetFirst(); i <= range.GetLast(); ++i) {
    TNotatedItem* item = staff.GetItem(i);
    for (int n = 0; n < item->GetNoteCount(); ++n)
      if (const TMusicNote* note = item->GetNote(n))
        positions.push_back(note->GetPosition());
  }
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  int last = range.GetLast();
  for (const int position : positions) {
    TSimpleNtnIdx cursor(&staff);
    cursor.SetIndex(range.GetLast());
    if (cursor.MoveToNoteAt(position, 1))
      last = std::max(last, cursor.GetIndex());
  }
  TSimpleNtnIdx cursor(&staff);
  cursor.SetIndex(range.GetLast());
  if (cursor.MoveToNoteInSection(1))
    last = std::max(last, cursor.GetIndex());
  if (last > range.GetLast()) {
    TStaffRange wider(&staff, range.GetFirst(), last);
    wider.ExtendToBars();
    range = wider;
  }
}

} // namespace

void RecordUndo(TEditState& state, int type, int id, int extra) {
  TMusicStaff* staff = state.GetActiveStaff();
  state.MarkModifiedForStep();
  TUndoActionMgr& undo = state.GetUndo();
  TQMXStream& stream = undo.Push(type, id);
  stream.WriteShort(state.GetActiveStaffIndex());
  if (!staff) {
    undo.EndAction();
    return;
  }

  if (type == UndoStaffWide) {
    if (id == CmdLyrics)
      WriteLyricsRecord(stream, *staff);
    else
      WriteStaffRecord(stream, *staff, id);
    undo.EndAction();
    return;
  }

  const int point = state.GetInsertionPoint();
  TStaffRange range = state.GetSelection();
  int removed = 0;
  if (type == UndoInPlace && id == UndoBackspace && !state.HasSelection()) {
    range = TStaffRange(staff, point - 1, point - 1);
    range.ExtendToBars();
    extra = 0;
    removed = 1;
  } else if (type == UndoInPlace && id == UndoChordMemberRemoval) {
    // The item before the insertion point alone; item 0 is never part of a snapshot.
    range = TStaffRange(staff, std::max(point - 1, 1), std::max(point - 1, 1));
    if (point - 1 < 1)
      range.Clear();
  } else {
    if (!state.HasSelection()) {
      range = TStaffRange(staff, point - 1, point);
    } else if (extra > 0) {
      removed = range.GetCount();
    } else if (extra < 0) {
      removed = -extra;
      extra = 0;
    }
    range.ExtendToBars();
  }
  if (range.GetCount() > 0) {
    WidenOverLinks(range);
    WidenToPartners(range, state.GetCaretPosition());
  }
  const int saved = range.GetCount();
  stream.WriteShort(range.GetFirst());
  stream.WriteShort(saved + extra - removed);
  stream.WriteShort(saved);
  stream.WriteShort(point);
  stream.WriteShort(state.GetAnchor());
  if (saved > 0)
    range.Write(stream);
  WriteKeyContexts(stream, *staff, range.GetFirst() + saved);
  undo.EndAction();
}

void DropUndo(TEditState& state) {
  state.GetUndo().DropLast();
  state.UnmarkModifiedForStep();
}

bool RestoreUndo(TEditState& state, const TUndoHeader& header, TQMXStream& restore, TQMXStream& save) {
  const int staffIndex = restore.ReadSignedShort();
  TMusicStaff* staff = restore.HasError() ? nullptr : state.GetScore().GetStaff(staffIndex);
  if (!staff)
    return false;

  // The whole record is read and checked first.
  TRangeRecord range;
  TStaffRecord wide;
  TLyricsRecord lyrics;
  bool sound = false;
  if (header.type == UndoStaffWide && header.id == CmdLyrics)
    sound = ReadLyricsRecord(restore, lyrics);
  else if (header.type == UndoStaffWide)
    sound = ReadStaffRecord(restore, header.id, wide);
  else if (header.type == UndoInsertion || header.type == UndoInPlace)
    sound = ReadRangeRecord(restore, *staff, range);
  if (!sound || !state.GetHost().SelectStaff(staffIndex))
    return false;
  // The items come back as they were written, in the state the audits had given them, and are not audited
  // again: an audit of a run alone cannot see what the play order gave them (such as a tie into a repeat).
  if (staffIndex != state.GetActiveStaffIndex())
    state.SetActiveStaff(staffIndex);

  save.WriteShort(staffIndex);
  if (header.type == UndoStaffWide && header.id == CmdLyrics) {
    WriteLyricsRecord(save, *staff);
    staff->SetBoundaries(staff->GetUpperBoundary(), lyrics.lowerBoundary);
    staff->SetLyrics(std::move(lyrics.lyrics));
    state.GetHost().RebuildStaffViews();
  } else if (header.type == UndoStaffWide) {
    state.SetCursor(1);
    WriteStaffRecord(save, *staff, header.id);
    staff->ExchangeItems(1, staff->GetLastIndex() - 1, wide.items);
    if (header.id == CmdTransposeStaff)
      staff->SetTransposition(wide.transposition);
    state.SetCursor(1);
  } else {
    save.WriteShort(range.first);
    save.WriteShort(range.saved);
    save.WriteShort(range.after);
    save.WriteShort(state.GetInsertionPoint());
    save.WriteShort(state.GetAnchor());
    state.SetCursor(range.first);
    WriteItems(save, *staff, range.first, range.after);
    WriteKeyContexts(save, *staff, range.first + range.after);
    staff->ExchangeItems(range.first, range.after, range.items);
    ApplyKeyContexts(*staff, range.first + range.saved, range.keyContexts);
    state.SetInsertionPoint(range.insertionPoint, range.anchor);
  }
  TEditHost& host = state.GetHost();
  host.Refresh();
  host.ShowStatus();
  host.EnsureCaretVisible();
  return true;
}

namespace {

// Restores the step the manager handed over; a failed restore puts the step back where it was.
bool RestoreStep(TEditState& state, const TUndoHeader& header, const TUndoActionMgr::TStreams& streams,
                 void (TUndoActionMgr::*revert)()) {
  if (!streams.restore)
    return false;
  if (!RestoreUndo(state, header, *streams.restore, *streams.save)) {
    (state.GetUndo().*revert)();
    return false;
  }
  return true;
}

} // namespace

bool CmUndo(TEditState& state) {
  TUndoActionMgr& undo = state.GetUndo();
  const TUndoHeader header = undo.PeekUndo();
  return RestoreStep(state, header, undo.Undo(), &TUndoActionMgr::RevertUndo);
}

bool CmRedo(TEditState& state) {
  TUndoActionMgr& undo = state.GetUndo();
  const TUndoHeader header = undo.PeekRedo();
  return RestoreStep(state, header, undo.Redo(), &TUndoActionMgr::RevertRedo);
}
