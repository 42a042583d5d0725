/*
 * Checks the shell helpers for text, backup files, paths and window placement against literal
 * expected results. The text and geometry tests are pure table checks, while the file tests derive
 * from TTempConfigDir and work on real files below its m_dir, reached through PathOf, WriteFile
 * and ReadFile. Those tests build their files, links and permissions first, then call the helper
 * and look at both its result and what is left on disk. They rely on POSIX calls and permission
 * bits.
 */
#include "shell/FileUtil.h"
#include "shell/TextUtil.h"
#include "shell/WindowUtil.h"

#include "platform/win/ModuleFile.h"

#include "common/TempConfigDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(FormatVersionString, MajorMinorLetterAndStage) {
  struct TCase {
    unsigned version;
    int stage;
    int letter;
    const char* expected;
  };
  // The version holds the major number in its high byte and the minor in its low byte: 286 = 1 *
  // 256 + 30 gives "1.30". Letter 2 gives "b", but 27 lies past "z" and adds nothing. Stages 0 and
  // 1 add a word; 2 and 7 add none.
  const TCase cases[] = {
      {286, 2, 2, "1.30b"}, {286, 1, 0, "1.30 Beta"}, {512, 0, 0, "2.0 Alpha"},
      {261, 2, 0, "1.5"},   {256, 7, 1, "1.0a"},      {286, 2, 27, "1.30"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FormatVersionString(c.version, c.stage, c.letter), c.expected);
}

TEST(IsNumericText, OneNumberWithBlanksAroundIt) {
  struct TCase {
    const char* text;
    bool decimals;
    bool expected;
  };
  // Blanks may also stand between the sign and the digits, so "- 1" passes while "1 2" does not. A
  // point needs the decimals flag and at least one digit.
  const TCase cases[] = {
      {"12", false, true},    {"  -12  ", false, true}, {"+7", false, true},   {"1.5", true, true},
      {".5", true, true},     {"\t3\t", false, true},   {"1 2", false, false}, {"1-", false, false},
      {"+-1", false, false},  {"-", false, false},      {".", true, false},    {"1.5", false, false},
      {"1.2.3", true, false}, {"", false, false},       {"1a", false, false},  {"- 1", false, true},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(IsNumericText(c.text, c.decimals), c.expected) << '"' << c.text << '"';
}

TEST(TrimBlanks, BlanksAndTabsGoInPlace) {
  struct TCase {
    const char* text;
    const char* leading;
    const char* trailing;
  };
  const TCase cases[] = {
      {" \t Violin \t", "Violin \t", " \t Violin"}, {"   ", "", ""}, {"", "", ""}, {"a b", "a b", "a b"}};
  for (const TCase& c : cases) {
    std::string leading = c.text;
    TrimLeadingBlanks(leading);
    EXPECT_EQ(leading, c.leading);
    std::string trailing = c.text;
    TrimTrailingBlanks(trailing);
    EXPECT_EQ(trailing, c.trailing);
  }
}

// The empty subclass gives TEST_F a suite name of its own; the file helpers are inherited.
class BackupFile : public TTempConfigDir {};

TEST_F(BackupFile, CopiesBesideTheFileAndKeepsTheFile) {
  struct TCase {
    const char* file;
    const char* backup;
  };
  // Only a dot inside the last path component, and not at its start, begins an extension. So
  // "a.b/song" and ".hidden" get .BAK appended, while "song.qvr" has its extension replaced.
  const TCase cases[] = {{"song.qvr", "song.BAK"}, {"a.b/song", "a.b/song.BAK"}, {".hidden", ".hidden.BAK"}};
  ASSERT_EQ(::mkdir(PathOf("a.b").c_str(), 0700), 0);
  for (const TCase& c : cases) {
    WriteFile(c.file, "score bytes");
    // An existing backup must be overwritten, not kept or treated as a failure.
    WriteFile(c.backup, "older backup");
    EXPECT_EQ(MakeBackupFile(PathOf(c.file), "BAK"), 1) << c.file;
    EXPECT_EQ(ReadFile(c.backup), "score bytes") << c.backup;
    EXPECT_EQ(ReadFile(c.file), "score bytes") << c.file;
  }
}

TEST_F(BackupFile, MissingFileNeedsNoBackup) {
  EXPECT_EQ(MakeBackupFile(PathOf("none.qvr"), "BAK"), 1);
  EXPECT_FALSE(std::filesystem::exists(PathOf("none.BAK")));
}

TEST_F(BackupFile, FailuresLeaveTheFileAndTheOldBackup) {
  WriteFile("song.qvr", "score");
  WriteFile("song.BAK", "old");
  ::chmod(PathOf("song.qvr").c_str(), 0400);
  // A superuser can write despite mode 0400, so the failures expected below would not occur.
  if (::access(PathOf("song.qvr").c_str(), W_OK) == 0)
    GTEST_SKIP() << "running with rights that ignore file permissions";
  EXPECT_EQ(MakeBackupFile(PathOf("song.qvr"), "BAK"), 0); // read-only file
  ::chmod(PathOf("song.qvr").c_str(), 0600);
  ::chmod(m_dir.c_str(), 0500);
  // song.BAK itself is still writable here, so overwriting it in place could succeed; the expected
  // 0 shows that the backup needs write access to the directory.
  EXPECT_EQ(MakeBackupFile(PathOf("song.qvr"), "BAK"), 0); // directory not writable
  ::chmod(m_dir.c_str(), 0700);
  EXPECT_EQ(ReadFile("song.qvr"), "score");
  EXPECT_EQ(ReadFile("song.BAK"), "old");
}

TEST_F(BackupFile, BackupThatCannotBeReplacedFailsAndKeepsTheFile) {
  WriteFile("song.qvr", "score");
  ASSERT_EQ(::mkdir(PathOf("song.BAK").c_str(), 0700), 0); // a directory in the backup's place
  EXPECT_EQ(MakeBackupFile(PathOf("song.qvr"), "BAK"), 0);
  EXPECT_EQ(ReadFile("song.qvr"), "score");
  EXPECT_TRUE(std::filesystem::is_directory(PathOf("song.BAK")));
  EXPECT_EQ(MakeBackupFile(PathOf("missing-dir/song.qvr"), "BAK"), 1); // nothing to back up
}

class PatchListPath : public TTempConfigDir {};

TEST_F(PatchListPath, UserFileFirstThenBesideTheProgram) {
  const std::string program = GetModuleFileName(GetAppInstance());
  ASSERT_FALSE(program.empty());
  const std::string besideProgram = program.substr(0, program.rfind('/')) + "/QMXPATCH.INI";
  // A list may really lie beside the test program, so the fallback is checked only when there is
  // none.
  if (!std::filesystem::exists(besideProgram)) {
    EXPECT_EQ(GetPatchListPath(), besideProgram); // none exists: where it would be
  }
  WriteFile("QMXPATCH.INI", "[Patch Lists]\n");
  EXPECT_EQ(GetPatchListPath(), PathOf("QMXPATCH.INI"));
}

class SameFile : public TTempConfigDir {};

TEST_F(SameFile, NamesOfOneFileMatchAndOthersDoNot) {
  WriteFile("song.qvr", "a");
  // Needs a file system that tells letter case apart; otherwise this would overwrite song.qvr.
  WriteFile("Song.qvr", "b");
  std::filesystem::create_directories(m_dir / "sub");
  std::filesystem::create_symlink(m_dir / "song.qvr", m_dir / "sub" / "link.qvr");
  std::filesystem::create_hard_link(m_dir / "song.qvr", m_dir / "hard.qvr");
  struct TCase {
    std::string Other;
    bool Same;
  };
  const std::string song = PathOf("song.qvr");
  const TCase cases[] = {
      {song, true},
      {PathOf("sub/link.qvr"), true},
      {PathOf("sub/../song.qvr"), true},
      {PathOf("./song.qvr"), true},
      {PathOf("hard.qvr"), true},
      {PathOf("Song.qvr"), false}, // letter case counts
      {PathOf("sub"), false},
      {PathOf("missing.qvr"), false},
      {"", false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(IsSameFile(song, c.Other), c.Same) << c.Other;
  // Paths of no file compare by their normalised form.
  EXPECT_TRUE(IsSameFile(PathOf("gone.qvr"), PathOf("sub/../gone.qvr")));
  EXPECT_FALSE(IsSameFile(PathOf("gone.qvr"), PathOf("gone2.qvr")));
  // An empty name matches nothing, not even another empty name.
  EXPECT_FALSE(IsSameFile("", ""));
}

// Each coordinate is (screen - window) / 2 with the fraction dropped: (1024 - 301) / 2 gives 361.
// For a window larger than the screen, (480 - 485) / 2 gives -2, where rounding down would give
// -3.
TEST(CenterWindowOnScreen, CentreWithDivisionsTowardZero) {
  EXPECT_EQ(CenteredOnScreen(TSize{1024, 768}, TSize{301, 201}), (TPoint{361, 283}));
  EXPECT_EQ(CenteredOnScreen(TSize{640, 480}, TSize{640, 480}), (TPoint{0, 0}));
  EXPECT_EQ(CenteredOnScreen(TSize{640, 480}, TSize{643, 485}), (TPoint{-1, -2}));
}

} // namespace
