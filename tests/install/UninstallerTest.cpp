/*
 * Runs RemoveApplication against a full installation built in a temporary directory, then checks
 * what is left on disk, in the registration database and in the desktop menus. SetUp writes the
 * files and their manifest, registers and exports the file types, and adds the program group
 * through a running Program Manager server. Each test then scripts the answers in a host, calls
 * Remove, and compares the state and the recorded boxes with what that run of answers should give.
 * The registration database path is shared by the whole process, so SetUp points it into the
 * temporary directory and TearDown clears it.
 */
#include "install/Uninstaller.h"

#include "install/InstallManifest.h"
#include "install/Installer.h"
#include "install/ProgmanClient.h"
#include "install/ProgmanServer.h"
#include "platform/win/Registry.h"

#include "common/DdeTestSupport.h"
#include "install/InstallTree.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Questions are answered from a list in order; every box is recorded.
class TAnsweringHost : public TInstallHost {
public:
  struct TBox {
    std::string text, title;
    TBoxButtons buttons;
  };
  // An Ok box is recorded but takes nothing off the list, so a test scripts answers for real
  // questions alone. A question beyond the list fails the test and gets No, because front() on an
  // empty deque is undefined.
  TBoxAnswer MessageBox(const std::string& text, const std::string& title, TBoxButtons buttons, TBoxIcon) override {
    boxes.push_back({text, title, buttons});
    if (buttons == TBoxButtons::Ok)
      return TBoxAnswer::Ok;
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << text;
      return TBoxAnswer::No;
    }
    const TBoxAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<TBoxAnswer> answers;
  std::vector<TBox> boxes;
};

class UninstallerTest : public TDdeRuntimeDir {
protected:
  void SetUp() override {
    TDdeRuntimeDir::SetUp();
    m_places = {m_dir.Path() / "data", m_dir.Path() / "config"};
    // This must come before the registration calls below, which write to the database at this
    // path.
    SetRegistrationDatabasePath((m_dir.Path() / "config" / "quavermark" / "REG.DAT").string());
    // The slash belongs to the value: the closing box shows it between its brackets, and
    // registering "/opt/other/" gives the command "/opt/other/qvr95".
    m_context.installation = Install().string() + "/";
    m_context.places = m_places;
    m_context.settingsFile = (m_dir.Path() / "config" / "quavermark" / "QVR.INI").string();
    // An installation as setup leaves it.
    TInstallManifest manifest;
    for (const char* name : {"qvr95", "README.TXT", "QMXPATCH.INI", "SAMPLES/SONG.QVR"}) {
      WriteWhole(Install() / name, name);
      manifest.Add(TManifestEntry::TKind::File, name);
    }
    WriteWhole(Install() / "qvremove", "#!/bin/sh\n");
    // A kept file is listed in the manifest but survives a completed removal, unlike the File
    // entries above.
    manifest.Add(TManifestEntry::TKind::KeptFile, "qvremove");
    manifest.Add(TManifestEntry::TKind::Folder, "SAMPLES");
    ASSERT_TRUE(manifest.Write(Install()));
    WriteWhole(m_context.settingsFile, "[Options]\n");
    ASSERT_TRUE(RegisterScoreFiles(m_context.installation, true, false));
    ASSERT_TRUE(RegisterUpdateFiles(m_context.installation));
    ASSERT_TRUE(ExportFileTypes(m_places));
    // The server has to be running before AddProgramGroup, which reaches it through the client.
    ASSERT_TRUE(m_progman.Start());
    // With no answers scripted, a question during setup fails the fixture; the check on boxes
    // below also rules out plain messages.
    TAnsweringHost host;
    TProgmanClient client(host, kSetupTitle);
    std::vector<SetupFileEntry> rows;
    for (const char* name : {"qvr95", "README.TXT", "qvremove"})
      rows.push_back({name, name, 0, 0, 0, "", ""});
    ASSERT_TRUE(AddProgramGroup(client, m_context.installation, rows, host));
    ASSERT_TRUE(host.boxes.empty());
  }
  void TearDown() override {
    // Cleared while m_dir still exists, so the process is not left with a path into a deleted
    // directory.
    SetRegistrationDatabasePath({});
    TDdeRuntimeDir::TearDown();
  }
  fs::path Install() const { return m_dir.Path() / "opt" / "QVR13"; }
  // The file name is the group title "Quavermark Composer 1.3" in lower case, with spaces and the
  // dot as hyphens, behind a "quavermark-" prefix.
  fs::path GroupMenu() const { return m_places.MergedMenus() / "quavermark-quavermark-composer-1-3.menu"; }
  TRemoveResult Remove(TAnsweringHost& host) {
    TProgmanClient client(host, kRemoveTitle);
    return RemoveApplication(m_context, host, client);
  }
  bool HasGroup() const { return fs::exists(GroupMenu()); }
  // False as soon as either the registry value or the desktop file is gone. The full removal test
  // therefore also looks for an empty classes root and a missing MIME package.
  bool HasFileTypes() const {
    std::string value;
    return RegQueryValue(HKEY_CLASSES_ROOT, ".qvr", value) == ERROR_SUCCESS &&
           fs::exists(m_places.Applications() / "quavermark-qvcomposer.desktop");
  }
  bool HasFiles() const { return fs::exists(Install() / "qvr95") && fs::exists(Install() / "SAMPLES" / "SONG.QVR"); }
  bool HasSettings() const { return fs::exists(m_context.settingsFile); }

  TTempDirectory m_dir;
  TDesktopPlaces m_places;
  TRemoveContext m_context;
  // Declared after m_dir because its initializer reads m_dir.Path(), and members are built in
  // declaration order. It cannot use m_places, which gets its values later, in SetUp.
  TProgmanServer m_progman{TDesktopMenuShell(m_dir.Path() / "data" / "applications",
                                             m_dir.Path() / "data" / "desktop-directories",
                                             m_dir.Path() / "config" / "menus" / "applications-merged")};
};

// Every No ends the removal there; what the finished steps removed stays removed.
struct TNoCase {
  int yeses; // questions answered Yes before the No
  // What must still be there after the No.
  bool group, fileTypes, files, settings;
};

class UninstallerNoTest : public UninstallerTest, public ::testing::WithParamInterface<TNoCase> {};

TEST_P(UninstallerNoTest, ANoAtEachStepKeepsWhatTheLaterStepsWouldRemove) {
  const TNoCase c = GetParam();
  TAnsweringHost host;
  // With yeses at 0 this leaves the list empty, and the No below answers the very first question.
  host.answers.assign(c.yeses, TBoxAnswer::Yes);
  host.answers.push_back(TBoxAnswer::No);
  EXPECT_EQ(Remove(host), TRemoveResult::Stopped);
  EXPECT_EQ(HasGroup(), c.group);
  EXPECT_EQ(HasFileTypes(), c.fileTypes);
  EXPECT_EQ(HasFiles(), c.files);
  EXPECT_EQ(HasSettings(), c.settings);
  // An answer left over would mean the removal ended before it reached the No.
  EXPECT_TRUE(host.answers.empty());
  // boxes[0] is the opening question and boxes[1] the first step's. A No to the opening question
  // ends the run before a second box exists.
  if (c.yeses > 0)
    EXPECT_EQ(host.boxes[1].text.rfind("Step 1: Program Group\n\n", 0), 0u) << host.boxes[1].text;
}

// The first question opens the removal; the next four guard the group, the file types, the files
// and the settings. With two Yes answers the opening and the group step run, so the group alone is
// gone. Zero and one Yes both leave everything in place.
INSTANTIATE_TEST_SUITE_P(Steps, UninstallerNoTest,
                         ::testing::Values(TNoCase{0, true, true, true, true}, TNoCase{1, true, true, true, true},
                                           TNoCase{2, false, true, true, true}, TNoCase{3, false, false, true, true},
                                           TNoCase{4, false, false, false, true}));

TEST_F(UninstallerTest, RemovesWhatSetupInstalledAndLeavesItselfAndTheUsersFiles) {
  // This file is not in the manifest, so it must outlive the removal.
  WriteWhole(Install() / "my-score.qvr", "mine");
  TAnsweringHost host;
  host.answers.assign(5, TBoxAnswer::Yes);
  ASSERT_EQ(Remove(host), TRemoveResult::Completed);
  EXPECT_FALSE(HasGroup());
  EXPECT_FALSE(HasFileTypes());
  EXPECT_FALSE(HasSettings());
  EXPECT_TRUE(RegEnumAllValues(HKEY_CLASSES_ROOT).empty());
  EXPECT_FALSE(fs::exists(m_places.MimePackage()));
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(Install()))
    left.push_back(fs::relative(entry.path(), Install()).string());
  // The directory iterator gives no fixed order, so the names are sorted before the comparison.
  std::sort(left.begin(), left.end());
  // The samples folder went, being empty, and the manifest with the last file it lists.
  EXPECT_EQ(left, std::vector<std::string>({"my-score.qvr", "qvremove"}));
  EXPECT_EQ(host.boxes.back().text.find("All finished!"), 0u);
  EXPECT_NE(host.boxes.back().text.find("(" + m_context.installation + ")"), std::string::npos);
}

TEST_F(UninstallerTest, TheSamplesFolderStaysWhenItHoldsTheUsersFiles) {
  WriteWhole(Install() / "SAMPLES" / "MINE.QVR", "mine");
  TAnsweringHost host;
  host.answers.assign(5, TBoxAnswer::Yes);
  ASSERT_EQ(Remove(host), TRemoveResult::Completed);
  // The user's file keeps the folder, not the listed file beside it.
  EXPECT_FALSE(fs::exists(Install() / "SAMPLES" / "SONG.QVR"));
  EXPECT_EQ(ReadWhole(Install() / "SAMPLES" / "MINE.QVR"), "mine");
}

// File types that a later installation elsewhere took over are not this installation's to remove.
TEST_F(UninstallerTest, FileTypesOfAnotherInstallationStay) {
  // This overwrites the score file entries with the other path but leaves .upg as SetUp registered
  // it. The removal must tell the two apart: .upg goes, the score type and its desktop file stay.
  ASSERT_TRUE(RegisterScoreFiles("/opt/other/", true, false));
  TAnsweringHost host;
  host.answers.assign(5, TBoxAnswer::Yes);
  ASSERT_EQ(Remove(host), TRemoveResult::Completed);
  std::string value;
  EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "qvcomposer\\shell\\open\\command", value), ERROR_SUCCESS);
  EXPECT_EQ(value, "/opt/other/qvr95");
  EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, ".upg", value), ERROR_BADKEY);
  EXPECT_TRUE(fs::exists(m_places.Applications() / "quavermark-qvcomposer.desktop"));
}

// Program Manager gone: the group cannot be opened, a Retry fails again, Abort abandons the step, and the
// user still goes on with the rest.
TEST_F(UninstallerTest, TheGroupStepFailingTwiceCanBeAbandonedAndTheRemovalGoesOn) {
  m_progman.Stop();
  TAnsweringHost host;
  // In order: the opening question, the group step, Retry after the first failure, Abort after the
  // second, going on, then file types, files and settings.
  host.answers = {TBoxAnswer::Yes,
                  TBoxAnswer::Yes,
                  TBoxAnswer::Retry,
                  TBoxAnswer::Abort,
                  TBoxAnswer::Yes /* go on after the incomplete step */,
                  TBoxAnswer::Yes,
                  TBoxAnswer::Yes,
                  TBoxAnswer::Yes};
  ASSERT_EQ(Remove(host), TRemoveResult::Completed);
  std::vector<std::string> problems;
  for (const auto& box : host.boxes)
    if (box.buttons == TBoxButtons::AbortRetryIgnore)
      problems.push_back(box.text);
  // One box for each failed attempt to open the group: the first and the retry.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "Program Group: Quavermark Composer 1.3\n\nThis group failed to open.\n\nWhat do you wish to "
                         "do in this step?");
  EXPECT_TRUE(HasGroup()); // nobody removed it
  EXPECT_FALSE(HasFiles());
  EXPECT_TRUE(std::any_of(host.boxes.begin(), host.boxes.end(), [](const auto& box) {
    return box.text.find("The removal of the program manager icons did not complete.") == 0;
  }));
}

TEST_F(UninstallerTest, WithoutAManifestNothingIsRemoved) {
  fs::remove(Install() / TInstallManifest::kFileName);
  // Taken after the manifest is deleted, so that deletion does not count as a change. It covers
  // all of m_dir, including settings, menus and the registration database.
  const TTreeSnapshot before = Snapshot(m_dir.Path());
  TAnsweringHost host;
  EXPECT_EQ(Remove(host), TRemoveResult::NoInstallation);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].buttons, TBoxButtons::Ok);
  EXPECT_EQ(Snapshot(m_dir.Path()), before);
}

} // namespace
