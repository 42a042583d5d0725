/*
 * Keeps a small registry in a text file: a header line, then one line per key with a tab before
 * its value. Each operation checks its arguments, takes g_mutex, loads the whole file into a list
 * and works on that; the changing ones then write the whole list back with Save. Nothing is cached
 * between calls, so a change of path takes effect at the next call.
 */
#include "platform/win/Registry.h"

#include "platform/file/FileReplace.h"
#include "platform/win/Profile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

namespace {

constexpr const char* kHeader = "REGEDIT QV1";
// Larger databases are not ours: they are read as damaged and never rewritten.
constexpr size_t kMaxBytes = 1 << 20;

// Guards g_path and holds across load, change and save, so that two threads can't overwrite each
// other's changes. Path, Load and Save expect the caller to hold it.
std::mutex g_mutex;
std::string g_path;

using TEntries = std::vector<std::pair<std::string, std::string>>;

// Folds ASCII letters only; other bytes must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameKey(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// True when `path` is `key` itself or a key under it.
bool IsAtOrUnder(const std::string& path, const std::string& key) {
  // The character after the prefix must be a '\': "qv\shell" is under "qv", but "qvx" is not.
  return path.size() >= key.size() && SameKey(path.substr(0, key.size()), key) &&
         (path.size() == key.size() || path[key.size()] == '\\');
}

// Tab and line break separate the fields and lines of the file, so text holding them would not
// load back as it was saved.
bool IsValidText(const std::string& text) { return text.find_first_of("\r\n\t") == std::string::npos; }

// A key path with no empty names; a trailing or doubled '\' is refused.
bool IsValidKey(const std::string& key) {
  if (key.empty() || key.front() == '\\' || key.back() == '\\' || key.find("\\\\") != std::string::npos)
    return false;
  return IsValidText(key);
}

std::string Path() { return g_path.empty() ? ProfilePath("REG.DAT") : g_path; }

// The database's entries; nullopt when the file exists but is not one of ours (or is too large).
std::optional<TEntries> Load() {
  std::ifstream in(Path(), std::ios::binary);
  if (!in)
    return TEntries{};
  std::string text;
  text.assign(std::istreambuf_iterator<char>(in), {});
  if (in.bad() || text.size() > kMaxBytes)
    return std::nullopt;
  if (text.empty())
    return TEntries{};
  TEntries entries;
  size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line feed is still read; start then passes the end of the text and the
    // loop stops.
    if (end == std::string::npos)
      end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (first) {
      // The match is exact, so a header ending in CR also counts as damaged.
      if (line != kHeader)
        return std::nullopt;
      first = false;
      continue;
    }
    const size_t tab = line.find('\t');
    // One bad line rejects the whole file, because saving only the entries that could be read
    // would drop the others.
    if (tab == std::string::npos || !IsValidKey(line.substr(0, tab)))
      return std::nullopt;
    entries.emplace_back(line.substr(0, tab), line.substr(tab + 1));
  }
  return entries;
}

// With no entries it writes the header alone, which Load reads back as an empty database.
bool Save(const TEntries& entries) {
  const std::filesystem::path path = Path();
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  std::string text = std::string(kHeader) + "\n";
  for (const auto& [key, value] : entries)
    text += key + "\t" + value + "\n";
  return ReplaceFileContents(Path(), text) == TReplaceResult::Replaced;
}

bool KeyExists(const TEntries& entries, const std::string& key) {
  return std::any_of(entries.begin(), entries.end(), [&](const auto& entry) { return IsAtOrUnder(entry.first, key); });
}

} // namespace

long RegSetValue(HKEY key, const std::string& subKey, unsigned long type, const std::string& value) {
  if (key != HKEY_CLASSES_ROOT || type != REG_SZ || !IsValidKey(subKey) || !IsValidText(value))
    return ERROR_BADKEY;
  std::lock_guard lock(g_mutex);
  auto entries = Load();
  if (!entries)
    return ERROR_BADDB;
  auto found =
      std::find_if(entries->begin(), entries->end(), [&](const auto& entry) { return SameKey(entry.first, subKey); });
  if (found != entries->end())
    found->second = value;
  else
    entries->emplace_back(subKey, value);
  return Save(*entries) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

long RegQueryValue(HKEY key, const std::string& subKey, std::string& value) {
  if (key != HKEY_CLASSES_ROOT || !IsValidKey(subKey))
    return ERROR_BADKEY;
  std::lock_guard lock(g_mutex);
  const auto entries = Load();
  if (!entries)
    return ERROR_BADDB;
  for (const auto& entry : *entries)
    if (SameKey(entry.first, subKey)) {
      value = entry.second;
      return ERROR_SUCCESS;
    }
  // With only "a\b" stored, "a" exists without a line of its own and succeeds with an empty value.
  if (!KeyExists(*entries, subKey))
    return ERROR_BADKEY;
  value.clear();
  return ERROR_SUCCESS;
}

long RegDeleteKey(HKEY key, const std::string& subKey) {
  if (key != HKEY_CLASSES_ROOT || !IsValidKey(subKey))
    return ERROR_BADKEY;
  std::lock_guard lock(g_mutex);
  auto entries = Load();
  if (!entries)
    return ERROR_BADDB;
  if (!KeyExists(*entries, subKey))
    return ERROR_BADKEY;
  // Deleting "qv" takes "qv" and "qv\shell" but leaves "qvx".
  std::erase_if(*entries, [&](const auto& entry) { return IsAtOrUnder(entry.first, subKey); });
  return Save(*entries) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

std::vector<std::pair<std::string, std::string>> RegEnumAllValues(HKEY key) {
  if (key != HKEY_CLASSES_ROOT)
    return {};
  std::lock_guard lock(g_mutex);
  // A damaged database gives an empty list, the same as one without entries.
  return Load().value_or(TEntries{});
}

void SetRegistrationDatabasePath(const std::string& path) {
  std::lock_guard lock(g_mutex);
  g_path = path;
}

std::string RegistrationDatabasePath() {
  std::lock_guard lock(g_mutex);
  return Path();
}
