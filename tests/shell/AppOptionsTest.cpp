/*
 * Checks that application options, the last directory and the list of recent scores survive a
 * round trip through the ini file, and that bad stored values come back usable. Options live in
 * the global AppOptions array, while history and last directory belong to a TAppSettings object;
 * LoadOptions and SaveOptions move both between memory and OptionsIniFile. The file-based tests
 * share a fixture that gives them a temporary configuration directory and resets the global array
 * around each test. The AppHistory tests need no file: they work on a local TAppSettings and cover
 * ordering, duplicates, eviction and menu texts.
 */
#include "shell/AppOptions.h"

#include "platform/win/Profile.h"

#include "common/TempConfigDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AppOptionsFile : public TTempConfigDir {
protected:
  // The directory is set up first, then the options are reset, because AppOptions is global and
  // would otherwise carry values over from an earlier test in the same process.
  void SetUp() override {
    TTempConfigDir::SetUp();
    ResetAppOptions();
  }
  // Resetting here as well keeps changed options from reaching tests outside this fixture; the
  // base class is torn down last, mirroring SetUp.
  void TearDown() override {
    ResetAppOptions();
    TTempConfigDir::TearDown();
  }
  TAppSettings m_settings;
};

TEST_F(AppOptionsFile, NoIniGivesTheDefaults) {
  // With no ini file to read, LoadOptions must leave a directory set beforehand as it is, which
  // the check after the loop confirms.
  m_settings.SetLastDirectory("/usr/share/quavermark/samples");
  m_settings.LoadOptions();
  // The values stand in TOption index order, so a new or moved option needs this row changed at
  // the same position.
  const int32_t defaults[TOption::Count] = {0, 2, 4, 0, 1, 1, 1, 1, 1, 1, 0, 16, 1, 8, 1, 1, 0, 0, 1};
  for (int i = 0; i < TOption::Count; ++i)
    EXPECT_EQ(AppOptions[i], defaults[i]) << GetOptionInfo(i).key;
  EXPECT_EQ(m_settings.GetLastDirectory(), "/usr/share/quavermark/samples");
  for (int i = 0; i < HistorySize; ++i)
    EXPECT_EQ(m_settings.GetHistoryEntry(i), "");
}

TEST_F(AppOptionsFile, SaveWritesEveryKeyAndLoadReadsThemBack) {
  AppOptions[TOption::UndoLevels] = 40;
  AppOptions[TOption::MidiPortUsage] = 2;
  m_settings.AddToHistory("/home/user/scores/Minuet.qvr", "Minuet in G");
  m_settings.SetLastDirectory("/home/user/scores");
  ASSERT_TRUE(m_settings.SaveOptions());

  // Also in TOption index order. The names are spelled out rather than taken from GetOptionInfo,
  // so that renaming a key, which would orphan the values in existing ini files, fails here.
  const char* keys[] = {"ScoreWinColor",    "NotePlayColor",    "ActiveStaffColor",    "InactiveStaffColor",
                        "StatusBarEnabled", "StatusBarShading", "Enable3dControls",    "AddFontOnStartup",
                        "RtMouseSetsInsPt", "SmartInsertionPt", "PersistentNoteTools", "UndoLevels",
                        "SaveBackups",      "MidiPlayBuffers",  "PlayFromCaret",       "PlayLeadInMeasures",
                        "MidiPortUsage",    "SMFExportTrkSigs", "SMFExportHdrInfo"};
  for (int i = 0; i < TOption::Count; ++i) {
    EXPECT_STREQ(GetOptionInfo(i).key, keys[i]);
    // The fallback -99 equals none of the saved values, so a key that was not written cannot pass
    // by accident.
    EXPECT_EQ(GetPrivateProfileInt(OptionsSection, keys[i], -99, OptionsIniFile), AppOptions[i]) << keys[i];
  }
  char text[64];
  GetPrivateProfileString(DataSection, "FHistory1", "", text, sizeof text, OptionsIniFile);
  EXPECT_STREQ(text, "/home/user/scores/Minuet.qvr"); // no short names on Linux: the path itself
  GetPrivateProfileString(DataSection, "LastDirectory", "", text, sizeof text, OptionsIniFile);
  EXPECT_STREQ(text, "/home/user/scores");
  // Unused slots must be written as empty values. The call returns the number of characters
  // copied: 0 for a key present but empty, 7 if the fallback "missing" had been used.
  for (int n = 2; n <= HistorySize; ++n)
    EXPECT_EQ(GetPrivateProfileString(DataSection, ("F32BitHistory" + std::to_string(n)).c_str(), "missing", text,
                                      sizeof text, OptionsIniFile),
              0);

  // Clearing the array and loading into a second object ensures that the values compared below can
  // only come from the file.
  ResetAppOptions();
  TAppSettings loaded;
  loaded.LoadOptions();
  EXPECT_EQ(AppOptions[TOption::UndoLevels], 40);
  EXPECT_EQ(AppOptions[TOption::MidiPortUsage], 2);
  EXPECT_EQ(loaded.GetHistoryEntry(0), "/home/user/scores/Minuet.qvr");
  EXPECT_EQ(loaded.GetHistory(0).title, "Minuet in G");
  EXPECT_EQ(loaded.GetLastDirectory(), "/home/user/scores");
}

TEST_F(AppOptionsFile, OutOfRangeOptionsAreClampedAtLoad) {
  struct TCase {
    int index;
    const char* text;
    int32_t expected;
  };
  // Numbers are pulled to the nearest limit: UndoLevels 1 gives 2 and 101 gives 100. On/off
  // options instead turn any of the nonzero values here into 1, so StatusBarEnabled -1 gives 1,
  // not 0. Text that is no number counts as 0 before the limit applies, so "junk" gives UndoLevels
  // 2 and not its default 16.
  const TCase cases[] = {
      {TOption::ScoreWinColor, "5", 4},         {TOption::ScoreWinColor, "-1", 0},
      {TOption::NotePlayColor, "6", 5},         {TOption::ActiveStaffColor, "-3", 0},
      {TOption::InactiveStaffColor, "99", 5},   {TOption::UndoLevels, "1", 2},
      {TOption::UndoLevels, "101", 100},        {TOption::MidiPlayBuffers, "0", 2},
      {TOption::MidiPlayBuffers, "5000", 1024}, {TOption::PlayLeadInMeasures, "9", 4},
      {TOption::MidiPortUsage, "3", 2},         {TOption::SMFExportHdrInfo, "-7", 0},
      {TOption::SMFExportHdrInfo, "3", 2},      {TOption::SaveBackups, "7", 1},
      {TOption::StatusBarEnabled, "-1", 1},     {TOption::PersistentNoteTools, "0", 0},
      {TOption::UndoLevels, "2147483647", 100}, {TOption::UndoLevels, "junk", 2},
  };
  for (const TCase& c : cases) {
    // Each case starts from the defaults with a file holding a single key, so no case depends on
    // the one before it.
    ResetAppOptions();
    WriteFile(OptionsIniFile,
              std::string("[Quavermark Composer Options]\n") + GetOptionInfo(c.index).key + "=" + c.text + "\n");
    m_settings.LoadOptions();
    EXPECT_EQ(AppOptions[c.index], c.expected) << GetOptionInfo(c.index).key << "=" << c.text;
  }
}

// When the F32BitHistory keys are absent, the FHistory keys supply the paths. Slots keep their
// numbers: with FHistory2 absent, entry 1 stays empty and FHistory3 is still entry 2.
TEST_F(AppOptionsFile, HistoryWrittenByThe16BitBuildAlone) {
  WriteFile(OptionsIniFile, "[Quavermark Composer Data]\nFHistory1=/old/SONG.QVR\nFHistory3=/old/B.QVR\n"
                            "LastDirectory=/old\n");
  // Set before loading to show that a LastDirectory in the file replaces the value in memory.
  m_settings.SetLastDirectory("/samples");
  m_settings.LoadOptions();
  EXPECT_EQ(m_settings.GetHistoryEntry(0), "/old/SONG.QVR");
  EXPECT_EQ(m_settings.GetHistoryEntry(1), "");
  EXPECT_EQ(m_settings.GetHistoryEntry(2), "/old/B.QVR");
  EXPECT_EQ(m_settings.GetLastDirectory(), "/old");
}

TEST_F(AppOptionsFile, OverlongPathIsLeftOutNotCut) {
  // The path has 5005 characters. A truncated path would name a different file, so its slot must
  // come back empty while the next slot still loads.
  const std::string longPath = "/" + std::string(5000, 'a') + ".qvr";
  WriteFile(OptionsIniFile, "[Quavermark Composer Data]\nF32BitHistory1=" + longPath + "\nF32BitHistory2=/b.qvr\n");
  m_settings.LoadOptions();
  EXPECT_EQ(m_settings.GetHistoryEntry(0), "");
  EXPECT_EQ(m_settings.GetHistoryEntry(1), "/b.qvr");
}

TEST_F(AppOptionsFile, LongPathsSurviveWhole) {
  // This path has 506 characters, enough to expose a fixed buffer of a few hundred bytes on either
  // the save or the load side.
  const std::string path = "/" + std::string(300, 'd') + "/" + std::string(200, 'n') + ".qvr";
  m_settings.AddToHistory(path, "Long");
  m_settings.SetLastDirectory("/" + std::string(300, 'd'));
  ASSERT_TRUE(m_settings.SaveOptions());
  TAppSettings loaded;
  loaded.LoadOptions();
  EXPECT_EQ(loaded.GetHistoryEntry(0), path);
  EXPECT_EQ(loaded.GetLastDirectory(), "/" + std::string(300, 'd'));
}

TEST(AppHistory, MovesToTheTopWithoutDuplicatesAndDropsTheOldest) {
  TAppSettings settings;
  int changes = 0;
  // The callback counts notifications: ten first additions, one move to the top and one addition
  // that evicts make the 12 expected at the end.
  settings.SetHistoryChanged([&] { ++changes; });
  for (int i = 1; i <= 10; ++i)
    settings.AddToHistory("/s/" + std::to_string(i) + ".qvr", "t" + std::to_string(i));
  EXPECT_EQ(settings.GetHistoryEntry(0), "/s/10.qvr");
  EXPECT_EQ(settings.GetHistoryEntry(9), "/s/1.qvr");

  // Before this call entry i holds number 10 - i, so 5 sits at index 5. Moving it up shifts 10 to
  // 6 down by one, into entries 1 to 5, while 4 to 1 keep their places.
  settings.AddToHistory("/s/5.qvr", "again"); // already there: moves up
  EXPECT_EQ(settings.GetHistoryEntry(0), "/s/5.qvr");
  EXPECT_EQ(settings.GetHistory(0).title, "again");
  EXPECT_EQ(settings.GetHistoryEntry(1), "/s/10.qvr");
  EXPECT_EQ(settings.GetHistoryEntry(5), "/s/6.qvr");
  EXPECT_EQ(settings.GetHistoryEntry(6), "/s/4.qvr");
  EXPECT_EQ(settings.GetHistoryEntry(9), "/s/1.qvr");

  settings.AddToHistory("/s/11.qvr", "eleventh");
  EXPECT_EQ(settings.GetHistoryEntry(0), "/s/11.qvr");
  EXPECT_EQ(settings.GetHistoryEntry(9), "/s/2.qvr"); // "/s/1.qvr" dropped
  for (int i = 0; i < HistorySize; ++i)
    for (int j = i + 1; j < HistorySize; ++j)
      EXPECT_NE(settings.GetHistoryEntry(i), settings.GetHistoryEntry(j));
  EXPECT_EQ(changes, 12);
  // An index outside 0 to 9 yields an empty string, the same answer as an unused slot.
  EXPECT_EQ(settings.GetHistoryEntry(-1), "");
  EXPECT_EQ(settings.GetHistoryEntry(10), "");
}

// Paths are compared with case respected, since on a case-sensitive file system these are two
// different scores.
TEST(AppHistory, PathsDifferingInCaseAreSeparateEntries) {
  TAppSettings settings;
  settings.AddToHistory("/s/Song.qvr", "a");
  settings.AddToHistory("/s/song.qvr", "b");
  EXPECT_EQ(settings.GetHistoryEntry(0), "/s/song.qvr");
  EXPECT_EQ(settings.GetHistoryEntry(1), "/s/Song.qvr");
}

TEST(AppHistory, MenuTextsNumberTheEntriesAndShowTheirNames) {
  TAppSettings settings;
  const auto empty = settings.UpdateHistoryMenu();
  EXPECT_EQ(empty[0], "&1 ");
  EXPECT_EQ(empty[9], "&0 ");
  // Added from 10 down to 1, so Piece 1 ends on top. The R&B entry added next pushes Piece 10 out,
  // which leaves Piece 9 as the tenth text.
  for (int i = 10; i >= 1; --i)
    settings.AddToHistory("/scores.d/Piece " + std::to_string(i) + ".v2.qvr", "");
  settings.AddToHistory("/scores/R&B", "");
  const auto texts = settings.UpdateHistoryMenu();
  // A single ampersand marks the shortcut character in a menu text, so one in a file name must be
  // doubled to be shown. Only the last extension is removed, hence "Piece 1.v2" below, and the
  // tenth entry takes the digit 0.
  EXPECT_EQ(texts[0], "&1 R&&B");
  EXPECT_EQ(texts[1], "&2 Piece 1.v2");
  EXPECT_EQ(texts[9], "&0 Piece 9.v2");
  EXPECT_EQ(FirstHistoryCommand + 9, 25u);
}

} // namespace
