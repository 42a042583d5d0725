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
