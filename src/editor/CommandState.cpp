/*
 * Answers command enablers for the editing control from the selection, the entry state and the
 * undo history, and keeps nothing of its own between calls. EnableEditCommand tests the runs of
 * neighbouring ids first, then the single commands in a switch, then the staff tool commands. An
 * id that none of these takes gives false and leaves the enabler untouched. Undo and Redo also get
 * a new menu text each time, built from the next step in the history.
 */
#include "editor/CommandState.h"

#include "editor/Clipboard.h"
#include "editor/EditState.h"
#include "editor/EditUndo.h"
#include "editor/EntryState.h"
#include "editor/GotoDialog.h"
#include "editor/ItemPrototypes.h"
#include "editor/NoteEntry.h"
#include "editor/StaffToolCommands.h"
#include "editor/UndoActionMgr.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"
#include "platform/owl/CommandEnabler.h"
#include "resources/Menus.h"
#include "shell/QuavermarkFrame.h"

#include <optional>

namespace {

// The attribute bit of commands 114 to 123 (-1 for 115, Triplet).
constexpr int kAttributeOfCommand[] = {7, -1, 0, 2, 9, 1, 12, 3, 10, 11};
// The command of each accidental code: sharp, flat, natural, double sharp, double flat.
constexpr int kCommandOfAccidental[] = {97, 98, 96, 99, 100};

// Searches depth first, so the first match in menu order wins. A missing id gives nullopt, which
// stays distinct from a command whose text is empty.
std::optional<std::string> FindMenuText(const TMenuTemplate& items, unsigned id) {
  for (const TMenuItemTemplate& item : items) {
    if (item.Kind == TMenuItemKind::Command && item.Id == id)
      return item.Text;
    if (item.Kind == TMenuItemKind::Popup)
      if (auto text = FindMenuText(item.Items, id))
        return text;
  }
  return std::nullopt;
}

// Edit Selection works on one item of a kind with a dialog of its own.
bool CanEditSelection(const TEditState& state) {
  const TStaffRange& selection = state.GetSelection();
  // Edit Selection opens one item's dialog, so an empty selection and one of several items are
  // both refused before the staff is read.
  if (selection.GetCount() != 1)
    return false;
  const TNotatedItem* item = selection.GetStaff()->GetItem(selection.GetFirst());
  return item && IsEditableInDialog(item->GetItemType());
}

void Answer(TCommandEnabler& ce, bool enabled) { ce.Enable(enabled); }

void Answer(TCommandEnabler& ce, bool enabled, bool checked) {
  ce.Enable(enabled);
  // A disabled command is shown unchecked even when its value is the current one.
  ce.SetCheck(enabled && checked ? TCommandEnabler::Checked : TCommandEnabler::Unchecked);
}

} // namespace

std::string UndoStepName(int type, int id) {
  if (GetQuavermarkFrame())
    return GetUndoActionName(type, static_cast<unsigned>(id));
  const std::optional<std::string> text = FindMenuText(MainMenu(), static_cast<unsigned>(id));
  return UndoActionName(type, static_cast<unsigned>(id), text.value_or(std::string()));
}

std::string UndoMenuText(const TEditState& state, bool active) {
  const TUndoActionMgr& undo = state.GetUndo();
  // The count is tested before PeekUndo, which is therefore called only when there is a step to
  // name.
  if (!active || undo.GetUndoCount() == 0)
    return "&Undo\tCtrl+Z";
  const TUndoHeader step = undo.PeekUndo();
  return "&Undo " + UndoStepName(step.type, step.id) + "\tCtrl+Z";
}

std::string RedoMenuText(const TEditState& state, bool active) {
  const TUndoActionMgr& undo = state.GetUndo();
  if (!active || undo.GetRedoCount() == 0)
    return "Re&do\tCtrl+Y";
  const TUndoHeader step = undo.PeekRedo();
  return "Redo " + UndoStepName(step.type, step.id) + "\tCtrl+Y";
}

bool EnableEditCommand(const TEditState& state, const TEntryState& entry, bool active, TCommandEnabler& ce) {
  const int id = static_cast<int>(ce.GetId());
  const bool selection = state.HasSelection();
  const TEntryValues& values = entry.values;
  const TEntryAvailability& available = entry.available;

  if (id >= CmdWhole && id <= CmdSixtyFourth) {
    // Durations count from CmdWhole: a duration of 2 checks the command CmdWhole + 2.
    Answer(ce, available.duration && active, id == CmdWhole + values.duration);
    return true;
  }
  if (id >= CmdNatural && id <= CmdDoubleFlat) {
    // Checked only while an accidental is pending: "none" has no command of its own.
    const int accidental = values.accidental;
    const bool pending = accidental >= 0 && accidental < TEntryState::kAccidentalNone;
    // The accidental codes do not follow the order of the command ids, so the table translates:
    // code 2 is command 96. The test of pending also keeps a code outside the table from being
    // used as an index.
    Answer(ce, available.accidental && active, pending && id == kCommandOfAccidental[pending ? accidental : 0]);
    return true;
  }
  // Triplet lies inside this run of ids but has no attribute bit, and a shift by its -1 would be
  // undefined. It passes on to the switch, which answers it from the group masks.
  if (id >= CmdSlur && id <= CmdOctaveDown && id != CmdTriplet) {
    // For example, command 116 is entry 2 of the table, bit 0, so both masks are tested with 1.
    const int bit = kAttributeOfCommand[id - CmdSlur];
    Answer(ce, active && (available.attributeMask & (1 << bit)) != 0, (values.attributes & (1 << bit)) != 0);
    return true;
  }
  if (id >= TItemPrototypes::kFirstCommand && id <= TItemPrototypes::kLastCommand) {
    Answer(ce, active && !selection);
    return true;
  }
  switch (id) {
  case CmdUndo:
    ce.Enable(active && state.GetUndo().GetUndoCount() > 0);
    ce.SetText(UndoMenuText(state, active));
    return true;
  case CmdRedo:
    ce.Enable(active && state.GetUndo().GetRedoCount() > 0);
    ce.SetText(RedoMenuText(state, active));
    return true;
  case CmdCut:
  case CmdCopy:
  case CmdClear:
    Answer(ce, selection && active);
    return true;
  case CmdPaste:
    Answer(ce, IsClipAvailable() && active);
    return true;
  case CmdEditSelection:
    Answer(ce, active && CanEditSelection(state));
    return true;
  case CmdGoto:
    Answer(ce, active);
    return true;
  case CmdLyrics:
    Answer(ce, active && !selection);
    return true;
  case CmdBeam:
  case CmdTriplet: {
    // These are mask values, not bit positions as in the attribute table.
    const int bit = id == CmdBeam ? 1 : 2;
    Answer(ce, active && (available.groupMask & bit) != 0, (values.groups & bit) != 0);
    return true;
  }
  case CmdLongerValue:
  case CmdShorterValue:
  case CmdReset:
    Answer(ce, active);
    return true;
  case CmdStemUp:
  case CmdStemDown:
    // A stem setting other than Up or Down leaves both commands unchecked.
    Answer(ce, available.stem && active, values.stem == (id == CmdStemUp ? TStemSetting::Up : TStemSetting::Down));
    return true;
  case CmdInsertNote:
  case CmdInsertRest:
  case CmdInsertChordMember:
  case CmdInsertBar:
    Answer(ce, active && !selection);
    return true;
  default:
    break;
  }
  if (IsStaffToolCommand(id)) {
    Answer(ce, active);
    return true;
  }
  return false;
}
