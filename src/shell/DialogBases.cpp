#include "shell/DialogBases.h"

#include "platform/owl/Application.h"
#include "platform/owl/FrameWindow.h"
#include "shell/StatusHints.h"
#include "shell/WindowUtil.h"

namespace {
TWindow* MainFrame() {
  TApplication* app = GetApplicationObject();
  return app ? app->GetMainWindow() : nullptr;
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TMCTDialog, TQMXDialog)
  EV_MESSAGE(WM_ENTERIDLE, EvEnterIdle),
  EV_COMMAND(IDHELP, CmHelp),
END_RESPONSE_TABLE;
// clang-format on

TMCTDialog::TMCTDialog(TWindow* parent, unsigned resourceId, const std::string& caption)
    : TQMXDialog(parent, resourceId, caption) {}

TMCTDialog::TMCTDialog(unsigned resourceId, const std::string& caption)
    : TQMXDialog(MainFrame(), resourceId, caption) {}

void TMCTDialog::SetupWindow() {
  TQMXDialog::SetupWindow();
  if (!m_keepPosition) {
    GetWidget()->adjustSize(); // the size the layout gives, before the first showing
    CenterWindowOnScreen(*GetWidget(), true);
  }
}

int TMCTDialog::Execute() { return TQMXDialog::Execute(); }

int TMCTDialog::ExecuteInPlace(TMCTDialog& dialog) {
  dialog.m_keepPosition = true;
  return dialog.Execute();
}

void TMCTDialog::CmHelp() { ShowDialogHelp(GetResourceId()); }

LRESULT TMCTDialog::EvEnterIdle(WPARAM, LPARAM) {
  // A modal dialog runs its own loop: the application's idle work (the play highlight) runs from here.
  if (TApplication* app = GetApplicationObject())
    app->IdleAction(-1);
  return 0;
}

// clang-format off
DEFINE_RESPONSE_TABLE1(TQVRPropertyPage, TPropertyPage)
  EV_COMMAND(IDHELP, CmHelp),
END_RESPONSE_TABLE;
// clang-format on

void TQVRPropertyPage::CmHelp() { ShowDialogHelp(GetResourceId()); }
