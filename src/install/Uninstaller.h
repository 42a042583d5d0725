// The uninstaller's procedure, on the installation directory it runs from. It acts only when that
// directory holds the installation manifest that `setup` wrote, and removes only what the manifest lists.
// Before each step it asks whether to go on; a finished step is not undone:
//   1  the introduction;
//   2  the program group and its items, through Program Manager;
//   3  the file types, where they still name this installation;
//   4  the installed files (not the uninstaller itself), then the samples folder when it is empty;
//   5  the settings file, and the closing message.
#pragma once

#include "install/FileTypes.h"
#include "install/InstallHost.h"

#include <filesystem>
#include <string>

class TProgmanClient;

inline constexpr const char* kRemoveTitle = "Quavermark Composer Removal Utility";

struct TRemoveContext {
  std::string installation; // ends with '/'
  TDesktopPlaces places;
  std::string settingsFile; // the editor's ini file
};

enum class TRemoveResult { Completed, Stopped, NoInstallation };

TRemoveResult RemoveApplication(const TRemoveContext& context, TInstallHost& host, TProgmanClient& progman);
