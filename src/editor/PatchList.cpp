/*
 * Supplies the names shown for patches, either plain numbers or lists read from a profile file.
 * The file is read on first use; after that the list names stay in memory together with the names
 * of one list, which is replaced when another list is asked for. The free functions at the end
 * pass their calls to the one shared cache.
 */
#include "editor/PatchList.h"

#include "midi/MidiNameList.h"
#include "platform/win/Profile.h"

#include <algorithm>
#include <cstring>
#include <utility>

TPatchListCache::TPatchListCache(std::string path) : m_path(std::move(path)) {}

void TPatchListCache::SetPath(std::string path) {
  m_path = std::move(path);
  // Makes the next use read the new file. The rest is cleared too, so that no index or type still
  // refers to a list of the old file.
  m_loaded = false;
  m_listNames.clear();
  m_loadedNames.clear();
  m_loadedIndex = 0;
  m_listType = 0;
}

std::vector<std::string> TPatchListCache::ReadKeyNames(const std::string& section, int bufferSize) const {
  std::vector<std::string> names;
  if (m_path.empty())
    return names;
  std::vector<char> buffer(static_cast<size_t>(bufferSize) + 1, '\0');
  // With a null key name, the call returns the names of all keys in the section instead of one
  // value.
  const int length = GetPrivateProfileString(section.c_str(), nullptr, "", buffer.data(), bufferSize, m_path.c_str());
  // The names follow each other, each ending in a NUL; an empty name ends the list, as it would read as the
  // list's final NUL. No list needs more than PatchCount names (the list names fit far fewer in their buffer).
  const char* name = buffer.data();
  const char* end = buffer.data() + std::max(length, 0);
  while (name < end && *name != '\0' && static_cast<int>(names.size()) < PatchCount) {
    const size_t size = ::strnlen(name, static_cast<size_t>(end - name));
    names.emplace_back(name, size);
    // Steps over the name and its NUL: after "Bass" at offset 0, the next name starts at offset 5.
    name += size + 1;
  }
  return names;
}

void TPatchListCache::LoadPatchLists() {
  if (m_loaded)
    return;
  // Set before reading, so a missing file is tried once and not again on each call.
  m_loaded = true;
  m_listNames = ReadKeyNames(ListsSection, ListNamesBytes);
  if (!m_listNames.empty()) {
    m_loadedIndex = 0;
    m_listType = NumericTypes;
    m_loadedNames = ReadKeyNames(m_listNames.front(), ListBytes);
  }
}

void TPatchListCache::LoadPatchList(int n) {
  LoadPatchLists();
  if (n == m_loadedIndex)
    return;
  m_loadedIndex = n;
  // An index without a list is remembered with no names, so FillPatchList then shows placeholders
  // only.
  m_loadedNames = n >= 0 && n < GetListCount() ? ReadKeyNames(m_listNames[n], ListBytes) : std::vector<std::string>();
}

void TPatchListCache::FillListTypes(TMidiNameList& combo) {
  LoadPatchLists();
  combo.ClearList();
  combo.AddString("Numeric, 1 Based");
  combo.AddString("Numeric, 0 Based");
  for (const std::string& name : m_listNames)
    combo.AddString(name);
}

void TPatchListCache::FillPatchList(TMidiNameList& list, int type) {
  list.ClearList();
  list.AddString(NoPatch);
  if (type >= NumericTypes) {
    LoadPatchList(type - NumericTypes);
    for (const std::string& name : m_loadedNames)
      list.AddString(name);
    // Starts after the last name: with 3 names the placeholders run from "(4)" to "(128)", which
    // keeps entry k on patch k.
    for (int patch = static_cast<int>(m_loadedNames.size()) + 1; patch <= PatchCount; ++patch)
      list.AddString("(" + std::to_string(patch) + ")");
    return;
  }
  // Only the label shifts: patch 1 reads "1" in type 0 and "0" in type 1, but is entry 1 in both.
  const int first = type == 1 ? 0 : 1;
  for (int patch = 0; patch < PatchCount; ++patch)
    list.AddString(std::to_string(first + patch));
}

void TPatchListCache::SetListType(int type) {
  LoadPatchLists();
  // With two named lists, types 0 to 3 are accepted.
  if (type >= 0 && type < NumericTypes + GetListCount())
    m_listType = type;
}

TPatchListCache& PatchListCache() {
  static TPatchListCache cache;
  return cache;
}

void LoadPatchLists() { PatchListCache().LoadPatchLists(); }
void LoadPatchList(int n) { PatchListCache().LoadPatchList(n); }
void FillListTypes(TMidiNameList& combo) { PatchListCache().FillListTypes(combo); }
void FillPatchList(TMidiNameList& list, int type) { PatchListCache().FillPatchList(list, type); }
