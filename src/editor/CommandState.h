// The command state of the editing control: whether each of its commands is enabled, which are checked,
// and the Undo and Redo menu texts that name the next step. The window's enablers ask EnableEditCommand;
// "active" is whether the control has the active look.
//
// With a selection the note commands show the selection (its common values, and only what applies to
// it), as the entry state describes it (EntryState.h).
#pragma once

#include <string>
#include <string_view>

class TCommandEnabler;
class TEditState;
class TEntryState;

// Answers the enabler when the command is one of the editing control's: true then. Zoom (48 to 50) has no
// enabler of its own and is not answered.
bool EnableEditCommand(const TEditState& state, const TEntryState& entry, bool active, TCommandEnabler& ce);

// A menu item's text as a step's name: without "&", and up to a tab or the first of two dots in a row
// ("&Paste\tCtrl+V" gives "Paste", "Mu&lti-point Controller..." gives "Multi-point Controller"); at most
// 48 characters of the item are read.
std::string UndoNameFromMenuText(std::string_view menuText);
// The name of an undo step: for insertions and staff-wide steps the name of its command's item in the
// main menu, for changes in place "Delete", "Chord Item Delete" or "Change Selection"; "Action" otherwise.
std::string GetUndoActionName(int type, int id);
// The Undo and Redo menu texts for the next step of the history (disabled texts when there is none or the
// control is not active).
std::string UndoMenuText(const TEditState& state, bool active);
std::string RedoMenuText(const TEditState& state, bool active);
