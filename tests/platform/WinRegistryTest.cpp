/*
 * Checks the registry calls, which keep one text value for each key in REG.DAT in the settings
 * folder. The tests set, query, delete and list entries under HKEY_CLASSES_ROOT, and read or write
 * the file directly to see what is stored. Keys are paths split by backslashes and compared
 * without case. Refused input must not create the file, and a file in any unexpected form must
 * stay as it is.
 */
#include "platform/win/Registry.h"

#include "common/TempConfigDir.h"

#include <gtest/gtest.h>

namespace {

class RegistryTest : public TTempConfigDir {
protected:
  std::string Query(const std::string& key) {
    std::string value = "unchanged";
    return RegQueryValue(HKEY_CLASSES_ROOT, key, value) == ERROR_SUCCESS ? value : "<none>";
  }
};

TEST_F(RegistryTest, KeysHoldOneValueAndLiveUnderTheirParents) {
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ".qvr", REG_SZ, "qvcomposer"), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "qvcomposer\\shell\\open\\command", REG_SZ, "/opt/QVR13/qvr95"),
            ERROR_SUCCESS);
  EXPECT_EQ(Query(".qvr"), "qvcomposer");
  EXPECT_EQ(Query("QVCOMPOSER\\Shell\\Open\\Command"), "/opt/QVR13/qvr95"); // names compare without case
  EXPECT_EQ(Query("qvcomposer\\shell"), "");                                // exists, no value of its own
  EXPECT_EQ(Query("qvcomposer\\she"), "<none>");
  EXPECT_EQ(Query(".upg"), "<none>");
  // The file is ours, in the settings folder.
  EXPECT_EQ(ReadFile("REG.DAT"), "REGEDIT QV1\n.qvr\tqvcomposer\nqvcomposer\\shell\\open\\command\t/opt/QVR13/qvr95\n");

  // The name differs only in case, so this replaces the value of the existing entry, which keeps
  // its first spelling and its place at the front.
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ".QVR", REG_SZ, "other"), ERROR_SUCCESS);
  const std::pair<std::string, std::string> first(".qvr", "other");
  EXPECT_EQ(RegEnumAllValues(HKEY_CLASSES_ROOT).front(), first);
}

TEST_F(RegistryTest, DeletingAKeyDeletesEverythingUnderIt) {
  // "qvcomposerx" begins with the deleted name but is not under it, so deletion has to match whole
  // path parts and must leave it.
  for (const char* key :
       {"qvcomposer", "qvcomposer\\shell\\open\\command", "qvcomposer\\shell\\open\\ddeexec", "qvcomposerx", ".qvr"})
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, key, REG_SZ, "v"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "QVComposer"), ERROR_SUCCESS);
  const std::vector<std::pair<std::string, std::string>> left = {{"qvcomposerx", "v"}, {".qvr", "v"}};
  EXPECT_EQ(RegEnumAllValues(HKEY_CLASSES_ROOT), left);
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "qvcomposer"), ERROR_BADKEY);
}

TEST_F(RegistryTest, NamesAndValuesThatWouldChangeOtherEntriesAreRefused) {
  // In REG.DAT a tab separates key from value and a newline ends the entry, so either one inside a
  // name or value would read back as something else. Empty path parts, as in a leading, trailing
  // or doubled backslash, are refused too.
  for (const char* key : {"", "\\a", "a\\", "a\\\\b", "a\tb", "a\nb"})
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, key, REG_SZ, "v"), ERROR_BADKEY) << key;
  EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "a", REG_SZ, "line\nbreak"), ERROR_BADKEY);
  EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "a", REG_SZ, "tab\there"), ERROR_BADKEY);
  EXPECT_EQ(RegSetValue(HKEY{2}, "a", REG_SZ, "v"), ERROR_BADKEY);
  EXPECT_FALSE(std::filesystem::exists(PathOf("REG.DAT")));
}

// A file that is not ours is neither read nor rewritten, so nothing in it is lost.
TEST_F(RegistryTest, ADamagedDatabaseIsLeftAlone) {
  // One file has the wrong first line, one an entry without a tab, and one a key that starts with
  // a backslash.
  for (const char* damaged : {"something else\n", "REGEDIT QV1\nno tab here\n", "REGEDIT QV1\n\\bad\tv\n"}) {
    WriteFile("REG.DAT", damaged);
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ".qvr", REG_SZ, "qvcomposer"), ERROR_BADDB);
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, ".qvr"), ERROR_BADDB);
    EXPECT_EQ(Query(".qvr"), "<none>");
    EXPECT_EQ(ReadFile("REG.DAT"), damaged);
  }
}

} // namespace
