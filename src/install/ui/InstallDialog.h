// What the installation programs' dialogs share: each is centred on the screen when it opens, shows its
// texts from files and talks to the user through the message box service.
#pragma once

#include "install/InstallHost.h"
#include "platform/owl/Dialog.h"

#include <QWidget>

#include <memory>
#include <string>

// A dialog centred with CenterWindow when it opens.
class TInstallDialog : public TDialog {
public:
  using TDialog::TDialog;

protected:
  void SetupWindow() override;
  // With a group box id: every control but the buttons goes inside the group box, a labelled one in a row
  // with its label, and the buttons in a row below it. Without one, the framework's layout.
  void LayoutControls(QDialog& dialog) override;
  void SetGroupBox(unsigned id) { m_groupBox = id; }
  // A dialog whose texts change while it is open (the progress dialogs) is this wide and grows with them.
  void SetChangingTexts() { m_changingTexts = true; }

private:
  unsigned m_groupBox = 0;
  bool m_changingTexts = false;
};

// Shows the whole file in the edit, gives it the focus and selects nothing; false when the file cannot
// be read (the edit then stays empty).
bool LoadTextIntoControl(const std::string& path, TDialog& dialog, unsigned control);

// A message box through the message box service, owned by `owner` (may be null).
TBoxAnswer ShowInstallBox(TWindow* owner, const std::string& text, const std::string& title, TBoxButtons buttons,
                          TBoxIcon icon);

// Dispatches every pending message of the program.
void PumpPendingMessages();

// Opens the file with the desktop's program for it (xdg-open, started with the path as its one argument,
// never through a shell); false when it could not be started.
bool OpenWithDesktop(const std::string& path);

// What the installer's and the updater's hosts share: message boxes owned by the progress dialog while it
// is open (else by the owner), the modeless progress dialog itself, and the message pump that reports a
// confirmed Cancel. `TProgressDialog` has SetText(field, text) and CancelConfirmed().
template <class THostBase, class TProgressDialog, class TField> class TProgressWindowHost : public THostBase {
public:
  explicit TProgressWindowHost(TWindow* owner) : m_owner(owner) {}

  TBoxAnswer MessageBox(const std::string& text, const std::string& title, TBoxButtons buttons,
                        TBoxIcon icon) override {
    TWindow* owner = m_progress && m_progress->IsCreated() ? static_cast<TWindow*>(m_progress.get()) : m_owner;
    return ShowInstallBox(owner, text, title, buttons, icon);
  }
  void OpenProgress() override {
    m_progress = std::make_unique<TProgressDialog>(m_owner);
    if (m_progress->Create())
      m_progress->GetWidget()->show();
  }
  void CloseProgress() override { m_progress.reset(); }
  void SetProgressText(TField field, const std::string& text) override {
    if (m_progress)
      m_progress->SetText(field, text);
  }
  bool PumpMessages() override {
    PumpPendingMessages();
    return m_progress && m_progress->CancelConfirmed();
  }

  TProgressDialog* Progress() const { return m_progress.get(); }

protected:
  TWindow* m_owner;
  std::unique_ptr<TProgressDialog> m_progress;
};
