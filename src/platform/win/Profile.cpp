/*
 * Reads and changes settings files by loading the text, handing it to TProfileText and, for a
 * change, replacing the file with the edited text. The reading functions go through ReadProfile
 * and work with whatever LoadProfile could get. Writes go through TProfileEdit, which loads in its
 * constructor, edits in memory with Write and touches the disk only in Commit. The flag in
 * TLoadedProfile decides between the two uses: a text that may be incomplete can still be read
 * from, but it blocks Commit, since writing it back would lose the rest.
 */
#include "platform/win/Profile.h"

#include "platform/file/FileReplace.h"
#include "platform/win/ProfileText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// An unset or empty HOME falls back to the user's password database entry; the result is empty if
// that fails too.
std::string HomeDirectory() {
  std::string home = EnvironmentValue("HOME");
  if (home.empty())
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
      home = entry->pw_dir;
  return home;
}

// Creates the directory and the missing ones above it, private to the user as configuration directories
// are; true when it exists afterwards.
bool MakeDirectories(const std::string& path) {
  if (path.empty())
    return false;
  // Starting at 1 skips a leading slash. For "/a/b" this makes "/a", then "/a/b" once no further
  // slash is found.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
    if (slash == std::string::npos)
      break;
  }
  // EEXIST above also covers a plain file of that name, so the final check is for a directory.
  struct stat entry;
  return ::stat(path.c_str(), &entry) == 0 && S_ISDIR(entry.st_mode);
}

// What a profile file holds as far as it is read, and whether that is the whole file.
struct TLoadedProfile {
  std::string bytes;
  bool whole = true;
};

// A missing or unreadable file, or one that is not a regular file (a directory, a FIFO that would block),
// reads as empty.
TLoadedProfile LoadProfile(const std::string& path) {
  TLoadedProfile loaded;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // A missing file counts as whole, so that a first write may create it; any other failure to
    // open blocks rewriting.
    loaded.whole = errno == ENOENT;
    return loaded;
  }
  struct stat entry;
  if (::fstat(fd, &entry) != 0 || !S_ISREG(entry.st_mode)) {
    ::close(fd);
    loaded.whole = false;
    return loaded;
  }
  char block[8192];
  // Reading goes on at exactly MaxBytes, because only a further byte shows that the file is too
  // large. The excess, less than one block plus a byte, is cut off below.
  while (loaded.bytes.size() <= TProfileText::MaxBytes) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      loaded.whole = false;
    if (got <= 0)
      break;
    loaded.bytes.append(block, static_cast<size_t>(got));
  }
  ::close(fd);
  if (loaded.bytes.size() > TProfileText::MaxBytes) {
    loaded.bytes.resize(TProfileText::MaxBytes);
    loaded.whole = false;
  }
  return loaded;
}

TProfileText ReadProfile(const char* fileName) { return TProfileText(LoadProfile(ProfilePath(fileName)).bytes); }

// Ends the text at its first NUL, as a C string reader would see it; the view is valid only while
// the string lives.
std::string_view UpToNul(const std::string& text) { return std::string_view(text.c_str()); }

int CopyText(std::string_view text, char* buffer, int bufferSize) {
  // Needs a bufferSize of at least 1, which the caller checks; with 0 the subtraction would wrap
  // around.
  const size_t count = std::min(text.size(), static_cast<size_t>(bufferSize) - 1);
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

// Names one after another, each with its NUL, and a second NUL at the end; a list that does not fit is cut
// so that the buffer still ends with two NULs.
int CopyList(const std::vector<std::string>& names, char* buffer, int bufferSize) {
  const size_t size = static_cast<size_t>(bufferSize);
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  size_t at = 0;
  for (const std::string& full : names) {
    const std::string_view name = UpToNul(full);
    // The 2 covers this name's NUL and the closing one. With "AB" and "CDE", a buffer of 8 holds
    // both and the result is 7; with 7 bytes the second is cut to "CD" and the result is 5.
    if (at + name.size() + 2 > size) {
      // The names before may already fill the buffer up to its last byte, leaving none for this one.
      std::memcpy(buffer + at, name.data(), at < size - 2 ? size - 2 - at : 0);
      buffer[size - 2] = '\0';
      buffer[size - 1] = '\0';
      return bufferSize - 2;
    }
    std::memcpy(buffer + at, name.data(), name.size());
    at += name.size();
    buffer[at++] = '\0';
  }
  // Each name that fitted left room for one more byte, so this closing NUL is within the buffer.
  // The count leaves it out.
  buffer[at] = '\0';
  return static_cast<int>(at);
}

std::string_view DropTrailingBlanks(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

std::string_view TrimName(const char* name) {
  std::string_view text(name);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  return DropTrailingBlanks(text);
}

} // namespace

std::string ProfileDirectory() {
  if (std::string dir = EnvironmentValue("QV_CONFIG_DIR"); !dir.empty())
    return dir;
  // A relative XDG_CONFIG_HOME is to be ignored.
  if (std::string config = EnvironmentValue("XDG_CONFIG_HOME"); !config.empty() && config.front() == '/')
    return config + "/quavermark";
  return HomeDirectory() + "/.config/quavermark";
}

std::string ProfilePath(const char* fileName) {
  const std::string name = fileName != nullptr ? fileName : "";
  if (name.find('/') != std::string::npos)
    return name;
  return ProfileDirectory() + "/" + name;
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName) {
  if (section == nullptr || key == nullptr || fileName == nullptr)
    return defaultValue;
  const std::optional<std::string> value = ReadProfile(fileName).FindValue(TrimName(section), TrimName(key));
  // A key with an empty value gives the default here, whereas GetPrivateProfileString returns the
  // empty text.
  if (!value || UpToNul(*value).empty())
    return defaultValue;
  const char* text = value->c_str();
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+')
    ++text;
  long long number = 0;
  // Stopping at INT_MAX + 1 keeps long digit strings from overflowing and still lets -2147483648
  // through. 3000000000 becomes 2147483648 here and is clamped to 2147483647 below.
  for (; *text >= '0' && *text <= '9'; ++text)
    number = std::min<long long>(number * 10 + (*text - '0'), static_cast<long long>(INT_MAX) + 1);
  if (negative)
    number = -number;
  return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                            int bufferSize, const char* fileName) {
  if (buffer == nullptr || bufferSize <= 0)
    return 0;
  if (fileName == nullptr) {
    buffer[0] = '\0';
    return 0;
  }
  const TProfileText profile = ReadProfile(fileName);
  // A null section is tested first, so it lists the sections whatever the key is.
  if (section == nullptr)
    return CopyList(profile.SectionNames(), buffer, bufferSize);
  if (key == nullptr)
    return CopyList(profile.KeyNames(TrimName(section)), buffer, bufferSize);
  if (const std::optional<std::string> value = profile.FindValue(TrimName(section), TrimName(key)))
    return CopyText(UpToNul(*value), buffer, bufferSize);
  return CopyText(DropTrailingBlanks(defaultValue != nullptr ? defaultValue : ""), buffer, bufferSize);
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName) {
  if (section == nullptr)
    return key == nullptr && value == nullptr; // the flush of a cache we do not keep
  if (fileName == nullptr)
    return false;
  TProfileEdit edit(fileName);
  // A rejected name or value skips Commit and leaves the file untouched.
  return edit.Write(section, key, value) && edit.Commit();
}

TProfileEdit::TProfileEdit(const char* fileName)
    : m_fileName(fileName != nullptr ? fileName : ""), m_path(ProfilePath(fileName)) {
  TLoadedProfile loaded = LoadProfile(m_path);
  // An empty name would make the path that of the directory itself, so such an edit is barred from
  // being committed.
  m_whole = loaded.whole && !m_fileName.empty();
  m_text = TProfileText(loaded.bytes);
}

bool TProfileEdit::Write(const char* section, const char* key, const char* value) {
  if (section == nullptr)
    return key == nullptr && value == nullptr;
  const std::string_view sectionName = TrimName(section);
  const std::string_view keyName = key != nullptr ? TrimName(key) : std::string_view();
  // All checks come before any change, so a rejected call leaves the text in memory as it was and
  // earlier edits can still be committed.
  if (!TProfileText::IsValidSectionName(sectionName) || (key != nullptr && !TProfileText::IsValidKeyName(keyName)) ||
      (value != nullptr && !TProfileText::IsValidValue(value)))
    return false;
  // Deleting something absent still returns true: the result says the request was acceptable,
  // while m_changed gathers whether the text differs.
  if (key == nullptr)
    m_changed |= m_text.DeleteSection(sectionName);
  else if (value == nullptr)
    m_changed |= m_text.DeleteKey(sectionName, keyName);
  else
    m_changed |= m_text.SetValue(sectionName, keyName, value);
  return true;
}

bool TProfileEdit::Commit() {
  // This comes before the m_whole test, so an edit that changed nothing succeeds even on a file
  // that could not be read completely.
  if (!m_changed)
    return true;
  if (!m_whole)
    return false;
  // Only bare names live in the profile directory; for a name with a '/' no directory is created.
  if (m_fileName.find('/') == std::string::npos && !MakeDirectories(ProfileDirectory()))
    return false;
  if (ReplaceFileContents(m_path, m_text.Text()) != TReplaceResult::Replaced)
    return false;
  // Cleared only after success, so a failed Commit can be tried again and a later one without new
  // changes writes nothing.
  m_changed = false;
  return true;
}
