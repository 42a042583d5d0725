/*
 * Measures free space by climbing from a path to its nearest existing parent and asking that file
 * system.
 */
#include "install/InstallHost.h"

#include <filesystem>
#include <sys/statvfs.h>

std::optional<uint64_t> TInstallHost::FreeBytes(const std::string& directory) {
  std::filesystem::path place = directory;
  std::error_code error;
  // The root is its own parent, which ends the climb.
  while (!place.empty() && !std::filesystem::exists(place, error) && place != place.parent_path())
    place = place.parent_path();
  struct statvfs info;
  if (place.empty() || ::statvfs(place.c_str(), &info) != 0)
    return std::nullopt;
  // The cast comes first so that the product is formed in 64 bits.
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}
