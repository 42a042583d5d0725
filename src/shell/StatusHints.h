// What the dialogs need of the status bar's hints, kept small so that they do not depend on how the bar is
// built: the bar installs its implementation at start-up. Until then the default is in force: context
// help opens the topic of the hint id itself (the contents for 0) in the help file beside the program.
#pragma once

class TStatusHints {
public:
  virtual ~TStatusHints() = default;
  // The current hint id (a command or dialog id), 0 for none.
  virtual void SetHintId(unsigned id) = 0;
  // Help for the current hint id.
  virtual void ContextHelp() = 0;
  virtual void ClearHint() = 0;
};

TStatusHints& GetStatusHints();
// Installs the hints (not owned; null for the default) and returns the ones they replace.
TStatusHints* SetStatusHints(TStatusHints* hints);

// The help of a dialog's Help button: the dialog's id as the hint, context help, the hint cleared.
void ShowDialogHelp(unsigned dialogId);
