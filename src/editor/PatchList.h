// The patch lists: names for the 128 MIDI programs that the user keeps in the text file "QMXPATCH.INI".
//
// Its section "Patch Lists" names the lists (one key per list, values not read), and each list is the
// section of that name whose keys name program 0, 1, ... in order. The file is read with the profile
// functions into fixed buffers (256 bytes for the list names, 4096 for one list), so what does not fit is
// cut off; it is only read, never written. A missing file or section gives no names: only the two numeric
// list types remain, or a named list shows only placeholders.
#pragma once

#include <string>
#include <vector>

class TMidiNameList;

class TPatchListCache {
public:
  static constexpr int ListNamesBytes = 256;
  static constexpr int ListBytes = 4096;
  // Entries after "<None>": one per patch 1..128. A list with fewer names is completed by placeholders,
  // one with more is cut there, since no patch above 128 can be stored.
  static constexpr int PatchCount = 128;
  // The list types before the named lists: "Numeric, 1 Based" (0) and "Numeric, 0 Based" (1).
  static constexpr int NumericTypes = 2;
  static constexpr const char* ListsSection = "Patch Lists";
  static constexpr const char* NoPatch = "<None>";

  // Reads `path` on first use; an empty path gives no named lists.
  explicit TPatchListCache(std::string path = {});

  // On first use: reads the list names; with at least one, the first list is loaded and becomes the
  // current type.
  void LoadPatchLists();
  // Makes named list n the loaded one (nothing when it already is); a list that does not exist loads as
  // empty.
  void LoadPatchList(int n);
  // "Numeric, 1 Based", "Numeric, 0 Based", then each list name.
  void FillListTypes(TMidiNameList& combo);
  // "<None>" and then 128 entries; entry k always stands for patch k. Type 0 numbers them 1..128, type 1
  // 0..127, type 2 and up takes the names of list (type - 2) and completes them with "(k)".
  void FillPatchList(TMidiNameList& list, int type);

  // The list type the dialog shows (kept from one dialog to the next): 0 at start, the first named list
  // once the lists are read and there is one.
  int GetListType() const { return m_listType; }
  // Types outside 0 .. NumericTypes + list count - 1 are ignored.
  void SetListType(int type);
  int GetListCount() const { return static_cast<int>(m_listNames.size()); }
  const std::vector<std::string>& GetListNames() const { return m_listNames; }
  // The names of the loaded list (at most PatchCount) and its index.
  const std::vector<std::string>& GetLoadedNames() const { return m_loadedNames; }
  int GetLoadedIndex() const { return m_loadedIndex; }

  const std::string& GetPath() const { return m_path; }
  // Another file, read again from the start on next use (the program sets where its file is at start-up).
  void SetPath(std::string path);

private:
  // The key names of a section (or of the "Patch Lists" section) as read into a buffer of that size.
  std::vector<std::string> ReadKeyNames(const std::string& section, int bufferSize) const;

  std::string m_path;
  bool m_loaded = false;
  std::vector<std::string> m_listNames;
  std::vector<std::string> m_loadedNames;
  int m_loadedIndex = 0;
  int m_listType = 0;
};

// The one cache of the program run; the list type chosen in a dialog stays for the next one.
TPatchListCache& PatchListCache();

// The same operations on the program's cache.
void LoadPatchLists();
void LoadPatchList(int n);
void FillListTypes(TMidiNameList& combo);
void FillPatchList(TMidiNameList& list, int type);
