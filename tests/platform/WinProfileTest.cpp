/*
 * Checks the INI file calls on files that the tests write into a temporary configuration
 * directory. Two tables drive the parameterised tests, one pairing a file with a question and its
 * answer, the other a file before and after a single write; separate tests cover lists, integers,
 * cut buffers, oversized or unwritable files and the choice of directory. Files are compared byte
 * for byte, since a write has to leave comments, line ends and spelling it does not concern as
 * they were. TProfileEdit gathers several changes for one commit, and TProfileText must give
 * unedited text back exactly.
 */
#include "platform/win/Profile.h"
#include "platform/win/ProfileText.h"

#include "common/TempConfigDir.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr const char* Ini = "QVR.INI";

class Profile : public TTempConfigDir {
protected:
  std::string Read(const char* section, const char* key, const char* defaultValue = "<default>") {
    char buffer[256];
    // The returned count leaves out the closing NUL, so it must equal the length of the string; a
    // mismatch fails the calling test even if the text is right.
    const int count = GetPrivateProfileString(section, key, defaultValue, buffer, sizeof buffer, Ini);
    EXPECT_EQ(count, static_cast<int>(std::string(buffer).size()));
    return buffer;
  }
  // Every name of a NUL-separated, double-NUL-ended list.
  static std::vector<std::string> Names(const char* list, int count) {
    std::vector<std::string> names;
    // Steps over each name and its NUL: for "General MIDI" and "Roland" with a count of 20, at
    // goes 0, 13, 20 and the loop ends.
    for (int at = 0; at < count; at += static_cast<int>(names.back().size()) + 1)
      names.emplace_back(list + at);
    return names;
  }
};

// Reading: each case is a file, a question and the answer Windows gives.
struct TReadCase {
  const char* name;
  // Carries its own length because one case has a NUL inside: that file is 17 bytes long, and as a
  // C string it would end after 13.
  std::string_view file;
  const char* section;
  const char* key;
  const char* expected;
};

// In code page 1252 the bytes C9 and E9 are the same letter in upper and lower case, as are C4 and
// E4, so folding only ASCII letters would fail the second case.
const TReadCase ReadCases[] = {
    {"SectionAndKeyIgnoreCase", "[Quavermark Composer Options]\nUndoLevels=7\n", "quavermark composer OPTIONS",
     "undolevels", "7"},
    {"CodePage1252LettersIgnoreCase", "[\xC9t\xE9]\n\xC4Key=1\n", "\xE9T\xC9", "\xE4key", "1"},
    {"BlanksAroundNamesAndValues", "  [ Data ]  \n  Key  =  some value  \n", "Data", "Key", "some value"},
    {"CrlfFile", "[Data]\r\nKey=value\r\nOther=2\r\n", "Data", "Key", "value"},
    {"NoTrailingNewline", "[Data]\nKey=last", "Data", "Key", "last"},
    {"CrlfWithoutTheLastLf", "[Data]\r\nKey=last\r", "Data", "Key", "last"},
    {"MissingKeyGivesDefault", "[Data]\nKey=1\n", "Data", "Nothing", "<default>"},
    {"MissingSectionGivesDefault", "[Data]\nKey=1\n", "Other", "Key", "<default>"},
    {"KeyOfAnotherSectionIsNotFound", "[A]\nKey=1\n[B]\nOther=2\n", "B", "Key", "<default>"},
    {"FirstOfTwoKeysWins", "[Data]\nKey=first\nKey=second\n", "Data", "Key", "first"},
    {"CommentIsNoKey", "[Data]\n;Key=1\n", "Data", ";Key", "<default>"},
    {"QuotesAreDropped", "[Data]\nKey=\"quoted text\"\n", "Data", "Key", "quoted text"},
    {"EmptyValueIsFound", "[Data]\nKey=\n", "Data", "Key", ""},
    {"BackslashInSectionName", "[Toolbars\\File]\nStyle=3\n", "toolbars\\file", "Style", "3"},
    {"LinesBeforeAnySectionBelongToNone", "Key=0\n[Data]\n", "Data", "Key", "<default>"},
    {"ValueWithEqualsSign", "[Data]\nKey=a=b\n", "Data", "Key", "a=b"},
    {"NulInsideValueEndsIt", std::string_view("[Data]\nKey=ab\0cd\n", 17), "Data", "Key", "ab"},
};

// GoogleTest finds this overload by argument type and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const TReadCase& c, std::ostream* out) { *out << c.name; }

class ProfileRead : public Profile, public ::testing::WithParamInterface<TReadCase> {};

TEST_P(ProfileRead, GivesTheValueWindowsGives) {
  const TReadCase& c = GetParam();
  WriteFile(Ini, std::string(c.file));
  EXPECT_EQ(Read(c.section, c.key), c.expected);
}

// The case name becomes part of the test name, so it must be unique within the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, ProfileRead, ::testing::ValuesIn(ReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TIntCase {
  const char* value; // null: no such key
  int expected;
};

// A value that does not start with a number gives 0, while an empty value or a missing key gives
// the default 99. "0x10" stops at the x and gives 0, and 99999999999 is clamped to the largest
// 32-bit integer.
TEST_F(Profile, IntegerTakesTheLeadingSignedNumber) {
  const TIntCase cases[] = {
      {"16", 16},
      {"-1", -1},
      {"+7", 7},
      {"12 bars", 12},
      {"0x10", 0},
      {"abc", 0},
      {"-", 0},
      {"", 99},
      {nullptr, 99},
      {"2147483647", 2147483647},
      {"99999999999", INT32_MAX},
      {"-99999999999", INT32_MIN},
      {"  42  ", 42},
  };
  for (const TIntCase& c : cases) {
    WriteFile(Ini, c.value != nullptr ? std::string("[S]\nK=") + c.value + "\n" : "[S]\n");
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 99, Ini), c.expected) << (c.value ? c.value : "(missing)");
  }
}

TEST_F(Profile, DefaultTextLosesTrailingBlanksAndNullIsEmpty) {
  // No file is written in this test, so both reads return their default argument, once trimmed at
  // its end and once null.
  EXPECT_EQ(Read("S", "K", "text  \t"), "text");
  EXPECT_EQ(Read("S", "K", nullptr), "");
}

TEST_F(Profile, ValueIsCutToTheBuffer) {
  WriteFile(Ini, "[S]\nK=abcdefgh\n");
  // Filled beforehand so that leftover text would show. Five bytes hold four characters and the
  // NUL, and a size of 1 leaves room for the NUL alone.
  char buffer[5] = "xxxx";
  EXPECT_EQ(GetPrivateProfileString("S", "K", "", buffer, sizeof buffer, Ini), 4);
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(GetPrivateProfileString("S", "K", "", buffer, 1, Ini), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetPrivateProfileString("S", "K", "", nullptr, 10, Ini), 0);
}

TEST_F(Profile, NullKeyListsKeysAndNullSectionListsSections) {
  WriteFile(Ini, "[Patch Lists]\nGeneral MIDI=1\n;comment\nRoland=2\n\n[General MIDI]\n[Roland]\n");
  char buffer[64];
  int count = GetPrivateProfileString("patch lists", nullptr, "", buffer, sizeof buffer, Ini);
  // Each name counts with its own NUL, 13 for "General MIDI" and 7 for "Roland". The extra NUL
  // that ends the list is not counted and stands at buffer[20].
  EXPECT_EQ(count, 20);
  EXPECT_EQ(Names(buffer, count), (std::vector<std::string>{"General MIDI", "Roland"}));
  EXPECT_EQ(buffer[count], '\0');

  count = GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, Ini);
  EXPECT_EQ(Names(buffer, count), (std::vector<std::string>{"Patch Lists", "General MIDI", "Roland"}));

  // A list that does not fit is cut and still ends with two NULs.
  count = GetPrivateProfileString("Patch Lists", nullptr, "", buffer, 10, Ini);
  // Two of the 10 bytes are kept for the closing NULs, which leaves 8 for "General " with its
  // space. The count covers neither NUL.
  EXPECT_EQ(count, 8);
  EXPECT_EQ(std::string(buffer, 10), std::string("General \0\0", 10));

  // Names that fill the buffer up to its last byte, then one more: the list is cut after them.
  WriteFile(Ini, "[S]\nab=\ncd=\nef=\n");
  // The whole list would take 10 bytes. In 7, "ab", its NUL and "cd" make 5 and the two closing
  // NULs fill the rest, so here the NUL after "cd" is not part of the count.
  count = GetPrivateProfileString("S", nullptr, "", buffer, 7, Ini);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(std::string(buffer, 7), std::string("ab\0cd\0\0", 7));

  count = GetPrivateProfileString("Missing", nullptr, "", buffer, sizeof buffer, Ini);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(buffer[0], '\0');
}

// Writing: each case is a file before, one write and the file after.
struct TWriteCase {
  const char* name;
  const char* before; // null: no file
  const char* section;
  const char* key;
  const char* value;
  const char* after; // null: no file
};

// The refused rows protect the line format: the value "2\n[B]" would add a section header, and a
// key "[B]" or ";X" would read back as a header or a comment. A new key goes right after the last
// key of its section, so Z lands before the blank line and the comment that lead into [B].
// Deleting a section also takes its comments and blank lines, up to the next header.
const TWriteCase WriteCases[] = {
    {"NewFile", nullptr, "Data", "Key", "1", "[Data]\nKey=1\n"},
    {"ReplaceKeepsOrderCommentsAndSpelling", ";top\n[Data]\nFIRST = 1\n;note\nSecond=2\n", "data", "first", "9",
     ";top\n[Data]\nFIRST=9\n;note\nSecond=2\n"},
    {"NewKeyAfterTheLastKeyOfItsSection", "[A]\nX=1\n\n;about B\n[B]\nY=2\n", "a", "Z", "3",
     "[A]\nX=1\nZ=3\n\n;about B\n[B]\nY=2\n"},
    {"NewKeyInAnEmptySection", "[A]\n[B]\n", "A", "Z", "3", "[A]\nZ=3\n[B]\n"},
    {"NewSectionAfterABlankLine", "[A]\nX=1\n", "B", "Y", "2", "[A]\nX=1\n\n[B]\nY=2\n"},
    {"CrlfFileStaysCrlf", "[A]\r\nX=1\r\n", "A", "Y", "2", "[A]\r\nX=1\r\nY=2\r\n"},
    {"NoTrailingNewlineGetsOneBeforeANewLine", "[A]\nX=1", "A", "Y", "2", "[A]\nX=1\nY=2\n"},
    {"LoneCrAtTheEndBecomesACrlf", "[A]\nX=1\r", "A", "Y", "2", "[A]\nX=1\r\nY=2\n"},
    {"NoTrailingNewlineKeptOnReplace", "[A]\nX=1", "A", "X", "2", "[A]\nX=2"},
    {"NullValueDeletesTheKey", "[A]\nX=1\nY=2\n[B]\nX=3\n", "A", "x", nullptr, "[A]\nY=2\n[B]\nX=3\n"},
    {"NullKeyDeletesTheSection", "[A]\nX=1\n;a\n\n[B]\nY=2\n", "a", nullptr, nullptr, "[B]\nY=2\n"},
    {"NullKeyDeletesEveryCopyOfTheSection", "[A]\nX=1\n[B]\n[A]\nY=2\n", "A", nullptr, nullptr, "[B]\n"},
    {"DeletingWhatIsMissingWritesNothing", nullptr, "A", nullptr, nullptr, nullptr},
    {"BackslashSection", nullptr, "Toolbars\\File", "Style", "-1", "[Toolbars\\File]\nStyle=-1\n"},
    {"EmptyValue", "[A]\nX=1\n", "A", "X", "", "[A]\nX=\n"},
    {"ValueWithLineBreakRefused", "[A]\nX=1\n", "A", "X", "2\n[B]", "[A]\nX=1\n"},
    {"KeyWithEqualsRefused", "[A]\n", "A", "X=Y", "1", "[A]\n"},
    {"KeyReadingAsHeaderRefused", "[A]\n", "A", "[B]", "1", "[A]\n"},
    {"KeyReadingAsCommentRefused", "[A]\n", "A", ";X", "1", "[A]\n"},
    {"SectionWithBracketRefused", "[A]\n", "A]\nX", "Y", "1", "[A]\n"},
};

void PrintTo(const TWriteCase& c, std::ostream* out) { *out << c.name; }

class ProfileWrite : public Profile, public ::testing::WithParamInterface<TWriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyWhatItMust) {
  const TWriteCase& c = GetParam();
  if (c.before != nullptr)
    WriteFile(Ini, c.before);
  // The case name decides the expected result: a name ending in "Refused" expects false, any other
  // expects true. Renaming a case can therefore change what it tests.
  const bool refused = std::string(c.name).ends_with("Refused");
  EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, Ini), !refused);
  // Deleting something from a file that does not exist must succeed without creating the file, so
  // here stat has to fail.
  if (c.after == nullptr) {
    struct stat entry;
    EXPECT_NE(::stat(PathOf(Ini).c_str(), &entry), 0);
  } else {
    EXPECT_EQ(ReadFile(Ini), c.after);
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, ProfileWrite, ::testing::ValuesIn(WriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Profile, WrittenValuesReadBack) {
  ASSERT_TRUE(WritePrivateProfileString("Quavermark Composer Options", "UndoLevels", "-1", Ini));
  ASSERT_TRUE(WritePrivateProfileString("Quavermark Composer Data", "FTHistory1", "Song \xE9t\xE9", Ini));
  // Asks with other letter case than was written, and the stored -1 must win over the default 16.
  EXPECT_EQ(GetPrivateProfileInt("quavermark composer options", "UNDOLEVELS", 16, Ini), -1);
  EXPECT_EQ(Read("Quavermark Composer Data", "FTHistory1"), "Song \xE9t\xE9");
  EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, Ini)); // the flush
  // A null section is accepted only in the call above, where key and value are null too.
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "K", "V", Ini));
}

TEST_F(Profile, BinaryFileNeitherCrashesNorIsLost) {
  std::string bytes;
  // The multiplier is odd, so every run of 256 steps yields each byte value once, including NUL,
  // CR, LF and the brackets.
  for (int i = 0; i < 4096; ++i)
    bytes += static_cast<char>((i * 7919) & 0xFF);
  bytes += "\n[S]\nK=5\n";
  WriteFile(Ini, bytes);
  EXPECT_EQ(GetPrivateProfileInt("S", "K", 0, Ini), 5);
  ASSERT_TRUE(WritePrivateProfileString("S", "New", "1", Ini));
  // [S] is the last section, so the new key goes at the very end, and the comparison shows that
  // all 4096 bytes before it survived.
  EXPECT_EQ(ReadFile(Ini), bytes + "New=1\n");
}

TEST_F(Profile, OversizedFileIsReadInPartAndNeverRewritten) {
  std::string bytes = "[S]\nK=5\n";
  // The filler alone is as long as the limit, which pushes [T] out of the part that is read, so
  // its key gives the default 0. Writing must fail even for [S], since a file rebuilt from the
  // part read would lose its tail.
  bytes += std::string(TProfileText::MaxBytes, 'x');
  bytes += "\n[T]\nK=6\n";
  WriteFile(Ini, bytes);
  EXPECT_EQ(GetPrivateProfileInt("S", "K", 0, Ini), 5);
  EXPECT_EQ(GetPrivateProfileInt("T", "K", 0, Ini), 0);
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "7", Ini));
  EXPECT_EQ(ReadFile(Ini), bytes);
}

TEST_F(Profile, ADirectoryInPlaceOfTheFileReadsEmptyAndIsNotReplaced) {
  ASSERT_EQ(::mkdir(PathOf(Ini).c_str(), 0700), 0);
  // The name exists but cannot be read as a file, which counts as a missing key and gives the
  // default 3.
  EXPECT_EQ(GetPrivateProfileInt("S", "K", 3, Ini), 3);
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", Ini));
}

TEST_F(Profile, UnwritableFileIsLeftAsItWas) {
  WriteFile(Ini, "[S]\nK=1\n");
  ::chmod(PathOf(Ini).c_str(), 0400);
  if (::access(PathOf(Ini).c_str(), W_OK) == 0)
    GTEST_SKIP() << "running with rights that ignore file permissions";
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "2", Ini));
  EXPECT_EQ(ReadFile(Ini), "[S]\nK=1\n");
}

TEST_F(Profile, NoTemporaryFileIsLeftBehind) {
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "1", Ini));
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "2", Ini));
  // The first write creates the file and the second replaces it, so a leftover from either way
  // would raise the count above 1.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(m_dir))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(Profile, NameWithASlashIsUsedAsItIs) {
  const std::string elsewhere = PathOf("elsewhere.ini");
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "4", elsewhere.c_str()));
  // A name with a slash is taken as a path, while a bare name is placed in the configuration
  // directory.
  EXPECT_EQ(ProfilePath(elsewhere.c_str()), elsewhere);
  EXPECT_EQ(GetPrivateProfileInt("S", "K", 0, elsewhere.c_str()), 4);
  EXPECT_EQ(ProfilePath(Ini), PathOf(Ini));
}

// Where QVR.INI lives when no test seam is set.
TEST(ProfileDirectory, FollowsTheXdgRules) {
  struct TCase {
    const char* configDir;
    const char* xdgConfigHome;
    const char* expected;
  };
  // QV_CONFIG_DIR wins and is used without a subfolder. XDG_CONFIG_HOME gets "/quavermark"
  // appended, but only if absolute: "relative/xdg" is ignored and the result falls back to .config
  // under HOME.
  const TCase cases[] = {
      {"/tmp/qv-seam", "/xdg", "/tmp/qv-seam"},
      {nullptr, "/xdg", "/xdg/quavermark"},
      {nullptr, "relative/xdg", "/home/user/.config/quavermark"},
      {nullptr, nullptr, "/home/user/.config/quavermark"},
  };
  // The environment belongs to the whole process, so HOME is put back at the end. It is copied
  // into a string because a later setenv may invalidate the pointer from getenv.
  const std::string savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  ::setenv("HOME", "/home/user", 1);
  for (const TCase& c : cases) {
    c.configDir ? ::setenv("QV_CONFIG_DIR", c.configDir, 1) : ::unsetenv("QV_CONFIG_DIR");
    c.xdgConfigHome ? ::setenv("XDG_CONFIG_HOME", c.xdgConfigHome, 1) : ::unsetenv("XDG_CONFIG_HOME");
    // EXPECT lets the loop run on after a mismatch, so the lines that restore the environment are
    // still reached; an ASSERT would skip them.
    EXPECT_EQ(ProfileDirectory(), c.expected);
  }
  ::unsetenv("QV_CONFIG_DIR");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(Profile, DirectoryIsCreatedWhenFirstWritten) {
  // Two levels that do not exist yet, so the first write has to create both.
  const std::string nested = PathOf("config/quavermark");
  ::setenv("QV_CONFIG_DIR", nested.c_str(), 1);
  EXPECT_EQ(GetPrivateProfileInt("S", "K", 8, Ini), 8);
  EXPECT_FALSE(std::filesystem::exists(nested)); // reading creates nothing
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "1", Ini));
  EXPECT_EQ(GetPrivateProfileInt("S", "K", 8, Ini), 1);
}

TEST_F(Profile, EditWritesAllChangesAtOnce) {
  WriteFile(Ini, ";options\n[S]\nA=1\n");
  // Changes gather in the edit and reach the disk only on Commit. Write reports whether a change
  // was accepted, and a refused one leaves the earlier ones pending.
  TProfileEdit edit(Ini);
  EXPECT_TRUE(edit.Write("S", "A", "2"));
  EXPECT_TRUE(edit.Write("S", "B", "3"));
  EXPECT_TRUE(edit.Write("T", "C", "4"));
  EXPECT_FALSE(edit.Write("T", "D=E", "5"));        // refused, the rest stands
  EXPECT_EQ(ReadFile(Ini), ";options\n[S]\nA=1\n"); // nothing written before the commit
  ASSERT_TRUE(edit.Commit());
  // B follows the last key of [S], and the new section [T] is set off by a blank line.
  EXPECT_EQ(ReadFile(Ini), ";options\n[S]\nA=2\nB=3\n\n[T]\nC=4\n");
  EXPECT_TRUE(edit.Commit()); // nothing more to write
}

TEST(ProfileText, UnchangedTextKeepsEveryByte) {
  // The samples include mixed line ends, a lone CR, a header without its bracket and a last line
  // without a newline, which are the places where splitting and joining lines could lose or add a
  // byte.
  const std::string texts[] = {"", "\n", "\r\n\r\n", "[A]\r\nX=1\nY=2\r", "no section\n;c\n[A", "[A]\nX=1"};
  for (const std::string& text : texts)
    EXPECT_EQ(TProfileText(text).Text(), text);
}

} // namespace
