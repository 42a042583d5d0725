// The score and update package file types: their entries in the registration database, and those entries
// carried over to the Linux desktop, which reads none of them: a shared-mime-info package for the two
// types, a desktop entry for each open verb and the default applications in mimeapps.list.
#pragma once

#include <filesystem>
#include <string>

// Where the desktop's files of one user are: $XDG_DATA_HOME (~/.local/share) and $XDG_CONFIG_HOME
// (~/.config).
struct TDesktopPlaces {
  std::filesystem::path dataHome;
  std::filesystem::path configHome;

  static TDesktopPlaces FromEnvironment();
  std::filesystem::path Applications() const { return dataHome / "applications"; }
  std::filesystem::path DesktopDirectories() const { return dataHome / "desktop-directories"; }
  std::filesystem::path MergedMenus() const { return configHome / "menus" / "applications-merged"; }
  std::filesystem::path MimePackage() const { return dataHome / "mime" / "packages" / "quavermark.xml"; }
  std::filesystem::path MimeApps() const { return configHome / "mimeapps.list"; }
};

inline constexpr const char* kScoreMimeType = "application/x-quavermark-score";
inline constexpr const char* kUpdateMimeType = "application/x-quavermark-update";

// The entries for update packages: ".upg", "qvupgrade" and its open command, target + "qvupdate %1".
// `target` ends with '/'. False when the database could not be written.
bool RegisterUpdateFiles(const std::string& target);
// The entries for score files: ".qvr", "qvcomposer" and a verb for each editor installed: the 32-bit one
// takes "open", and the 16-bit one "Open With 16 Bit Version" beside it ("open" when it is alone); each
// verb's command is the editor's path, its "ddeexec" "[Open(%1)]" with the editor's DDE service and the
// topic "System".
bool RegisterScoreFiles(const std::string& target, bool editor32, bool editor16);

// Deletes "qvcomposer" with ".qvr", and "qvupgrade" with ".upg", each only when its commands still run a
// program of the installation `target` (ending with '/'), so that a later installation elsewhere keeps its
// file types.
void UnregisterFileTypes(const std::string& target);

// Writes the desktop's files from what the database holds now, and removes ours that it no longer holds.
// Entries in mimeapps.list that name other programs are left alone. False when a file could not be written.
bool ExportFileTypes(const TDesktopPlaces& places);
