/*
 * Runs Setup from start to end against a small release built for each test, with a scripted host
 * in place of the dialogs. The fixture packs the release, points the registration database and the
 * desktop folders into a temporary directory, and each test queues the host's answers.
 * InstallApplication then works through target, licence, copying, manifest, file types and program
 * group, and the tests compare its result, the boxes shown and the files on disk. Answers must be
 * queued before the run, in the order in which their boxes appear.
 */
#include "install/Installer.h"

#include "install/Distribution.h"
#include "install/InstallManifest.h"
#include "install/ProgmanClient.h"
#include "install/ProgmanServer.h"
#include "platform/win/Registry.h"

#include "common/DdeTestSupport.h"
#include "install/InstallTree.h"
#include "install/ScriptedSetupHost.h"

#include <gtest/gtest.h>

namespace {

// The question about the program group carries Setup's own title. Its answer shares that title
// with other boxes, such as the one about free space, so the two must be queued in the order they
// are asked.
constexpr const char* kGroupQuestion = kSetupTitle;

// A small release: a compressed program, a plain text, a data file, the uninstaller (kept) and a sample.
std::vector<SetupFileEntry> SmallTable() {
  // Each row starts with the name in the release and the name once installed, and ends with a
  // subdirectory of the target. The order of the rows matters: tests that stop half way expect
  // README.TXT to be copied before QMXPATCH.INI, and one test takes the editor out by dropping the
  // first line of the sums file.
  return {
      {"qvr95._", "qvr95", 0, 0, 0, "Quavermark Composer EXE (32 bit)", ""},
      {"README.TXT", "README.TXT", 0, 0, 0, "Read This First", ""},
      {"QMXPATCH.IN_", "QMXPATCH.INI", kSetupDataFile, 0, 0, "Supported Synthesizer Instrument Lists", ""},
      {"qvremove._", "qvremove", kSetupKeptFile | kSetupNotValidated, 0, 0, "Quavermark Composer Removal Utility", ""},
      {"SONG.QV_", "SONG.QVR", kSetupDataFile, 0, 0, "Song Sample", kSamplesSubdirectory},
  };
}

class InstallerTest : public TDdeRuntimeDir {
protected:
  void SetUp() override {
    TDdeRuntimeDir::SetUp();
    const fs::path sources = m_dir.Path() / "build";
    WriteWhole(sources / "qvr95", "#!/bin/sh\necho composing\n" + std::string(3000, 'x'));
    fs::permissions(sources / "qvr95", fs::perms(0755));
    WriteWhole(sources / "README.TXT", "Read me.\n");
    WriteWhole(sources / "QMXPATCH.INI", "[General MIDI]\n0=Acoustic Grand Piano\n");
    WriteWhole(sources / "qvremove", "#!/bin/sh\n");
    fs::permissions(sources / "qvremove", fs::perms(0755));
    WriteWhole(sources / "SONG.QVR", std::string(500, 's'));
    WriteWhole(sources / "license.txt", "You may use it.\n");
    std::vector<TDistributionFile> rows;
    for (const char* name : {"qvr95", "README.TXT", "QMXPATCH.INI", "qvremove", "SONG.QVR"})
      rows.push_back({name, sources / name});
    const TDistributionResult made =
        MakeDistribution(Distribution(), rows, {{"LICENSE.TXT", sources / "license.txt"}}, SmallTable());
    ASSERT_TRUE(made.ok) << made.error;
    // Keeps the tests away from the real registration database until TearDown resets the path. The
    // database lies under config, so deleting that folder also empties the registrations.
    SetRegistrationDatabasePath((m_dir.Path() / "config" / "quavermark" / "REG.DAT").string());
    m_context.distribution = Distribution();
    m_context.defaultTarget = Target();
    m_context.table = SmallTable();
    m_context.places = {m_dir.Path() / "data", m_dir.Path() / "config"};
    m_host.targets = {Target()};
  }
  void TearDown() override {
    SetRegistrationDatabasePath({});
    TDdeRuntimeDir::TearDown();
  }
  fs::path Distribution() const { return m_dir.Path() / "dist"; }
  // Setup hands back its target with a slash at the end, so this one has it too and tests can
  // append a file name directly.
  std::string Target() const { return (m_dir.Path() / "home" / "QVR13").string() + "/"; }
  TSetupResult Install() { return InstallApplication(m_context, m_host, m_client); }
  void AnswerNoGroup() { m_host.answers.push_back({kGroupQuestion, TBoxAnswer::No}); }
  // Installs with a fresh host whose script answers each question titled `title` in turn, then (for an
  // installation that completes) No to the program group.
  TSetupResult InstallAnswering(TScriptedSetupHost& host, const char* title, const std::vector<TBoxAnswer>& answers,
                                TSetupResult expected) {
    host.targets = {Target()};
    for (TBoxAnswer answer : answers)
      host.answers.push_back({title, answer});
    // An installation that ends early does not reach the group question. An answer queued for it
    // would be left over and fail the tests that expect the queue to be empty.
    if (expected == TSetupResult::Completed)
      host.answers.push_back({kGroupQuestion, TBoxAnswer::No});
    TProgmanClient client(host, kSetupTitle);
    return InstallApplication(m_context, host, client);
  }
  std::string Installed(const std::string& name) const { return ReadWhole(fs::path(Target()) / name); }

  TTempDirectory m_dir;
  TSetupContext m_context;
  TScriptedSetupHost m_host;
  // Must be declared after m_host, which it is built from: members are initialized in the order of
  // their declaration.
  TProgmanClient m_client{m_host, kSetupTitle};
};

TEST_F(InstallerTest, InstallsEveryRowExpandedAndChecked) {
  AnswerNoGroup();
  ASSERT_EQ(Install(), TSetupResult::Completed);
  EXPECT_EQ(Installed("qvr95"), "#!/bin/sh\necho composing\n" + std::string(3000, 'x'));
  EXPECT_EQ(Installed("SAMPLES/SONG.QVR"), std::string(500, 's'));
  EXPECT_EQ(Installed("QMXPATCH.INI"), "[General MIDI]\n0=Acoustic Grand Piano\n");
  // Programs stay executable.
  EXPECT_EQ(fs::status(fs::path(Target()) / "qvr95").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  const auto manifest = TInstallManifest::Read(Target());
  ASSERT_TRUE(manifest);
  // Entries follow the rows of the table, with the folder after the file in it. LICENSE.TXT is not
  // among them, because it is shown from the distribution and not installed.
  const std::vector<TManifestEntry> expected = {
      {TManifestEntry::TKind::File, "qvr95"},
      {TManifestEntry::TKind::File, "README.TXT"},
      {TManifestEntry::TKind::File, "QMXPATCH.INI"},
      {TManifestEntry::TKind::KeptFile, "qvremove"},
      {TManifestEntry::TKind::File, "SAMPLES/SONG.QVR"},
      {TManifestEntry::TKind::Folder, "SAMPLES"},
  };
  EXPECT_EQ(manifest->Entries(), expected);
  EXPECT_EQ(m_host.license, (Distribution() / "LICENSE.TXT").string()); // found whatever its case
  ASSERT_EQ(m_host.help.size(), 1u);
  EXPECT_EQ(m_host.help[0], std::pair(Target() + "QVR.HLP", 4354u));
  EXPECT_EQ(m_host.percents.back(), "100%");
  EXPECT_FALSE(m_host.progressOpen);
}

TEST_F(InstallerTest, TheTargetMustBeAFullPathOtherThanTheDistribution) {
  fs::create_directories(m_dir.Path() / "links");
  fs::create_directory_symlink(Distribution(), m_dir.Path() / "links" / "dist");
  struct TCase {
    std::string typed;
    std::optional<std::string> result;
    const char* box;
  };
  const std::string root = m_dir.Path().string();
  // A path must begin with a slash, so names in drive form are refused like relative ones. An
  // accepted path ends in one slash, whether or not it was typed. The last four cases all name the
  // distribution: directly, with a slash, through a link and through .., so the real place must be
  // compared and not the text.
  const TCase cases[] = {
      {"APPS", std::nullopt, "Invalid Directory"},
      {"D:APPS", std::nullopt, "Invalid Directory"},
      {"D:\\APPS", std::nullopt, "Invalid Directory"},
      {"/", std::nullopt, "Invalid Directory"},
      {root + "/with\"quote", std::nullopt, "Invalid Directory"},
      {root + "/apps", root + "/apps/", nullptr},
      {root + "/apps/", root + "/apps/", nullptr},
      {Distribution().string(), std::nullopt, "Invalid Directory"},
      {Distribution().string() + "/", std::nullopt, "Invalid Directory"},
      {(m_dir.Path() / "links" / "dist").string(), std::nullopt, "Invalid Directory"},
      {(m_dir.Path() / "dist" / ".." / "dist").string(), std::nullopt, "Invalid Directory"},
  };
  for (const TCase& c : cases) {
    m_host.boxes.clear();
    EXPECT_EQ(ValidateSetupTarget(c.typed, Distribution(), m_host), c.result) << c.typed;
    if (c.box) {
      ASSERT_EQ(m_host.boxes.size(), 1u) << c.typed;
      EXPECT_EQ(m_host.boxes[0].title, c.box);
    } else {
      EXPECT_TRUE(m_host.boxes.empty()) << c.typed;
    }
  }
  // Nothing of the distribution is touched by a refused target.
  m_host.targets = {Distribution().string(), (m_dir.Path() / "links" / "dist").string()};
  const TTreeSnapshot before = Snapshot(Distribution());
  EXPECT_EQ(Install(), TSetupResult::Ended);
  EXPECT_EQ(Snapshot(Distribution()), before);
}

TEST_F(InstallerTest, TooLittleFreeSpaceAsksForAnotherTarget) {
  // 1999999 / 1024 is 1953.1, shown as 1953K, and the minimum is shown as 1953K as well. The
  // target is still refused, so the decision does not rest on the rounded figures. The second
  // value is enough for the second target.
  m_host.freeBytes = {1999999, 5000000};
  m_host.targets = {Target(), Target()};
  m_host.answers.push_back({kSetupTitle, TBoxAnswer::Ok});
  AnswerNoGroup();
  ASSERT_EQ(Install(), TSetupResult::Completed);
  EXPECT_NE(m_host.boxes[0].text.find("contains 1953K bytes of free disk space"), std::string::npos);
  EXPECT_NE(m_host.boxes[0].text.find("minimum of 1953K"), std::string::npos);
  EXPECT_EQ(m_host.proposedTargets.size(), 2u);

  m_host.freeBytes = {100};
  m_host.targets = {Target()};
  m_host.answers.push_back({kSetupTitle, TBoxAnswer::Cancel});
  EXPECT_EQ(Install(), TSetupResult::Ended);
}

TEST_F(InstallerTest, ThePersonalMessageShowsOnceAndTheLicenceMustBeAccepted) {
  WriteWhole(Distribution() / "MSG2USER.TXT", "Hello.\n");
  AnswerNoGroup();
  ASSERT_EQ(Install(), TSetupResult::Completed);
  ASSERT_EQ(m_host.personalMessages.size(), 1u);
  EXPECT_FALSE(fs::exists(Distribution() / "MSG2USER.TXT"));

  TScriptedSetupHost refusing;
  refusing.acceptLicense = false;
  TProgmanClient client(refusing, kSetupTitle);
  // The first run left an installed tree here. Unless it is removed, the check that a refused
  // licence creates no target cannot hold.
  fs::remove_all(Target());
  EXPECT_EQ(InstallApplication(m_context, refusing, client), TSetupResult::Ended);
  EXPECT_FALSE(fs::exists(Target()));
}

// With the confirm option on, an existing data file is asked about; without it, it is replaced silently.
TEST_F(InstallerTest, ReplacingADataFileIsConfirmedWhenTheOptionIsOn) {
  struct TCase {
    bool confirm;
    std::vector<TBoxAnswer> answers; // for the patch list, then the sample
    std::string patchList, sample;
    TSetupResult result;
  };
  const std::string standardPatches = "[General MIDI]\n0=Acoustic Grand Piano\n";
  // No keeps the user's file and Yes replaces it, each answer for its own file. Cancel at the
  // patch list ends Setup, so the sample is not asked about and stays as it was.
  const TCase cases[] = {
      {false, {}, standardPatches, std::string(500, 's'), TSetupResult::Completed},
      {true, {TBoxAnswer::No, TBoxAnswer::Yes}, "mine", std::string(500, 's'), TSetupResult::Completed},
      {true, {TBoxAnswer::Yes, TBoxAnswer::No}, standardPatches, "my song", TSetupResult::Completed},
      {true, {TBoxAnswer::Cancel}, "mine", "my song", TSetupResult::Ended},
  };
  for (const TCase& c : cases) {
    // Both files are put back for each case, while the rest of the target stays from the case
    // before. From the second case on, qvr95 and README.TXT therefore exist too, yet no answer is
    // queued for them: their rows lack kSetupDataFile and are replaced without a question.
    WriteWhole(fs::path(Target()) / "QMXPATCH.INI", "mine");
    WriteWhole(fs::path(Target()) / "SAMPLES" / "SONG.QVR", "my song");
    TScriptedSetupHost host;
    host.options.confirmReplacement = c.confirm;
    EXPECT_EQ(InstallAnswering(host, "Replace File", c.answers, c.result), c.result);
    EXPECT_EQ(Installed("QMXPATCH.INI"), c.patchList);
    EXPECT_EQ(Installed("SAMPLES/SONG.QVR"), c.sample);
    EXPECT_TRUE(host.answers.empty());
  }
}

// A file whose installed bytes do not match the release's sum: Retry copies again, Ignore keeps it and goes
// on, Abort stops with what was copied so far.
TEST_F(InstallerTest, AFailedValidationOffersRetryIgnoreAndAbort) {
  // The release's list says README.TXT has another sum than the file packed.
  std::string sums = ReadWhole(Distribution() / kSetupSumsFileName);
  // Finds the row and replaces it up to its line break. The 9 is the true length of the file,
  // "Read me." and a line break, so only the sum, 1, is wrong.
  const size_t at = sums.find("README.TXT");
  const size_t end = sums.find('\n', at);
  sums.replace(at, end - at, "README.TXT 9 1");
  WriteWhole(Distribution() / kSetupSumsFileName, sums);
  struct TCase {
    std::vector<TBoxAnswer> answers;
    TSetupResult result;
    bool patchListInstalled;
  };
  // A retry checks the same packed file against the same wrong sum and fails again, so each answer
  // in a case meets its own box. Abort at README.TXT leaves QMXPATCH.INI, a later row,
  // uninstalled.
  const TCase cases[] = {
      {{TBoxAnswer::Ignore}, TSetupResult::Completed, true},
      {{TBoxAnswer::Retry, TBoxAnswer::Retry, TBoxAnswer::Ignore}, TSetupResult::Completed, true},
      {{TBoxAnswer::Retry, TBoxAnswer::Abort}, TSetupResult::Ended, false},
  };
  for (const TCase& c : cases) {
    fs::remove_all(Target());
    TScriptedSetupHost host;
    EXPECT_EQ(InstallAnswering(host, "Error Detected", c.answers, c.result), c.result);
    ASSERT_GE(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].text.find("failed to pass final validation"), std::string::npos);
    EXPECT_EQ(Installed("README.TXT"), "Read me.\n"); // installed, as the box says
    EXPECT_EQ(fs::exists(fs::path(Target()) / "QMXPATCH.INI"), c.patchListInstalled);
    EXPECT_TRUE(fs::exists(fs::path(Target()) / "qvr95")); // copied before: nothing is rolled back
    EXPECT_TRUE(host.answers.empty());
  }
}

TEST_F(InstallerTest, AMissingPackedFileFailsToInstall) {
  // The sums file still lists this file, so Setup tries to install it and reports the failure.
  // Ignore passes over this file alone, and the sample in a later row is still installed.
  fs::remove(Distribution() / "QMXPATCH.IN_");
  m_host.answers = {{"Error Detected", TBoxAnswer::Ignore}, {kGroupQuestion, TBoxAnswer::No}};
  ASSERT_EQ(Install(), TSetupResult::Completed);
  EXPECT_NE(m_host.boxes[0].text.find("This file failed to install."), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::path(Target()) / "QMXPATCH.INI"));
  EXPECT_TRUE(fs::exists(fs::path(Target()) / "SAMPLES" / "SONG.QVR"));
}

// A confirmed Cancel during the copy stops it: the files copied so far stay, the manifest lists them.
TEST_F(InstallerTest, CancelKeepsThePartialCopy) {
  // The host cancels while this third row is being copied: the two rows before it stay, and the
  // sample after it is not reached.
  m_host.cancelWhileCopying = "QMXPATCH.INI";
  ASSERT_EQ(Install(), TSetupResult::Ended);
  EXPECT_TRUE(fs::exists(fs::path(Target()) / "qvr95"));
  EXPECT_TRUE(fs::exists(fs::path(Target()) / "README.TXT"));
  EXPECT_FALSE(fs::exists(fs::path(Target()) / "QMXPATCH.INI"));
  EXPECT_FALSE(fs::exists(fs::path(Target()) / "SAMPLES" / "SONG.QVR"));
  // The manifest is written for an interrupted run too, so a later removal can find the files
  // already copied.
  EXPECT_TRUE(TInstallManifest::Read(Target()));
  EXPECT_TRUE(m_host.help.empty());
  // No temporary file of a cancelled copy is left behind.
  for (const auto& entry : fs::directory_iterator(Target()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST_F(InstallerTest, AMissingOrDamagedFileListEndsSetup) {
  // In turn: an empty list, a row with one number missing, the same file twice, and a file that
  // the table does not have.
  for (const char* sums : {"", "qvr95 12\n", "qvr95 1 1\nqvr95 1 1\n", "setup 1 1\n"}) {
    WriteWhole(Distribution() / kSetupSumsFileName, sums);
    TScriptedSetupHost host;
    TProgmanClient client(host, kSetupTitle);
    EXPECT_EQ(InstallApplication(m_context, host, client), TSetupResult::Ended) << sums;
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].text.find("is incomplete"), std::string::npos);
  }
}

// The file types the options ask for, and nothing else.
TEST_F(InstallerTest, RegistersTheFileTypesTheOptionsAskFor) {
  struct TCase {
    bool scores, updates;
  };
  for (const TCase c : {TCase{false, false}, TCase{true, false}, TCase{false, true}, TCase{true, true}}) {
    // Registrations and desktop entries left by the case before would otherwise look like types
    // registered without being asked for.
    fs::remove_all(m_dir.Path() / "config");
    fs::remove_all(m_dir.Path() / "data");
    TScriptedSetupHost host;
    host.options.associateScores = c.scores;
    host.options.associateUpdates = c.updates;
    ASSERT_EQ(InstallAnswering(host, kGroupQuestion, {}, TSetupResult::Completed), TSetupResult::Completed);
    // The lists are compared in order, so the update type must come before the score type. The
    // score command has no %1, because the file name reaches the editor through the ddeexec entry
    // [Open(%1)]; the update command takes it directly.
    std::vector<std::pair<std::string, std::string>> expected;
    if (c.updates)
      expected.insert(expected.end(), {{".upg", "qvupgrade"},
                                       {"qvupgrade", "Quavermark Upgrade"},
                                       {"qvupgrade\\shell\\open\\command", Target() + "qvupdate %1"}});
    if (c.scores)
      expected.insert(expected.end(), {{".qvr", "qvcomposer"},
                                       {"qvcomposer", "Quavermark Composer Song"},
                                       {"qvcomposer\\shell\\open\\command", Target() + "qvr95"},
                                       {"qvcomposer\\shell\\open\\ddeexec", "[Open(%1)]"},
                                       {"qvcomposer\\shell\\open\\ddeexec\\Application", "QVR95"},
                                       {"qvcomposer\\shell\\open\\ddeexec\\topic", "System"}});
    EXPECT_EQ(RegEnumAllValues(HKEY_CLASSES_ROOT), expected);
    EXPECT_EQ(fs::exists(m_context.places.Applications() / "quavermark-qvcomposer.desktop"), c.scores);
    EXPECT_EQ(fs::exists(m_context.places.Applications() / "quavermark-qvupgrade.desktop"), c.updates);
    EXPECT_EQ(fs::exists(m_context.places.MimePackage()), c.scores || c.updates);
    const std::string mimeApps = ReadWhole(m_context.places.MimeApps());
    EXPECT_EQ(mimeApps.find("application/x-quavermark-score=quavermark-qvcomposer.desktop;") != std::string::npos,
              c.scores);
    EXPECT_EQ(mimeApps.find("application/x-quavermark-update=quavermark-qvupgrade.desktop;") != std::string::npos,
              c.updates);
  }
  // The last case had both options on, so its files are still there to read. The program's path
  // stands in quotes, with %f outside them.
  EXPECT_EQ(ReadWhole(m_context.places.Applications() / "quavermark-qvupgrade.desktop"),
            "[Desktop Entry]\nType=Application\nName=Quavermark Upgrade\nExec=\"" + Target() +
                "qvupdate\" %f\nMimeType=application/x-quavermark-update;\nNoDisplay=true\n");
}

TEST_F(InstallerTest, ScoreFilesAreNotAssociatedWithoutAnEditor) {
  std::string sums = ReadWhole(Distribution() / kSetupSumsFileName);
  sums.erase(0, sums.find('\n') + 1); // the first row, the editor, is not in this release
  WriteWhole(Distribution() / kSetupSumsFileName, sums);
  AnswerNoGroup();
  // A row that the sums file does not list is left out and Setup still completes. Without the
  // editor .qvr gets no key, while the update type is registered as usual.
  ASSERT_EQ(Install(), TSetupResult::Completed);
  EXPECT_FALSE(fs::exists(fs::path(Target()) / "qvr95"));
  std::string value;
  EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, ".qvr", value), ERROR_BADKEY);
  EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, ".upg", value), ERROR_SUCCESS);
}

// The group and its items through Program Manager, for the rows installed; a path holding ',' or ')' is
// sent quoted, so its item names the right file.
TEST_F(InstallerTest, TheProgramGroupHoldsTheInstalledItems) {
  m_context.defaultTarget = (m_dir.Path() / "my apps, (new)").string() + "/";
  m_host.targets = {m_context.defaultTarget};
  TProgmanServer progman(TDesktopMenuShell(m_context.places.Applications(), m_context.places.DesktopDirectories(),
                                           m_context.places.MergedMenus()));
  ASSERT_TRUE(progman.Start());
  m_host.answers.push_back({kGroupQuestion, TBoxAnswer::Yes});
  ASSERT_EQ(Install(), TSetupResult::Completed);
  EXPECT_TRUE(m_host.Titles() == std::vector<std::string>({kSetupTitle, kSetupTitle})) << m_host.boxes.size();
  const fs::path apps = m_context.places.Applications();
  // The part of the file name after the underscore is the item's title in lower case with hyphens
  // for spaces: Quavermark Composer Zirud95 gives quavermark-composer-zirud95. The Exec line must
  // hold the whole path, comma and parentheses included.
  EXPECT_EQ(ReadWhole(apps / "quavermark-quavermark-composer-1-3_quavermark-composer-zirud95.desktop"),
            "[Desktop Entry]\nType=Application\nName=Quavermark Composer Zirud95\nExec=\"" + m_context.defaultTarget +
                "qvr95\"\nCategories=X-Quavermark-quavermark-composer-1-3;\n");
  EXPECT_TRUE(fs::exists(apps / "quavermark-quavermark-composer-1-3_qvr-readme.desktop"));
  EXPECT_TRUE(fs::exists(apps / "quavermark-quavermark-composer-1-3_qvr-uninstall.desktop"));
  // Not installed in this release: no item.
  EXPECT_FALSE(fs::exists(apps / "quavermark-quavermark-composer-1-3_quavermark-composer.desktop"));
  EXPECT_FALSE(fs::exists(apps / "quavermark-quavermark-composer-1-3_qvr-help.desktop"));
  EXPECT_TRUE(fs::exists(m_context.places.MergedMenus() / "quavermark-quavermark-composer-1-3.menu"));
}

TEST_F(InstallerTest, WithoutProgramManagerTheGroupFailureIsReportedAndSetupFinishes) {
  m_host.answers.push_back({kGroupQuestion, TBoxAnswer::Yes});
  // No server was started, so the conversation fails. Box 0 is the question itself and box 1 the
  // failure to connect; the message about the group is searched for, so its place among the later
  // boxes does not matter. Setup still completes and opens the help.
  ASSERT_EQ(Install(), TSetupResult::Completed);
  const std::vector<std::string> titles = m_host.Titles();
  ASSERT_GE(titles.size(), 3u);
  EXPECT_EQ(m_host.boxes[1].text, "Unable to start conversation.\nMake sure PROGMAN is running.");
  EXPECT_NE(std::find_if(m_host.boxes.begin(), m_host.boxes.end(),
                         [](const auto& box) {
                           return box.text == "Setup encountered an error while adding the program group!";
                         }),
            m_host.boxes.end());
  EXPECT_EQ(m_host.help.size(), 1u);
}

} // namespace
