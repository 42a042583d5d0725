/*
 * Checks the list an installation keeps of what it put on disk, and the removal that follows this
 * list. The fixture creates a small tree, records it and writes the manifest into the same
 * directory; the tests then change the tree or the manifest and run the removal. Files the list
 * does not name must survive, and a manifest that is not accepted as a whole must cause no removal
 * at all.
 */
#include "install/InstallManifest.h"

#include "InstallTree.h"

#include <gtest/gtest.h>

namespace {

using TKind = TManifestEntry::TKind;

// Each test starts from the same tree in a fresh temporary directory, where each file holds its
// own name as contents. A test may therefore change the tree or overwrite the manifest without
// affecting the others.
class InstallManifestTest : public ::testing::Test {
protected:
  // An installation with its manifest, and files of the user's beside and inside it.
  void SetUp() override {
    for (const char* name : {"README.TXT", "LICENSE.TXT", "QVR95", "QVREMOVE", "SAMPLES/SONG1.QVR"})
      WriteWhole(Dir() / name, name);
    ASSERT_TRUE(m_manifest.Add(TKind::File, "README.TXT"));
    ASSERT_TRUE(m_manifest.Add(TKind::File, "LICENSE.TXT"));
    ASSERT_TRUE(m_manifest.Add(TKind::File, "QVR95"));
    ASSERT_TRUE(m_manifest.Add(TKind::KeptFile, "QVREMOVE"));
    ASSERT_TRUE(m_manifest.Add(TKind::File, "SAMPLES/SONG1.QVR"));
    ASSERT_TRUE(m_manifest.Add(TKind::File, "SAMPLES/SONG2.QVR")); // removed by the user already
    ASSERT_TRUE(m_manifest.Add(TKind::Folder, "SAMPLES"));
    ASSERT_TRUE(m_manifest.Write(Dir()));
  }
  const fs::path& Dir() const { return m_dir.Path(); }

  TTempDirectory m_dir;
  TInstallManifest m_manifest;
};

TEST_F(InstallManifestTest, ReadsBackWhatWasWritten) {
  const auto read = TInstallManifest::Read(Dir());
  ASSERT_TRUE(read);
  EXPECT_EQ(m_manifest.Entries(), read->Entries());
  // A directory without a manifest gives no value.
  EXPECT_FALSE(TInstallManifest::Read(Dir() / "SAMPLES"));
}

TEST_F(InstallManifestTest, RemovesOnlyWhatItLists) {
  WriteWhole(Dir() / "MY-NOTES.TXT", "the user's");
  const TRemovalReport report = RemoveManifestFiles(Dir());
  EXPECT_TRUE(report.hadManifest);
  // SONG2.QVR is listed but already gone, which does not count as a failure.
  EXPECT_TRUE(report.failed.empty());
  const TTreeSnapshot left = Snapshot(Dir());
  std::vector<std::string> names;
  for (const auto& [name, entry] : left)
    names.push_back(name);
  // The uninstaller itself and the user's file stay; the emptied SAMPLES and the manifest go.
  EXPECT_EQ((std::vector<std::string>{"MY-NOTES.TXT", "QVREMOVE"}), names);
}

TEST_F(InstallManifestTest, AFolderWithTheUsersFilesStays) {
  WriteWhole(Dir() / "SAMPLES" / "MINE.QVR", "the user's score");
  RemoveManifestFiles(Dir());
  EXPECT_EQ("the user's score", ReadWhole(Dir() / "SAMPLES" / "MINE.QVR"));
  EXPECT_FALSE(fs::exists(Dir() / "SAMPLES" / "SONG1.QVR"));
}

TEST_F(InstallManifestTest, WithoutAManifestNothingIsRemoved) {
  // The files carry the same names as installed ones, which must not be enough to have them
  // removed.
  TTempDirectory other;
  for (const char* name : {"README.TXT", "LICENSE.TXT", "QVR95"})
    WriteWhole(other.Path() / name, name);
  const TTreeSnapshot before = Snapshot(other.Path());
  EXPECT_FALSE(RemoveManifestFiles(other.Path()).hadManifest);
  EXPECT_EQ(before, Snapshot(other.Path()));
}

TEST_F(InstallManifestTest, ADamagedOrTamperedManifestIsNotFollowed) {
  TTempDirectory outside;
  WriteWhole(outside.Path() / "VICTIM", "outside");
  // The first two texts lead to VICTIM, one through .. and one by an absolute path. The third has
  // an unknown kind of entry, the fourth another number in its header, and the last is empty. All
  // but the last list README.TXT first as a good entry, so an unchanged tree shows that nothing is
  // removed before the whole text is accepted.
  const std::string tampered[] = {
      "Quavermark Composer installation manifest 1\nfile README.TXT\nfile ../" + outside.Path().filename().string() +
          "/VICTIM\n",
      "Quavermark Composer installation manifest 1\nfile README.TXT\nfile " + (outside.Path() / "VICTIM").string() +
          "\n",
      "Quavermark Composer installation manifest 1\nfile README.TXT\nerase QVR95\n",
      "Quavermark Composer installation manifest 2\nfile README.TXT\n",
      "",
  };
  for (const std::string& text : tampered) {
    SCOPED_TRACE(text);
    WriteWhole(Dir() / TInstallManifest::kFileName, text);
    const TTreeSnapshot before = Snapshot(Dir());
    EXPECT_FALSE(RemoveManifestFiles(Dir()).hadManifest);
    EXPECT_EQ(before, Snapshot(Dir()));
    EXPECT_EQ("outside", ReadWhole(outside.Path() / "VICTIM"));
  }
}

TEST_F(InstallManifestTest, LinksAreRemovedThemselvesAndFoldersAreNotFiles) {
  TTempDirectory outside;
  WriteWhole(outside.Path() / "SONG1.QVR", "outside");
  WriteWhole(outside.Path() / "QVR95", "outside");
  // SAMPLES now leads outside, and QVR95 is a link to a file outside.
  fs::remove_all(Dir() / "SAMPLES");
  fs::create_directory_symlink(outside.Path(), Dir() / "SAMPLES");
  fs::remove(Dir() / "QVR95");
  fs::create_symlink(outside.Path() / "QVR95", Dir() / "QVR95");
  // README.TXT is now a folder.
  fs::remove(Dir() / "README.TXT");
  WriteWhole(Dir() / "README.TXT" / "inside", "x");

  const TRemovalReport report = RemoveManifestFiles(Dir());
  // SONG1.QVR, reached through the linked SAMPLES, is left alone without being reported; only
  // README.TXT, now a folder, counts as failed.
  EXPECT_EQ(std::vector<std::string>{"README.TXT"}, report.failed);
  EXPECT_FALSE(fs::is_symlink(Dir() / "QVR95"));
  EXPECT_EQ("outside", ReadWhole(outside.Path() / "QVR95"));
  EXPECT_EQ("outside", ReadWhole(outside.Path() / "SONG1.QVR"));
  EXPECT_TRUE(fs::is_symlink(Dir() / "SAMPLES"));
  EXPECT_EQ("x", ReadWhole(Dir() / "README.TXT" / "inside"));
  // Something listed is still there, so the manifest stays for another run.
  EXPECT_TRUE(TInstallManifest::Read(Dir()));
}

TEST(InstallManifest, RefusesNamesThatAreNotPlain) {
  TInstallManifest manifest;
  // A line break in a name would split its entry, since the manifest holds one entry on each line.
  for (const char* name : {"", "/etc/passwd", "../x", "a\\b", "C:X", "two\nlines", "a//b"})
    EXPECT_FALSE(manifest.Add(TKind::File, name)) << name;
  EXPECT_TRUE(manifest.Entries().empty());
}

} // namespace
