/*
 * Runs the program's main window from its posted start-up message to its exit procedure, and
 * routes commands, help, options and player messages in between. SetupWindow posts the start-up
 * message, and StartupContinue then opens the ports and the files named on the command line.
 * Closing goes through ExitProcedure, which stops any playing before it asks the score windows
 * whether they may close. Frame, the current frame's pointer, is cleared as soon as an exit is
 * agreed, and command handling checks it before touching the window again. Playing state is shared
 * with the application object, whose timer reads the same playing window and song buffer that
 * StopPlay clears.
 */
#include "shell/QuavermarkFrame.h"

#include "midi/MidiManager.h"
#include "midi/MidiPlayer.h"
#include "ntn/MidiFileBuf.h"
#include "platform/owl/CommandEnabler.h"
#include "platform/owl/Services.h"
#include "resources/Menus.h"
#include "shell/AboutDialog.h"
#include "shell/AppOptions.h"
#include "shell/Bitmaps.h"
#include "shell/FileUtil.h"
#include "shell/OptionsDialog.h"
#include "shell/ProgramToolbars.h"
#include "shell/QuavermarkApp.h"
#include "shell/ScoreDocument.h"
#include "shell/StatusBar.h"
#include "shell/SysInfo.h"
#include "shell/Toolbar.h"
#include "shell/ToolbarDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace {

// Set by the constructor and null again once ExitProcedure succeeds, so it can be null while the
// frame object still exists.
TQuavermarkFrame* Frame = nullptr;

constexpr unsigned StatusBarCommand = TMusicStatusBar::WindowId;
constexpr unsigned ExitCommand = 13;
constexpr unsigned OptionsCommand = 36;

std::string MissingArgumentText(const std::string& path) {
  return "File " + path +
         ":\n\nThis file, specified when the application was started, does not exist and therefore will not be "
         "loaded into the application.\n\nDo you wish to continue with the program?";
}

struct THelpCall {
  unsigned Command;
  unsigned HelpCommand;
  uint32_t Context;
};
// The ids here are the same as those in the CmHelp ranges of the response table; a command added
// to one needs an entry in the other, since CmHelp does nothing for an id it does not find.
constexpr THelpCall HelpCalls[] = {
    {192, HELP_CONTENTS, 0},     {193, HELP_CONTEXT, 0x1100}, {195, HELP_CONTEXT, 0x1102}, {196, HELP_CONTEXT, 0x1103},
    {197, HELP_CONTEXT, 0x1104}, {198, HELP_CONTEXT, 0x1105}, {200, HELP_CONTEXT, 0x1107}, {201, HELP_CONTEXT, 0x1108},
    {202, HELP_CONTEXT, 0x1109}, {203, HELP_PARTIALKEY, 0},   {206, HELP_CONTEXT, 0x110B},
};

// Null until the application's InitInstance has run, so users of the pointer check it first.
TQuavermarkApp* QApp() { return GetQuavermarkApp(); }

} // namespace

// F1 pressed while one of the program's menus is open: help for the highlighted item, whose hint id the
// menu selection has left in the status bar.
class TMenuHelpKey : public QObject {
public:
  explicit TMenuHelpKey(TQuavermarkFrame& frame) : m_frame(frame) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Other keys, and F1 without an open menu, pass on to their normal receiver; returning true
    // further down swallows the key so that the menu does not see it.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 ||
        !qobject_cast<QMenu*>(QApplication::activePopupWidget()))
      return false;
    m_frame.GetStatusBar().ContextHelp();
    return true;
  }

private:
  TQuavermarkFrame& m_frame;
};

TQuavermarkFrame* GetQuavermarkFrame() { return Frame; }

// Only an argument of exactly two characters counts: "/n" and "/N" suppress the files, while
// "/new" is treated as a file name.
bool CommandLineSuppressesFiles(const std::vector<std::string>& arguments) {
  for (const std::string& a : arguments)
    if (a.size() == 2 && a[0] == '/' && (a[1] == 'n' || a[1] == 'N'))
      return true;
  return false;
}

// clang-format off
DEFINE_RESPONSE_TABLE1(TQuavermarkFrame, TDecoratedMDIFrame)
  EV_MESSAGE(WM_ENTERIDLE, EvEnterIdle),
  EV_MESSAGE(WM_MENUSELECT, EvMenuSelect),
  EV_MESSAGE(WM_SYSCOLORCHANGE, EvSysColorChange),
  EV_REGISTERED("commdlg_help", EvCommDlgHelp),
  EV_MESSAGE(PlayerNotifyMessage, EvPlayerNotify),
  EV_MESSAGE(StartupMessage, StartupContinue),
  EV_COMMAND_RANGE(16, 25, CmHistory),
  EV_COMMAND_RANGE(192, 193, CmHelp),
  EV_COMMAND_RANGE(195, 198, CmHelp),
  EV_COMMAND_RANGE(200, 203, CmHelp),
  EV_COMMAND_RANGE(206, 206, CmHelp),
  EV_COMMAND(1, CmFileNew),
  EV_COMMAND(2, CmFileOpen),
  EV_COMMAND(8, CmFileImport),
  EV_COMMAND(5, CmSaveAll),
  EV_COMMAND(ExitCommand, CmExit),
  EV_COMMAND(205, CmAbout),
  EV_COMMAND(CM_TOOLBARS, CmToolbars),
  EV_COMMAND(81, CmStop),
  EV_COMMAND_ENABLE(81, CeStop),
  EV_COMMAND_ENABLE(2, CeFileOpen),
  EV_COMMAND_ENABLE(8, CeFileOpen),
  EV_COMMAND_ENABLE_RANGE(16, 25, CeFileOpen),
  EV_COMMAND_ENABLE(5, CeSaveAll),
  EV_COMMAND(OptionsCommand, CmOptions),
  EV_COMMAND_ENABLE(OptionsCommand, CeOptions),
END_RESPONSE_TABLE;
// clang-format on

TQuavermarkFrame::TQuavermarkFrame(const std::string& title, TMDIClient* client)
    : TDecoratedMDIFrame(title, client, true) {
  AssignMenu(MainMenu());
  m_statusBar = new TMusicStatusBar(this);
  Insert(*m_statusBar, Bottom);
  // The tool bars "File" and "Notes", along the top, "File" first.
  CreateProgramToolbars(*this);
  Frame = this;
}

// Clears the pointer only when it still names this frame, so a frame made later keeps its own.
TQuavermarkFrame::~TQuavermarkFrame() {
  if (Frame == this)
    Frame = nullptr;
}

void TQuavermarkFrame::SetupWindow() {
  TDecoratedMDIFrame::SetupWindow();
  // The program's icon: the frame's, as every window's of the program that has none of its own.
  QApplication::setWindowIcon(LoadIconResource(IDI_PROGRAM));
  DragAcceptFiles(true);
  m_menuHelpKey = std::make_unique<TMenuHelpKey>(*this);
  qApp->installEventFilter(m_menuHelpKey.get());
  // Remembers whether the server started, so that CleanupWindow ends only one that did.
  m_ddeStarted = InitDdeServer(*this) != 0;
  m_viewMenu = FindViewMenu();
  // The options, history included, were loaded before this frame existed, so the menu items are
  // written now for the first time.
  if (QApp())
    QApp()->UpdateHistoryMenu();
  // Posted rather than called, so the rest of start-up runs from the message loop after window
  // setup has returned.
  PostMessage(StartupMessage);
}

void TQuavermarkFrame::CleanupWindow() {
  if (m_ddeStarted)
    ExitDdeServer();
  m_ddeStarted = false;
  // The filter holds a reference to this frame, so it leaves the application before the window is
  // taken down.
  if (m_menuHelpKey)
    qApp->removeEventFilter(m_menuHelpKey.get());
  m_menuHelpKey.reset();
  TDecoratedMDIFrame::CleanupWindow();
}

LRESULT TQuavermarkFrame::StartupContinue(WPARAM, LPARAM) {
  UpdateWindow();
  if (!AppOptions[TOption::StatusBarEnabled])
    EvCommand(StatusBarCommand);
  // With port usage 1 the ports stay closed here and StopPlay releases them after playing. With 0
  // they open now, and the application releases them while another program is active. Any other
  // value opens them now and neither place releases them.
  if (AppOptions[TOption::MidiPortUsage] != 1 && QApp())
    QApp()->GetMidiManager().SetActive(true);
  OpenCommandLineFiles();
  // The last "Loading file" text goes, so the message area shows the state again.
  m_statusBar->ClearText();
  SysInfo().PushStatus("Ready");
  return 0;
}

void TQuavermarkFrame::OpenCommandLineFiles() {
  if (!QApp())
    return;
  const std::vector<std::string>& arguments = QApp()->GetArguments();
  if (CommandLineSuppressesFiles(arguments))
    return;
  // Walks backwards: for the arguments a, b, c the files open in the order c, b, a.
  for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) {
    if (it->empty())
      continue;
    if (!IsReadableFile(*it)) {
      // Answering No leaves the remaining files unopened and posts the exit command; files already
      // opened then go through the usual close questions. Yes skips just this file.
      if (MessageBox(MissingArgumentText(*it), "File Open Error", MB_YESNO | MB_ICONQUESTION) == IDNO) {
        PostMessage(WM_COMMAND, MakeCommandParam(ExitCommand, 0));
        return;
      }
      continue;
    }
    OpenFile(*it);
  }
}

// --- closing

bool TQuavermarkFrame::ExitProcedure() {
  m_statusBar->SetText("Initiating Exit Procedures...");
  // Recorded before anything can refuse the exit, so the option is updated even when the user
  // cancels.
  AppOptions[TOption::StatusBarEnabled] = IsDecorationShown(StatusBarCommand) ? 1 : 0;
  if (IsScorePlaying())
    StopPlay();
  // StopPlay clears the message area, so the text is set again.
  m_statusBar->SetText("Initiating Exit Procedures...");
  // A refusal keeps the program open, but playing that was stopped above does not resume.
  if (GetClient() && !GetClient()->CanClose()) {
    m_statusBar->ClearText();
    return false;
  }
  m_statusBar->SetText("Initiating Exit Procedures...");
  WinHelp(this, GetHelpFilePath(), HELP_QUIT, 0);
  Frame = nullptr;
  return true;
}

void TQuavermarkFrame::EvClose() {
  // The exit procedure has asked every window already: asking again through the close chain would put
  // the save question to a window whose changes the user has just chosen to drop, and a Cancel then would
  // leave the frame open without its reference.
  if (ExitProcedure())
    ShutDownWindow();
}

void TQuavermarkFrame::RunExitProcedure() { EvClose(); }

// Posted so that the exit command finishes its way through EvCommand before the window begins to
// close.
void TQuavermarkFrame::CmExit() { PostMessage(WM_CLOSE); }

// --- routing

bool TQuavermarkFrame::EvCommand(unsigned id) {
  // The tool bars' show/hide commands first.
  if (ToolbarCommand(id))
    return true;
  const bool handled = TDecoratedMDIFrame::EvCommand(id);
  // The command may have ended in a successful exit procedure, after which the status bar must be
  // left alone.
  if (Frame == this)
    m_statusBar->ClearText();
  return handled;
}

bool TQuavermarkFrame::EvCommandEnable(TCommandEnabler& ce) {
  return ToolbarCommandEnable(ce) || TDecoratedMDIFrame::EvCommandEnable(ce);
}

void TQuavermarkFrame::CmToolbars() {
  TRegisteredToolbars toolbars;
  RunToolbarDialog(this, toolbars);
}

// --- messages

LRESULT TQuavermarkFrame::EvEnterIdle(WPARAM, LPARAM) {
  // F1 inside a menu is seen as it is pressed (TMenuHelpKey), not polled here: Qt keeps no key state.
  if (TApplication* app = GetApplication())
    app->IdleAction(-1);
  return 0;
}

LRESULT TQuavermarkFrame::EvSysColorChange(WPARAM wParam, LPARAM lParam) {
  // Iterates over a copy, so a child that changes the frame's child list while handling the
  // message does not upset the loop.
  for (TWindow* child : std::vector<TWindow*>(GetChildren()))
    child->SendMessage(WM_SYSCOLORCHANGE, wParam, lParam);
  return 0;
}

LRESULT TQuavermarkFrame::EvCommDlgHelp(WPARAM, LPARAM) {
  m_statusBar->ContextHelp();
  return 0;
}

void TQuavermarkFrame::CmHelp(unsigned id) {
  for (const THelpCall& call : HelpCalls)
    if (call.Command == id) {
      WinHelp(this, GetHelpFilePath(), call.HelpCommand, call.Context);
      return;
    }
}

void TQuavermarkFrame::CmAbout() { TAboutDlg().Execute(); }

// --- playing

bool TQuavermarkFrame::IsScorePlaying() const { return GetPlayingWindow() != nullptr; }

// A wParam of 1 asks for the next block of the song and 2 ends the playing; other values are
// ignored.
LRESULT TQuavermarkFrame::EvPlayerNotify(WPARAM wParam, LPARAM) {
  TQuavermarkApp* app = QApp();
  if (!app)
    return 0;
  if (wParam == 1) {
    // The text appears only while the playing window is the active one, but the block is loaded
    // either way. The number is read before loading: with next block 5 it shows 4.
    if (GetPlayingWindow() && GetClient() && GetClient()->GetActiveMDIChild() == GetPlayingWindow())
      m_statusBar->SetMessageText("Playing Buffer: %d", app->GetMidiPlayer().GetNextBlock() - 1);
    app->GetMidiPlayer().LoadNextBlock();
  } else if (wParam == 2) {
    StopPlay();
  }
  return 0;
}

void TQuavermarkFrame::StopPlay() {
  TQuavermarkApp* app = QApp();
  if (!app)
    return;
  // The order matters: the player stops first, the score leaves its play view while still
  // registered as playing, and the song buffer is freed last, when the play timer no longer finds
  // a window to follow.
  if (TWindow* playing = GetPlayingWindow()) {
    app->GetMidiPlayer().StopSong();
    m_statusBar->SetText("Initiating halt procedures for MIDI play");
    if (auto* score = dynamic_cast<TScoreDocument*>(playing))
      score->EndPlayView();
    SetPlayingWindow(nullptr);
    m_statusBar->StopPlayClock();
  } else if (app->GetMidiManager().IsActive()) {
    m_statusBar->SetText("Performing full reset on each port and channel...");
    app->GetMidiManager().ResetPorts();
  }
  // This port usage holds the ports only for the playing, so they are given back here.
  if (AppOptions[TOption::MidiPortUsage] == 1)
    app->GetMidiManager().SetActive(false);
  GetSongBuffer().Free();
  m_statusBar->ClearText();
}

// Stop is also available with nothing playing while the ports are active, because StopPlay then
// resets them.
void TQuavermarkFrame::CeStop(TCommandEnabler& ce) {
  TQuavermarkApp* app = QApp();
  ce.Enable(IsScorePlaying() || (app && app->GetMidiManager().IsActive()));
}

// Serves import and the history items as well as Open, so no file is opened through these commands
// during playing.
void TQuavermarkFrame::CeFileOpen(TCommandEnabler& ce) { ce.Enable(!IsScorePlaying()); }

void TQuavermarkFrame::CeSaveAll(TCommandEnabler& ce) {
  ce.Enable(GetClient() && !GetClient()->GetMDIChildren().empty());
}

// --- options

TOptionsContext TQuavermarkFrame::GetOptionsContext() {
  TOptionsContext context;
  if (TQuavermarkApp* app = QApp()) {
    context.Settings = &app->GetSettings();
    context.Ports = &app->GetMidiManager();
    context.Player = &app->GetMidiPlayer();
  }
  // The callback captures this frame, so the context must not be used after the frame is gone.
  context.ForEachScoreWindow = [this](TScoreWindowAction action) { ForEachScoreWindow(nullptr, action); };
  return context;
}

void TQuavermarkFrame::CmOptions() { RunOptionsDialog(this, OptionsAllPages, GetOptionsContext()); }

void TQuavermarkFrame::CeOptions(TCommandEnabler& ce) {
  ce.Enable(!IsScorePlaying() && GetClient() && !GetClient()->GetMDIChildren().empty());
}
