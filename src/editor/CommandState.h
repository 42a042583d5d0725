// The command state of the editing control: whether each of its commands is enabled, which are checked,
// and the Undo and Redo menu texts that name the next step. The window's enablers ask EnableEditCommand;
// "active" is whether the control has the active look.
//
// With a selection the note commands show the selection (its common values, and only what applies to
// it), as the entry state describes it (EntryState.h).
#pragma once

#include <string>

class TCommandEnabler;
class TEditState;
class TEntryState;

// Answers the enabler when the command is one of the editing control's: true then. Zoom (48 to 50) has no
// enabler of its own and is not answered.
bool EnableEditCommand(const TEditState& state, const TEntryState& entry, bool active, TCommandEnabler& ce);

// The name of an undo step (GetUndoActionName): from the main frame's menu bar, or before there is a frame
// from the main menu it is built from.
std::string UndoStepName(int type, int id);
// The Undo and Redo menu texts for the next step of the history (disabled texts when there is none or the
// control is not active).
std::string UndoMenuText(const TEditState& state, bool active);
std::string RedoMenuText(const TEditState& state, bool active);
