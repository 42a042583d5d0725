// The editing control's commands beyond note entry, as its window calls them: the clipboard, Goto, the
// staff tools, Undo and Redo. Note entry and insertion are TNoteEntry's (NoteEntry.h); the command state
// of all of them is EnableEditCommand's (CommandState.h).
#pragma once

class TEditState;
class TEntryState;

class TEditCommands {
public:
  TEditCommands(TEditState& state, TEntryState& entry) : m_state(state), m_entry(entry) {}

  // Whether the command is one of those handled here.
  static bool Handles(int command);
  // Carries out the command; false when it changed nothing (refused, cancelled, failed).
  bool DoCommand(int command);

private:
  TEditState& m_state;
  TEntryState& m_entry;
};
