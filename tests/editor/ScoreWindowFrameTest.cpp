// Score windows inside the program's own frame: play without a configured MIDI port, the menu selections and
// idle time of a score window's menus, and the Help button of its file dialogs.
#include "shell/FrameFixture.h"

#include "DialogDriver.h"
#include "editor/ScoreWindow.h"
#include "midi/MidiManager.h"
#include "platform/owl/GadgetWindow.h"
#include "platform/owl/Menu.h"
#include "shell/Bitmaps.h"
#include "shell/OptionsDialog.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMenuBar>

namespace {

// A file dialog whose user presses Help (the dialog sends its owner the common dialogs' help message), then
// cancels.
class THelpPressingDialogs : public TFileDialogService {
public:
  THelpPressingDialogs() : m_previous(SetFileDialogService(this)) {}
  ~THelpPressingDialogs() override { SetFileDialogService(m_previous); }
  std::string Run(TWindow* owner, const TFileDialogRequest& request) override {
    Requests.push_back(request);
    if (request.ShowHelp && owner)
      owner->SendMessage(RegisterWindowMessage(CommDlgHelpMessage));
    return {};
  }
  std::vector<TFileDialogRequest> Requests;

private:
  TFileDialogService* m_previous;
};

// The time of day, fixed by the test.
class TFakeClock : public TClockService {
public:
  explicit TFakeClock(int64_t now) : Time(now), m_previous(SetClockService(this)) {}
  ~TFakeClock() override { SetClockService(m_previous); }
  int64_t Now() override { return Time; }
  int64_t Time;

private:
  TClockService* m_previous;
};

class ScoreWindowInFrame : public TFrameTest {
protected:
  TScoreWindow* Open(const std::string& name) {
    Start();
    App->SetDocumentFactory(&Windows);
    Frame->OpenFile(ScoreCopy("scores/minimal.qvr", name));
    RunEventLoopFor(20);
    auto* window = dynamic_cast<TScoreWindow*>(GetQuavermarkFrame()->GetClient()->GetActiveMDIChild());
    EXPECT_NE(window, nullptr);
    return window;
  }
  void TearDown() override {
    if (Frame && GetPlayingWindow())
      Frame->StopPlay();
    TFrameTest::TearDown();
  }

  TScoreWindowFactory Windows;
};

// The program's icon stands on the frame (and the desktop's view of the program), a score's on every score
// window; both are 32-pixel pictures with ink.
TEST_F(ScoreWindowInFrame, TheFrameAndEveryScoreWindowShowTheirIcons) {
  TScoreWindow* window = Open("Icons.qvr");
  ASSERT_NE(window, nullptr);
  const auto picture = [](const QIcon& icon) {
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
  };
  const auto opaque = [](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        count += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
    return count;
  };
  const QImage program = picture(LoadIconResource(IDI_PROGRAM));
  const QImage score = picture(LoadIconResource(IDI_SCORE));
  ASSERT_EQ(QSize(32, 32), program.size());
  ASSERT_EQ(QSize(32, 32), score.size());
  EXPECT_GT(opaque(program), 100);
  EXPECT_LT(opaque(program), 32 * 32) << "the program's icon stands on the desktop's own background";
  EXPECT_GT(opaque(score), 300);
  EXPECT_NE(program, score);
  EXPECT_EQ(program, picture(Frame->GetWidget()->windowIcon()));
  EXPECT_EQ(program, picture(QApplication::windowIcon()));
  EXPECT_EQ(score, picture(window->GetWidget()->windowIcon()));
  EXPECT_TRUE(LoadIconResource(3).isNull());
}

// "No MIDI Play Devices": Yes opens the options on their MIDI page alone and plays on, No plays on, Cancel
// ends before anything is compiled.
TEST_F(ScoreWindowInFrame, PlayWithoutAPortAsksAndYesOpensTheMidiOptions) {
  struct TCase {
    int answer;
    bool optionsShown;
    bool plays;
  };
  const TCase cases[] = {{IDYES, true, true}, {IDNO, false, true}, {IDCANCEL, false, false}};
  TScoreWindow* window = Open("song.qvr");
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(App->GetMidiManager().GetCount(), 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.answer);
    Boxes.Shown.clear();
    Boxes.Answers = {c.answer};
    std::vector<bool> tabs;
    bool shown = false;
    QTimer::singleShot(0, [&] {
      TMainOptionsDlg* dialog = nullptr;
      RunEventLoopUntil([&] { return (dialog = OpenDialog<TMainOptionsDlg>()) != nullptr; },
                        c.optionsShown ? 5000 : 300);
      if (!dialog)
        return;
      shown = true;
      for (int i = 0; i < 3; ++i)
        tabs.push_back(dialog->Tab->IsTabEnabled(i));
      dialog->CmCancel();
    });
    window->CmPlay();
    ASSERT_FALSE(Boxes.Shown.empty());
    EXPECT_EQ(Boxes.Shown[0].Caption, "No MIDI Play Devices");
    EXPECT_EQ(shown, c.optionsShown);
    if (c.optionsShown) {
      EXPECT_EQ(tabs, (std::vector<bool>{false, false, true}));
    }
    EXPECT_EQ(GetPlayingWindow() == window, c.plays);
    if (GetPlayingWindow())
      Frame->StopPlay();
    RunEventLoopFor(350); // the dialog watcher of a case without the dialog gives up
  }
}

TEST_F(ScoreWindowInFrame, AMenuSelectionOfTheWindowShowsItsHintInTheFrame) {
  TScoreWindow* window = Open("song.qvr");
  ASSERT_NE(window, nullptr);
  window->SendMessage(WM_MENUSELECT, MakeCommandParam(2, 0), 1);
  EXPECT_EQ(Frame->GetStatusBar().GetHintId(), 2u);
  EXPECT_EQ(Frame->GetStatusBar().GetHintText(), "Open an existing song file");
  // An item of the window's system menu has no hint of ours.
  window->SendMessage(WM_MENUSELECT, MakeCommandParam(0xF060, MF_SYSMENU), 1);
  EXPECT_EQ(Frame->GetStatusBar().GetHintId(), 0u);
  window->SendMessage(WM_MENUSELECT, MakeCommandParam(0, MF_MENUCLOSED), 0);
  EXPECT_FALSE(Frame->GetStatusBar().HasHintText());
}

// The View menu lists the partitions of the window in front; when the last window closes they go, and so
// does the hint of its menus.
TEST_F(ScoreWindowInFrame, ClosingTheLastWindowEmptiesThePartitionMenuAndClearsTheHint) {
  TScoreWindow* first = Open("first.qvr");
  ASSERT_NE(first, nullptr);
  Frame->OpenFile(ScoreCopy("scores/minimal.qvr", "second.qvr"));
  RunEventLoopFor(20);
  auto* second = dynamic_cast<TScoreWindow*>(Frame->GetClient()->GetActiveMDIChild());
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  const TMenu menu(Frame->GetMenuBar(), Frame);
  const std::string item = menu.GetMenuString(TQuavermarkFrame::FirstPartitionCommand);
  ASSERT_FALSE(item.empty());

  second->SendMessage(WM_CLOSE);
  RunEventLoopFor(50);
  EXPECT_EQ(menu.GetMenuString(TQuavermarkFrame::FirstPartitionCommand), item) << "the first window's partitions";

  first->SendMessage(WM_MENUSELECT, MakeCommandParam(2, 0), 1);
  ASSERT_EQ(Frame->GetStatusBar().GetHintId(), 2u);
  first->SendMessage(WM_CLOSE);
  RunEventLoopFor(50);
  EXPECT_EQ(Frame->GetClient()->GetMDIChildren().size(), 0u);
  EXPECT_EQ(menu.GetMenuString(TQuavermarkFrame::FirstPartitionCommand), "");
  EXPECT_EQ(Frame->GetStatusBar().GetHintId(), 0u);
}

// A menu of the window gone idle runs the program's idle work, which starts following the play position.
TEST_F(ScoreWindowInFrame, AMenuGoneIdleKeepsThePlayPositionMoving) {
  TScoreWindow* window = Open("song.qvr");
  ASSERT_NE(window, nullptr);
  SetPlayingWindow(window);
  ASSERT_FALSE(App->IsPlayTimerRunning());
  window->SendMessage(WM_ENTERIDLE, MSGF_MENU, static_cast<LPARAM>(window->GetHandle()));
  EXPECT_TRUE(App->IsPlayTimerRunning());
  SetPlayingWindow(nullptr);
}

// Save As and Export run their dialogs with Help; Help shows the topic of the dialog's hint, which is that of
// the command that runs it.
TEST_F(ScoreWindowInFrame, TheHelpOfTheSaveDialogsShowsTheirHintsTopic) {
  TScoreWindow* window = Open("song.qvr");
  ASSERT_NE(window, nullptr);
  THelpPressingDialogs dialogs;
  struct TCase {
    std::function<void()> run;
    uint32_t topic;
  };
  const TCase cases[] = {{[window] { window->SaveAs(); }, 4}, {[window] { window->CmExport(); }, 9}};
  int64_t now = 1000;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.topic);
    Help.Calls.clear();
    // Help opens at most once in two seconds: each case is well after the last.
    TFakeClock clock(now += 10);
    c.run();
    ASSERT_FALSE(dialogs.Requests.empty());
    EXPECT_TRUE(dialogs.Requests.back().ShowHelp);
    EXPECT_EQ(Help.Calls, (std::vector<std::pair<unsigned, uint32_t>>{{HELP_CONTEXT, c.topic}}));
  }
  EXPECT_EQ(Frame->GetStatusBar().GetHintId(), 0u); // cleared after each dialog
}

} // namespace
