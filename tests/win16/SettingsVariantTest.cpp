// The 16-bit settings code: the history and last directory in 80-character fields under the short keys,
// both key families written, the version test of TSysInfo and the registry stubs.
#include "platform/win/Profile.h"
#include "platform/win/Version.h"
#include "shell/AppOptions.h"
#include "shell/RegistryKey.h"
#include "shell/SysInfo.h"

#include "common/TempConfigDir.h"
#include "shell/MemoryRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both the profile files and the application options outlive a single test, so the fixture gives
// each test a fresh configuration directory and resets the options on either side of it.
class SettingsVariant : public TTempConfigDir {
protected:
  void SetUp() override {
    TTempConfigDir::SetUp();
    // The reset follows the base SetUp so that it runs with the temporary directory in place.
    // TearDown undoes the two in reverse order.
    ResetAppOptions();
  }
  void TearDown() override {
    ResetAppOptions();
    TTempConfigDir::TearDown();
  }
  // Reads the file directly rather than through TAppSettings, so a test sees what was written
  // under one exact key. A missing key gives "(none)", which keeps it apart from a key with an
  // empty value.
  std::string Read(const std::string& key) const {
    char text[512];
    GetPrivateProfileString(DataSection, key.c_str(), "(none)", text, sizeof text, OptionsIniFile);
    return text;
  }
  TAppSettings m_settings;
};

// A path of exactly the given length.
std::string PathOfLength(size_t length) {
  std::string path = "/home/user/";
  // The fixed parts take 11 characters in front and 4 for the extension, so a length of 79 gets 64
  // letters. The length must be at least 15, or the unsigned subtraction wraps round.
  path += std::string(length - path.size() - 4, 'a');
  return path + ".qvr";
}

// Slot 1 has different paths under the two keys, which shows which one was read. Slot 2 has only
// the long key and must come back empty.
TEST_F(SettingsVariant, AHistoryOfThe32BitBuildIsReadThroughTheShortKeys) {
  WriteFile(OptionsIniFile, "[Quavermark Composer Data]\n"
                            "FTHistory1=Minuet\n"
                            "FHistory1=/home/user/MINUET~1.QVR\n"
                            "F32BitHistory1=/home/user/a long folder name/Minuet in G.qvr\n"
                            "F32BitHistory2=/home/user/only the long key.qvr\n"
                            "LastDirectory=/home/user\n"
                            "LastDirectory32=/home/user/a long folder name\n");
  // A value set beforehand that the load must replace, so the check on the directory cannot pass
  // on a leftover.
  m_settings.SetLastDirectory("/usr/share/quavermark/samples");
  m_settings.LoadOptions();
  EXPECT_EQ("/home/user/MINUET~1.QVR", m_settings.GetHistoryEntry(0));
  EXPECT_EQ("Minuet", m_settings.GetHistory(0).title);
  EXPECT_EQ("", m_settings.GetHistoryEntry(1)); // F32BitHistory is not read
  EXPECT_EQ("/home/user", m_settings.GetLastDirectory());
}

TEST_F(SettingsVariant, APathThatDoesNotFitEightyCharactersIsLeftOutNeverCut) {
  // With its terminating null a path of 79 characters fills the 80-character field exactly. One of
  // 80 would need 81.
  const std::string fits = PathOfLength(79);
  const std::string tooLong = PathOfLength(80);
  const std::string title(100, 't');
  WriteFile(OptionsIniFile, "[Quavermark Composer Data]\n"
                            "FTHistory1=First\nFHistory1=" +
                                fits +
                                "\n"
                                "FTHistory2=Second\nFHistory2=" +
                                tooLong +
                                "\n"
                                "FTHistory3=" +
                                title +
                                "\nFHistory3=/home/user/third.qvr\n"
                                "LastDirectory=" +
                                tooLong + "\n");
  // Here the preset directory must survive, because the one in the file is too long to be taken.
  m_settings.SetLastDirectory("/usr/share/quavermark/samples");
  m_settings.LoadOptions();
  EXPECT_EQ(fits, m_settings.GetHistoryEntry(0));
  EXPECT_EQ("", m_settings.GetHistoryEntry(1));
  // The title goes with its rejected path although "Second" would fit. The slot stays empty and
  // the third entry keeps index 2 instead of moving up.
  EXPECT_EQ("", m_settings.GetHistory(1).title);
  EXPECT_EQ("/home/user/third.qvr", m_settings.GetHistoryEntry(2));
  EXPECT_EQ(title.substr(0, 79), m_settings.GetHistory(2).title); // a title is only shown: cut to its field
  EXPECT_EQ("/usr/share/quavermark/samples", m_settings.GetLastDirectory());
}

TEST_F(SettingsVariant, AfterASaveBothKeyFamiliesHoldTheSamePaths) {
  // The newest entry goes to the front, so adding b before a puts a under FHistory1 and b under
  // FHistory2. Keys count from 1, GetHistoryEntry from 0.
  m_settings.AddToHistory("/home/user/b.qvr", "B");
  m_settings.AddToHistory("/home/user/a.qvr", "A");
  m_settings.SetLastDirectory("/home/user");
  ASSERT_TRUE(m_settings.SaveOptions());
  // Runs over the unused slots too: there both families must agree as well, be it on an empty
  // value or on no key.
  for (int n = 1; n <= HistorySize; ++n) {
    const std::string number = std::to_string(n);
    EXPECT_EQ(Read("FHistory" + number), Read("F32BitHistory" + number)) << n;
  }
  EXPECT_EQ("/home/user/a.qvr", Read("FHistory1"));
  EXPECT_EQ("B", Read("FTHistory2"));
  EXPECT_EQ("/home/user", Read("LastDirectory"));
  EXPECT_EQ("/home/user", Read("LastDirectory32"));

  // A second object has none of the entries in memory, so what it returns must come from the saved
  // file.
  TAppSettings again;
  again.LoadOptions();
  EXPECT_EQ("/home/user/a.qvr", again.GetHistoryEntry(0));
  EXPECT_EQ("/home/user/b.qvr", again.GetHistoryEntry(1));
}

TEST(SysInfoVariant, TheNewShellIsWindowsReportingItselfAs395) {
  // The expected word has the major version in the high byte and the minor in the low one: 0x035f
  // is 3 and 95, 0x030a is 3 and 10.
  struct TCase {
    uint32_t version;
    uint16_t windowsVersion;
    bool newShell, win32s;
  };
  const TCase cases[] = {
      {Windows95Version, 0x035f, true, false}, // Windows 95 shows itself to a 16-bit program as 3.95
      {Windows95Version16, 0x035f, true, false},
      {Windows31Version, 0x030a, false, true},
      {0x80000003u, 0x0300, false, true}, // Windows 3.0
  };
  for (const TCase& c : cases) {
    // The version is global and must be set before the TSysInfo of this round is built.
    SetVersion(c.version);
    const TSysInfo info;
    EXPECT_EQ(c.windowsVersion, info.GetWindowsVersion()) << std::hex << c.version;
    EXPECT_EQ(c.newShell, info.IsNewShell()) << std::hex << c.version;
    EXPECT_EQ(!c.newShell, info.IsOldShell());
    EXPECT_EQ(c.newShell, info.HasCaption());
    EXPECT_EQ(c.win32s, info.IsWin32s());
    EXPECT_FALSE(info.IsRegistryMode());
  }
  // The last row leaves Windows 3.0 set, so later tests get Windows 95 back. The checks above are
  // EXPECTs, so a failed one does not skip this line.
  SetVersion(Windows95Version);
}

TEST(SysInfoVariant, NoKeyOpensEvenWithARegistryInstalled) {
  TMemoryRegistry registry;
  // The parent key exists, so a failure to open cannot be put down to a missing Software key.
  registry.AddKey("HKEY_CURRENT_USER\\Software");
  TSysInfo info;
  info.SetProfile("Quavermark Cadenzo", "QVR.INI");
  EXPECT_EQ(nullptr, info.OpenAppKey());
  // Even with registry mode forced on the write reports failure, the read returns its default 7
  // and not the 3, and no application key appears.
  info.SetRegistryMode(true);
  EXPECT_FALSE(info.WriteInt("Toolbars", "Style", 3));
  EXPECT_EQ(7, info.ReadInt("Toolbars", "Style", 7));
  EXPECT_FALSE(registry.HasKey("HKEY_CURRENT_USER\\Software\\Quavermark Cadenzo"));
}

TEST(RegistryKeyStubs, ReadsGiveTheDefaultsAndWritesNothing) {
  TMemoryRegistry registry;
  TKey key(HKEY_CURRENT_USER, "Software", true);
  EXPECT_FALSE(key.IsOpen());
  EXPECT_FALSE(registry.HasKey("HKEY_CURRENT_USER\\Software"));

  EXPECT_EQ(42, key.QueryInt(42, "Value"));
  // Room for five characters and the null. The filler shows that the call really writes to the
  // buffer.
  char text[6] = "xxxxx";
  EXPECT_EQ(1, key.QueryString(text, sizeof text, "default text", "Value"));
  EXPECT_STREQ("defau", text); // cut to the size
  // Without a default the result is 0, yet the buffer must still be emptied: it held "defau" from
  // the call before.
  EXPECT_EQ(0, key.QueryString(text, sizeof text, nullptr, "Value"));
  EXPECT_STREQ("", text);
  const uint8_t defaults[3] = {1, 2, 3};
  uint8_t bytes[3] = {};
  // The result is the number of bytes copied from the defaults. The array starts as zeros, so a 3
  // in its last byte shows that the copy reached the end.
  EXPECT_EQ(3, key.QueryBinary(bytes, 3, defaults, "Value"));
  EXPECT_EQ(3, bytes[2]);
  EXPECT_EQ(0, key.QueryBinary(bytes, 3, nullptr, "Value"));

  EXPECT_FALSE(key.SetString("text", "Value"));
  EXPECT_FALSE(key.SetBinary(bytes, 3, "Value"));
  // SetInt answers with a status code to be compared with RegistrySuccess, unlike the neighbouring
  // calls, whose results are tested as true or false.
  EXPECT_NE(RegistrySuccess, key.SetInt(5, "Value")); // nothing written is no success
  EXPECT_FALSE(key.DeleteValue("Value"));
  EXPECT_FALSE(key.DeleteSubKey("Sub"));
  // Closing a key that never opened must be harmless and leave the handle count at zero.
  key.Close();
  EXPECT_EQ(0u, registry.OpenHandles());
}

} // namespace
