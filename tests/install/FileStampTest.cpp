/*
 * Checks the stamps that hold a file's size, byte sum and DOS time, and the rules that keep
 * package names inside the target directory. A stamp is computed from a file, or compared with one
 * and then written to it as its modification time. Names are judged as text alone in one test and
 * resolved on disk in the other, since a plain name can still lead outside through a link.
 */
#include "install/FileStamp.h"
#include "install/PackageNames.h"

#include "InstallTree.h"

#include <gtest/gtest.h>

namespace {

TEST(FileStamp, SumsSizesAndDosTime) {
  TTempDirectory dir;
  const fs::path file = dir.Path() / "F.BIN";
  // 200 x 255 = 51000, which the 15-bit sum wraps to 51000 - 32768.
  WriteWhole(file, std::string(200, '\xFF'));
  SetModified(file, LocalTime(2001, 2, 3, 4, 5, 6));
  const auto stamp = StampFile(file.string());
  ASSERT_TRUE(stamp);
  EXPECT_EQ(200u, stamp->size);
  EXPECT_EQ(18232, stamp->sum);
  // DOS time counts seconds in twos, so 6 seconds become 3; the date counts years from 1980.
  EXPECT_EQ((4 << 11) | (5 << 5) | 3, stamp->time);
  EXPECT_EQ(((2001 - 1980) << 9) | (2 << 5) | 3, stamp->date);

  WriteWhole(dir.Path() / "EMPTY", "");
  EXPECT_EQ(0, StampFile((dir.Path() / "EMPTY").string())->sum);
  EXPECT_FALSE(StampFile((dir.Path() / "NONE").string()));
  EXPECT_FALSE(StampFile(dir.Path().string())) << "a folder has no stamp";
}

TEST(FileStamp, CheckAndStampSetsTheTimeOnlyWhenTheContentsMatch) {
  TTempDirectory dir;
  const fs::path file = dir.Path() / "F.BIN";
  WriteWhole(file, "abc");
  SetModified(file, LocalTime(2020, 1, 1, 0, 0, 0));
  TUpdateStamp stamp;
  stamp.size = 3;
  stamp.sum = 'a' + 'b' + 'c';
  stamp.time = (12 << 11) | (30 << 5) | 5; // 12:30:10
  stamp.date = (16 << 9) | (5 << 5) | 4;   // 1996-05-04

  TUpdateStamp wrongSum = stamp;
  wrongSum.sum += 1;
  TUpdateStamp wrongSize = stamp;
  wrongSize.size = 4;
  // The sum and the size are each wrong once, and either alone must leave the 2020 time in place.
  for (const TUpdateStamp& wrong : {wrongSum, wrongSize}) {
    EXPECT_FALSE(CheckAndStampFile(file.string(), wrong));
    EXPECT_EQ(LocalTime(2020, 1, 1, 0, 0, 0), Modified(file));
  }
  EXPECT_TRUE(CheckAndStampFile(file.string(), stamp));
  EXPECT_EQ(LocalTime(1996, 5, 4, 12, 30, 10), Modified(file));
  EXPECT_FALSE(CheckAndStampFile((dir.Path() / "NONE").string(), stamp));
}

TEST(PackageNames, OnlyPlainRelativeNames) {
  // Two dots are refused only as a whole component, so ..x passes. The name a/.. is refused
  // although it stays within the directory.
  const struct {
    const char* name;
    bool plain;
  } cases[] = {
      {"README.TXT", true},  {"SAMPLES/SONG1.QVR", true},
      {"a/./b", true},       {"..x", true},
      {"", false},           {"/etc/passwd", false},
      {"..", false},         {"../x", false},
      {"a/../../x", false},  {"a/..", false},
      {"C:QVR.EXE", false},  {"c:/x", false},
      {"SAMPLES\\X", false}, {"a//b", false},
      {"a/", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.plain, IsPlainRelativeName(c.name)) << c.name;
}

TEST(PackageNames, ResolvedPathsStayUnderTheDirectory) {
  TTempDirectory dir;
  const fs::path app = dir.Path() / "app";
  fs::create_directories(app / "SAMPLES");
  fs::create_directories(dir.Path() / "app-old");
  fs::create_directory_symlink("../app-old", app / "OLD");
  fs::create_directory_symlink("SAMPLES", app / "LINK");

  // Results are canonical paths, so the expected root must be one too, as the temporary folder may
  // itself lie behind a link.
  const fs::path root = fs::canonical(app);
  EXPECT_EQ(root / "README.TXT", ResolveUnderDirectory(app, "README.TXT"));
  EXPECT_EQ(root / "SAMPLES" / "NEW.QVR", ResolveUnderDirectory(app, "LINK/NEW.QVR"));
  EXPECT_EQ(root / "SAMPLES" / "X", ResolveUnderDirectory(app, "SAMPLES/./X"));
  // A sibling whose name starts like the directory's is still outside.
  EXPECT_FALSE(ResolveUnderDirectory(app, "OLD/X"));
  // The directory itself is no valid result, and ../app/README.TXT is refused even though it would
  // come back inside.
  EXPECT_FALSE(ResolveUnderDirectory(app, "."));
  EXPECT_FALSE(ResolveUnderDirectory(app, "../app/README.TXT"));
  EXPECT_FALSE(ResolveUnderDirectory(dir.Path() / "none", "README.TXT"));
}

} // namespace
