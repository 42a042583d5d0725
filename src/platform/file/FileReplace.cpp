#include "platform/file/FileReplace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A new, empty file beside the target whose permissions are those of the target (or the usual ones for a
// new file). Its path, or empty when none could be made.
std::string MakeTemporaryBeside(const std::string& target) {
  std::string name = target + ".tmp-XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0)
    return {};
  struct stat existing;
  mode_t mode;
  if (::stat(target.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  ::close(fd);
  return name;
}

// Makes a finished rename durable; a directory that cannot be synchronised does not fail the save, since
// the file itself is already on the disk.
void SyncDirectory(const std::string& path) {
  const int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd);
  ::close(fd);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR)
      continue;
    if (put <= 0)
      return false;
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

} // namespace

TReplaceResult ReplaceFileThrough(const std::string& path,
                                  const std::function<TReplaceResult(const std::string& temporary)>& write) {
  std::string target = path;
  struct stat entry;
  if (::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  // A file the user may not write stays as it is, although its directory would let a rename replace it.
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)
    return TReplaceResult::FileError;
  const std::string temporary = MakeTemporaryBeside(target);
  if (temporary.empty())
    return TReplaceResult::FileError;
  const TReplaceResult result = write(temporary);
  if (result != TReplaceResult::Replaced || std::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return result == TReplaceResult::Replaced ? TReplaceResult::FileError : result;
  }
  SyncDirectory(target);
  return TReplaceResult::Replaced;
}

TReplaceResult ReplaceFileContents(const std::string& path, std::string_view contents) {
  return ReplaceFileThrough(path, [contents](const std::string& temporary) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
      return TReplaceResult::FileError;
    const bool whole = WriteAll(fd, contents) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    return whole && closed ? TReplaceResult::Replaced : TReplaceResult::FileError;
  });
}

TReplaceResult CopyFileSafely(const std::string& from, const std::string& to) {
  const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0)
    return TReplaceResult::FileError;
  const TReplaceResult result = ReplaceFileThrough(to, [source](const std::string& temporary) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
      return TReplaceResult::FileError;
    bool whole = true;
    char block[65536];
    for (;;) {
      const ssize_t got = ::read(source, block, sizeof block);
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0) {
        whole = got == 0;
        break;
      }
      if (!WriteAll(fd, std::string_view(block, static_cast<size_t>(got)))) {
        whole = false;
        break;
      }
    }
    whole = whole && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    return whole && closed ? TReplaceResult::Replaced : TReplaceResult::FileError;
  });
  ::close(source);
  return result;
}
