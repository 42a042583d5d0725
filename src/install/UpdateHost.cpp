/*
 * Multiplies f_bavail by f_frsize, the free bytes open to unprivileged users, or gives nullopt if
 * statvfs fails.
 */
#include "install/UpdateHost.h"

#include <sys/statvfs.h>

std::optional<uint64_t> TUpdateHost::FreeBytes(const std::string& directory) {
  struct statvfs info;
  if (::statvfs(directory.c_str(), &info) != 0)
    return std::nullopt;
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}
