// The updater's dialogs: the confirmation that shows the package (150) and the modeless progress (500);
// the choice of a package; and the host that runs the updater's procedure on them.
#pragma once

#include "install/UpdateHost.h"
#include "install/ui/InstallDialog.h"

#include <memory>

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

class TUpdateWindowHost : public TUpdateHost {
public:
  explicit TUpdateWindowHost(TWindow* owner) : m_owner(owner) {}
  ~TUpdateWindowHost() override;

  TBoxAnswer MessageBox(const std::string& text, const std::string& title, TBoxButtons buttons, TBoxIcon icon) override;
  bool ConfirmUpdate(const std::string& package, const std::string& description) override;
  void OpenProgress() override;
  void CloseProgress() override;
  void SetProgressText(TUpdateProgressField field, const std::string& text) override;
  void HideCancel() override;
  bool PumpMessages() override;

  TUpdateProgressDialog* Progress() const { return m_progress.get(); }

private:
  TWindow* m_owner;
  std::unique_ptr<TUpdateProgressDialog> m_progress;
};
