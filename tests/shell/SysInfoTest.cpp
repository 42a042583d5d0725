/*
 * Checks TSysInfo in its three roles: flags derived from the Windows version, settings kept in an
 * ini file or the registry, and a stack of status texts with nested wait cursors. SysInfoIni turns
 * registry mode off and compares the file itself, while the registry tests leave it on and run
 * with or without a TMemoryRegistry in place. SysInfoStatus registers a recording bar and checks
 * what each push and pop sends to it. The Windows version and Qt's override cursor outlive a test,
 * so whatever changes them has to put them back.
 */
#include "shell/SysInfo.h"

#include "platform/win/Version.h"
#include "shell/StatusTarget.h"

#include "common/EventLoop.h"
#include "common/QtWidgetsTestApp.h"
#include "common/TempConfigDir.h"
#include "shell/MemoryRegistry.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A status bar that records what it is told.
class TRecordingBar : public TStatusTextTarget {
public:
  void SetStatusText(const std::string& text) override { texts.push_back(text); }
  void RepaintNow() override { ++repaints; }
  std::vector<std::string> texts;
  int repaints = 0;
};

// Qt keeps override cursors on a stack and overrideCursor() gives the top one, or null when there
// is none, so null counts as no wait cursor.
bool ShowsWaitCursor() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

TEST(SysInfoVersion, FlagsFollowTheWindowsVersion) {
  struct TCase {
    // The low byte is the major version and the next byte the minor one. The expected value has
    // them swapped, so that versions compare as plain numbers: 0x3303 is major 3, minor 0x33 (51),
    // and becomes 0x0333, which is below 0x0400.
    uint32_t version;
    uint16_t windowsVersion;
    bool notNT, newShell, win32s;
  };
  const TCase cases[] = {
      {Windows95Version, 0x0400, true, true, false},
      {Windows31Version, 0x030a, true, false, true}, // Win32s on Windows 3.1
      {0x00000004u, 0x0400, false, true, false},     // NT 4
      {0x00003303u, 0x0333, false, false, false},    // NT 3.51
  };
  for (const TCase& c : cases) {
    SetVersion(c.version);
    // Constructed anew after each SetVersion, so the checks hold whether the flags are taken at
    // construction or at the call.
    const TSysInfo info;
    EXPECT_EQ(info.GetWindowsVersion(), c.windowsVersion);
    EXPECT_EQ(info.IsNotNT(), c.notNT);
    EXPECT_EQ(info.IsNewShell(), c.newShell);
    EXPECT_EQ(info.IsOldShell(), !c.newShell);
    EXPECT_EQ(info.HasCaption(), c.newShell);
    EXPECT_EQ(info.IsWin32s(), c.win32s);
  }
  // A failed EXPECT does not leave the test, so the version is put back for later tests even then.
  SetVersion(Windows95Version);
}

class SysInfoIni : public TTempConfigDir {
protected:
  void SetUp() override {
    TTempConfigDir::SetUp();
    m_info.SetProfile("Quavermark Cadenzo", "QVR.INI");
    // A new TSysInfo starts in registry mode; without this line the reads and writes would not
    // reach the ini file.
    m_info.SetRegistryMode(false);
  }
  TSysInfo m_info;
};

TEST_F(SysInfoIni, IntegersAndStringsGoToTheIniFile) {
  EXPECT_TRUE(m_info.WriteInt("Toolbars\\File", "XFramePosition", -1));
  EXPECT_TRUE(m_info.WriteString("Toolbars\\File", "Name", "File"));
  // Comparing the whole file also fixes the order of the keys and the absence of spaces around the
  // equals sign.
  EXPECT_EQ(ReadFile("QVR.INI"), "[Toolbars\\File]\nXFramePosition=-1\nName=File\n");
  // Section names are found regardless of case, and the stored -1 wins over the default 5.
  EXPECT_EQ(m_info.ReadInt("toolbars\\file", "XFramePosition", 5), -1);
  EXPECT_EQ(m_info.ReadInt("Toolbars\\File", "Missing", 5), 5);
  char buffer[16];
  // The result counts the characters without the terminator: "File" gives 4.
  EXPECT_EQ(m_info.ReadString("Toolbars\\File", "Name", "x", buffer, sizeof buffer), 4);
  EXPECT_STREQ(buffer, "File");

  // A null value deletes the key and leaves its neighbours; a null key, as below, deletes the
  // whole section with its header.
  EXPECT_TRUE(m_info.WriteString("Toolbars\\File", "Name", nullptr));
  EXPECT_EQ(ReadFile("QVR.INI"), "[Toolbars\\File]\nXFramePosition=-1\n");
  EXPECT_TRUE(m_info.WriteString("Toolbars\\File", nullptr, nullptr));
  EXPECT_EQ(ReadFile("QVR.INI"), "");
}

TEST_F(SysInfoIni, BinaryValuesAreLowercaseHex) {
  const uint8_t bytes[] = {0x01, 0xAB};
  ASSERT_TRUE(m_info.WriteBinary("S", "Bin", bytes, 2));
  // Two digits for each byte with no separator: 0x01 keeps its leading zero, so the length of the
  // text gives the number of bytes.
  EXPECT_EQ(ReadFile("QVR.INI"), "[S]\nBin=01ab\n");

  uint8_t read[3] = {};
  EXPECT_EQ(m_info.ReadBinary("S", "Bin", nullptr, read, 2), 2);
  EXPECT_EQ(read[0], 0x01);
  EXPECT_EQ(read[1], 0xAB);

  const uint8_t fallback[3] = {7, 8, 9};
  EXPECT_EQ(m_info.ReadBinary("S", "Bin", fallback, read, 3), 3); // wrong length: the default
  // Only two bytes are stored, so a 9 in the third place can only come from the fallback.
  EXPECT_EQ(read[2], 9);
  EXPECT_EQ(m_info.ReadBinary("S", "Bin", nullptr, read, 3), 0);
}

TEST_F(SysInfoIni, HexValuesThatAreNotWholeReadAsTheDefault) {
  struct TCase {
    const char* text; // null: no key
    int length;
  };
  // One byte needs exactly two hex digits. "0g" has the right length but a wrong digit, "0" and
  // "001" have the wrong length, and "AB" shows that capitals are read although the writer uses
  // lowercase.
  const TCase cases[] = {{"0g", 1}, {"", 1}, {nullptr, 1}, {"0", 1}, {"001", 1}, {"AB", 1}};
  for (const TCase& c : cases) {
    // The file is written anew for each case, so no key is left over from the case before.
    WriteFile("QVR.INI", c.text != nullptr ? std::string("[S]\nK=") + c.text + "\n" : "[S]\n");
    // 0x55 is neither the fallback 0x42 nor the stored 0xAB, so a buffer that was not written
    // shows up.
    uint8_t read = 0x55;
    const uint8_t fallback = 0x42;
    const bool hex = c.text != nullptr && std::string(c.text) == "AB";
    // The count is 1 for a stored value and for the default alike; only the byte read tells them
    // apart.
    EXPECT_EQ(m_info.ReadBinary("S", "K", &fallback, &read, c.length), 1) << (c.text ? c.text : "(missing)");
    EXPECT_EQ(read, hex ? 0xAB : 0x42) << (c.text ? c.text : "(missing)");
    read = 0x55;
    EXPECT_EQ(m_info.ReadBinary("S", "K", nullptr, &read, c.length), hex ? 1 : 0);
  }
}

TEST_F(SysInfoIni, MissingHexValueIsMissingEvenForOneZeroByte) {
  // Reading with a default text "00" would have delivered a zero byte for a key that is not there.
  uint8_t read = 0x55;
  EXPECT_EQ(ReadHexProfile("S", "K", nullptr, &read, 1, "QVR.INI"), 0);
  // The caller's buffer stays untouched when nothing is found and no default is given.
  EXPECT_EQ(read, 0x55);
}

TEST_F(SysInfoIni, BinaryValuesBeyond63BytesAreRefused) {
  uint8_t bytes[64] = {};
  // The longest value accepted: 63 bytes become 126 hex digits.
  EXPECT_TRUE(m_info.WriteBinary("S", "K", bytes, 63));
  EXPECT_EQ(m_info.ReadBinary("S", "K", nullptr, bytes, 63), 63);
  EXPECT_FALSE(m_info.WriteBinary("S", "K", bytes, 64));
  EXPECT_EQ(m_info.ReadBinary("S", "K", nullptr, bytes, 64), 0);
}

TEST(SysInfoRegistry, WithoutARegistryOrAProfileReadsGiveDefaultsAndWritesFail) {
  TSysInfo info; // registry mode on, as constructed
  ASSERT_TRUE(info.IsRegistryMode());
  // The first pass has no profile names, the second has them but still no registry; both must
  // behave the same.
  for (bool withProfile : {false, true}) {
    if (withProfile)
      info.SetProfile("Quavermark Cadenzo", "QVR.INI"); // still no registry on this system
    EXPECT_EQ(info.ReadInt("S", "K", 12), 12);
    char buffer[4];
    // Four bytes hold three characters and the terminator, so "default" is cut to "def" and the
    // result is 3, the length copied.
    EXPECT_EQ(info.ReadString("S", "K", "default", buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "def");
    const uint8_t fallback[2] = {1, 2};
    uint8_t read[2] = {};
    EXPECT_EQ(info.ReadBinary("S", "K", fallback, read, 2), 2);
    EXPECT_EQ(read[1], 2);
    EXPECT_EQ(info.ReadBinary("S", "K", nullptr, read, 2), 0);
    EXPECT_FALSE(info.WriteInt("S", "K", 1));
    EXPECT_FALSE(info.WriteString("S", "K", "v"));
    EXPECT_FALSE(info.WriteBinary("S", "K", fallback, 2));
    EXPECT_EQ(info.OpenAppKey(), nullptr);
  }
}

TEST(SysInfoRegistry, ValuesLiveUnderSoftwareCompanyProductSection) {
  TMemoryRegistry registry;
  // The store does not create "Software" itself, so it has to exist before the first write. The
  // levels below it are made by the writes.
  registry.AddKey("HKEY_CURRENT_USER\\Software");
  TSysInfo info;
  info.SetProfile("Quavermark Cadenzo", "QVR.INI");
  const std::string section = "HKEY_CURRENT_USER\\Software\\Quavermark Cadenzo\\QVR.INI\\Toolbars";

  EXPECT_TRUE(info.WriteInt("Toolbars", "Style", -2));
  EXPECT_TRUE(info.WriteString("Toolbars", "Name", "File"));
  const uint8_t bytes[] = {0x01, 0xAB};
  EXPECT_TRUE(info.WriteBinary("Toolbars", "Place", bytes, 2));
  ASSERT_TRUE(registry.HasKey(section));
  ASSERT_NE(registry.Value(section, "Style"), nullptr);
  EXPECT_EQ(registry.Value(section, "Style")->type, TRegistryType::Int);
  EXPECT_EQ(registry.Value(section, "Name")->data, "File");

  EXPECT_EQ(info.ReadInt("Toolbars", "Style", 0), -2);
  EXPECT_EQ(info.ReadInt("Toolbars", "Name", 7), 7); // a string is not a 32-bit value
  char text[8];
  EXPECT_EQ(info.ReadString("Toolbars", "Name", "", text, sizeof text), 4);
  EXPECT_STREQ(text, "File");
  uint8_t read[2] = {};
  EXPECT_EQ(info.ReadBinary("Toolbars", "Place", nullptr, read, 2), 2);
  EXPECT_EQ(read[1], 0xAB);

  // As with the ini file, a null value removes one entry and a null name removes the section's
  // key.
  EXPECT_TRUE(info.WriteString("Toolbars", "Name", nullptr));
  EXPECT_EQ(registry.Value(section, "Name"), nullptr);
  EXPECT_TRUE(info.WriteString("Toolbars", nullptr, nullptr));
  EXPECT_FALSE(registry.HasKey(section));
  // Every key opened by the calls above has been closed again, including the one for the read that
  // met the wrong type.
  EXPECT_EQ(registry.OpenHandles(), 0u);
}

TEST(SysInfoRegistry, NoSoftwareKeyMeansNoAppKey) {
  TMemoryRegistry registry; // "Software" is never created by the store
  TSysInfo info;
  info.SetProfile("Quavermark Cadenzo", "QVR.INI");
  EXPECT_EQ(info.OpenAppKey(), nullptr);
  EXPECT_FALSE(info.WriteInt("S", "K", 1));
  // The failed write must not have created the missing key on its way.
  EXPECT_FALSE(registry.HasKey("HKEY_CURRENT_USER\\Software"));
}

TEST(RegistryKey, ClosedKeyGivesDefaultsAndFailureCodes) {
  TKey key(0, "Software", true);
  EXPECT_FALSE(key.IsOpen());
  EXPECT_EQ(key.QueryInt(3, "V"), 3);
  char text[4];
  // Unlike ReadString, the result is not a length: it is 1 although three characters were copied.
  EXPECT_EQ(key.QueryString(text, sizeof text, "defaults", "V"), 1);
  EXPECT_STREQ(text, "def");
  // The buffer still holds "def" here, so the empty string below proves that it is cleared when
  // there is no default.
  EXPECT_EQ(key.QueryString(text, sizeof text, nullptr, "V"), 0);
  EXPECT_STREQ(text, "");
  uint8_t bytes[2];
  EXPECT_EQ(key.QueryBinary(bytes, 2, nullptr, "V"), 0);
  // A closed key is a failure, never the success code.
  EXPECT_EQ(key.SetInt(1, "V"), RegistryInvalidHandle);
  EXPECT_FALSE(key.SetString("x", "V"));
  EXPECT_FALSE(key.SetBinary(bytes, 2, "V"));
  EXPECT_FALSE(key.DeleteValue("V"));
  EXPECT_FALSE(key.DeleteSubKey("V"));
}

class SysInfoStatus : public ::testing::Test {
protected:
  void SetUp() override { m_info.RegisterStatusBar(&m_bar); }
  void TearDown() override {
    m_info.UnregisterStatusBar(&m_bar);
    // Each override cursor needs its own restore, so a test that stops early could otherwise leave
    // a wait cursor to the next one.
    while (QGuiApplication::overrideCursor() != nullptr)
      QGuiApplication::restoreOverrideCursor();
  }
  // Declared before m_info and so destroyed after it.
  TRecordingBar m_bar;
  TSysInfo m_info;
};

TEST_F(SysInfoStatus, PushShowsAtOnceAndPopShowsTheNewTop) {
  m_info.PushStatus("Ready");
  m_info.PushStatus("Loading file: %s %n");
  EXPECT_EQ(m_bar.texts, (std::vector<std::string>{"Ready", "Loading file: %s %n"})); // never a format
  EXPECT_EQ(m_bar.repaints, 2);
  m_info.PopStatus();
  EXPECT_EQ(m_bar.texts.back(), "Ready");
  EXPECT_EQ(m_bar.repaints, 2); // popping shows without repainting
}

TEST_F(SysInfoStatus, BaseEntryIsNeverPopped) {
  m_info.PushStatus("Ready");
  m_info.PopStatus();
  m_info.PopStatus();
  EXPECT_EQ(m_info.GetStatusCount(), 1u);
  EXPECT_EQ(m_info.GetStatusText(), "Ready");
  // One push and two pops: the second pop removes nothing but still shows the base text again.
  EXPECT_EQ(m_bar.texts, (std::vector<std::string>{"Ready", "Ready", "Ready"}));
}

TEST_F(SysInfoStatus, EmptyStackShowsNothing) {
  m_info.PopStatus();
  m_info.ShowStatus(true);
  EXPECT_TRUE(m_bar.texts.empty());
  EXPECT_EQ(m_bar.repaints, 0);
}

TEST_F(SysInfoStatus, StackGrowsPastTwentyEntries) {
  m_info.PushStatus("Ready");
  for (int i = 1; i <= 30; ++i)
    m_info.PushStatus("text " + std::to_string(i));
  EXPECT_EQ(m_info.GetStatusCount(), 31u);
  EXPECT_EQ(m_bar.texts.back(), "text 30");
  // The first pop takes "text 30" away, so the new top is "text 29". The loop ends at "text 1",
  // with the base below it.
  for (int i = 29; i >= 1; --i) {
    m_info.PopStatus();
    EXPECT_EQ(m_info.GetStatusText(), "text " + std::to_string(i));
  }
}

TEST_F(SysInfoStatus, WaitEntryShowsTheWaitCursorUntilPopped) {
  m_info.PushStatus("Ready");
  m_info.PushStatus("Plain");
  EXPECT_FALSE(ShowsWaitCursor());
  m_info.PushStatus("Saving...", true);
  EXPECT_TRUE(ShowsWaitCursor());
  m_info.PopStatus();
  EXPECT_FALSE(ShowsWaitCursor());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // "Plain" began no wait, so popping it must not end one.
  m_info.PopStatus();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SysInfoStatus, NestedWaitsNeedAsManyEnds) {
  QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor)); // the cursor before the waits
  m_info.BeginWait();
  m_info.BeginWait();
  m_info.EndWait();
  // The first EndWait only lowers the nesting from 2 to 1.
  EXPECT_TRUE(ShowsWaitCursor());
  m_info.EndWait();
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
  // An EndWait without a wait must not take away the cross cursor, which was set by someone else.
  m_info.EndWait(); // one too many: nothing happens
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
  EXPECT_EQ(m_info.GetWaitNesting(), 0u);
}

TEST_F(SysInfoStatus, ResetLeavesTheBaseAndEndsEveryWait) {
  m_info.PushStatus("Ready");
  m_info.PushStatus("One", true);
  m_info.BeginWait();
  m_info.PushStatus("Two", true);
  // Three waits are open here, two from entries and one from BeginWait that belongs to no entry;
  // the reset ends them all.
  m_info.ResetStatus();
  EXPECT_EQ(m_info.GetStatusCount(), 1u);
  EXPECT_EQ(m_bar.texts.back(), "Ready");
  EXPECT_EQ(m_info.GetWaitNesting(), 0u);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SysInfoStatus, DestroyedStackEndsItsWaits) {
  {
    // A second object in its own block, so that its destructor runs before the cursor is checked.
    TSysInfo info;
    info.PushStatus("Ready");
    info.PushStatus("Busy", true);
    EXPECT_TRUE(ShowsWaitCursor());
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SysInfoStatus, StringResourceIsCutAt127Characters) {
  m_info.SetStringLoader([](unsigned id) { return id == 7 ? std::string(200, 'x') : std::string(); });
  m_info.PushStatusId(7);
  EXPECT_EQ(m_bar.texts.back(), std::string(127, 'x'));
  // The loader gives an empty text for this id; it is pushed and shown like any other.
  m_info.PushStatusId(8);
  EXPECT_EQ(m_bar.texts.back(), "");
}

TEST_F(SysInfoStatus, UnregisteredBarIsNoLongerTold) {
  m_info.PushStatus("Ready");
  // TearDown unregisters the same bar once more, so removing a bar that is not registered has to
  // be harmless.
  m_info.UnregisterStatusBar(&m_bar);
  m_info.PushStatus("Later");
  EXPECT_EQ(m_bar.texts, (std::vector<std::string>{"Ready"}));
  EXPECT_EQ(m_info.GetStatusText(), "Later");
}

} // namespace
