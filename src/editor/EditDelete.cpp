/*
 * Deletes items from the active staff for the deleting keys. Each key function records its undo
 * step while the items are still in place, then changes the staff and has the host show the
 * result. That order matters, because RecordUndo reads the selection, the insertion point and the
 * items as they stand before the edit.
 */
#include "editor/EditDelete.h"

#include "editor/EditState.h"
#include "editor/EditUndo.h"
#include "editor/EntryState.h"
#include "ntn/ModelHost.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"

namespace {

void ShowChange(TEditHost& host) {
  host.Refresh();
  host.ShowStatus();
  host.EnsureCaretVisible();
}

// Takes the item at the index out and deletes it, the insertion point at the index.
void RemoveItemAt(TEditState& state, int index) {
  state.SetCursor(index);
  std::unique_ptr<TNotatedItem> item = state.GetActiveStaff()->DetachItem(index);
  ShowChange(state.GetHost());
}

} // namespace

void DeleteSelection(TEditState& state, TEntryState& entry) {
  TModelWaitCursor wait;
  // This is a copy, because SetInsertionPoint below rebuilds the state's own selection.
  TStaffRange selection = state.GetSelection();
  if (selection.GetCount() == 0)
    return;
  // With items 3 to 5 selected, the point goes to 3 and the anchor to 6, whichever end each was
  // at.
  state.SetInsertionPoint(selection.GetFirst(), selection.GetLast() + 1);
  state.GetHost().EnsureCaretVisible();
  selection.Delete();
  state.SetCursor(state.GetInsertionPoint());
  state.GetHost().Refresh();
  state.GetHost().ShowStatus();
  entry.Update(&state.GetSelection());
}

bool Backspace(TEditState& state, TEntryState& entry) {
  if (!state.GetActiveStaff())
    return false;
  if (state.HasSelection()) {
    // The negative count says how many items go: with 8 items saved and 3 selected, the step notes
    // that 5 remain for undo to replace.
    RecordUndo(state, UndoInPlace, UndoBackspace, -state.GetSelection().GetCount());
    DeleteSelection(state, entry);
  } else {
    const int point = state.GetInsertionPoint();
    // At point 1 the item before is the opening bar line, which must stay.
    if (point <= 1) {
      state.GetHost().Beep(TEditBeep::Default);
      return false;
    }
    RecordUndo(state, UndoInPlace, UndoBackspace, -1);
    RemoveItemAt(state, point - 1);
  }
  state.GetHost().ShowStatus();
  return true;
}

bool DeleteForward(TEditState& state, TEntryState& entry) {
  TMusicStaff* staff = state.GetActiveStaff();
  if (!staff)
    return false;
  if (state.HasSelection()) {
    RecordUndo(state, UndoInPlace, UndoDelete, -state.GetSelection().GetCount());
    DeleteSelection(state, entry);
  } else {
    const int point = state.GetInsertionPoint();
    // The last index is the closing bar line, which must stay.
    if (point >= staff->GetLastIndex()) {
      state.GetHost().Beep(TEditBeep::Default);
      return false;
    }
    RecordUndo(state, UndoInPlace, UndoDelete, -1);
    RemoveItemAt(state, point);
  }
  state.GetHost().ShowStatus();
  return true;
}

bool RemoveChordMember(TEditState& state) {
  TMusicStaff* staff = state.GetActiveStaff();
  const int index = state.GetInsertionPoint() - 1;
  // Item 0 is the opening bar line, never a chord.
  if (!staff || state.HasSelection() || index < 1) {
    state.GetHost().Beep(TEditBeep::Default);
    return false;
  }
  state.GetHost().EnsureCaretVisible();
  RecordUndo(state, UndoInPlace, UndoChordMemberRemoval, 0);
  std::unique_ptr<TMusicNote> note = staff->RemoveFromChord(index, state.GetCaretPosition());
  if (!note) {
    // No note came out, so the step is dropped and the modified flag put back.
    DropUndo(state);
    state.GetHost().Beep(TEditBeep::Default);
    return false;
  }
  state.GetHost().Refresh();
  state.GetHost().EnsureCaretVisible();
  return true;
}
