/*
 * Holds the status-hint object in force, with a built-in fallback that opens the help file at the
 * recorded id, and runs a dialog's help through it.
 */
#include "shell/StatusHints.h"

#include "platform/owl/Application.h"
#include "platform/owl/ServiceSlot.h"
#include "platform/owl/Services.h"

namespace {

class TDefaultHints : public TStatusHints {
public:
  void SetHintId(unsigned id) override { m_id = id; }
  void ContextHelp() override {
    const std::string helpFile = TModule::ProgramDirectory() + "QVR.HLP";
    if (m_id == 0)
      WinHelp(nullptr, helpFile, HELP_CONTENTS, 0);
    else
      WinHelp(nullptr, helpFile, HELP_CONTEXT, m_id);
  }
  void ClearHint() override { m_id = 0; }

private:
  unsigned m_id = 0;
};

TServiceSlot<TStatusHints, TDefaultHints> Hints;

} // namespace

TStatusHints& GetStatusHints() { return Hints.Get(); }
TStatusHints* SetStatusHints(TStatusHints* hints) { return Hints.Set(hints); }

void ShowDialogHelp(unsigned dialogId) {
  // One reference serves all three calls, so the id is cleared on the object that received it.
  TStatusHints& hints = GetStatusHints();
  hints.SetHintId(dialogId);
  hints.ContextHelp();
  hints.ClearHint();
}
