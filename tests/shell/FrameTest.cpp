/*
 * Checks the running main frame: its status bar, menus, command states, closing, hand-over from a
 * second start, playing, options and font check. The tests start the application through the
 * fixture, send it commands or messages as the menus and the player would, and read the results
 * from the status bar, the probe windows and ProbeLog. Playing is simulated by setting the global
 * playing window, which command states, the idle work and the notifications all consult. Posted
 * messages and timers take effect only while an event loop runs, so tests that depend on them run
 * the loop before checking.
 */
#include "FrameFixture.h"

#include "midi/MidiManager.h"
#include "midi/MidiPlayer.h"
#include "ntn/MidiFileBuf.h"
#include "ntn/NameLists.h"
#include "platform/owl/CommandEnabler.h"
#include "platform/owl/GadgetWindow.h"
#include "platform/owl/Menu.h"
#include "shell/DdeHandOver.h"
#include "shell/OptionsDialog.h"

#include "common/DdeTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <chrono>
#include <ctime>

namespace {

// Adds one staff for each name, in order, so a repeated name gives two staves in the same
// partition.
std::unique_ptr<TMusicScore> ScoreWithPartitions(const std::vector<std::string>& partitions) {
  auto score = std::make_unique<TMusicScore>(GetDefaultSongInfo());
  for (const std::string& p : partitions) {
    auto staff = std::make_unique<TMusicStaff>();
    staff->SetPartition(p);
    score->AddStaff(std::move(staff));
  }
  return score;
}

// Reads the texts of the menu at position 2 of the bar, top to bottom. An item with id 0 is a
// separator and is listed as "-".
std::vector<std::string> ViewMenu(TQuavermarkFrame& frame) {
  TMenu bar(frame.GetMenuBar(), &frame);
  QMenu* view = bar.GetSubMenu(2);
  TMenu menu(view, &frame);
  std::vector<std::string> items;
  for (int i = 0; i < menu.GetMenuItemCount(); ++i)
    items.push_back(menu.GetMenuItemID(i) == 0 ? "-" : menu.GetMenuStringByPosition(i));
  return items;
}

std::vector<std::string> ViewMenuTail(TQuavermarkFrame& frame) {
  // Taking the smaller of 6 and the item count keeps the start iterator inside the list if the
  // menu is shorter; the tail is then empty.
  const std::vector<std::string> items = ViewMenu(frame);
  // The menu's own items are the first six.
  return std::vector<std::string>(items.begin() + std::min<size_t>(6, items.size()), items.end());
}

TEST_F(TFrameTest, TheFrameHasTheStatusBarAlongTheBottomAndItsCommandTogglesIt) {
  Start();
  TDecoratedMDIFrame::TLocation location{};
  ASSERT_TRUE(Frame->GetLocation(Frame->GetStatusBar(), location));
  EXPECT_EQ(location, TDecoratedMDIFrame::Bottom);
  EXPECT_GT(Frame->GetStatusBar().GetWindowRect().top, Frame->GetClient()->GetWindowRect().top);
  // The same number serves as the command and as the id of the decoration it shows or hides.
  TCommandState shown(32040);
  Frame->EvCommandEnable(shown);
  EXPECT_TRUE(shown.Enabled);
  EXPECT_EQ(shown.Check, TCommandEnabler::Checked);
  Frame->EvCommand(32040);
  EXPECT_FALSE(Frame->IsDecorationShown(32040));
  // A fresh state is needed, as the first one still holds the result of the earlier query.
  TCommandState hidden(32040);
  Frame->EvCommandEnable(hidden);
  EXPECT_EQ(hidden.Check, TCommandEnabler::Unchecked);
}

TEST_F(TFrameTest, TheStatusBarStartsHiddenWhenTheOptionSaysSo) {
  // Replaces the file written by SetUp, so the port option has to be repeated. It must be in place
  // before Start, which reads it.
  std::ofstream(m_dir / "config" / "QVR.INI") << "[Quavermark Composer Options]\nMidiPortUsage=1\nStatusBarEnabled=0\n";
  Start();
  EXPECT_FALSE(Frame->IsDecorationShown(32040));
}

TEST_F(TFrameTest, WithNoScoreWindowUndoAndRedoAreGreyWithTheirPlainTexts) {
  Start();
  TCommandState undo(40), redo(41), save(3), saveAll(5), print(11), options(36);
  for (TCommandState* state : {&undo, &redo, &save, &saveAll, &print, &options})
    Frame->EvCommandEnable(*state);
  EXPECT_FALSE(print.Enabled);
  EXPECT_FALSE(options.Enabled);
  EXPECT_FALSE(undo.Enabled);
  EXPECT_EQ(undo.Text, "&Undo\tCtrl+Z");
  EXPECT_FALSE(redo.Enabled);
  EXPECT_EQ(redo.Text, "Re&do\tCtrl+Y");
  EXPECT_FALSE(save.Enabled);
  EXPECT_FALSE(saveAll.Enabled);
  Frame->OpenFile(ScoreCopy("scores/minimal.qvr", "a.qvr"));
  // One open window is enough to enable Save All, even though nothing in it has been modified.
  TCommandState saveAllNow(5);
  Frame->EvCommandEnable(saveAllNow);
  EXPECT_TRUE(saveAllNow.Enabled);
}

TEST_F(TFrameTest, ExitAsksTheModifiedWindowsAndCancelKeepsTheProgram) {
  Start();
  Frame->OpenFile(ScoreCopy("scores/minimal.qvr", "a.qvr"));
  Factory.Windows[0]->SetModified();
  Frame->EvCommand(32040); // the status bar hidden: remembered for the next start
  // Cancel refuses the close, so this first EvClose can run outside the program's loop: the frame
  // stays.
  Boxes.Answers = {IDCANCEL};
  Frame->EvClose(); // refused: nothing closes
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Caption, "Save Confirmation");
  EXPECT_EQ(GetQuavermarkFrame(), Frame);
  EXPECT_TRUE(Frame->IsCreated());
  // The hidden status bar is already stored in the options although the program did not end.
  EXPECT_EQ(AppOptions[TOption::StatusBarEnabled], 0);
  Boxes.Answers = {IDYES};
  // This close succeeds, so it runs in the program's loop, which ends with the frame. Frame must
  // not be used afterwards; the checks go through the global getter and the logs.
  RunInProgramLoop([this] { Frame->EvClose(); });
  EXPECT_EQ(ProbeLog.back(), "save " + PathIn("a.qvr"));
  EXPECT_EQ(GetQuavermarkFrame(), nullptr);
  ASSERT_FALSE(Help.Calls.empty());
  EXPECT_EQ(Help.Calls.back().first, HELP_QUIT);
}

TEST_F(TFrameTest, AWindowWhoseChangesTheUserDropsIsAskedOnlyOnce) {
  Start();
  Frame->OpenFile(ScoreCopy("scores/minimal.qvr", "a.qvr"));
  Factory.Windows[0]->SetModified();
  // The second answer is there to catch a repeated question: it would cancel the close, leave the
  // frame alive and fail the checks below.
  Boxes.Answers = {IDNO, IDCANCEL};
  RunInProgramLoop([this] { Frame->EvClose(); });
  EXPECT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(GetQuavermarkFrame(), nullptr);
  EXPECT_TRUE(ProbeLog.back().rfind("window ", 0) == 0); // nothing saved
}

TEST_F(TFrameTest, ASecondStartHandsItsFilesToTheFrameByDde) {
  Start();
  const std::string a = ScoreCopy("scores/minimal.qvr", "a.qvr");
  const std::string b = ScoreCopy("scores/minimal.qvr", "b.qvr");
  // Starts with a value other than the expected one, so a hand-over that never sets it cannot
  // pass.
  THandOverResult result = THandOverResult::NoRunningProgram;
  ASSERT_TRUE(RunClient([&] { result = HandOverFiles({a, b}); }));
  EXPECT_EQ(result, THandOverResult::HandedOver);
  // The hand-over may report success before the windows exist, so the loop runs until both have
  // been made.
  EXPECT_TRUE(RunEventLoopUntil([&] { return Factory.Windows.size() == 2; }));
  ASSERT_EQ(Factory.Windows.size(), 2u);
  EXPECT_EQ(Factory.Windows[0]->Path, b); // the last first, as on the command line
  EXPECT_EQ(Factory.Windows[1]->Path, a);
}

TEST_F(TFrameTest, WhileActiveThePortsFollowTheApplicationOnlyInThatMode) {
  struct TCase {
    int Usage;
    bool ActiveAfterDeactivation;
  };
  // With usage 0 the ports close when the application loses activation and open when it returns.
  // With 1 and 2 neither event changes them.
  for (const TCase& c : {TCase{0, false}, TCase{1, true}, TCase{2, true}}) {
    Start();
    // Set after Start, since the settings file written by SetUp holds 1 for this option.
    AppOptions[TOption::MidiPortUsage] = c.Usage;
    Frame->OpenFile(ScoreCopy("scores/minimal.qvr", "a.qvr"));
    App->GetMidiManager().SetActive(true);
    SetPlayingWindow(Factory.Windows.back());
    App->EvActivateApp(false);
    EXPECT_EQ(App->GetMidiManager().IsActive(), c.ActiveAfterDeactivation) << c.Usage;
    EXPECT_EQ(GetPlayingWindow() == nullptr, c.Usage == 0) << c.Usage; // playing stops only in that mode
    // Playing goes on in modes 1 and 2, so it is ended here and the ports are closed, to give the
    // activation below the same starting point in all three cases.
    SetPlayingWindow(nullptr);
    App->GetMidiManager().SetActive(false);
    App->EvActivateApp(true);
    EXPECT_EQ(App->GetMidiManager().IsActive(), c.Usage == 0) << c.Usage;
    App->GetMidiManager().SetActive(false);
    App.reset();
    // The factory outlives the application, so its pointers to the windows of this round are
    // dropped before the next.
    Factory.Windows.clear();
  }
}

TEST_F(TFrameTest, TheMainMenuAcceleratorsReachTheFrame) {
  Start();
  // 15 is the control character of Ctrl+O, O being the 15th letter. The key goes to the client
  // window, so the test also covers its way from there to the frame's menu.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier, QString(QChar(15)));
  QApplication::sendEvent(Frame->GetClient()->GetWidget(), &key);
  ASSERT_EQ(FileDialogs.Requests.size(), 1u); // Ctrl+O: the Open dialog
  EXPECT_EQ(FileDialogs.Requests[0].DefaultExtension, "QVR");
}

TEST_F(TFrameTest, UndoStepsAreNamedAfterTheMainMenusItems) {
  Start();
  // The caller gives just a type and an id; the text behind "Paste" is looked up in the main menu.
  EXPECT_EQ(GetUndoActionName(1, 34), "Paste");
  EXPECT_EQ(GetUndoActionName(2, 158), "Multi-point Controller");
  EXPECT_EQ(GetUndoActionName(3, 3), "Chord Item Delete");
}

TEST_F(TFrameTest, TheHelpCommandsCallTheirTopics) {
  Start();
  const std::pair<unsigned, std::pair<unsigned, uint32_t>> cases[] = {
      {192, {HELP_CONTENTS, 0}},     {193, {HELP_CONTEXT, 0x1100}}, {195, {HELP_CONTEXT, 0x1102}},
      {196, {HELP_CONTEXT, 0x1103}}, {202, {HELP_CONTEXT, 0x1109}}, {203, {HELP_PARTIALKEY, 0}},
      {206, {HELP_CONTEXT, 0x110B}},
  };
  for (const auto& [command, call] : cases) {
    // Emptied for each command, so that one recorded call means exactly one call to the help for
    // it.
    Help.Calls.clear();
    EXPECT_TRUE(Frame->EvCommand(command));
    ASSERT_EQ(Help.Calls.size(), 1u) << command;
    EXPECT_EQ(Help.Calls[0], call) << command;
  }
  // 194 lies between handled help commands but has no handler, so the numbers are not a closed
  // range.
  EXPECT_FALSE(Frame->HandlesCommand(194));
}

TEST_F(TFrameTest, StopWithNothingPlayingOnlyFreesTheSongBufferAndClearsTheText) {
  Start();
  GetSongBuffer().SetStartTime(384);
  // Gives StopPlay a text to clear, as an empty status bar would prove nothing.
  Frame->GetStatusBar().SetText("%s", "busy");
  TCommandState stop(81);
  Frame->EvCommandEnable(stop);
  EXPECT_FALSE(stop.Enabled);
  Frame->StopPlay();
  EXPECT_FALSE(Frame->GetStatusBar().HasHintText());
  EXPECT_FALSE(App->GetMidiManager().IsActive());
  // No window plays, so none is told to end its play view.
  EXPECT_TRUE(ProbeLog.empty());
}

TEST_F(TFrameTest, StopEndsThePlayingWindowsViewAndTheIdleWorkFollowsItUntilThen) {
  Start();
  Frame->OpenFile(ScoreCopy("scores/minimal.qvr", "a.qvr"));
  TProbeScoreWindow* window = Factory.Windows[0];
  // Songs need not start at 0. The position shown is this start plus the player's position, so
  // position 0 is shown as 768.
  GetSongBuffer().SetStartTime(768);
  SetPlayingWindow(window);
  EXPECT_FALSE(App->IdleAction(0)); // playing is no idle work: the play timer moves the highlight
  ASSERT_FALSE(window->PlayPositions.empty());
  EXPECT_EQ(window->PlayPositions.back(), 768 + App->GetMidiPlayer().GetSongPosition());
  TCommandState stop(81);
  Frame->EvCommandEnable(stop);
  EXPECT_TRUE(stop.Enabled);
  // A posted message waits in the queue, so the playing window changes only once the loop below
  // runs.
  Frame->PostMessage(TQuavermarkFrame::PlayerNotifyMessage, 2); // the end of the song
  EXPECT_TRUE(RunEventLoopUntil([] { return GetPlayingWindow() == nullptr; }));
  EXPECT_EQ(ProbeLog.back(), "end play " + PathIn("a.qvr"));
  // Three intervals leave the play timer time to notice the end and stop.
  RunEventLoopFor(3 * TQuavermarkApp::PlayPositionInterval);
  EXPECT_FALSE(App->IsPlayTimerRunning());
  // Neither another idle call nor more loop time may add a position after the stop, so the count
  // is taken here and compared at the end.
  const size_t positions = window->PlayPositions.size();
  App->IdleAction(0);
  RunEventLoopFor(3 * TQuavermarkApp::PlayPositionInterval);
  EXPECT_EQ(window->PlayPositions.size(), positions);
}

// Processor time of this process over a stretch of the event loop, as a share of the wall time.
double ProcessorShareOver(int milliseconds) {
  // Reads the time used by all threads of the process in milliseconds: 1 s and 250,000,000 ns give
  // 1250.
  const auto cpu = [] {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  };
  // The steady clock cannot be set back or forward, so a change of the system time does not spoil
  // the share.
  const auto start = std::chrono::steady_clock::now();
  const double before = cpu();
  RunEventLoopFor(milliseconds);
  const double used = cpu() - before;
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // 20 ms of processor time in 400 ms of wall time give 0.05, below the limit of 0.10 used by the
  // test that follows.
  return used / wall;
}

TEST_F(TFrameTest, WhileAScorePlaysTheHighlightFollowsATimerAndTheProgramStaysNearlyIdle) {
  Start();
  Frame->OpenFile(ScoreCopy("scores/minimal.qvr", "a.qvr"));
  TProbeScoreWindow* window = Factory.Windows[0];
  RunEventLoopFor(100); // the window's set-up settles
  EXPECT_LT(ProcessorShareOver(400), 0.10) << "idle with nothing playing";
  SetPlayingWindow(window);
  // The idle call starts the play timer, which from then on moves the highlight.
  App->IdleAction(0);
  ASSERT_TRUE(App->IsPlayTimerRunning());
  // Drops the positions recorded so far, so that just those of the measured stretch are counted.
  window->PlayPositions.clear();
  const auto start = std::chrono::steady_clock::now();
  const double share = ProcessorShareOver(400);
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(share, 0.10) << "while playing";
  // Updates come about every PlayPositionInterval: far more than none, far fewer than a busy loop gives.
  const double perUpdate = wall / static_cast<double>(std::max<size_t>(window->PlayPositions.size(), 1));
  // 20 updates in 400 ms give 20 ms each, inside the limits. With no update at all the divisor is
  // taken as 1, and the resulting 400 ms or so fails the upper limit instead of dividing by zero.
  EXPECT_GE(perUpdate, 10.0);
  EXPECT_LE(perUpdate, 40.0); // a loaded machine may miss a few ticks
  SetPlayingWindow(nullptr);
}

TEST_F(TFrameTest, ABlockNotificationShowsTheBufferOnlyWhileThePlayingWindowIsActive) {
  Start();
  Frame->OpenFile(ScoreCopy("scores/minimal.qvr", "a.qvr"));
  Frame->OpenFile(ScoreCopy("scores/minimal.qvr", "b.qvr"));
  SetPlayingWindow(Factory.Windows[0]); // b is the active one
  // SendMessage is handled before it returns, so the text can be checked without running the loop.
  Frame->SendMessage(TQuavermarkFrame::PlayerNotifyMessage, 1);
  EXPECT_EQ(Frame->GetStatusBar().GetMessageGadget().GetText().find("Playing Buffer"), std::string::npos);
  Frame->GetClient()->SetActiveMDIChild(Factory.Windows[0]);
  Frame->SendMessage(TQuavermarkFrame::PlayerNotifyMessage, 1);
  // The player's counter already points at the next block, so the one being heard is one less.
  EXPECT_EQ(Frame->GetStatusBar().GetMessageGadget().GetText(),
            " Playing Buffer: " + std::to_string(App->GetMidiPlayer().GetNextBlock() - 1));
  Frame->SendMessage(TQuavermarkFrame::PlayerNotifyMessage, 7); // anything else is ignored
  EXPECT_EQ(GetPlayingWindow(), Factory.Windows[0]);
}

TEST_F(TFrameTest, ForEachScoreWindowSkipsTheOneGiven) {
  Start();
  Frame->OpenFile(ScoreCopy("scores/minimal.qvr", "a.qvr"));
  Frame->OpenFile(ScoreCopy("scores/minimal.qvr", "b.qvr"));
  ProbeLog.clear();
  // The first argument is the window to leave out, and null leaves out none. Windows are visited
  // here in the order they were opened.
  Frame->ForEachScoreWindow(Factory.Windows[0], TScoreWindowAction::ApplyBackground);
  Frame->ForEachScoreWindow(nullptr, TScoreWindowAction::ApplyUndoDepth);
  Frame->ForEachScoreWindow(Factory.Windows[1], TScoreWindowAction::DeactivateEditor);
  EXPECT_EQ(ProbeLog, (std::vector<std::string>{"background " + PathIn("b.qvr"), "undo depth " + PathIn("a.qvr"),
                                                "undo depth " + PathIn("b.qvr"), "deactivate " + PathIn("a.qvr")}));
}

TEST_F(TFrameTest, ThePartitionItemsFollowTheScore) {
  Start();
  // The score is a temporary that is gone after this statement, so the menu has to hold its own
  // copy of the names when it is read below.
  Frame->UpdatePartitionMenu(ScoreWithPartitions({"Strings", "Winds", "Strings"}).get(), 0);
  // "Strings" appears on two staves but gets one item, at the place of its first use.
  EXPECT_EQ(ViewMenuTail(*Frame), (std::vector<std::string>{"-", "&1 Strings", "&2 Winds"}));
  // Of seven partitions the first five get numbered items; F and G are reached through the last
  // item.
  Frame->UpdatePartitionMenu(ScoreWithPartitions({"A", "B", "C", "D", "E", "F", "G"}).get(), 0);
  EXPECT_EQ(ViewMenuTail(*Frame),
            (std::vector<std::string>{"-", "&1 A", "&2 B", "&3 C", "&4 D", "&5 E", "&More Partitions..."}));
  // A single "&" would mark the next letter as the shortcut, so it is doubled to show as itself.
  Frame->UpdatePartitionMenu(ScoreWithPartitions({"R&B"}).get(), 0);
  EXPECT_EQ(ViewMenuTail(*Frame), (std::vector<std::string>{"-", "&1 R&&B"}));
  Frame->UpdatePartitionMenu(nullptr, 0);
  EXPECT_TRUE(ViewMenuTail(*Frame).empty());
  // With the partition items already gone, a second call must find nothing more to remove.
  Frame->UpdatePartitionMenu(nullptr, 0);
  EXPECT_TRUE(ViewMenuTail(*Frame).empty());
}

TEST_F(TFrameTest, ThePartitionItemsNeverTakeTheViewMenusOwnItemsWithThem) {
  using TSteps = std::vector<std::vector<std::string>>; // each step's partitions; empty: no score
  // Each sequence ends with a step without a score, so the menu must finish as it began. Repeated
  // empty steps are the risky ones, as a removal by count or position could then take the menu's
  // own items.
  const TSteps sequences[] = {
      {{}}, {{}, {}, {}}, {{"A"}, {}, {}}, {{"A"}, {"B", "C"}, {}, {"D"}, {}}, {{}, {"A"}, {}},
  };
  for (const TSteps& steps : sequences) {
    Start();
    // Read after the start and before the first update, as the state to return to.
    const std::vector<std::string> own = ViewMenu(*Frame);
    ASSERT_FALSE(own.empty());
    for (const auto& partitions : steps)
      Frame->UpdatePartitionMenu(partitions.empty() ? nullptr : ScoreWithPartitions(partitions).get(), 0);
    EXPECT_EQ(ViewMenu(*Frame), own) << steps.size() << " steps";
    App.reset();
  }
}

TEST_F(TFrameTest, TheOptionsCommandNeedsAWindowAndNoPlayingAndReachesTheAppsObjects) {
  Start();
  // Builds a new state for each query, so an earlier answer cannot linger.
  const auto enabled = [this] {
    TCommandState state(36);
    Frame->EvCommandEnable(state);
    return state.Enabled;
  };
  EXPECT_FALSE(enabled()); // no window
  Frame->OpenFile(ScoreCopy("scores/minimal.qvr", "a.qvr"));
  Frame->OpenFile(ScoreCopy("scores/minimal.qvr", "b.qvr"));
  EXPECT_TRUE(enabled());
  SetPlayingWindow(Factory.Windows[0]);
  EXPECT_FALSE(enabled());
  SetPlayingWindow(nullptr);

  const TOptionsContext context = Frame->GetOptionsContext();
  // The addresses are compared, since the dialog has to work on the application's own objects and
  // not on copies.
  EXPECT_EQ(context.Settings, &App->GetSettings());
  EXPECT_EQ(context.Ports, &App->GetMidiManager());
  EXPECT_EQ(context.Player, &App->GetMidiPlayer());
  ASSERT_TRUE(context.ForEachScoreWindow);
  ProbeLog.clear();
  // This callback takes just the action and leaves no window out, unlike the frame's method of the
  // same name.
  context.ForEachScoreWindow(TScoreWindowAction::ApplyBackground);
  EXPECT_EQ(ProbeLog, (std::vector<std::string>{"background " + PathIn("a.qvr"), "background " + PathIn("b.qvr")}));

  // The command runs the dialog with its title; Cancel ends it.
  std::string title;
  // Queued before the command, which blocks until the dialog closes. The title is taken first and
  // the dialog rejected after it.
  QTimer::singleShot(0, [&title] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) {
        title = dialog->windowTitle().toStdString();
        dialog->reject();
      }
  });
  EXPECT_TRUE(Frame->EvCommand(36));
  EXPECT_EQ(title, "Quavermark Composer Options");
}

TEST_F(TFrameTest, AMissingMusicFontEndsTheStartWithoutSavingOrAWindow) {
  // The whole text is kept for an exact comparison, so even a rewrite with the same settings in
  // another layout would be noticed.
  const std::string before = "[Quavermark Composer Options]\nMidiPortUsage=1\nAddFontOnStartup=0\n";
  std::ofstream(m_dir / "config" / "QVR.INI") << before;
  bool ended = false;
  {
    // The inner block destroys the application before the file is read back, because the options
    // are normally saved on destruction.
    TQuavermarkApp app("probe", std::string(QV_BIN_DIR) + "/libqvmidi95.so");
    TMusicFontServices services;
    // With AddFontOnStartup=0 no font is added, so this check alone decides.
    services.IsInstalled = [] { return false; };
    app.SetMusicFontServices(services);
    // Records the exit instead of carrying it out, so the test can go on to check the state left
    // behind.
    app.SetAbnormalExit([&ended] { ended = true; });
    app.SetDocumentFactory(&Factory);
    app.InitInstance();
    EXPECT_TRUE(ended);
    EXPECT_EQ(app.GetFrame(), nullptr);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, MusicFontUnavailableText);
  }
  std::ifstream in(m_dir / "config" / "QVR.INI");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), before); // the options were not saved
}

TEST_F(TFrameTest, AMenuSelectionShowsTheCommandsHintAndClosingTheMenuClearsIt) {
  Start();
  // The first parameter packs the item id and the menu flags, as the platform's menu message does.
  Frame->SendMessage(WM_MENUSELECT, MakeCommandParam(2, 0), 1);
  EXPECT_EQ(Frame->GetStatusBar().GetHintId(), 2u);
  EXPECT_EQ(Frame->GetStatusBar().GetHintText(), "Open an existing song file");
  // Entry 19 belongs to the recent files, which share the hint of 16.
  Frame->SendMessage(WM_MENUSELECT, MakeCommandParam(19, 0), 1);
  EXPECT_EQ(Frame->GetStatusBar().GetHintId(), 16u);
  Frame->SendMessage(WM_MENUSELECT, MakeCommandParam(0, MF_MENUCLOSED), 0);
  EXPECT_EQ(Frame->GetStatusBar().GetHintId(), 0u);
  EXPECT_FALSE(Frame->GetStatusBar().HasHintText());
}

TEST_F(TFrameTest, TheMusicFontCheckFollowsTheOption) {
  struct TCase {
    int AddFontOnStartup;
    std::vector<int> AddResults; // faces added by each attempt
    bool Installed;
    bool Ok;
    std::vector<std::string> Captions;
  };
  // With the option on, an attempt that adds no face brings a box and one more try: {0, 1} shows
  // one box and succeeds, {0, 0} shows the box and then "ERROR". With the option off, only whether
  // the font is installed counts.
  const TCase cases[] = {
      {1, {1}, true, true, {}},
      {1, {0, 1}, true, true, {"QVR Music Font Creation"}},
      {1, {0, 0}, false, false, {"QVR Music Font Creation", "ERROR"}},
      {0, {}, true, true, {}},
      {0, {}, false, false, {"ERROR"}},
  };
  for (const TCase& c : cases) {
    Boxes.Shown.clear();
    TQuavermarkApp app("probe", std::string(QV_BIN_DIR) + "/libqvmidi95.so");
    // Set after the application object is made, and InstallMusicFont is called directly, so no
    // settings file is read in between.
    AppOptions[TOption::AddFontOnStartup] = c.AddFontOnStartup;
    size_t attempt = 0;
    std::vector<std::string> added;
    TMusicFontServices services;
    services.AddFont = [&](const std::string& path) {
      added.push_back(path);
      // Attempts beyond the list add nothing, so an unexpected third try is a failure and not a
      // read past the end.
      return attempt < c.AddResults.size() ? c.AddResults[attempt++] : 0;
    };
    // With the option on, the font counts as installed only after an attempt to add it, so
    // skipping the attempt would fail the case.
    services.IsInstalled = [&] { return c.Installed && (c.AddFontOnStartup == 0 || attempt > 0); };
    app.SetMusicFontServices(services);
    EXPECT_EQ(app.InstallMusicFont(), c.Ok);
    std::vector<std::string> captions;
    for (const auto& shown : Boxes.Shown)
      captions.push_back(shown.Caption);
    EXPECT_EQ(captions, c.Captions);
    // True just when this program added the font itself, not when it found it installed.
    EXPECT_EQ(app.AddedMusicFont(), c.Ok && c.AddFontOnStartup == 1);
    if (!added.empty())
      EXPECT_EQ(added[0], app.GetProgramDirectory() + "qvrv13.ttf");
  }
}

TEST_F(TFrameTest, TheOptionsAndHistoryAreSavedAtExit) {
  Start();
  const std::string path = ScoreCopy("scores/minimal.qvr", "kept.qvr");
  App->AddToHistory(path, "kept");
  TMenu bar(Frame->GetMenuBar(), Frame);
  // The menu shows the title under which the file was added, behind its number, and not the path.
  EXPECT_EQ(bar.GetMenuString(16), "&1 kept");
  // Destroying the application writes the settings file, so it must happen before the file is
  // read.
  App.reset();
  std::ifstream in(m_dir / "config" / "QVR.INI");
  const std::string ini((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(ini.find(path), std::string::npos);
}

} // namespace
