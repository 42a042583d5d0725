// What the shell's windows need of the status bar and of the status-text stack, kept small so that the
// dialogs and the model's host do not depend on how those are built. The status bar and the settings store
// install their implementations at start-up; until then the defaults below are in force.
#pragma once

#include <string>

class TStatusHints {
public:
  virtual ~TStatusHints() = default;
  // The current hint id (a command or dialog id), 0 for none.
  virtual void SetHintId(unsigned id) = 0;
  // Help for the current hint id.
  virtual void ContextHelp() = 0;
  virtual void ClearHint() = 0;
};

class TStatusTextStack {
public:
  virtual ~TStatusTextStack() = default;
  // Shows the text above the texts shown before.
  virtual void PushText(const std::string& text) = 0;
  // Takes the last pushed text away, showing the one before.
  virtual void PopText() = 0;
};

// The installed ones, or the defaults: hints open the help topic of the hint id itself (the contents for 0)
// in the help file beside the program; texts go nowhere.
TStatusHints& GetStatusHints();
TStatusHints* SetStatusHints(TStatusHints* hints);
TStatusTextStack& GetStatusTextStack();
TStatusTextStack* SetStatusTextStack(TStatusTextStack* stack);

// The help of a dialog's Help button: the dialog's id as the hint, context help, the hint cleared.
void ShowDialogHelp(unsigned dialogId);
