// The installation manifest: the list of what `setup` put into an installation directory, kept in that
// directory. The uninstaller acts only on a directory that holds one and removes only what it lists, so it
// can never delete files by name in a folder that is not an installation.
//
// The file is text, one entry a line after its first line:
//   Quavermark Composer installation manifest 1
//   file README.TXT
//   keep QVREMOVE.EXE         (installed, but left by the uninstaller: the uninstaller itself)
//   folder SAMPLES            (removed only when empty)
// Names are plain relative names (folders separated by '/') under the installation directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct TManifestEntry {
  enum class TKind { File, KeptFile, Folder };
  TKind kind = TKind::File;
  std::string name;
  bool operator==(const TManifestEntry&) const = default;
};

class TInstallManifest {
public:
  static constexpr const char* kFileName = "QVR-INSTALL.MANIFEST";

  // False (and nothing added) for a name that is not a plain relative name on one line.
  bool Add(TManifestEntry::TKind kind, const std::string& name);
  const std::vector<TManifestEntry>& Entries() const { return m_entries; }

  // Writes the manifest into `directory`, replacing an older one only when the new one is whole.
  bool Write(const std::filesystem::path& directory) const;
  // The manifest of `directory`; nullopt when there is none, or when it is damaged or lists a name that is
  // not a plain relative name (a manifest that was tampered with is not followed at all).
  static std::optional<TInstallManifest> Read(const std::filesystem::path& directory);
  // The same from the manifest file's text.
  static std::optional<TInstallManifest> Parse(const std::string& text);

private:
  std::vector<TManifestEntry> m_entries;
};

struct TRemovalReport {
  bool hadManifest = false;
  std::vector<std::string> removed; // files and folders that are gone
  std::vector<std::string> failed;  // listed files that could not be removed
};

// Removes the listed files (not the kept ones) of the installation in `directory`, then the listed folders
// that are empty, deepest first, then the manifest itself when every listed file is gone. A listed name that
// is a folder is not a file and stays; a symbolic link is removed itself, never what it points to; a
// name whose folders lead outside the directory is left alone. Without a manifest nothing is removed.
TRemovalReport RemoveManifestFiles(const std::filesystem::path& directory);
