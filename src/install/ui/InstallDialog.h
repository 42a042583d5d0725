// What the installation programs' dialogs share: each is centred on the screen when it opens, shows its
// texts from files and talks to the user through the message box service.
#pragma once

#include "install/InstallHost.h"
#include "platform/owl/Dialog.h"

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

// Opens the file with the desktop's program for it (xdg-open, started with the path as its one argument,
// never through a shell); false when it could not be started.
bool OpenWithDesktop(const std::string& path);
