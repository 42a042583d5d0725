/*
 * Routes an editing command to the function that carries it out and hands back its result. Handles
 * and DoCommand each have their own switch, so a command named here needs its place in both. Ids
 * that neither switch names are left to the staff tool functions.
 */
#include "editor/EditCommands.h"

#include "editor/Clipboard.h"
#include "editor/EditState.h"
#include "editor/EditUndo.h"
#include "editor/EntryState.h"
#include "editor/GotoDialog.h"
#include "editor/StaffToolCommands.h"

bool TEditCommands::Handles(int command) {
  switch (command) {
  case CmdCut:
  case CmdCopy:
  case CmdPaste:
  case CmdClear:
  case CmdGoto:
  case CmdUndo:
  case CmdRedo:
    return true;
  default:
    return IsStaffToolCommand(command);
  }
}

bool TEditCommands::DoCommand(int command) {
  switch (command) {
  case CmdCut:
    return Cut(m_state, m_entry);
  case CmdCopy:
    return Copy(m_state);
  case CmdPaste:
    return Paste(m_state, m_entry);
  case CmdClear:
    return Clear(m_state, m_entry);
  case CmdGoto:
    return CmGoto(m_state, m_entry);
  case CmdUndo:
  case CmdRedo: {
    // The result is held while the entry state is updated, which happens after a failed restore
    // too.
    const bool done = command == CmdUndo ? CmUndo(m_state) : CmRedo(m_state);
    // The restored step has put the insertion point and anchor back.
    m_entry.Update(&m_state.GetSelection());
    return done;
  }
  case CmdTranspose:
    return CmTranspose(m_state, m_entry);
  case CmdAuditStaff:
    return AuditStaff(m_state, m_entry);
  default:
    return RunStaffTool(m_state, m_entry, command);
  }
}
