// The editor's options, the recent-file history and the last directory of the file dialogs, kept in the
// ini file "QVR.INI" in the sections "Quavermark Composer Options" and "Quavermark Composer Data".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

inline constexpr const char* OptionsIniFile = "QVR.INI";
inline constexpr const char* OptionsSection = "Quavermark Composer Options";
inline constexpr const char* DataSection = "Quavermark Composer Data";

// Indexes of AppOptions, named after their ini keys, in the order of the file.
struct TOption {
  enum TIndex : int {
    ScoreWinColor,       // background of score windows: white, light grey, grey, dark grey, black (0-4)
    NotePlayColor,       // score colour of the notes being played (0-5)
    ActiveStaffColor,    // score colour of the active staff (0-5)
    InactiveStaffColor,  // score colour of the other staves (0-5)
    StatusBarEnabled,    // the status bar is shown
    StatusBarShading,    // status bar fields recessed
    Enable3dControls,    // 3-D dialog controls (16-bit build)
    AddFontOnStartup,    // add the music font at start, remove it at exit
    RtMouseSetsInsPt,    // the right button moves the insertion point before the popup menu
    SmartInsertionPt,    // smart placement of the insertion point
    PersistentNoteTools, // note tools stay selected after a note is entered
    UndoLevels,          // undo levels of each score window (2-100)
    SaveBackups,         // keep the previous file as ".BAK" when saving
    MidiPlayBuffers,     // song-buffer blocks for playing and exporting (2-1024)
    PlayFromCaret,       // play starts at the insertion point (1) or the beginning (0)
    PlayLeadInMeasures,  // 0 at the insertion point, 1 its measure, n > 1 n - 1 measures before (0-4)
    MidiPortUsage,       // ports open 0 while active, 1 while playing, 2 always
    SMFExportTrkSigs,    // MIDI export writes time and key signatures in every track
    SMFExportHdrInfo,    // song information in MIDI export: 0 exclude, 1 track 0, 2 track 1
    Count
  };
};

// The option values, read as AppOptions[TOption::UndoLevels]; the initial values are the defaults.
extern std::array<int32_t, TOption::Count> AppOptions;

struct TOptionInfo {
  const char* key;
  int32_t defaultValue;
  int32_t minimum;
  int32_t maximum;
  bool flag; // a 0/1 switch: any non-zero value reads as 1
};
const TOptionInfo& GetOptionInfo(int index);
// The value as the option's dialog could have set it: a flag is 0 or 1, a number within its range.
int32_t ClampOption(int index, int32_t value);
// Puts every option back to its default.
void ResetAppOptions();

inline constexpr int HistorySize = 10;
inline constexpr unsigned FirstHistoryCommand = 16; // entry i is the menu command 16 + i

struct THistoryEntry {
  std::string path; // empty: a free entry
  std::string title;
};

// The history of recently closed scores (most recent first) and the last directory, with the options
// table: loaded at start-up, saved at exit and when an options page is accepted.
class TAppSettings {
public:
  // Reads the options (each clamped to its range), the history and the last directory. The last
  // directory keeps its current value (the sample-song directory) when the file has none.
  void LoadOptions();
  // Writes them all; false when a write failed.
  bool SaveOptions() const;

  // Moves or inserts the path at the top; the oldest entry drops out when the history is full. Paths are
  // compared exactly (letter case counts). Then the history-changed handler runs.
  void AddToHistory(const std::string& path, const std::string& title);
  // The menu texts of the commands 16 to 25: "&1 " to "&9 " and "&0 " followed by the entry's file name
  // without directory and extension ("&" doubled so it shows), or the prefix alone for a free entry.
  std::array<std::string, HistorySize> UpdateHistoryMenu() const;
  // The entry's path; empty for a free entry or an index outside 0-9.
  std::string GetHistoryEntry(int index) const;
  const THistoryEntry& GetHistory(int index) const { return m_history.at(static_cast<size_t>(index)); }

  const std::string& GetLastDirectory() const { return m_lastDirectory; }
  void SetLastDirectory(const std::string& directory) { m_lastDirectory = directory; }

  // Called after each AddToHistory: the frame rewrites its menu from UpdateHistoryMenu.
  void SetHistoryChanged(std::function<void()> changed) { m_historyChanged = std::move(changed); }

private:
  std::array<THistoryEntry, HistorySize> m_history;
  std::string m_lastDirectory;
  std::function<void()> m_historyChanged;
};
