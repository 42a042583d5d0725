/*
 * Follows files from the making of a distribution to their installation: they are packed by a
 * table and listed with sizes and sums, the list then chooses the table's rows, and the packed
 * files are expanded onto their targets. The sizes and sums are those of the expanded contents,
 * not of the packed files. The copy tests also hold that a copy which does not finish leaves the
 * target directory unchanged.
 */
#include "install/SetupFiles.h"

#include "install/Distribution.h"
#include "platform/lz/Szdd.h"

#include "install/InstallTree.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(SetupFiles, PackedNamesReplaceTheLastCharacterOfTheExtension) {
  // Without an extension "._" is appended; a trailing dot counts as an empty extension and gets
  // just the underscore.
  const std::pair<const char*, const char*> cases[] = {
      {"QVRV13.TTF", "QVRV13.TT_"}, {"QMXPATCH.INI", "QMXPATCH.IN_"}, {"libqvmidi.so", "libqvmidi.s_"},
      {"qvr95", "qvr95._"},         {"SONG.QVR", "SONG.QV_"},         {"odd.", "odd._"},
  };
  for (const auto& [installed, packed] : cases)
    EXPECT_EQ(PackedFileName(installed), packed) << installed;
}

TEST(SetupFiles, TheTablesSamplesAllGoToTheSamplesFolder) {
  const std::vector<SetupFileEntry> table = SetupFileTable();
  int samples = 0;
  for (const SetupFileEntry& row : table) {
    const bool isSample = row.description == "Song Sample";
    samples += isSample;
    EXPECT_EQ(row.subdirectory, isSample ? kSamplesSubdirectory : "") << row.installedName;
    EXPECT_EQ(row.flags & kSetupDataFile, isSample || row.installedName == "QMXPATCH.INI" ? kSetupDataFile : 0)
        << row.installedName;
  }
  // A fixed count, so that changed descriptions cannot silently turn the sample checks above off.
  EXPECT_EQ(samples, 9);
  const auto remover =
      std::find_if(table.begin(), table.end(), [](const auto& row) { return row.installedName == "qvremove"; });
  ASSERT_NE(remover, table.end());
  EXPECT_EQ(remover->flags, kSetupKeptFile | kSetupNotValidated);
}

TEST(SetupFiles, TheSumsListChoosesTheRowsOfTheRelease) {
  // Sizes and sums are zero here and get filled in from the list. B is not listed and is dropped,
  // which is how a release leaves a row out.
  const std::vector<SetupFileEntry> table = {
      {"A._", "A", 0, 0, 0, "first", ""}, {"B._", "B", 1, 0, 0, "second", ""}, {"C._", "C", 0, 0, 0, "third", ""}};
  const auto rows = ApplySetupSums(table, "C 30 3\nA 10 65535\n");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].installedName, "A"); // in the table's order
  EXPECT_EQ((*rows)[0].size, 10u);
  EXPECT_EQ((*rows)[0].sum, 65535);
  EXPECT_EQ((*rows)[1].installedName, "C");
  // Each of these lists is refused outright. Sums end at 65535, and 4294967296 is one more than 32
  // bits hold; the others have a missing or extra field, a size that is no number, a name not in
  // the table, a name given twice, and a path.
  for (const char* damaged : {"A 10\n", "A 10 65536\n", "A 4294967296 1\n", "A x 1\n", "A 1 1 extra\n", "D 1 1\n",
                              "A 1 1\nA 1 1\n", "../A 1 1\n"})
    EXPECT_FALSE(ApplySetupSums(table, damaged)) << damaged;
}

TEST(SetupFiles, NamesAreFoundInTheDistributionWhateverTheirCase) {
  TTempDirectory dir;
  WriteWhole(dir.Path() / "License.Txt", "x");
  WriteWhole(dir.Path() / "readme.txt", "y");
  // The path returned carries the spelling on disk, the one that opens on a case-sensitive file
  // system.
  EXPECT_EQ(FindInDirectory(dir.Path(), "LICENSE.TXT"), dir.Path() / "License.Txt");
  EXPECT_EQ(FindInDirectory(dir.Path(), "readme.txt"), dir.Path() / "readme.txt");
  EXPECT_FALSE(FindInDirectory(dir.Path(), "msg2user.txt"));
  EXPECT_FALSE(FindInDirectory(dir.Path(), "../readme.txt"));
}

TEST(SetupFiles, SumsAreSixteenBitsOfEveryByte) {
  TTempDirectory dir;
  // 0xff is negative where char is signed, so this shows that bytes are summed as 255 and not as
  // -1: 300 * 255 = 76500, less 65536 leaves 10964.
  WriteWhole(dir.Path() / "f", std::string(300, '\xff'));
  const auto bytes = SumFileBytes((dir.Path() / "f").string());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size, 300u);
  EXPECT_EQ(bytes->sum, (300 * 255) % 65536);
  EXPECT_FALSE(SumFileBytes((dir.Path() / "missing").string()));
}

class CopyPackedFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_contents.clear();
    // The pattern repeats every nine characters, so it compresses, and moves up a letter every
    // 1000, so that misplaced parts would show: character 4999 is 'b' + 4 = 'f'.
    for (int i = 0; i < 5000; ++i)
      m_contents += static_cast<char>("abcabcabd"[i % 9] + i / 1000);
    const auto packed = SzddCompress({reinterpret_cast<const uint8_t*>(m_contents.data()), m_contents.size()}, 'I');
    ASSERT_TRUE(packed);
    WriteWhole(Source(), std::string(packed->begin(), packed->end()));
    ::chmod(Source().c_str(), 0750);
    // Set last, because writing the file would change its time again.
    SetModified(Source(), LocalTime(1997, 3, 4, 5, 6, 8));
  }
  fs::path Source() const { return m_dir.Path() / "dist" / "QMXPATCH.IN_"; }
  fs::path Target() const { return m_dir.Path() / "app" / "QMXPATCH.INI"; }

  TTempDirectory m_dir;
  std::string m_contents;
};

TEST_F(CopyPackedFileTest, ExpandsWithTheSourcesTimeAndPermissions) {
  fs::create_directories(Target().parent_path());
  std::vector<uint64_t> progress;
  ASSERT_EQ(CopyPackedFile(Source(), Target(),
                           [&](uint64_t copied) {
                             progress.push_back(copied);
                             return true;
                           }),
            TCopyResult::Copied);
  EXPECT_EQ(ReadWhole(Target()), m_contents);
  EXPECT_EQ(Modified(Target()), LocalTime(1997, 3, 4, 5, 6, 8));
  EXPECT_EQ(fs::status(Target()).permissions(), fs::perms(0750));
  ASSERT_FALSE(progress.empty());
  // Progress counts expanded bytes. The last report is 5000, no multiple of 512, so the short tail
  // is reported as well.
  EXPECT_EQ(progress.front(), 512u);
  EXPECT_EQ(progress.back(), m_contents.size());
  // A distribution that lets everyone write its files does not hand that on.
  ::chmod(Source().c_str(), 0777);
  // This copy replaces the target made above. 0777 loses the write bits of group and others and
  // becomes 0755.
  ASSERT_EQ(CopyPackedFile(Source(), Target()), TCopyResult::Copied);
  EXPECT_EQ(fs::status(Target()).permissions(), fs::perms(0755));
  // A plain file passes through unchanged.
  WriteWhole(m_dir.Path() / "dist" / "README.TXT", "plain\n");
  ASSERT_EQ(CopyPackedFile(m_dir.Path() / "dist" / "README.TXT", m_dir.Path() / "app" / "README.TXT"),
            TCopyResult::Copied);
  EXPECT_EQ(ReadWhole(m_dir.Path() / "app" / "README.TXT"), "plain\n");
}

// A failed or cancelled copy leaves the user's file as it was: it is never deleted first.
TEST_F(CopyPackedFileTest, AFailedOrCancelledCopyKeepsTheExistingTarget) {
  WriteWhole(Target(), "my own patches");
  // The snapshot takes in the whole directory, so a partial file left beside the target would show
  // too.
  const TTreeSnapshot before = Snapshot(Target().parent_path());
  // A false from the callback cancels: the first report of 1024 or more does so, when part of the
  // 5000 bytes has already been expanded.
  EXPECT_EQ(CopyPackedFile(Source(), Target(), [](uint64_t copied) { return copied < 1024; }), TCopyResult::Cancelled);
  EXPECT_EQ(Snapshot(Target().parent_path()), before);
  // Compressed data cut short.
  const std::string packed = ReadWhole(Source());
  WriteWhole(m_dir.Path() / "dist" / "CUT.IN_", packed.substr(0, packed.size() / 2));
  EXPECT_EQ(CopyPackedFile(m_dir.Path() / "dist" / "CUT.IN_", Target()), TCopyResult::Failed);
  EXPECT_EQ(CopyPackedFile(m_dir.Path() / "dist" / "MISSING.IN_", Target()), TCopyResult::Failed);
  EXPECT_EQ(Snapshot(Target().parent_path()), before);
}

// The source itself, however it is named, is never the target: copying it over itself destroyed it.
TEST_F(CopyPackedFileTest, ASourceReachedThroughALinkIsNotItsOwnTarget) {
  fs::create_directory_symlink(Source().parent_path(), m_dir.Path() / "link");
  WriteWhole(m_dir.Path() / "dist" / "README.TXT", "plain\n");
  const TTreeSnapshot before = Snapshot(m_dir.Path() / "dist");
  // Both target paths differ in text from the source yet lead to the same file, so comparing the
  // paths as written would not be enough.
  EXPECT_EQ(CopyPackedFile(m_dir.Path() / "dist" / "README.TXT", m_dir.Path() / "link" / "README.TXT"),
            TCopyResult::Failed);
  EXPECT_EQ(CopyPackedFile(m_dir.Path() / "dist" / "README.TXT", m_dir.Path() / "dist" / "." / "README.TXT"),
            TCopyResult::Failed);
  EXPECT_EQ(Snapshot(m_dir.Path() / "dist"), before);
}

TEST(SetupFiles, ProgressNeverDividesByZero) {
  struct TCase {
    uint64_t copied, total;
    int percent;
  };
  // The expected values fit one plus copied divided by a hundredth of the total, that hundredth
  // being at least 1 and the result at most 100: 500 of 1000 gives 500 / 10 + 1 = 51, and 49 of 50
  // gives 49 / 1 + 1 = 50. The totals of 10000000000 do not fit in 32 bits.
  const TCase cases[] = {{0, 0, 1},           {0, 50, 1},      {49, 50, 50},      {99, 50, 100},
                         {0, 1000, 1},        {500, 1000, 51}, {1000, 1000, 100}, {5000000000, 10000000000, 51},
                         {10, 10000000000, 1}};
  for (const TCase& c : cases)
    EXPECT_EQ(SetupProgressPercent(c.copied, c.total), c.percent) << c.copied << "/" << c.total;
}

TEST(Distribution, PacksRowsAndListsTheirSizesAndSums) {
  TTempDirectory dir;
  WriteWhole(dir.Path() / "src" / "tool", std::string(700, 't'));
  ::chmod((dir.Path() / "src" / "tool").c_str(), 0755);
  WriteWhole(dir.Path() / "src" / "notes", "n\n");
  const std::vector<SetupFileEntry> table = {{"notes", "notes", 0, 0, 0, "Notes", ""},
                                             {"tool._", "tool", 0, 0, 0, "Tool", ""}};
  const TDistributionResult made = MakeDistribution(
      dir.Path() / "dist", {{"tool", dir.Path() / "src" / "tool"}, {"notes", dir.Path() / "src" / "notes"}},
      {{"setup", dir.Path() / "src" / "tool"}}, table);
  ASSERT_TRUE(made.ok) << made.error;
  // The list follows the table, not the order in which the files were given, and leaves out setup,
  // which has no row. The sums are 110 + 10 = 120 for notes and, for tool, 700 * 116 = 81200, less
  // 65536, which leaves 15664.
  EXPECT_EQ(ReadWhole(dir.Path() / "dist" / kSetupSumsFileName),
            "notes 2 " + std::to_string('n' + '\n') + "\ntool 700 " + std::to_string(700 * 't' % 65536) + "\n");
  const std::string packed = ReadWhole(dir.Path() / "dist" / "tool._");
  const auto expanded = SzddExpand({reinterpret_cast<const uint8_t*>(packed.data()), packed.size()});
  ASSERT_TRUE(expanded);
  EXPECT_EQ(std::string(expanded->begin(), expanded->end()), std::string(700, 't'));
  EXPECT_EQ(fs::status(dir.Path() / "dist" / "tool._").permissions(), fs::perms(0755));
  EXPECT_EQ(ReadWhole(dir.Path() / "dist" / "notes"), "n\n");
  EXPECT_EQ(ReadWhole(dir.Path() / "dist" / "setup"), std::string(700, 't'));

  // The first call names a file that has no row in the table, the second a source that does not
  // exist.
  EXPECT_FALSE(MakeDistribution(dir.Path() / "d2", {{"other", dir.Path() / "src" / "tool"}}, {}, table).ok);
  EXPECT_FALSE(MakeDistribution(dir.Path() / "d3", {{"tool", dir.Path() / "src" / "missing"}}, {}, table).ok);
}

} // namespace
