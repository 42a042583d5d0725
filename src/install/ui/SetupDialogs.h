// The installer's dialogs: the personal message (110), the licence (100), the target directory (150), the
// options (151) and the modeless copy progress (500); and the host that runs the installer's procedure on
// them.
#pragma once

#include "install/SetupHost.h"
#include "install/ui/InstallDialog.h"

class TPersonalMessageDialog : public TInstallDialog {
public:
  TPersonalMessageDialog(TWindow* parent, std::string path);
  void CmView();

protected:
  void SetupWindow() override;

private:
  std::string m_path;

public:
  DECLARE_RESPONSE_TABLE(TPersonalMessageDialog);
};

class TLicenseDialog : public TInstallDialog {
public:
  TLicenseDialog(TWindow* parent, std::string licensePath, std::string readmePath);
  void CmViewReadme();

protected:
  void SetupWindow() override;

private:
  std::string m_licensePath, m_readmePath;

public:
  DECLARE_RESPONSE_TABLE(TLicenseDialog);
};

// Proceed hands the edit's text to the check; a refused text keeps the dialog open with the focus in the
// edit. Cancel asks first.
class TSetupTargetDialog : public TInstallDialog {
public:
  TSetupTargetDialog(TWindow* parent, std::string target, TSetupHost::TTargetCheck check);
  const std::string& Target() const { return m_target; }
  void CmProceed();
  void CmCancelSetup();

protected:
  void SetupWindow() override;

private:
  std::string m_target;
  TSetupHost::TTargetCheck m_check;

public:
  DECLARE_RESPONSE_TABLE(TSetupTargetDialog);
};

struct TSetupOptionsData {
  uint16_t associateScores;
  uint16_t associateUpdates;
  uint16_t confirmReplacement;
};

class TSetupOptionsDialog : public TInstallDialog {
public:
  TSetupOptionsDialog(TWindow* parent, TSetupOptionsData& data);
  void CmCancelSetup();

public:
  DECLARE_RESPONSE_TABLE(TSetupOptionsDialog);
};

// Modeless; its Cancel asks and, on Yes, marks the copy to stop at its next check.
class TSetupProgressDialog : public TInstallDialog {
public:
  explicit TSetupProgressDialog(TWindow* parent);
  bool CancelConfirmed() const { return m_cancelled; }
  void SetText(TSetupProgressField field, const std::string& text);
  void CmCancelCopy();

private:
  bool m_cancelled = false;

public:
  DECLARE_RESPONSE_TABLE(TSetupProgressDialog);
};

class TSetupWindowHost : public TProgressWindowHost<TSetupHost, TSetupProgressDialog, TSetupProgressField> {
public:
  using TProgressWindowHost::TProgressWindowHost;
  ~TSetupWindowHost() override;

  bool ShowPersonalMessage(const std::string& path) override;
  bool ShowLicense(const std::string& licensePath, const std::string& readmePath) override;
  std::optional<std::string> AskTarget(const std::string& target, const TTargetCheck& validate) override;
  std::optional<TSetupOptions> AskOptions(const TSetupOptions& options) override;
  void ShowHelp(const std::string& helpFile, unsigned context) override;
};
