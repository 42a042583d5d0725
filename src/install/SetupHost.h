// What the installer's procedure needs from its dialogs: the personal message and licence dialogs, the
// target directory and options dialogs, the modeless copy progress dialog, the message pump and the help
// window. The program implements it on its windows; tests script it.
#pragma once

#include "install/InstallHost.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The options of the options dialog, by their check boxes' ids.
struct TSetupOptions {
  bool associateScores = true;     // 101
  bool associateUpdates = true;    // 102
  bool confirmReplacement = false; // 103
};

// The progress dialog's texts by control id.
enum class TSetupProgressField {
  Operation = 106,
  Target = 107,
  Description = 108,
  Percent = 110,
};

inline constexpr const char* kSetupTitle = "Quavermark Composer Setup";
inline constexpr const char* kSetupCancelQuestion = "Setup is not complete. Are you sure you want to cancel?";

class TSetupHost : public TInstallHost {
public:
  // The personal message (dialog 110) and the licence (dialog 100) shown from their files: true when the
  // user chose OK or Accept.
  virtual bool ShowPersonalMessage(const std::string& path) = 0;
  virtual bool ShowLicense(const std::string& licensePath, const std::string& readmePath) = 0;
  // The target directory dialog (150), starting with `target`. Proceed hands the text to `validate`, which
  // tells the user what is wrong and returns nullopt (the dialog stays, the focus back in the edit), or
  // returns the directory to use. Nullopt when the user cancelled (after confirming kSetupCancelQuestion).
  using TTargetCheck = std::function<std::optional<std::string>(const std::string& text)>;
  virtual std::optional<std::string> AskTarget(const std::string& target, const TTargetCheck& validate) = 0;
  // The options dialog (151); nullopt when the user cancelled.
  virtual std::optional<TSetupOptions> AskOptions(const TSetupOptions& options) = 0;
  virtual void OpenProgress() = 0;
  virtual void CloseProgress() = 0;
  virtual void SetProgressText(TSetupProgressField field, const std::string& text) = 0;
  // Dispatches every pending message; true once the user has confirmed the progress dialog's Cancel.
  virtual bool PumpMessages() = 0;
  // The help window with the help file's topic.
  virtual void ShowHelp(const std::string& helpFile, unsigned context) = 0;
};
