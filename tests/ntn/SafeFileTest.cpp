/*
 * Checks ReplaceFileSafely, which passes a stream to the caller's writer and changes the target
 * only if the writer returns true and the stream has no error. Each test starts in a new folder
 * whose target holds "old". It then compares the result code with what is on disk, including
 * whether a temporary file was left behind.
 */
#include "ntn/SafeFile.h"

#include "ntn/QMXStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class SafeFile : public ::testing::Test {
protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("qv-safefile-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would upset the count of files.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    m_target = (m_dir / "song.qvr").string();
    std::ofstream(m_target) << "old";
  }
  void TearDown() override { fs::remove_all(m_dir); }
  std::string Contents(const std::string& path) const {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Only the target is left in the folder: no temporary file survives.
  void ExpectOnlyTarget() const {
    int files = 0;
    // Links count too, so a leftover one would not go unseen.
    for (const auto& entry : fs::directory_iterator(m_dir))
      files += entry.is_regular_file() || entry.is_symlink();
    EXPECT_EQ(files, 1);
  }

  fs::path m_dir;
  std::string m_target;
};

TEST_F(SafeFile, ReplacesTheTargetKeepingItsPermissions) {
  ::chmod(m_target.c_str(), 0640);
  // The mode 0640 set above differs from the 0644 or 0600 that new files commonly get, so it shows
  // that the old mode was carried over.
  EXPECT_EQ(ReplaceFileSafely(m_target,
                              [](TQMXBFStream& s) {
                                s.WriteString("new");
                                return true;
                              }),
            TReplaceResult::Replaced);
  EXPECT_EQ(Contents(m_target), std::string("new\0", 4));
  struct stat st;
  ASSERT_EQ(::stat(m_target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ExpectOnlyTarget();
}

TEST_F(SafeFile, AFailingWriterOrStreamLeavesTheTargetAsItWas) {
  // The writer's refusal comes first: with a stream error as well, the result is still NotWritten.
  // FileError needs a writer that returned true.
  struct TCase {
    const char* name;
    bool writerSucceeds;
    bool streamFails;
    TReplaceResult expected;
  } cases[] = {
      {"writer refuses", false, false, TReplaceResult::NotWritten},
      {"writer refuses after a stream error", false, true, TReplaceResult::NotWritten},
      {"stream error", true, true, TReplaceResult::FileError},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceFileSafely(m_target,
                                [&](TQMXBFStream& s) {
                                  // Something is written before the failure, so there is partial
                                  // output that must not reach the target.
                                  s.WriteString("half");
                                  if (c.streamFails)
                                    s.SetError();
                                  return c.writerSucceeds;
                                }),
              c.expected)
        << c.name;
    EXPECT_EQ(Contents(m_target), "old") << c.name;
    ExpectOnlyTarget();
  }
}

TEST_F(SafeFile, ANewFileIsCreatedAndASymbolicLinkIsKept) {
  const std::string fresh = (m_dir / "fresh.qvr").string();
  // A writer that writes nothing but returns true still produces a file.
  EXPECT_EQ(ReplaceFileSafely(fresh, [](TQMXBFStream&) { return true; }), TReplaceResult::Replaced);
  EXPECT_TRUE(fs::exists(fresh));
  fs::remove(fresh);

  const std::string link = (m_dir / "link.qvr").string();
  fs::create_symlink(m_target, link);
  // The new contents must go to the file the link points to. Renaming onto the link's own path
  // would turn the link into a plain file and leave the target old.
  EXPECT_EQ(ReplaceFileSafely(link,
                              [](TQMXBFStream& s) {
                                s.PutByte('x');
                                return true;
                              }),
            TReplaceResult::Replaced);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Contents(m_target), "x");
}

TEST_F(SafeFile, AFolderThatCannotTakeATemporaryFileIsAFileError) {
  bool called = false;
  EXPECT_EQ(ReplaceFileSafely((m_dir / "missing" / "song.qvr").string(),
                              [&](TQMXBFStream&) {
                                called = true;
                                return true;
                              }),
            TReplaceResult::FileError);
  // The failure comes before the writer runs, so a writer's side effects do not happen when no
  // file can be made.
  EXPECT_FALSE(called);
}

} // namespace
