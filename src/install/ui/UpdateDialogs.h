// The updater's dialogs: the confirmation that shows the package (150) and the modeless progress (500);
// the choice of a package; and the host that runs the updater's procedure on them.
#pragma once

#include "install/UpdateHost.h"
#include "install/ui/InstallDialog.h"

inline constexpr const char* kUpdaterTitle = "Quavermark Updater";

class TUpdateConfirmDialog : public TInstallDialog {
public:
  TUpdateConfirmDialog(TWindow* parent, const std::string& package, const std::string& description);
};

class TUpdateProgressDialog : public TInstallDialog {
public:
  explicit TUpdateProgressDialog(TWindow* parent);
  bool CancelConfirmed() const { return m_cancelled; }
  void SetText(TUpdateProgressField field, const std::string& text);
  // The Cancel button goes, and the focus leaves it.
  void HideCancel();
  void CmCancelUpdate();

private:
  bool m_cancelled = false;

public:
  DECLARE_RESPONSE_TABLE(TUpdateProgressDialog);
};

// The open-file dialog "Open Updater File" for update packages; empty when the user cancelled.
std::string ChooseUpdateFile(TWindow* owner);

class TUpdateWindowHost : public TProgressWindowHost<TUpdateHost, TUpdateProgressDialog, TUpdateProgressField> {
public:
  using TProgressWindowHost::TProgressWindowHost;
  ~TUpdateWindowHost() override;

  bool ConfirmUpdate(const std::string& package, const std::string& description) override;
  void HideCancel() override;
};
