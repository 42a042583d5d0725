// What the updater's procedure needs from its dialogs: the confirmation dialog that shows the package's
// description, the modeless progress dialog, the message pump and the message boxes. The program implements
// it on its windows; tests script it.
#pragma once

#include "install/InstallHost.h"

#include <cstdint>
#include <optional>
#include <string>

// The progress dialog's texts by control id.
enum class TUpdateProgressField {
  Package = 100,     // "Updater File:"
  WorkingFile = 101, // "Working on File:"
  Description = 102, // the file's description
  Operation = 103,   // "File Operation:"
  Percent = 105,
};

class TUpdateHost : public TInstallHost {
public:
  // The dialog that shows the package and its description: true when the user chose Apply.
  virtual bool ConfirmUpdate(const std::string& package, const std::string& description) = 0;
  virtual void OpenProgress() = 0;
  virtual void CloseProgress() = 0;
  virtual void SetProgressText(TUpdateProgressField field, const std::string& text) = 0;
  // From here on the update cannot be cancelled: the progress dialog's Cancel goes away.
  virtual void HideCancel() = 0;
  // Dispatches every pending message; true once the user has confirmed the progress dialog's Cancel (the
  // dialog asks kUpdateCancelQuestion).
  virtual bool PumpMessages() = 0;
};

inline constexpr const char* kUpdateCancelQuestion =
    "The update has not been performed. Are you sure you want to cancel?";
