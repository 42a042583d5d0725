/*
 * Writes, reads and acts on the list of installed files. Names pass the same check in Add whether
 * they come from setup or from a file being parsed, so a manifest object holds only names that can
 * be written and read back as one line. Removal goes through files, then folders, then the
 * manifest, each step relying on the one before. Paths are resolved against the canonical
 * directory, so symbolic links among the folders cannot lead it outside.
 */
#include "install/InstallManifest.h"

#include "install/PackageNames.h"
#include "platform/file/FileReplace.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kFirstLine = "Quavermark Composer installation manifest 1";

struct TKindWord {
  TManifestEntry::TKind kind;
  const char* word;
};
constexpr TKindWord kKindWords[] = {
    {TManifestEntry::TKind::File, "file"},
    {TManifestEntry::TKind::KeptFile, "keep"},
    {TManifestEntry::TKind::Folder, "folder"},
};

// A line break in a name would split its entry in two when the file is read back.
bool IsManifestName(const std::string& name) {
  return IsPlainRelativeName(name) && name.find_first_of("\r\n") == std::string::npos;
}

// The place of `name` with its folders resolved inside `root` but its last part left as it is, so that a
// symbolic link is itself what is removed. Nullopt when its folders lead outside.
std::optional<fs::path> PlaceUnder(const fs::path& root, const std::string& name) {
  // For "SAMPLES/A.QVR" the folder "SAMPLES" is resolved and "A.QVR" appended as it stands; a name
  // without '/' needs no resolving.
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos)
    return root / name;
  const auto folder = ResolveUnderDirectory(root, name.substr(0, slash));
  if (!folder)
    return std::nullopt;
  return *folder / name.substr(slash + 1);
}

} // namespace

bool TInstallManifest::Add(TManifestEntry::TKind kind, const std::string& name) {
  if (!IsManifestName(name))
    return false;
  m_entries.push_back({kind, name});
  return true;
}

bool TInstallManifest::Write(const fs::path& directory) const {
  std::string text = std::string(kFirstLine) + "\n";
  for (const TManifestEntry& entry : m_entries)
    for (const TKindWord& kind : kKindWords)
      if (kind.kind == entry.kind)
        text += std::string(kind.word) + " " + entry.name + "\n";
  return ReplaceFileContents((directory / kFileName).string(), text) == TReplaceResult::Replaced;
}

std::optional<TInstallManifest> TInstallManifest::Read(const fs::path& directory) {
  std::ifstream in(directory / kFileName, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return in.bad() ? std::nullopt : Parse(text.str());
}

std::optional<TInstallManifest> TInstallManifest::Parse(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine)
    return std::nullopt;
  TInstallManifest manifest;
  while (std::getline(in, line)) {
    // The first space ends the kind, so names may hold spaces: "file MY SONG.QVR" is a file named
    // "MY SONG.QVR". The whole word must match; "files X" is damaged, and so is an empty line.
    const size_t space = line.find(' ');
    const TKindWord* kind = nullptr;
    for (const TKindWord& candidate : kKindWords)
      if (space != std::string::npos && line.compare(0, space, candidate.word) == 0)
        kind = &candidate;
    // One bad line rejects the whole manifest, not just its entry.
    if (!kind || !manifest.Add(kind->kind, line.substr(space + 1)))
      return std::nullopt;
  }
  return manifest;
}

TRemovalReport RemoveManifestFiles(const fs::path& directory) {
  TRemovalReport report;
  const auto manifest = TInstallManifest::Read(directory);
  std::error_code error;
  const fs::path root = fs::canonical(directory, error);
  if (!manifest || error)
    return report;
  report.hadManifest = true;
  for (const TManifestEntry& entry : manifest->Entries()) {
    if (entry.kind != TManifestEntry::TKind::File)
      continue;
    const auto place = PlaceUnder(root, entry.name);
    // lstat looks at a link itself, so a link whose target is gone is still found and removed.
    struct stat info;
    if (!place || ::lstat(place->c_str(), &info) != 0)
      continue; // gone already, or not inside
    // A directory under a file's name is reported as failed, which in turn keeps the manifest.
    if (S_ISDIR(info.st_mode) || ::unlink(place->c_str()) != 0)
      report.failed.push_back(entry.name);
    else
      report.removed.push_back(entry.name);
  }
  // Deepest folders first, so that a folder emptied by removing the ones inside it goes too.
  std::vector<std::string> folders;
  for (const TManifestEntry& entry : manifest->Entries())
    if (entry.kind == TManifestEntry::TKind::Folder)
      folders.push_back(entry.name);
  // Depth is the number of slashes: "A/B/C" (2) comes before "A/B" (1), and that before "A" (0).
  std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
    return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
  });
  for (const std::string& name : folders) {
    const auto place = PlaceUnder(root, name);
    struct stat info;
    // rmdir refuses a folder that is not empty, which protects the user's own files. Such a folder
    // stays without being reported as failed.
    if (place && ::lstat(place->c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::rmdir(place->c_str()) == 0)
      report.removed.push_back(name);
  }
  // The manifest stays while a listed file could not be removed, so that the removal can be run
  // again. Files that were already missing do not hold it back.
  if (report.failed.empty())
    ::unlink((root / TInstallManifest::kFileName).c_str());
  return report;
}
