/*
 * Finds the path of a service's socket, compares the user at the other end with this one, and
 * packs and unpacks messages. DdeServiceSocketPath builds on DdeRuntimeDirectory, which takes the
 * first candidate that passes IsPrivateDirectory; with none, both give nullopt. DdeReadHeader and
 * DdeReadResult undo what DdeMessage and DdeReplyMessage write: a kind byte, a four-byte length
 * and the payload.
 */
#include "platform/dde/DdeSocket.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A directory of our own that nobody else can enter: made with 0700 when missing; an existing one must be
// a real directory of this user, and loses any access it gives others.
bool IsPrivateDirectory(const std::string& path, bool create) {
  if (create && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    return false;
  struct stat info;
  // lstat looks at a link itself rather than its target, so a path that names a symbolic link does
  // not count as a directory.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
    return false;
  if ((info.st_mode & 077) != 0 && (!create || ::chmod(path.c_str(), 0700) != 0))
    return false;
  return true;
}

} // namespace

std::optional<std::string> DdeRuntimeDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // The session's directory is only checked, with create false, so its mode is left alone; the
  // subdirectory is made when missing.
  if (runtime != nullptr && runtime[0] == '/' && IsPrivateDirectory(runtime, false)) {
    const std::string dir = std::string(runtime) + "/quavermark-dde";
    if (IsPrivateDirectory(dir, true))
      return dir;
  }
  const char* temp = std::getenv("TMPDIR");
  std::string base = temp != nullptr && temp[0] == '/' ? temp : "/tmp";
  const std::string dir = base + "/quavermark-dde-" + std::to_string(::geteuid());
  if (IsPrivateDirectory(dir, true))
    return dir;
  return std::nullopt;
}

std::optional<std::string> DdeServiceSocketPath(std::string_view service) {
  if (service.empty())
    return std::nullopt;
  const auto dir = DdeRuntimeDirectory();
  if (!dir)
    return std::nullopt;
  std::string name;
  for (unsigned char c : service) {
    // Lower case makes the letter case of a service irrelevant, and escaping % as well keeps other
    // names apart: "My App" gives my%20app.
    if (std::isalnum(c) || c == '-' || c == '_') {
      name.push_back(static_cast<char>(std::tolower(c)));
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned>(c));
      name += escaped;
    }
  }
  return *dir + "/" + name;
}

bool DdePeerIsSameUser(intptr_t socketDescriptor) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
      size != sizeof peer)
    return false;
  return peer.uid == ::geteuid();
}

std::string DdeMessage(char kind, std::string_view payload) {
  const auto length = static_cast<uint32_t>(payload.size());
  std::string message;
  message.reserve(kDdeHeaderSize + payload.size());
  message.push_back(kind);
  // High byte first: a length of 258 gives the bytes 0, 0, 1, 2.
  for (int shift = 24; shift >= 0; shift -= 8)
    message.push_back(static_cast<char>((length >> shift) & 0xFF));
  message.append(payload);
  return message;
}

std::string DdeReplyMessage(uint32_t result) {
  std::string payload;
  for (int shift = 24; shift >= 0; shift -= 8)
    payload.push_back(static_cast<char>((result >> shift) & 0xFF));
  return DdeMessage(kDdeReplyMessage, payload);
}

TDdeHeader DdeReadHeader(std::string_view bytes) {
  // The view must hold at least kDdeHeaderSize bytes, so the caller gathers them first.
  uint32_t length = 0;
  for (size_t i = 1; i < kDdeHeaderSize; ++i)
    length = (length << 8) | static_cast<unsigned char>(bytes[i]);
  return {bytes[0], length};
}

uint32_t DdeReadResult(std::string_view payload) {
  uint32_t result = 0;
  // A short payload gives the number its bytes make, 0 for none; bytes after the fourth are
  // ignored.
  for (size_t i = 0; i < 4 && i < payload.size(); ++i)
    result = (result << 8) | static_cast<unsigned char>(payload[i]);
  return result;
}
