/*
 * Takes each installation program from its lock to the end of the Qt event loop. The real work is
 * not called directly: a command is posted to the backdrop, and the procedure runs when exec()
 * dispatches it, with the backdrop already shown. The procedures capture a window pointer by
 * reference, because they are built before the backdrop they need and the pointer is filled in
 * afterwards. Everything they capture lives on the stack of the Run function, which does not
 * return before exec() does.
 */
#include "install/ui/Programs.h"

#include "install/Installer.h"
#include "install/ProgmanClient.h"
#include "install/ProgmanServer.h"
#include "install/Uninstaller.h"
#include "install/UpdateApplier.h"
#include "install/ui/Backdrop.h"
#include "install/ui/SetupDialogs.h"
#include "install/ui/UpdateDialogs.h"
#include "platform/win/Messages.h"
#include "platform/win/ModuleFile.h"
#include "platform/win/Profile.h"
#include "platform/win/Version.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kUpdaterVersion = "Quavermark Updater Version 1.3";

// A box host without a window, for what is asked before the backdrop exists.
class TPlainBoxHost : public TInstallHost {
public:
  TBoxAnswer MessageBox(const std::string& text, const std::string& title, TBoxButtons buttons,
                        TBoxIcon icon) override {
    return ShowInstallBox(nullptr, text, title, buttons, icon);
  }
};

// Program Manager for this desktop, inside the program unless one already answers.
std::unique_ptr<TProgmanServer> StartProgman(const TProgramPlaces& places) {
  if (!places.startProgman)
    return nullptr;
  // The caller keeps the returned server for the whole run, so that it outlives the procedure
  // whose client may talk to it.
  auto server = std::make_unique<TProgmanServer>(TDesktopMenuShell(
      places.desktop.Applications(), places.desktop.DesktopDirectories(), places.desktop.MergedMenus()));
  if (!server->Start())
    return nullptr; // another one runs: the client talks to it
  return server;
}

int RunBackdrop(TBackdropWindow& backdrop) {
  if (!backdrop.Create())
    return 1;
  backdrop.ShowMaximized();
  // Posted commands wait for the event loop. Handled at once, the command would run the whole
  // procedure before exec() was entered.
  backdrop.PostMessage(WM_COMMAND, 1);
  return QApplication::exec();
}

} // namespace

std::string ProgramDirectory() {
  std::string path = GetModuleFileName(GetProgramModule());
  const size_t slash = path.rfind('/');
  // The slash is kept, so "/opt/app/setup" gives "/opt/app/". A path without one gives "./", and a
  // bare file name can be appended in both cases.
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The flock on the open file is what counts, not the file's existence: the file stays after a run,
// while the kernel drops the lock when the process ends, even by a crash. m_fd stays at -1 when
// the file cannot be opened as well as when another instance holds the lock, and IsFirst() is
// false in both cases.
TSingleInstance::TSingleInstance(const std::string& name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An unset or relative XDG_RUNTIME_DIR is passed over for a folder per user: user id 1000 gets
  // "/tmp/quavermark-1000".
  const std::string folder =
      runtime && runtime[0] == '/' ? std::string(runtime) : "/tmp/quavermark-" + std::to_string(::getuid());
  if (!runtime || runtime[0] != '/')
    ::mkdir(folder.c_str(), 0700);
  const std::string path = folder + "/quavermark-" + name + ".lock";
  // O_CLOEXEC keeps programs started from here, such as xdg-open, from inheriting the descriptor
  // and holding the lock after this program has ended. O_NOFOLLOW makes the open fail when the
  // lock's name is a symbolic link.
  m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // LOCK_NB makes a second instance fail at once instead of waiting for the first to finish.
  if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

TSingleInstance::~TSingleInstance() {
  if (m_fd >= 0)
    ::close(m_fd);
}

int RunSetupProgram(const TProgramPlaces& places) {
  // Declared first and therefore destroyed last, so the lock covers the whole run. A second
  // instance ends quietly with status 0.
  TSingleInstance instance("setup");
  if (!instance.IsFirst())
    return 0;
  TPlainBoxHost plain;
  if (!CheckSystemForSetup(plain))
    return 0;
  const auto progman = StartProgman(places);
  TSetupContext context;
  context.distribution = places.ownDirectory;
  context.defaultTarget = DefaultSetupTarget();
  context.places = places.desktop;
  TBackdropWindow* window = nullptr;
  TBackdropWindow backdrop(ShellBackdropStyle(kSetupTitle), [&]() -> unsigned {
    // The host copies the pointer, so it is built when the procedure runs. Built beside the
    // lambda, it would get the null that `window` still holds there.
    TSetupWindowHost host(window);
    TProgmanClient client(host, kSetupTitle);
    InstallApplication(context, host, client);
    return 0;
  });
  window = &backdrop;
  return RunBackdrop(backdrop);
}

int RunRemoveProgram(const TProgramPlaces& places) {
  TSingleInstance instance("qvremove");
  if (!instance.IsFirst())
    return 0;
  const auto progman = StartProgman(places);
  TRemoveContext context;
  context.installation = places.ownDirectory;
  context.places = places.desktop;
  context.settingsFile = ProfilePath("QVR.INI");
  TBackdropWindow* window = nullptr;
  TBackdropWindow backdrop(ShellBackdropStyle(kRemoveTitle), [&]() -> unsigned {
    // Removal gets a host that overrides MessageBox alone, with the backdrop as the owner of the
    // boxes.
    class THost : public TInstallHost {
    public:
      explicit THost(TWindow* owner) : m_owner(owner) {}
      TBoxAnswer MessageBox(const std::string& text, const std::string& title, TBoxButtons buttons,
                            TBoxIcon icon) override {
        return ShowInstallBox(m_owner, text, title, buttons, icon);
      }

    private:
      TWindow* m_owner;
    } host(window);
    TProgmanClient client(host, kRemoveTitle);
    RemoveApplication(context, host, client);
    return 0;
  });
  window = &backdrop;
  return RunBackdrop(backdrop);
}

int RunUpdateProgram(const TProgramPlaces& places, const std::vector<std::string>& arguments) {
  TSingleInstance instance("qvupdate");
  if (!instance.IsFirst())
    return 0;
  const uint32_t version = GetVersion16();
  // The low byte is the major version and the next one the minor. 0x0A03 is 3.10 and passes,
  // 0x0003 is 3.0 and brings the question, and 4.0 passes by its major number.
  if ((version & 0xFF) < 3 || ((version & 0xFF) == 3 && ((version >> 8) & 0xFF) < 10)) {
    TPlainBoxHost plain;
    // The question is whether to abort, so Yes ends the program and No goes on.
    if (plain.MessageBox("This program requires MS Windows Version 3.1 or higher.\n\nShould the installation be "
                         "aborted?",
                         "Incompatible Windows Version", TBoxButtons::YesNo, TBoxIcon::Error) == TBoxAnswer::Yes)
      return 0;
  }
  TBackdropStyle style;
  style.title = kUpdaterTitle;
  style.makerHeight = -42;
  style.titleHeight = -36;
  style.makerShadow = 4;
  style.verticalLines = {kUpdaterVersion, "All Rights Reserved"};
  // Both procedures share this string: command 1 fills it and leads to command 2, which applies it
  // and may lead back to 1. An empty choice ends the program.
  std::string package = arguments.empty() ? std::string() : arguments.front();
  TBackdropWindow* window = nullptr;
  TBackdropWindow backdrop(
      style,
      [&]() -> unsigned {
        package = ChooseUpdateFile(window);
        return package.empty() ? 0 : 2;
      },
      [&]() -> unsigned {
        TUpdateWindowHost host(window);
        const TUpdateResult result = OpenUpdatePackage(package, host);
        // Once the progress dialog is gone, the host's message boxes are owned by the backdrop
        // again.
        host.CloseProgress();
        return AskForAnotherUpdate(result, host) ? 1 : 0;
      });
  window = &backdrop;
  if (!backdrop.Create())
    return 1;
  backdrop.ShowMaximized();
  // A package named in the arguments skips the choice and starts at command 2. RunBackdrop is not
  // used because it posts command 1 in every case.
  backdrop.PostMessage(WM_COMMAND, package.empty() ? 1 : 2);
  return QApplication::exec();
}
