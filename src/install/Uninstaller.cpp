/*
 * Leads the user through removing an installation: RemoveApplication builds a TRemover for one
 * call, and its Run asks before a step, carries it out and moves on to the next. A No stops the
 * run, leaving later steps undone and finished ones as they are. Trouble with Program Manager does
 * not end the run by itself: RemoveGroup, which sends its commands there, asks whether to go on.
 * File types, installed files and the settings file are handled in Run itself.
 */
#include "install/Uninstaller.h"

#include "install/InstallManifest.h"
#include "install/Installer.h"
#include "install/MessageText.h"
#include "install/ProgmanClient.h"
#include "install/SetupFiles.h"

#include <QCoreApplication>

#include <unistd.h>

namespace {

// Ends each question put through Ask, so that Yes means going on in all of them.
constexpr const char* kGoOn = "\n\nDo you wish to continue with the removal of Quavermark Composer?";

class TRemover {
public:
  TRemover(const TRemoveContext& context, TInstallHost& host, TProgmanClient& progman)
      : m_context(context), m_host(host), m_progman(progman) {}
  TRemoveResult Run();

private:
  bool Ask(const std::string& text) {
    return m_host.MessageBox(text, kRemoveTitle, TBoxButtons::YesNo, TBoxIcon::Question) == TBoxAnswer::Yes;
  }
  // The steps shown to the user run from 1 to 4; the introduction is asked without a number.
  bool AskStep(int step, const char* label, const std::string& text) {
    return Ask(FormatMessageText("Step %d: %s\n\n", step, label) + text + kGoOn);
  }
  TBoxAnswer Problem(const std::string& text) {
    return m_host.MessageBox(text, kRemoveTitle, TBoxButtons::AbortRetryIgnore, TBoxIcon::Information);
  }
  // Sends the command until it works or the user gives up on it: false when the user abandons the step.
  bool SendWithRetry(const std::string& command, const std::string& problem) {
    // Ignore counts as success here, so the caller goes on to its next command; Abort, or any
    // other answer than Retry, gives the step up.
    while (!m_progman.Execute(command)) {
      const TBoxAnswer answer = Problem(problem);
      if (answer == TBoxAnswer::Ignore)
        return true;
      if (answer != TBoxAnswer::Retry)
        return false;
    }
    return true;
  }
  bool RemoveGroup();

  const TRemoveContext& m_context;
  TInstallHost& m_host;
  TProgmanClient& m_progman;
};

// True means that Run may go on to the file associations, not that the group is gone: the user can
// agree to continue after a failure.
bool TRemover::RemoveGroup() {
  // A failed first attempt is repeated once before the user hears of it.
  if (!m_progman.Initialize() && !m_progman.Initialize())
    return Ask(std::string("A failure was detected while trying to initialize dynamic data exchange with the program "
                           "manager. The program manager group icons will not be removed.") +
               kGoOn);
  // DeleteItem names no group and works on the current one, so ShowGroup has to come first.
  bool abandoned = !SendWithRetry(std::string("[ShowGroup(") + kProgramGroup + ",1)]",
                                  FormatMessageText("Program Group: %s\n\nThis group failed to open.\n\nWhat do you "
                                                    "wish to do in this step?",
                                                    kProgramGroup));
  for (const TProgramItem& item : kProgramItems) {
    if (abandoned)
      break;
    abandoned = !SendWithRetry(std::string("[DeleteItem(") + item.description + ")]",
                               FormatMessageText("Desc: %s\nFile: %s\n\nThis icon failed to be removed.\n\nWhat do "
                                                 "you wish to do in this step?",
                                                 item.description, (m_context.installation + item.file).c_str()));
  }
  if (!abandoned) {
    // The results are not looked at: a group that stays behind raises no question and does not
    // stop the removal.
    m_progman.Execute(std::string("[ShowGroup(") + kProgramGroup + ",0)]");
    m_progman.Execute(std::string("[DeleteGroup(") + kProgramGroup + ")]");
  }
  // Reached after an abandoned step too, so the conversation is closed before the user is asked.
  m_progman.Disconnect();
  if (abandoned)
    return Ask(std::string("The removal of the program manager icons did not complete.") + kGoOn);
  return true;
}

TRemoveResult TRemover::Run() {
  // Checked before the first question, so that a folder without a manifest is left untouched.
  if (!TInstallManifest::Read(m_context.installation)) {
    m_host.MessageBox(FormatMessageText("The folder %s holds no list of installed files (%s), so it is not an "
                                        "installation of Quavermark Composer. Nothing has been removed.",
                                        m_context.installation.c_str(), TInstallManifest::kFileName),
                      kRemoveTitle, TBoxButtons::Ok, TBoxIcon::Error);
    return TRemoveResult::NoInstallation;
  }
  if (!Ask(std::string("This program will remove the Quavermark Composer application from your system. Before each "
                       "new step you can cancel the remainder of the removal; a step that has been completed cannot "
                       "be undone.") +
           kGoOn))
    return TRemoveResult::Stopped;
  // RemoveGroup runs only after a Yes, and its false stops the run like a No.
  if (!AskStep(1, "Program Group", "The Quavermark Composer program group will be removed.") || !RemoveGroup())
    return TRemoveResult::Stopped;
  if (!AskStep(2, "File Associations",
               "The file associations between the application and *.QVR and *.UPG files will now be removed."))
    return TRemoveResult::Stopped;
  UnregisterFileTypes(m_context.installation);
  ExportFileTypes(m_context.places);
  if (!AskStep(3, "Application Files", "The Quavermark Composer application files will now be removed."))
    return TRemoveResult::Stopped;
  // Failures are not reported; the manifest stays while a listed file remains.
  QCoreApplication::processEvents();
  RemoveManifestFiles(m_context.installation);
  if (!AskStep(4, "Configuration", "Your custom Quavermark Composer configuration options will now be removed."))
    return TRemoveResult::Stopped;
  ::unlink(m_context.settingsFile.c_str());
  m_host.MessageBox(FormatMessageText("All finished!\n\nQuavermark Composer application removal has been completed. "
                                      "You can complete the removal operation by deleting this utility, and then "
                                      "removing the primary QVR application folder (%s) using the File Manager or "
                                      "Windows Explorer.",
                                      m_context.installation.c_str()),
                    kRemoveTitle, TBoxButtons::Ok, TBoxIcon::Information);
  return TRemoveResult::Completed;
}

} // namespace

TRemoveResult RemoveApplication(const TRemoveContext& context, TInstallHost& host, TProgmanClient& progman) {
  return TRemover(context, host, progman).Run();
}
