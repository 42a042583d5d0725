// The three programs on the distribution the build made: setup installs it into a temporary home with its
// dialogs answered by control id, qvupdate applies a package made by the package builder, qvremove takes
// the installation away again. No real home folder is touched: HOME and the XDG folders are temporary.
#include "install/InstallManifest.h"
#include "install/SetupFiles.h"
#include "install/SetupHost.h"
#include "install/ui/Programs.h"
#include "platform/owl/Dialog.h"
#include "platform/owl/Services.h"
#include "platform/win/Registry.h"

#include "install/InstallTree.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// The distribution folder sits beside the binary folder: with QV_BIN_DIR as /b/bin this gives
// /b/distribution. The macro must carry no trailing slash, since parent_path of "/b/bin/" is
// "/b/bin" itself.
const fs::path kDistribution = fs::path(QV_BIN_DIR).parent_path() / "distribution";

// Takes the place of the help service for as long as it lives and hands the previous one back when
// destroyed. It has to be created before the program whose help calls are to be caught, and
// outlive that run.
class TRecordingHelp : public THelpService {
public:
  TRecordingHelp() : m_previous(SetHelpService(this)) {}
  ~TRecordingHelp() override { SetHelpService(m_previous); }
  // Returning true tells the caller that help was shown, so setup carries on as on a desktop with
  // a viewer. The window and the command are not recorded.
  bool WinHelp(TWindow*, const std::string& helpFile, unsigned command, uint32_t data) override {
    shown.emplace_back(helpFile, data);
    return true;
  }
  // Help file and data of each call, in call order.
  std::vector<std::pair<std::string, uint32_t>> shown;

private:
  THelpService* m_previous;
};

// Answers each modal dialog of the programs as it opens, by its id and its controls' ids.
class TDialogDriver {
public:
  using TAnswer = std::function<void(TDialog&)>;
  // The timer fires inside the modal loop that a dialog runs, which is how an answer reaches a
  // dialog while the program under test is still blocked in it. The driver must therefore exist
  // before the program starts.
  explicit TDialogDriver(std::map<std::string, TAnswer> answers) : m_answers(std::move(answers)) {
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      // A dialog can stay the active modal widget over several ticks of 20 ms; remembering it
      // keeps its answer from being given twice.
      if (!modal || modal == m_last)
        return;
      auto* dialog = dynamic_cast<TDialog*>(TWindow::FromWidget(modal));
      const auto answer = m_answers.find(modal->objectName().toStdString());
      // A modal widget without an answer is neither recorded nor remembered. It stays open and is
      // looked at again on the next tick, so a dialog the test does not expect holds the program
      // there.
      if (!dialog || answer == m_answers.end())
        return;
      m_last = modal;
      // Recorded before the answer runs, so the list keeps the order in which the dialogs were
      // met.
      seen.push_back(answer->first);
      answer->second(*dialog);
    });
    m_timer.start();
  }
  std::vector<std::string> seen;

private:
  std::map<std::string, TAnswer> m_answers;
  QTimer m_timer;
  QWidget* m_last = nullptr;
};

// The id must belong to a button of this dialog, because the cast is not checked.
void Press(TDialog& dialog, unsigned id) { static_cast<TButton*>(dialog.GetControl(id))->Click(); }

// Paths relative to root, such as "home/apps/QVR13/qvremove". Directories are left out, so an
// empty folder left behind does not show in a comparison of two sets.
std::set<std::string> Files(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_directory())
      files.insert(fs::relative(entry.path(), root).string());
  return files;
}

// Gives each test a temporary directory with home, data, config and runtime folders and points the
// environment at them. The variables have to be set before a program runs, because they decide
// where its desktop entries and registration database go.
class EndToEndTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the test framework skip the test body, so nothing runs
    // against a distribution that was not built.
    ASSERT_TRUE(fs::exists(kDistribution / kSetupSumsFileName)) << "the build makes " << kDistribution;
    for (const char* folder : {"home", "data", "config", "runtime"})
      fs::create_directories(m_dir.Path() / folder);
    // The XDG base directory specification asks for a runtime folder that only its owner can
    // access.
    fs::permissions(m_dir.Path() / "runtime", fs::perms::owner_all);
    Set("HOME", "home");
    Set("XDG_DATA_HOME", "data");
    Set("XDG_CONFIG_HOME", "config");
    Set("XDG_RUNTIME_DIR", "runtime");
    Set("QV_CONFIG_DIR", "config/quavermark");
  }
  // HOME is the one variable that gets its former value back, and stays unset if it had none. The
  // others are removed.
  void TearDown() override {
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "QV_CONFIG_DIR"})
      ::unsetenv(name);
    if (!m_home.empty())
      ::setenv("HOME", m_home.c_str(), 1);
  }
  // Saves HOME before replacing it. A second call for HOME would save the temporary path instead,
  // so it is set once per test.
  void Set(const char* name, const char* folder) {
    if (std::string(name) == "HOME" && std::getenv("HOME"))
      m_home = std::getenv("HOME");
    ::setenv(name, (m_dir.Path() / folder).c_str(), 1);
  }
  fs::path Target() const { return m_dir.Path() / "home" / "apps" / "QVR13"; }
  // The own directory ends in a slash. The two desktop folders are the same ones that
  // XDG_DATA_HOME and XDG_CONFIG_HOME name, so both ways of finding them agree.
  TProgramPlaces Places(const fs::path& own) const {
    TProgramPlaces places;
    places.ownDirectory = own.string() + "/";
    places.desktop = {m_dir.Path() / "data", m_dir.Path() / "config"};
    return places;
  }

  TTempDirectory m_dir;
  std::string m_home;
};

// The three stages build on each other: the update needs the installed README.TXT, and the removal
// works on what setup and the update left. Each stage has its own message boxes and driver, so
// what they recorded starts empty.
TEST_F(EndToEndTest, SetupInstallsQvupdateUpdatesAndQvremoveRemoves) {
  // Compared again after setup, to show that installing only reads the distribution.
  const TTreeSnapshot distributionBefore = Snapshot(kDistribution);
  const std::set<std::string> homeBefore = Files(m_dir.Path());
  TRecordingHelp help;
  {
    TScriptedMessageBoxes boxes; // the group question: Yes; the closing message: OK
    TDialogDriver driver({
        {"dialog100", [](TDialog& d) { Press(d, IDOK); }},
        {"dialog150",
         [&](TDialog& d) {
           // The edit field's object name is "id" followed by its control id. Its text is replaced
           // before OK, so the files go into the temporary home and not to the folder setup
           // proposes.
           d.GetWidget()->findChild<QLineEdit*>("id101")->setText(QString::fromStdString(Target().string()));
           Press(d, IDOK);
         }},
        {"dialog151", [](TDialog& d) { Press(d, IDOK); }},
    });
    EXPECT_EQ(RunSetupProgram(Places(kDistribution)), 0);
    EXPECT_EQ(driver.seen, std::vector<std::string>({"dialog100", "dialog150", "dialog151"}));
    ASSERT_FALSE(boxes.Shown.empty());
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the phrase.
    EXPECT_EQ(boxes.Shown.back().Text.rfind("All finished!", 0), 0u);
    for (const auto& box : boxes.Shown)
      EXPECT_EQ(box.Text.find("failed"), std::string::npos) << box.Text;
  }
  EXPECT_EQ(Snapshot(kDistribution), distributionBefore);
  // The installed files are the build's.
  EXPECT_EQ(ReadWhole(Target() / "qvupdate"), ReadWhole(fs::path(QV_BIN_DIR) / "qvupdate"));
  EXPECT_EQ(ReadWhole(Target() / "libqvmidi95.so"), ReadWhole(fs::path(QV_BIN_DIR) / "libqvmidi95.so"));
  EXPECT_EQ(ReadWhole(Target() / "qvrv13.ttf"), ReadWhole(fs::path(QV_BIN_DIR) / "qvrv13.ttf"));
  EXPECT_EQ(ReadWhole(Target() / "SAMPLES" / "MINIMAL.QVR"),
            ReadWhole(fs::path(QV_FIXTURE_DIR) / "scores" / "minimal.qvr"));
  // Equal bytes are not enough for a program: the copy must be executable too.
  EXPECT_EQ(::access((Target() / "qvremove").c_str(), X_OK), 0);
  const auto manifest = TInstallManifest::Read(Target());
  ASSERT_TRUE(manifest);
  // The uninstaller is entered as a kept file, which is why it is still among the expected files
  // after the removal at the end.
  EXPECT_NE(std::find(manifest->Entries().begin(), manifest->Entries().end(),
                      TManifestEntry{TManifestEntry::TKind::KeptFile, "qvremove"}),
            manifest->Entries().end());
  const fs::path apps = m_dir.Path() / "data" / "applications";
  EXPECT_NE(ReadWhole(apps / "quavermark-quavermark-composer-1-3_quavermark-updater.desktop")
                .find("Exec=\"" + (Target() / "qvupdate").string() + "\""),
            std::string::npos);
  EXPECT_TRUE(fs::exists(apps / "quavermark-qvupgrade.desktop"));
  EXPECT_TRUE(fs::exists(m_dir.Path() / "data" / "mime" / "packages" / "quavermark.xml"));
  std::string command;
  // The registered command has the bare path followed by %1, while the desktop entry above puts
  // the path in quotes.
  EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "qvupgrade\\shell\\open\\command", command), ERROR_SUCCESS);
  EXPECT_EQ(command, Target().string() + "/qvupdate %1");
  // Setup opens help exactly once, from the installed copy of the help file and not from the
  // distribution.
  ASSERT_EQ(help.shown.size(), 1u);
  EXPECT_EQ(help.shown[0].first, Target().string() + "/QVR.HLP");
  EXPECT_EQ(help.shown[0].second, 4354u);

  // The installed editor, when this build has one, starts and opens a sample.
  if (fs::exists(Target() / "qvr95")) {
    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the editor start without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    editor.setProcessEnvironment(environment);
    editor.start(QString::fromStdString((Target() / "qvr95").string()),
                 {QString::fromStdString((Target() / "SAMPLES" / "ALLKINDS.QVR").string())});
    ASSERT_TRUE(editor.waitForStarted(10000));
    // Here a timeout is the success: false means that the editor was still running after three
    // seconds with the sample given to it.
    EXPECT_FALSE(editor.waitForFinished(3000)) << "the editor ended: " << editor.readAllStandardError().toStdString();
    editor.kill();
    // Waits for the killed process to end, so that it is gone before its QProcess is destroyed and
    // before the installation is changed.
    editor.waitForFinished(5000);
  }

  // An update package made between the installation and a changed copy of it.
  const fs::path changed = m_dir.Path() / "changed";
  fs::create_directories(changed);
  fs::copy_file(Target() / "README.TXT", changed / "README.TXT");
  WriteWhole(changed / "README.TXT", ReadWhole(Target() / "README.TXT") + "Version 1.3a: ties mended.\n");
  const fs::path old = m_dir.Path() / "old";
  fs::create_directories(old);
  fs::copy_file(Target() / "README.TXT", old / "README.TXT");
  // copy_file gives the copy a new modification time. Putting the installed one back makes the old
  // side agree with the installation in time as well as in content.
  fs::last_write_time(old / "README.TXT", fs::last_write_time(Target() / "README.TXT"));
  const fs::path package = Target() / "FIX13A.UPG";
  ASSERT_EQ(QProcess::execute("/usr/bin/python3",
                              {QString(QV_SOURCE_DIR) + "/tools/install/make_update_package.py",
                               QString::fromStdString(old.string()), QString::fromStdString(changed.string()),
                               QString::fromStdString(package.string()), "--description", "Ties mended."}),
            0);
  {
    TScriptedMessageBoxes boxes;
    boxes.Answers = {IDNO}; // no other update
    // Dialog ids are per program: setup's dialog150 took the target folder, while this one needs
    // only OK. The package comes as an argument, so no file has to be chosen first.
    TDialogDriver driver({{"dialog150", [](TDialog& d) { Press(d, IDOK); }}});
    EXPECT_EQ(RunUpdateProgram(Places(Target()), {package.string()}), 0);
    EXPECT_EQ(driver.seen, std::vector<std::string>({"dialog150"}));
    // A single box means that the update reported no problem on its way to the closing question.
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Text, "The upgrade has been applied.\n\nWould you like to apply another update?");
  }
  EXPECT_EQ(ReadWhole(Target() / "README.TXT"), ReadWhole(changed / "README.TXT"));
  fs::remove(package); // the user's own file, not the installation's

  {
    TScriptedMessageBoxes boxes; // Yes to every question
    EXPECT_EQ(RunRemoveProgram(Places(Target())), 0);
    ASSERT_FALSE(boxes.Shown.empty());
    EXPECT_EQ(boxes.Shown.back().Text.rfind("All finished!", 0), 0u);
  }
  // As before, but for the uninstaller itself, the registration database that no longer holds a key and
  // the default applications list that no longer names ours.
  std::set<std::string> expected = homeBefore;
  // A set holds each path once, so adding one that was there before would change nothing.
  expected.insert({"home/apps/QVR13/qvremove", "config/quavermark/REG.DAT", "config/mimeapps.list"});
  for (const char* scratch : {"changed/README.TXT", "old/README.TXT"})
    expected.insert(scratch);
  std::set<std::string> after = Files(m_dir.Path());
  // Drops whatever lies under runtime before comparing. erase returns the following element, so
  // the loop steps forward itself only when it keeps an entry.
  for (auto it = after.begin(); it != after.end();)
    it = it->rfind("runtime/", 0) == 0 ? after.erase(it) : std::next(it);
  EXPECT_EQ(after, expected);
  EXPECT_TRUE(RegEnumAllValues(HKEY_CLASSES_ROOT).empty());
  EXPECT_EQ(ReadWhole(m_dir.Path() / "config" / "mimeapps.list").find("quavermark"), std::string::npos);
}

} // namespace
