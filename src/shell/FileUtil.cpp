/*
 * Answers questions about files by asking the file system at each call, with nothing cached, and
 * makes the backup copy that precedes a replacement. Failures come back as return values: 0, false
 * or a fallback path. An answer holds only for the moment of the call, so callers must still
 * handle a later open that fails.
 */
#include "shell/FileUtil.h"

#include "platform/file/FileName.h"
#include "platform/file/FileReplace.h"
#include "platform/win/ModuleFile.h"
#include "platform/win/Profile.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr const char* PatchListName = "QMXPATCH.INI";

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // A bare file name gives the current directory, and a file in the root gives an empty text,
  // which still joins correctly with a following "/".
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool IsRegularFile(const std::string& path) {
  struct stat entry;
  return ::stat(path.c_str(), &entry) == 0 && S_ISREG(entry.st_mode);
}

} // namespace

int MakeBackupFile(const std::string& path, const char* extension) {
  struct stat entry;
  // Only a missing file counts as done, since there is nothing to lose; any other failure to look
  // at it must stop the replacement.
  if (::stat(path.c_str(), &entry) != 0)
    return errno == ENOENT ? 1 : 0;
  if (!S_ISREG(entry.st_mode) || ::access(path.c_str(), R_OK | W_OK) != 0 || extension == nullptr)
    return 0;
  return CopyFileSafely(path, ReplaceExtension(path, extension)) == TReplaceResult::Replaced ? 1 : 0;
}

HMODULE GetAppInstance() { return GetProgramModule(); }

std::string GetPatchListPath(HMODULE instance) {
  const std::string programDir = DirectoryOf(GetModuleFileName(instance != nullptr ? instance : GetAppInstance()));
  const std::string candidates[] = {
      ProfilePath(PatchListName),
      DirectoryOf(programDir) + "/share/quavermark/" + PatchListName,
      programDir + "/" + PatchListName,
  };
  // The order is the priority: a user's own list hides the installed ones. Directories of that
  // name are passed over.
  for (const std::string& candidate : candidates)
    if (IsRegularFile(candidate))
      return candidate;
  return candidates[2];
}

bool IsReadableFile(const std::string& path) { return !path.empty() && ::access(path.c_str(), R_OK) == 0; }

bool IsSameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty())
    return false;
  if (a == b)
    return true;
  // An error here, as for a missing file, does not settle the question; the normalised names are
  // compared instead.
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error) && !error)
    return true;
  const std::filesystem::path first = std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error);
  if (error)
    return false;
  const std::filesystem::path second = std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
  return !error && first == second;
}
