// The installer's procedure: from the distribution directory (the one `setup` runs from) into a target
// directory, talking to the user through its dialogs (SetupHost.h). The steps:
//   1   the distribution's file list (the rows it packaged, with their sizes and sums);
//   2-3 the personal message (shown once) and the licence;
//   5-7 the target directory (a full path, not the distribution itself), its free space, the options;
//   9   the target's folders, and the installation manifest the uninstaller requires;
//   10  every row expanded and checked, with the user's choices on each problem;
//   12  the program group (a menu of the desktop) through Program Manager;
//   14  the file types the options ask for, in the registration database and on the desktop;
//   15  the closing message and the help's getting started topic.
// Nothing is rolled back: a stopped installation keeps what it copied so far.
#pragma once

#include "install/FileTypes.h"
#include "install/SetupFiles.h"
#include "install/SetupHost.h"

#include <filesystem>
#include <string>
#include <vector>

class TProgmanClient;

inline constexpr const char* kProgramGroup = "Quavermark Composer 1.3";
inline constexpr uint64_t kSetupMinimumFreeBytes = 2000000;
inline constexpr unsigned kGettingStartedHelp = 4354;

struct TProgramItem {
  const char* file;
  const char* description;
};
// The program group's items, in order; only the installed ones are added.
inline constexpr TProgramItem kProgramItems[] = {
    {"qvr", "Quavermark Composer"}, {"QVR.HLP", "QVR Help"},       {"qvr95", "Quavermark Composer Zirud95"},
    {"README.TXT", "QVR ReadMe"},   {"qvremove", "QVR Uninstall"}, {"qvupdate", "Quavermark Updater"},
};

// The default target: ~/.local/share/quavermark/QVR13/ (under $XDG_DATA_HOME), or /opt/QVR13/ for root.
std::string DefaultSetupTarget();

// The target as typed, checked: a full path ('/' appended when missing), not the distribution directory
// itself (however it is spelt), holding no '"'. Nullopt after telling the user what is wrong.
std::optional<std::string> ValidateSetupTarget(const std::string& text, const std::filesystem::path& distribution,
                                               TInstallHost& host);

// The system reports Windows 95 (3.95 to a 16-bit program) or later.
bool IsWindows95();

// Before anything: the system's version and processor; false when the user chose to abort.
bool CheckSystemForSetup(TInstallHost& host);

struct TSetupContext {
  std::filesystem::path distribution; // where the packed files are
  std::string defaultTarget;          // ends with '/'
  std::vector<SetupFileEntry> table = SetupFileTable();
  TDesktopPlaces places;
};

enum class TSetupResult { Completed, Ended };

TSetupResult InstallApplication(const TSetupContext& context, TSetupHost& host, TProgmanClient& progman);

// Program Manager's group and items for the installed rows; true when the client started and the group
// was made. Each item that fails to add is reported and the next one follows.
bool AddProgramGroup(TProgmanClient& progman, const std::string& target, const std::vector<SetupFileEntry>& rows,
                     TInstallHost& host);
bool CreateProgramGroup(TProgmanClient& progman);
void AddProgramItems(TProgmanClient& progman, const std::string& target, const std::vector<SetupFileEntry>& rows,
                     TInstallHost& host);
