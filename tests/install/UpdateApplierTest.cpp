// The updater's guarantees beyond single packages: nothing changes before the final step whatever stops the
// update, each failure of the final step is reported, permissions are kept, and no name leads outside.
#include "install/UpdateApplier.h"

#include "InstallTree.h"
#include "ScriptedUpdateHost.h"

#include <gtest/gtest.h>

namespace {

const fs::path kFixtures = fs::path(QV_FIXTURE_DIR) / "updates";

// The installation that release.upg updates (update, delete, update, create).
class UpdateApplierTest : public ::testing::Test {
protected:
  void SetUp() override { MakeInstallation(Target()); }
  // Static and given its folder, so that a test can build the same installation a second time
  // elsewhere, as the dry run in the cancel test does.
  static void MakeInstallation(const fs::path& target) {
    Install(target, "README.TXT", "readme-v1.txt");
    Install(target, "FILE_ID.DIZ", "file-id.diz");
    Install(target, "QMXPATCH.INI", "patch-v1.ini");
    Install(target, "SAMPLES/SONG1.QVR", "sample.qvr");
  }
  static void Install(const fs::path& target, const std::string& name, const std::string& data) {
    WriteWhole(target / name, ReadWhole(kFixtures / data));
    // One fixed time for all files, so two installations built this way carry the same stamps.
    SetModified(target / name, LocalTime(1996, 5, 4, 12, 30, 0));
  }
  const fs::path& Target() const { return m_target.Path(); }
  // The package is copied into the installation folder itself, so UPDATE.UPG shows up in later
  // snapshots of the target. Overwriting lets a test call this more than once.
  TUpdateResult Apply(const std::string& fixture, TScriptedUpdateHost& host) {
    const fs::path package = Target() / "UPDATE.UPG";
    fs::copy_file(kFixtures / fixture, package, fs::copy_options::overwrite_existing);
    return OpenUpdatePackage(package.string(), host);
  }
  bool AnyBoxSays(const TScriptedUpdateHost& host, const std::string& text) {
    for (const auto& box : host.boxes)
      if (box.text.find(text) != std::string::npos)
        return true;
    return false;
  }

  TTempDirectory m_target;
};

// First a dry run finds how many pumps come before the final step, then the update is run once for
// each of them and cancelled there. All the runs share one target, which works because each must
// leave it as it was.
TEST_F(UpdateApplierTest, CancelAtAnyPumpBeforeTheFinalStepChangesNothing) {
  TScriptedUpdateHost count;
  // Copied before the snapshot, so the package is part of the expected state.
  fs::copy_file(kFixtures / "release.upg", Target() / "UPDATE.UPG");
  const TTreeSnapshot before = Snapshot(Target());
  {
    // A dry run on a copy counts the pumps before the final step.
    TTempDirectory copy;
    MakeInstallation(copy.Path());
    fs::copy_file(kFixtures / "release.upg", copy.Path() / "UPDATE.UPG");
    int pumpsBeforeFinal = 0;
    // The hook keeps the latest pump number until Cancel is hidden, which marks the start of the
    // final step. Later pumps are ignored, since cancelling there is no longer possible.
    count.onPump = [&](int pumps) {
      if (!count.cancelHidden)
        pumpsBeforeFinal = pumps;
    };
    ASSERT_EQ(TUpdateResult::Applied, OpenUpdatePackage((copy.Path() / "UPDATE.UPG").string(), count));
    // Without this, a dry run that counted no pumps would leave the loop below with nothing to
    // try, and the test would pass.
    ASSERT_GT(pumpsBeforeFinal, 5);
    // The dry run has ended, so its counter is reused as the limit of the loop.
    count.pumps = pumpsBeforeFinal;
  }
  for (int at = 1; at <= count.pumps; ++at) {
    SCOPED_TRACE(at);
    TScriptedUpdateHost host;
    host.cancelAtPump = at;
    EXPECT_EQ(TUpdateResult::NotApplied, OpenUpdatePackage((Target() / "UPDATE.UPG").string(), host));
    // Still visible, so the run stopped before the final step and did not merely undo it.
    EXPECT_FALSE(host.cancelHidden);
    EXPECT_EQ(before, Snapshot(Target()));
  }
}

TEST_F(UpdateApplierTest, OtherStopsBeforeTheFinalStepChangeNothing) {
  fs::copy_file(kFixtures / "release.upg", Target() / "UPDATE.UPG");
  const TTreeSnapshot before = Snapshot(Target());
  const std::string package = (Target() / "UPDATE.UPG").string();

  TScriptedUpdateHost declined;
  // Declining comes after the package has been read: its description has already reached the host.
  declined.apply = false;
  EXPECT_EQ(TUpdateResult::NotApplied, OpenUpdatePackage(package, declined));
  EXPECT_EQ("Quavermark Composer 1.3a maintenance release", declined.confirmedDescription);
  EXPECT_FALSE(declined.progressOpen);

  EXPECT_EQ(before, Snapshot(Target()));

  // The new file needs 1 + 207345 bytes, shown in thousands.
  Install(Target(), "QVR95", "big-v1.bin");
  fs::copy_file(kFixtures / "update-old-copies.upg", package, fs::copy_options::overwrite_existing);
  // A new baseline, because QVR95 was added and the package replaced since the first one.
  const TTreeSnapshot big = Snapshot(Target());
  TScriptedUpdateHost full;
  // 150000 is below the 207346 needed. Both are divided by 1000 and cut, giving 150K and 207K;
  // dividing by 1024 would give 146K and 202K.
  full.freeBytes = 150000;
  EXPECT_EQ(TUpdateResult::NotApplied, OpenUpdatePackage(package, full));
  ASSERT_EQ(1u, full.boxes.size());
  EXPECT_NE(std::string::npos, full.boxes[0].text.find(" contains 150K bytes of free disk space.\n\nQVUpdate "
                                                       "requires a minimum of 207K bytes for the current update."))
      << full.boxes[0].text;
  EXPECT_EQ(big, Snapshot(Target()));
}

TEST_F(UpdateApplierTest, EachFailureOfTheFinalStepIsReportedAndTheRestIsApplied) {
  // While the new files are generated, README.TXT becomes a folder and SAMPLES/NEW.QVR appears: neither can
  // be put in place at the end, and the file that appeared is not replaced.
  TScriptedUpdateHost host;
  // The hook runs at each pump, so this flag makes the interference happen once.
  bool done = false;
  host.onPump = [&](int) {
    if (!done && !host.operations.empty() && host.operations.back() == "Create File") {
      done = true;
      // The file has to go first, since a folder cannot take a name that a file still holds.
      fs::remove(Target() / "README.TXT");
      WriteWhole(Target() / "README.TXT" / "inside", "x");
      WriteWhole(Target() / "SAMPLES" / "NEW.QVR", "the user's own");
    }
  };
  EXPECT_EQ(TUpdateResult::PartlyApplied, Apply("release.upg", host));
  // Cancel being hidden shows that the final step was reached, so the failures come from there and
  // not from an earlier check.
  EXPECT_TRUE(host.cancelHidden);
  int failures = 0;
  // The comparison adds 1 for each box that reports a failure and 0 for the others.
  for (const auto& box : host.boxes)
    failures += box.text.find("could not be put in place") != std::string::npos;
  EXPECT_EQ(2, failures);
  EXPECT_TRUE(AnyBoxSays(host, "File:\tREADME.TXT"));
  EXPECT_TRUE(AnyBoxSays(host, "File:\tSAMPLES/NEW.QVR"));
  EXPECT_EQ("the user's own", ReadWhole(Target() / "SAMPLES" / "NEW.QVR"));
  // The deletion and the other update went through despite the two failures.
  EXPECT_FALSE(fs::exists(Target() / "FILE_ID.DIZ"));
  EXPECT_EQ(ReadWhole(kFixtures / "patch-v2.ini"), ReadWhole(Target() / "QMXPATCH.INI"));
  // The working folder is gone.
  for (const auto& entry : fs::directory_iterator(Target()))
    EXPECT_NE(0u, entry.path().filename().string().rfind(".qvupdate-", 0)) << entry.path();
}

TEST_F(UpdateApplierTest, AReplacedFileKeepsItsPermissions) {
  // The execute bits in 0751 could not come from a newly created file, which starts from 0666 less
  // the umask.
  fs::permissions(Target() / "README.TXT", fs::perms(0751));
  fs::permissions(Target() / "QMXPATCH.INI", fs::perms(0600));
  TScriptedUpdateHost host;
  ASSERT_EQ(TUpdateResult::Applied, Apply("release.upg", host));
  EXPECT_EQ(fs::perms(0751), fs::status(Target() / "README.TXT").permissions());
  EXPECT_EQ(fs::perms(0600), fs::status(Target() / "QMXPATCH.INI").permissions());
  // The umask can be read only by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the new file is expected to have 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::perms(0666 & ~mask), fs::status(Target() / "SAMPLES" / "NEW.QVR").permissions());
}

TEST_F(UpdateApplierTest, ASymbolicLinkOutOfTheInstallationIsRefused) {
  // SAMPLES points at a folder outside: creating SAMPLES/NEW.QVR would write there.
  TTempDirectory outside;
  WriteWhole(outside.Path() / "SONG1.QVR", "outside");
  fs::remove_all(Target() / "SAMPLES");
  fs::create_directory_symlink(outside.Path(), Target() / "SAMPLES");
  // Both sides are recorded before Apply, because a write through the link would change the
  // outside folder and not the target.
  const TTreeSnapshot before = Snapshot(Target()), outsideBefore = Snapshot(outside.Path());
  TScriptedUpdateHost host;
  EXPECT_EQ(TUpdateResult::NotApplied, Apply("create.upg", host));
  EXPECT_TRUE(AnyBoxSays(host, "This file lies outside the application directory."));
  EXPECT_TRUE(host.confirmedDescription.empty()) << "the user was asked before the names were checked";
  TTreeSnapshot after = Snapshot(Target());
  // Apply copied the package in after the snapshot was taken, so it is dropped before comparing.
  after.erase("UPDATE.UPG");
  EXPECT_EQ(before, after);
  EXPECT_EQ(outsideBefore, Snapshot(outside.Path()));

  // A link that stays inside is followed.
  fs::remove(Target() / "SAMPLES");
  fs::create_directory(Target() / "REAL");
  // The link's relative target is resolved from the folder that holds the link, so it leads to
  // REAL inside the installation.
  fs::create_directory_symlink("REAL", Target() / "SAMPLES");
  TScriptedUpdateHost inside;
  EXPECT_EQ(TUpdateResult::Applied, Apply("create.upg", inside));
  EXPECT_EQ(ReadWhole(kFixtures / "created.qvr"), ReadWhole(Target() / "REAL" / "NEW.QVR"));
}

// Two unusable paths, one that does not exist and one that is a folder, must each give one box and
// leave the result at NotApplied.
TEST_F(UpdateApplierTest, ThePackageMustBeAReadableFile) {
  TScriptedUpdateHost host;
  EXPECT_EQ(TUpdateResult::NotApplied, OpenUpdatePackage((Target() / "NONE.UPG").string(), host));
  EXPECT_EQ(TUpdateResult::NotApplied, OpenUpdatePackage(Target().string(), host));
  ASSERT_EQ(2u, host.boxes.size());
  EXPECT_EQ("The specified file does not exist, or cannot be read.", host.boxes[0].text);
  EXPECT_EQ("QVUPDATE", host.boxes[1].title);
}

TEST_F(UpdateApplierTest, ProgressShowsTheStepsAndPercentages) {
  TScriptedUpdateHost host;
  ASSERT_EQ(TUpdateResult::Applied, Apply("update-literals.upg", host));
  const std::vector<std::string> steps = {"Loading Data", "Verifying free disk space", "Generating Upgraded Files",
                                          "Update File", "Installing Files (Cannot Cancel)"};
  // Compared as a whole list, so a missing, repeated or reordered step fails.
  EXPECT_EQ(steps, host.operations);
  EXPECT_EQ((Target() / "UPDATE.UPG").string(), host.texts[TUpdateProgressField::Package]);
  EXPECT_EQ("README.TXT", host.texts[TUpdateProgressField::WorkingFile]);
  EXPECT_EQ("Read This First", host.texts[TUpdateProgressField::Description]);
  ASSERT_FALSE(host.percents.empty());
  // The formula adds 1 to the quotient, so the display starts at 1% and not at 0%.
  EXPECT_EQ("1%", host.percents.front());
  int last = 0;
  for (const std::string& text : host.percents) {
    ASSERT_EQ('%', text.back());
    // stoi stops at the percent sign, so "50%" gives 50.
    const int value = std::stoi(text);
    // Each text must be higher than the one before, which rules out both repeats and steps back.
    // Starting from 0 lets the first 1% pass.
    EXPECT_GT(value, last) << "shown again without a change";
    last = value;
  }
}

TEST(AskForAnotherUpdate, SaysWhatHappened) {
  const struct {
    TUpdateResult result;
    const char* text;
  } cases[] = {
      {TUpdateResult::Applied, "The upgrade has been applied.\n\nWould you like to apply another update?"},
      {TUpdateResult::NotApplied, "An error or cancellation by user request prevented any update to the "
                                  "application.\n\nWould you like to apply another update?"},
      {TUpdateResult::PartlyApplied, "The upgrade was applied in part: the files reported could not be "
                                     "installed.\n\nWould you like to apply another update?"},
  };
  for (const auto& c : cases) {
    // Both answers are tried for each result, with a new host each time, so the count of one box
    // holds for every run.
    for (const TBoxAnswer answer : {TBoxAnswer::Yes, TBoxAnswer::No}) {
      TScriptedUpdateHost host;
      host.answers.push_back({"QVUPDATE", answer});
      // The return value says whether to go on with another update, and depends on the answer and
      // not on the result.
      EXPECT_EQ(answer == TBoxAnswer::Yes, AskForAnotherUpdate(c.result, host));
      ASSERT_EQ(1u, host.boxes.size());
      EXPECT_EQ(c.text, host.boxes[0].text);
      EXPECT_EQ(TBoxButtons::YesNo, host.boxes[0].buttons);
    }
  }
}

TEST(ProgressPercent, FollowsTheFormula) {
  struct TCase {
    // 64 bits wide, because the last case uses 2 to the power of 40.
    uint64_t done, total;
    int percent;
  };
  // The rows fit done / (total / 100 + 1) + 1 in whole numbers, held to 100. For the first, 250001
  // / 100 + 1 is 2501, 125001 / 2501 is 49, and adding 1 gives 50. For a total of 100 the divisor
  // is already 2, so 1 of 100 gives 0 + 1.
  const TCase cases[] = {
      {125001, 1 + 250000, 50}, // 125001 / 2501 + 1
      {1, 1, 2},                // a total under 100 divides by 1
      {50, 99, 51},
      {1, 100, 1},
      {1 + 250000, 1 + 250000, 100},
      {uint64_t(1) << 40, 1, 100}, // never above 100
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.percent, ProgressPercent(c.done, c.total)) << c.done << " of " << c.total;
}

} // namespace
