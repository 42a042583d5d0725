#include "shell/AppOptions.h"

#include "platform/file/FileName.h"
#include "platform/owl/Menu.h"
#include "platform/win/Profile.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr TOptionInfo OptionTable[TOption::Count] = {
    {"ScoreWinColor", 0, 0, 4, false},      {"NotePlayColor", 2, 0, 5, false},
    {"ActiveStaffColor", 4, 0, 5, false},   {"InactiveStaffColor", 0, 0, 5, false},
    {"StatusBarEnabled", 1, 0, 1, true},    {"StatusBarShading", 1, 0, 1, true},
    {"Enable3dControls", 1, 0, 1, true},    {"AddFontOnStartup", 1, 0, 1, true},
    {"RtMouseSetsInsPt", 1, 0, 1, true},    {"SmartInsertionPt", 1, 0, 1, true},
    {"PersistentNoteTools", 0, 0, 1, true}, {"UndoLevels", 16, 2, 100, false},
    {"SaveBackups", 1, 0, 1, true},         {"MidiPlayBuffers", 8, 2, 1024, false},
    {"PlayFromCaret", 1, 0, 1, true},       {"PlayLeadInMeasures", 1, 0, 4, false},
    {"MidiPortUsage", 0, 0, 2, false},      {"SMFExportTrkSigs", 0, 0, 1, true},
    {"SMFExportHdrInfo", 1, 0, 2, false},
};

// Paths longer than this are left out rather than cut into the name of another file: no Linux path is
// longer than 4096 characters, and the 16-bit variant keeps paths and titles in 80-character fields.
#ifdef QV_WIN16
constexpr int MaxPathText = 79;
#else
constexpr int MaxPathText = 4096;
#endif

// The value of the key, or the default when the key is missing; nothing when the value is longer than a
// path can be.
bool ReadText(const char* section, const std::string& key, const std::string& defaultValue, std::string& text) {
  std::vector<char> buffer(MaxPathText + 2);
  const int count = GetPrivateProfileString(section, key.c_str(), defaultValue.c_str(), buffer.data(),
                                            static_cast<int>(buffer.size()), OptionsIniFile);
  if (count > MaxPathText)
    return false;
  text.assign(buffer.data(), static_cast<size_t>(count));
  return true;
}

#ifdef QV_WIN16
// A song title is only shown: one longer than its field is cut to it, as the field holds it.
void ReadTitle(const std::string& key, std::string& title) {
  char buffer[MaxPathText + 1];
  const int count = GetPrivateProfileString(DataSection, key.c_str(), "", buffer, sizeof buffer, OptionsIniFile);
  title.assign(buffer, static_cast<size_t>(count));
}
#endif

std::string Numbered(const char* key, int n) { return key + std::to_string(n); }

// Constant-initialised from the table, so that no other static initialiser can see it unset.
constexpr std::array<int32_t, TOption::Count> DefaultOptions() {
  std::array<int32_t, TOption::Count> values{};
  for (int i = 0; i < TOption::Count; ++i)
    values[static_cast<size_t>(i)] = OptionTable[i].defaultValue;
  return values;
}

} // namespace

std::array<int32_t, TOption::Count> AppOptions = DefaultOptions();

const TOptionInfo& GetOptionInfo(int index) { return OptionTable[std::clamp(index, 0, TOption::Count - 1)]; }

int32_t ClampOption(int index, int32_t value) {
  const TOptionInfo& info = GetOptionInfo(index);
  if (info.flag)
    return value != 0 ? 1 : 0;
  return std::clamp(value, info.minimum, info.maximum);
}

void ResetAppOptions() { AppOptions = DefaultOptions(); }

void TAppSettings::LoadOptions() {
  for (int i = 0; i < TOption::Count; ++i)
    AppOptions[i] =
        ClampOption(i, GetPrivateProfileInt(OptionsSection, OptionTable[i].key, AppOptions[i], OptionsIniFile));

  for (int n = 1; n <= HistorySize; ++n) {
    THistoryEntry& entry = m_history[static_cast<size_t>(n - 1)];
    entry = THistoryEntry{};
    std::string title;
    std::string path;
#ifdef QV_WIN16
    // Only the short keys: a path the 32-bit build kept under F32BitHistory is there in its short form.
    ReadTitle(Numbered("FTHistory", n), title);
    if (!ReadText(DataSection, Numbered("FHistory", n), "", path))
      continue;
#else
    std::string shortPath;
    // The 16-bit build writes only FHistory: its path is the default of the long one.
    if (!ReadText(DataSection, Numbered("FTHistory", n), "", title) ||
        !ReadText(DataSection, Numbered("FHistory", n), "", shortPath) ||
        !ReadText(DataSection, Numbered("F32BitHistory", n), shortPath, path))
      continue;
#endif
    entry.path = path;
    entry.title = title;
  }

  std::string directory;
#ifdef QV_WIN16
  if (ReadText(DataSection, "LastDirectory", m_lastDirectory, directory))
    m_lastDirectory = directory;
#else
  std::string lastDirectory;
  if (ReadText(DataSection, "LastDirectory", m_lastDirectory, directory) &&
      ReadText(DataSection, "LastDirectory32", directory, lastDirectory))
    m_lastDirectory = lastDirectory;
#endif
}

bool TAppSettings::SaveOptions() const {
  // One rewrite of the file for all of it.
  TProfileEdit ini(OptionsIniFile);
  bool valid = true;
  char number[16];
  for (int i = 0; i < TOption::Count; ++i) {
    std::snprintf(number, sizeof number, "%d", AppOptions[i]);
    valid &= ini.Write(OptionsSection, OptionTable[i].key, number);
  }
  // Linux has no short (8.3) names: the keys of the short form hold the path itself.
  for (int n = 1; n <= HistorySize; ++n) {
    const THistoryEntry& entry = m_history[static_cast<size_t>(n - 1)];
    valid &= ini.Write(DataSection, Numbered("FTHistory", n).c_str(), entry.title.c_str());
    valid &= ini.Write(DataSection, Numbered("F32BitHistory", n).c_str(), entry.path.c_str());
    valid &= ini.Write(DataSection, Numbered("FHistory", n).c_str(), entry.path.c_str());
  }
  valid &= ini.Write(DataSection, "LastDirectory32", m_lastDirectory.c_str());
  valid &= ini.Write(DataSection, "LastDirectory", m_lastDirectory.c_str());
  return ini.Commit() && valid;
}

void TAppSettings::AddToHistory(const std::string& path, const std::string& title) {
  int found = HistorySize - 1;
  for (int i = 0; i < HistorySize - 1; ++i)
    if (m_history[static_cast<size_t>(i)].path == path) {
      found = i;
      break;
    }
  for (int k = found; k > 0; --k)
    m_history[static_cast<size_t>(k)] = std::move(m_history[static_cast<size_t>(k - 1)]);
  m_history[0] = THistoryEntry{path, title};
  if (m_historyChanged)
    m_historyChanged();
}

std::array<std::string, HistorySize> TAppSettings::UpdateHistoryMenu() const {
  std::array<std::string, HistorySize> texts;
  for (int i = 0; i < HistorySize; ++i) {
    const std::string& path = m_history[static_cast<size_t>(i)].path;
    texts[static_cast<size_t>(i)] = "&" + std::to_string((i + 1) % 10) + " ";
    if (!path.empty())
      texts[static_cast<size_t>(i)] += EscapeMenuText(FileTitle(path));
  }
  return texts;
}

std::string TAppSettings::GetHistoryEntry(int index) const {
  if (index < 0 || index >= HistorySize)
    return {};
  return m_history[static_cast<size_t>(index)].path;
}
