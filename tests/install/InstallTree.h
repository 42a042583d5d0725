// A private temporary installation directory, and snapshots of a whole tree (every file and folder, its
// contents, permissions and modification time) to show that an operation left it byte for byte as it was.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

inline std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteWhole(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Local time, as DOS stamps are.
inline time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  struct tm local {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return mktime(&local);
}

inline void SetModified(const fs::path& path, time_t when) {
  struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0)) << path;
}

inline time_t Modified(const fs::path& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? info.st_mtime : -1;
}

struct TTreeEntry {
  std::string contents; // files only; a folder's is "<dir>", a link's "-> target"
  unsigned mode = 0;
  time_t modified = 0;
  bool operator==(const TTreeEntry&) const = default;
};
using TTreeSnapshot = std::map<std::string, TTreeEntry>;

inline TTreeSnapshot Snapshot(const fs::path& root) {
  TTreeSnapshot out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat info;
    ::lstat(entry.path().c_str(), &info);
    TTreeEntry item;
    item.mode = info.st_mode;
    if (entry.is_symlink()) {
      item.contents = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      item.contents = "<dir>";
    } else {
      item.contents = ReadWhole(entry.path());
      item.modified = info.st_mtime;
    }
    out[fs::relative(entry.path(), root).string()] = item;
  }
  return out;
}

// A fresh directory under the system's temporary folder, removed at the end.
class TTempDirectory {
public:
  TTempDirectory() {
    std::string name = (fs::temp_directory_path() / "qv-install-XXXXXX").string();
    m_path = ::mkdtemp(name.data());
  }
  ~TTempDirectory() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
  }
  const fs::path& Path() const { return m_path; }

private:
  fs::path m_path;
};
