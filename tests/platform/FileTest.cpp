/*
 * Checks the splitting of file names, a file copy that replaces its target or leaves it as it was,
 * and the lookup of the running program's path.
 */
#include "platform/file/FileName.h"
#include "platform/file/FileReplace.h"
#include "platform/win/ModuleFile.h"

#include "common/TempConfigDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

namespace {

TEST(FileName, ExtensionOfTheFileNameOnly) {
  struct TCase {
    const char* path;
    const char* replaced;
    const char* title;
  };
  // Only a dot inside the last path component, and not at its start, begins an extension: the dot
  // in "a.b/song" belongs to the folder, and ".hidden" is all title.
  const TCase cases[] = {
      {"song.qvr", "song.BAK", "song"},
      {"a.b/song", "a.b/song.BAK", "song"},
      {"/scores/Song.one.qvr", "/scores/Song.one.BAK", "Song.one"},
      {"/scores/.hidden", "/scores/.hidden.BAK", ".hidden"},
      {"", ".BAK", ""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ReplaceExtension(c.path, "BAK"), c.replaced) << c.path;
    EXPECT_EQ(FileTitle(c.path), c.title) << c.path;
  }
}

class FileCopy : public TTempConfigDir {};

TEST_F(FileCopy, CopiesWholeAndReplacesTheTarget) {
  std::string bytes;
  // As 31 is odd, the low byte runs through all 256 values, zero included.
  for (int i = 0; i < 200000; ++i)
    bytes += static_cast<char>(i * 31);
  WriteFile("from", bytes);
  WriteFile("to", "old");
  EXPECT_EQ(CopyFileSafely(PathOf("from"), PathOf("to")), TReplaceResult::Replaced);
  EXPECT_EQ(ReadFile("to"), bytes);
  EXPECT_EQ(CopyFileSafely(PathOf("missing"), PathOf("to")), TReplaceResult::FileError);
  EXPECT_EQ(ReadFile("to"), bytes);
}

TEST(ModuleFile, TheProgramsOwnFile) {
  char path[PATH_MAX];
  // readlink adds no terminating zero, so the strings below are built from its returned length.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
  ASSERT_GT(length, 0);
  EXPECT_EQ(GetModuleFileName(nullptr), std::string(path, static_cast<size_t>(length)));
  EXPECT_EQ(GetModuleFileName(GetProgramModule()), std::string(path, static_cast<size_t>(length)));
}

} // namespace
