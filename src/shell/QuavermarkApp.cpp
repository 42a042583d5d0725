#include "shell/QuavermarkApp.h"

#include "midi/MidiManager.h"
#include "midi/MidiPlayer.h"
#include "ntn/MidiFileBuf.h"
#include "platform/owl/CommandEnabler.h"
#include "platform/owl/Menu.h"
#include "platform/owl/Services.h"
#include "platform/win/ModuleFile.h"
#include "resources/Accelerators.h"
#include "resources/Menus.h"
#include "shell/QuavermarkFrame.h"
#include "shell/ScoreDocument.h"
#include "shell/StatusBar.h"
#include "shell/SysInfo.h"
#include "shell/ToolTip.h"

#include <QApplication>
#include <QMenuBar>
#include <QTimer>

#include <cstdlib>

namespace {

TQuavermarkApp* App = nullptr;

constexpr unsigned UndoCommand = 40;
constexpr unsigned RedoCommand = 41;

std::vector<std::string> ProcessArguments() {
  std::vector<std::string> arguments;
  const QStringList list = QCoreApplication::arguments();
  for (qsizetype i = 1; i < list.size(); ++i)
    arguments.push_back(list[i].toStdString());
  return arguments;
}

} // namespace

TQuavermarkApp* GetQuavermarkApp() { return App; }

TMidiFileBuf& GetSongBuffer() {
  static TMidiFileBuf buffer;
  return buffer;
}

// clang-format off
DEFINE_RESPONSE_TABLE1(TQuavermarkApp, TApplication)
  EV_COMMAND_ENABLE(UndoCommand, CeUndo),
  EV_COMMAND_ENABLE(RedoCommand, CeRedo),
END_RESPONSE_TABLE;
// clang-format on

TQuavermarkApp::TQuavermarkApp(const std::string& name, const std::string& playerLibrary)
    : TApplication(name), m_arguments(ProcessArguments()) {
  SysInfo().SetProfile("Quavermark Cadenzo", OptionsIniFile);
  SysInfo().SetRegistryMode(false);
  m_programDirectory = ProgramDirectory();
  m_ctl3dLibrary = m_programDirectory + Ctl3dLibraryName;
  m_ports = std::make_unique<TMidiManager>();
  // Throws TXPlayerLibrary when the library cannot be loaded: the program does not start without it.
  m_player = playerLibrary.empty() ? std::make_unique<TMidiPlayer>(m_ports.get())
                                   : std::make_unique<TMidiPlayer>(m_ports.get(), playerLibrary);
  m_abnormalExit = [] { std::_Exit(EXIT_FAILURE); };
  m_activation = std::make_unique<QObject>();
  m_playTimer = std::make_unique<QTimer>();
  m_playTimer->setInterval(PlayPositionInterval);
  QObject::connect(m_playTimer.get(), &QTimer::timeout, m_activation.get(), [this] { ShowPlayPosition(); });
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, m_activation.get(),
                   [this](Qt::ApplicationState state) { EvActivateApp(state == Qt::ApplicationActive); });
}

TQuavermarkApp::~TQuavermarkApp() {
  // The windows go before the services they use, and before the options are saved: a score window that
  // closes adds its file to the history.
  SetMainWindow(nullptr);
  if (m_initialized)
    SaveOptions();
  m_toolTip.reset();
  m_playTimer.reset();
  m_player.reset(); // stops playing, unloads the library
  m_ports.reset();  // closes the ports
  if (!m_fontResourcePath.empty() && m_fontServices.RemoveFont)
    m_fontServices.RemoveFont(m_fontResourcePath);
  m_fontResourcePath.clear();
  m_popupMenus.clear();
  m_activation.reset();
  if (App == this)
    App = nullptr;
}

void TQuavermarkApp::LoadOptions() { m_settings.LoadOptions(); }

void TQuavermarkApp::SaveOptions() { m_settings.SaveOptions(); }

void TQuavermarkApp::AddToHistory(const std::string& path, const std::string& title) {
  m_settings.AddToHistory(path, title);
}

void TQuavermarkApp::UpdateHistoryMenu() {
  TQuavermarkFrame* frame = GetFrame();
  if (!frame || !frame->GetMenuBar())
    return;
  TMenu menu(frame->GetMenuBar(), frame);
  const std::array<std::string, HistorySize> texts = m_settings.UpdateHistoryMenu();
  for (int i = 0; i < HistorySize; ++i)
    menu.SetText(FirstHistoryCommand + static_cast<unsigned>(i), texts[static_cast<size_t>(i)]);
}

TQuavermarkFrame* TQuavermarkApp::GetFrame() const { return dynamic_cast<TQuavermarkFrame*>(GetMainWindow()); }

void TQuavermarkApp::InitInstance() {
  ShowCommand = SW_SHOWMAXIMIZED;
  App = this;
  SetHelpFilePath(m_programDirectory + "QVR.HLP");
  m_settings.SetLastDirectory(GetSampleDirectory());
  LoadOptions();
  m_settings.SetHistoryChanged([this] { UpdateHistoryMenu(); });
  if (!InstallMusicFont()) {
    m_abnormalExit(); // nothing is saved: the program never ran
    return;
  }
  m_initialized = true;
  // Without the 3-D controls the program goes on with plain dialogs.
  if (AppOptions[TOption::Enable3dControls]) {
    try {
      SetCtl3d(true);
    } catch (const TXOwl& x) {
      GetMessageBoxService().Show(nullptr, Ctl3dLoadErrorText, "ERROR", MB_OK | MB_ICONEXCLAMATION);
      Error(x);
    }
  }
  m_popupMenus = DynamicMenus();
  SetAccelerators(MainMenuAccelerators());
  TApplication::InitInstance();
}

void TQuavermarkApp::SetCtl3d(bool on) {
#ifdef QV_WIN16
  if (on && !Ctl3dModule) {
    Ctl3dModule = std::make_unique<TModule>(m_ctl3dLibrary, true);
    using TCtl3dRegister = int (*)(HMODULE instance);
    const auto registerProgram = Ctl3dModule->GetProcAddress<TCtl3dRegister>("Ctl3dRegister");
    if (!registerProgram) {
      Ctl3dModule.reset();
      return;
    }
    registerProgram(GetProgramModule());
  }
  Ctl3dEnabled = on;
#else
  static_cast<void>(on);
#endif
}

bool TQuavermarkApp::InstallMusicFont() {
  if (!m_fontServices.IsInstalled)
    return true; // nothing to check with
  const auto showBox = [](const char* text, const char* title) {
    GetMessageBoxService().Show(nullptr, text, title, MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK);
  };
  if (!AppOptions[TOption::AddFontOnStartup]) {
    if (m_fontServices.IsInstalled())
      return true;
    showBox(MusicFontUnavailableText, "ERROR");
    return false;
  }
  // The TrueType file beside the program is the font resource itself here: there is no separate
  // resource file to delete and make again, so the second attempt adds the same file once more.
  const std::string path = m_programDirectory + "qvrv13.ttf";
  const auto add = [&] {
    return m_fontServices.AddFont && m_fontServices.AddFont(path) > 0 && m_fontServices.IsInstalled();
  };
  bool present = add();
  if (!present) {
    showBox(MusicFontMissingText, MusicFontRecreationTitle);
    present = add();
  }
  if (!present) {
    showBox(MusicFontFailedText, "ERROR");
    return false;
  }
  m_fontResourcePath = path;
  return true;
}

void TQuavermarkApp::InitMainWindow() {
  auto* client = new TMDIClient;
  SetMainWindow(std::make_unique<TQuavermarkFrame>(GetName(), client));
  m_toolTip = std::make_unique<TToolTip>();
}

bool TQuavermarkApp::IdleAction(long idleCount) {
  const bool more = TApplication::IdleAction(idleCount);
  // Asking for more idle calls while a score plays would keep the processor busy for the whole song:
  // the timer moves the highlight instead.
  if (GetPlayingWindow() && !m_playTimer->isActive()) {
    ShowPlayPosition();
    m_playTimer->start();
  }
  return more;
}

void TQuavermarkApp::ShowPlayPosition() {
  auto* playing = dynamic_cast<TScoreDocument*>(GetPlayingWindow());
  if (!playing) {
    m_playTimer->stop();
    return;
  }
  // The player counts from the start of the buffer, which begins at the tick where playing began.
  playing->ShowPlayPosition(m_player->GetSongPosition() + GetSongBuffer().GetStartTime());
}

bool TQuavermarkApp::IsPlayTimerRunning() const { return m_playTimer && m_playTimer->isActive(); }

void TQuavermarkApp::EvActivateApp(bool active) {
  if (!GetFrame() || App != this || AppOptions[TOption::MidiPortUsage] != 0)
    return;
  if (active) {
    m_ports->SetActive(true);
    return;
  }
  if (GetPlayingWindow())
    GetFrame()->StopPlay();
  m_ports->SetActive(false);
}

void TQuavermarkApp::CeUndo(TCommandEnabler& ce) {
  ce.SetText("&Undo\tCtrl+Z");
  ce.Enable(false);
}

void TQuavermarkApp::CeRedo(TCommandEnabler& ce) {
  ce.SetText("Re&do\tCtrl+Y");
  ce.Enable(false);
}
