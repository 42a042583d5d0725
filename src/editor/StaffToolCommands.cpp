/*
 * Runs the commands that rework the whole active staff. Without an active staff they return false
 * and change nothing. The undoable tools first record the staff as an undo step, then change it,
 * then pass through ShowStaffChange to bring the caret and selection back into range and redraw.
 * Transposition asks for its settings first and lets the user look through doubtful chords with
 * TTransposeConflicts, and it records its step after that, so a user who stops leaves no undo step
 * behind.
 */
#include "editor/StaffToolCommands.h"

#include "editor/EditState.h"
#include "editor/EditUndo.h"
#include "editor/EntryState.h"
#include "editor/UndoActionMgr.h"
#include "ntn/ModelHost.h"
#include "ntn/MusicStaff.h"
#include "ntn/NoteValues.h"

namespace {

// After a change of the whole staff: a tool that takes items away (the bar line audit) may leave the
// insertion point or the selection beyond the staff's end, so both are brought inside it again.
void ShowStaffChange(TEditState& state, TEntryState& entry) {
  state.SetInsertionPoint(state.GetInsertionPoint(), state.GetAnchor());
  // Follows the call above, so that the entry state is updated from a selection already brought
  // inside the staff.
  entry.Update(&state.GetSelection());
  state.GetHost().InvalidateAll();
  state.GetHost().Refresh();
}

} // namespace

bool IsStaffToolCommand(int command) {
  switch (command) {
  case CmdAutoBeam:
  case CmdTranspose:
  case CmdForceAccidentals:
  case CmdAuditStaff:
  case CmdAuditBarLines:
  case CmdAuditAccidentals:
  case CmdAuditStems:
    return true;
  default:
    return false;
  }
}

bool RunStaffTool(TEditState& state, TEntryState& entry, int command) {
  TMusicStaff* staff = state.GetActiveStaff();
  // CmdTranspose and CmdAuditStaff pass IsStaffToolCommand but are turned away here, as
  // CmTranspose and AuditStaff run them. This test also means that the default case of the switch
  // below is reached by CmdAuditStems alone.
  const bool undoable = command == CmdAutoBeam || command == CmdForceAccidentals || command == CmdAuditBarLines ||
                        command == CmdAuditAccidentals || command == CmdAuditStems;
  if (!staff || !undoable)
    return false;
  {
    TModelWaitCursor wait;
    // Has to come before the change, because the step holds the state that undo brings back.
    RecordUndo(state, UndoStaffWide, command, 0);
    switch (command) {
    case CmdAutoBeam:
      staff->AutoBeam(TMeter::Compound);
      break;
    case CmdForceAccidentals:
      staff->AuditAccidentals(TAccidentalAudit::WriteInForce);
      break;
    case CmdAuditBarLines:
      staff->FillBars();
      break;
    case CmdAuditAccidentals:
      staff->AuditAccidentals(TAccidentalAudit::DropRedundant);
      break;
    default:
      staff->AuditStems();
      break;
    }
  }
  ShowStaffChange(state, entry);
  return true;
}

bool AuditStaff(TEditState& state, TEntryState& entry) {
  TMusicStaff* staff = state.GetActiveStaff();
  if (!staff)
    return false;
  {
    TModelWaitCursor wait;
    staff->Audit();
  }
  ShowStaffChange(state, entry);
  return true;
}

TTransposeConflicts::TTransposeConflicts(TEditState& state, TEntryState& entry, int firstChord, int semitones)
    : m_state(state), m_entry(entry), m_next(firstChord), m_semitones(semitones) {}

void TTransposeConflicts::ShowNext() {
  TMusicStaff* staff = m_state.GetActiveStaff();
  if (!staff || m_next <= 0)
    return;
  m_shown = m_next;
  // Looked up already now, so that HasNext can answer for the chord on show. With conflicts at 5
  // and 9, the first call shows 5 and finds 9; the second shows 9 and finds none, HasNext turns
  // false and a further call returns at once.
  m_next = staff->FindTransposeConflict(m_shown);
  // The chord selected, the caret after it, and scrolled into view.
  m_state.SetInsertionPoint(m_shown + 1, m_shown);
  m_entry.Update(&m_state.GetSelection());
  TEditHost& host = m_state.GetHost();
  host.Refresh();
  host.ShowStatus();
  host.EnsureCaretVisible();
}

bool CmTranspose(TEditState& state, TEntryState& entry) {
  TMusicStaff* staff = state.GetActiveStaff();
  if (!staff)
    return false;
  TEditHost& host = state.GetHost();
  TTransposeChoice choice;
  if (!host.AskTranspose(choice))
    return false;
  const int semitones = choice.semitones;
  // The search starts at -1, before the first item; a result of 0 or less means no conflict, and
  // the warning is skipped.
  if (const int conflict = staff->FindTransposeConflict(-1); conflict > 0) {
    TTransposeConflicts conflicts(state, entry, conflict, semitones);
    if (!host.WarnTransposeConflict(conflicts))
      return false;
  }
  {
    TModelWaitCursor wait;
    RecordUndo(state, UndoStaffWide, CmdTranspose, 0);
    // With 3 semitones and a playback transposition of 2, the notes move by 3 and the playback
    // transposition becomes -1 when the update is chosen.
    staff->Transpose(semitones);
    // The staff sounds as before; SetTransposition keeps it within -24..24.
    if (choice.update)
      staff->SetTransposition(staff->GetTransposition() - semitones);
  }
  ShowStaffChange(state, entry);
  return true;
}
