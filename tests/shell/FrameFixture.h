// The program's application object and main frame for tests: a private settings directory (the ports
// open only while playing, so no device is opened), a private DDE runtime directory, the real player
// library, scripted message boxes and file dialogs, and score windows that record what the frame asks of
// them.
#pragma once

#include "ntn/MusicScore.h"
#include "platform/owl/Services.h"
#include "shell/AppOptions.h"
#include "shell/QuavermarkApp.h"
#include "shell/QuavermarkFrame.h"
#include "shell/ScoreDocument.h"
#include "shell/StatusBar.h"
#include "shell/SysInfo.h"

#include "common/EventLoop.h"
#include "common/ScriptedFileDialogs.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

inline std::vector<std::string> ProbeLog;

class TProbeScoreWindow : public TScoreDocument {
public:
  TProbeScoreWindow(TMDIClient& client, const std::string& path, std::unique_ptr<TMusicScore> score)
      : TScoreDocument(client, path), Path(path), Score(std::move(score)) {}
  const TMusicScore* GetScore() const override { return Score.get(); }
  std::string GetFilePath() const override { return Path; }
  bool Save() override {
    ProbeLog.push_back("save " + Path);
    if (SaveResult)
      SetModified(false);
    return SaveResult;
  }
  bool SaveAs() override {
    ProbeLog.push_back("save as " + Path);
    if (!SaveResult)
      return false;
    SetUntitled(false);
    return Save();
  }
  void DeactivateEditor() override { ProbeLog.push_back("deactivate " + Path); }
  void ApplyBackground() override { ProbeLog.push_back("background " + Path); }
  void ApplyUndoDepth() override { ProbeLog.push_back("undo depth " + Path); }
  void ShowPlayPosition(int tick) override { PlayPositions.push_back(tick); }
  void EndPlayView() override { ProbeLog.push_back("end play " + Path); }

  std::string Path;
  std::unique_ptr<TMusicScore> Score;
  bool SaveResult = true;
  std::vector<int> PlayPositions;
};

class TProbeFactory : public TDocumentFactory {
public:
  TScoreDocument* NewScoreWindow(TMDIClient& client, const std::string& path,
                                 std::unique_ptr<TMusicScore> score) override {
    ProbeLog.push_back("window " + path);
    auto* window = new TProbeScoreWindow(client, path, std::move(score));
    Windows.push_back(window);
    return window;
  }
  std::vector<TProbeScoreWindow*> Windows;
};

class TRecordingHelp : public THelpService {
public:
  TRecordingHelp() : m_previous(SetHelpService(this)) {}
  ~TRecordingHelp() override { SetHelpService(m_previous); }
  bool WinHelp(TWindow*, const std::string&, unsigned command, uint32_t data) override {
    Calls.push_back({command, data});
    return true;
  }
  std::vector<std::pair<unsigned, uint32_t>> Calls;

private:
  THelpService* m_previous;
};

class TFrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_dir = MakeDir("qv-frame-XXXXXX");
    ::setenv("QV_CONFIG_DIR", (m_dir / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (m_dir / "runtime").c_str(), 1);
    std::filesystem::create_directories(m_dir / "config");
    std::filesystem::create_directories(m_dir / "runtime");
    std::filesystem::permissions(m_dir / "runtime", std::filesystem::perms::owner_all);
    std::ofstream(m_dir / "config" / "QVR.INI") << "[Quavermark Composer Options]\nMidiPortUsage=1\n";
    ProbeLog.clear();
    ResetAppOptions();
  }
  void TearDown() override {
    App.reset();
    SetPlayingWindow(nullptr);
    SysInfo().ResetStatus(); // the start-up's "Ready" goes, as other tests expect a short stack
    ResetAppOptions();
    ::unsetenv("QV_CONFIG_DIR");
    ::unsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }

  // The application with its frame, shown, after the start-up continuation has run.
  void Start(std::vector<std::string> arguments = {}) {
    App = std::make_unique<TQuavermarkApp>("Quavermark Composer Zirud95", std::string(QV_BIN_DIR) + "/libqvmidi95.so");
    App->SetArguments(std::move(arguments));
    App->SetDocumentFactory(&Factory);
    App->InitInstance();
    Frame = App->GetFrame();
    ASSERT_NE(Frame, nullptr);
    RunEventLoopFor(20);
  }

  // Runs the action inside the program's own loop, as a close from the user would; the loop ends when
  // the frame goes (or after five seconds). Closing the main window outside that loop would leave the
  // Qt application quitting.
  void RunInProgramLoop(const std::function<void()>& action, int limitMs = 5000) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(limitMs);
    QTimer::singleShot(0, action);
    QCoreApplication::exec();
    guard.stop();
  }

  // A copy of a score fixture under the test's directory with the given name.
  std::string ScoreCopy(const std::string& fixture, const std::string& name) {
    const std::filesystem::path to = m_dir / name;
    std::filesystem::copy_file(std::filesystem::path(QV_FIXTURE_DIR) / fixture, to,
                               std::filesystem::copy_options::overwrite_existing);
    return to.string();
  }
  std::string TextFile(const std::string& name, const std::string& text = "text") {
    const std::filesystem::path to = m_dir / name;
    std::ofstream(to) << text;
    return to.string();
  }
  std::string PathIn(const std::string& name) const { return (m_dir / name).string(); }

  static std::filesystem::path MakeDir(const char* pattern) {
    std::string path = (std::filesystem::temp_directory_path() / pattern).string();
    if (::mkdtemp(path.data()) == nullptr)
      ADD_FAILURE() << "no temporary directory";
    return path;
  }

  TScriptedMessageBoxes Boxes;
  TScriptedFileDialogs FileDialogs;
  TRecordingHelp Help;
  TProbeFactory Factory;
  std::unique_ptr<TQuavermarkApp> App;
  TQuavermarkFrame* Frame = nullptr;
  std::filesystem::path m_dir;
};
