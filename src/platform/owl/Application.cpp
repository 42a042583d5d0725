/*
 * Runs the program around one main window: start-up, Qt's event loop, accelerators and idle work.
 * An event filter on the QApplication sees events before their receivers, turns key strokes into
 * commands and sets m_eventSeen. When the dispatcher is about to block, AboutToBlock checks that
 * flag and m_repeatDue and lets RunIdle do one round. A round that wants more starts the filter's
 * timer, whose timeout sets m_repeatDue for the next one.
 */
#include "platform/owl/Application.h"

#include "platform/owl/CommandEnabler.h"
#include "platform/owl/FrameWindow.h"
#include "platform/owl/Menu.h"
#include "platform/owl/Services.h"
#include "platform/win/SystemMetrics.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace {
TApplication* Current = nullptr;
}

TApplication* GetApplicationObject() { return Current; }

TXInvalidModule::TXInvalidModule(const std::string& name, const std::string& reason)
    : TXOwl("The library \"" + name + "\" could not be loaded" + (reason.empty() ? "." : ": " + reason)) {}

TModule::TModule(std::string name, bool shouldLoad) : m_name(std::move(name)) {
  // When this throws, the members already built are destroyed but ~TModule does not run.
  if (shouldLoad && !m_library.Load(m_name))
    throw TXInvalidModule(m_name, m_library.GetError());
}

TModule::~TModule() = default;

int TModule::Error(const TXOwl& x) {
  return GetMessageBoxService().Show(nullptr, x.what(), OwlExceptionCaption, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

std::string TModule::ProgramDirectory() {
  QString dir = QCoreApplication::applicationDirPath();
  if (!dir.endsWith('/'))
    dir += '/';
  return dir.toStdString();
}

// Sees every event of the UI thread first: applies the accelerators and notes that the queue had work.
class TAppEventFilter : public QObject {
public:
  explicit TAppEventFilter(TApplication& app) : m_app(app) {
    m_repeat.setSingleShot(true);
    QObject::connect(&m_repeat, &QTimer::timeout, [this] { m_app.m_repeatDue = true; });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // Objects coming and going (a single-shot timer's helper, say) are no work for the windows.
    const bool bookkeeping = type == QEvent::ChildAdded || type == QEvent::ChildRemoved ||
                             type == QEvent::ChildPolished || type == QEvent::DeferredDelete;
    // The repeat timer's own events are left out: counted as work, they would set the idle count
    // back to 0 on every repeat.
    if (watched != &m_repeat && !bookkeeping) {
      m_app.m_eventSeen = true;
    }
    if (type != QEvent::KeyPress)
      return false;
    // Qt also passes a key through the QWindow, which the filter sees too; the cast lets only
    // widgets through.
    auto* target = qobject_cast<QWidget*>(watched);
    TFrameWindow* frame = m_app.GetMainWindow();
    // Keys for another top-level window keep their ordinary meaning there.
    if (!target || !frame || !frame->GetWidget() || target->window() != frame->GetWidget())
      return false;
    // An open menu or modal dialog gets its keys first-hand, so no main window command fires
    // behind it.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
      return false;
    // True stops the event here, so the focused widget does not also receive a key that gave a
    // command.
    return m_app.ProcessAccelerator(KeyInputFromQt(*static_cast<QKeyEvent*>(event)));
  }

  QTimer m_repeat;

private:
  TApplication& m_app;
};

// clang-format off
DEFINE_RESPONSE_TABLE1(TApplication, TEventHandler)
END_RESPONSE_TABLE;
// clang-format on

TApplication::TApplication(const std::string& name)
    : TModule(name), m_filter(std::make_unique<TAppEventFilter>(*this)) {
  Current = this;
  qApp->installEventFilter(m_filter.get());
  // With the filter as context object, the connection ends when the destructor resets m_filter.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, m_filter.get(),
                   [this] { AboutToBlock(); });
  // The sink can only be read by replacing it, so it is taken out and put back. The Qt beep is
  // installed only when there was none, and m_installedBeep tells the destructor whether to remove
  // it.
  TBeepSink previous = SetBeepSink({});
  m_installedBeep = !previous;
  SetBeepSink(previous ? previous : [](unsigned) { QApplication::beep(); });
}

TApplication::~TApplication() {
  // The window goes first, while the filter and the application object still exist. reset() nulls
  // the pointer before deleting, so an event during the teardown finds no main window.
  m_mainWindow.reset();
  qApp->removeEventFilter(m_filter.get());
  m_filter.reset();
  if (m_installedBeep)
    SetBeepSink({});
  if (Current == this)
    Current = nullptr;
}

void TApplication::SetMainWindow(std::unique_ptr<TFrameWindow> window) { m_mainWindow = std::move(window); }

void TApplication::InitInstance() {
  InitMainWindow();
  if (m_mainWindow && m_mainWindow->Create())
    m_mainWindow->Show(ShowCommand);
}

int TApplication::Run() {
  InitInstance();
  int status = 0;
  // Without a created main window the loop is not entered, but TermInstance still runs, with
  // status 0.
  if (m_mainWindow && m_mainWindow->IsCreated())
    status = QApplication::exec();
  return TermInstance(status);
}

bool TApplication::CanClose() { return !m_mainWindow || m_mainWindow->CanClose(); }

bool TApplication::IdleAction(long idleCount) { return m_mainWindow && m_mainWindow->IdleAction(idleCount); }

void TApplication::SetIdleRepeatInterval(int milliseconds) { m_repeatInterval = milliseconds; }

bool TApplication::ProcessAccelerator(const TKeyInput& key) {
  if (!m_mainWindow)
    return false;
  const std::optional<unsigned> command = TranslateAccelerator(m_accelerators, key);
  if (!command)
    return false;
  // The state starts disabled, so the key is used up only if the enabling route turns it on.
  TCommandState state(*command);
  m_mainWindow->EvCommandEnable(state);
  if (!state.Enabled)
    return false;
  m_mainWindow->EvCommand(*command);
  return true;
}

void TApplication::AboutToBlock() {
  // aboutToBlock comes before every wait, so without new work or a due repeat there is nothing to
  // do. m_inIdle stops re-entry when the idle work runs an event loop of its own.
  if (m_inIdle || (!m_eventSeen && !m_repeatDue))
    return;
  m_inIdle = true;
  RunIdle();
  m_inIdle = false;
}

void TApplication::SendMenuIdle(const QWidget& popup) {
  // The menu's owner first, then its parents (a control's menu reaches the window it sits in); the main window when
  // none of them answers, or for a popup of no window of ours.
  for (TWindow* w = GetMenuOwner(&popup); w; w = w->GetParent()) {
    LRESULT result = 0;
    if (w->DispatchMessage(WM_ENTERIDLE, MSGF_MENU, static_cast<LPARAM>(w->GetHandle()), result))
      return;
  }
  // m_mainWindow is not null here, as RunIdle checks it before calling.
  m_mainWindow->SendMessage(WM_ENTERIDLE, MSGF_MENU, static_cast<LPARAM>(m_mainWindow->GetHandle()));
}

void TApplication::RunIdle() {
  // New events restart the count, while a repeat carries on: 0, 1, 2, then 0 again after a key
  // press.
  if (m_eventSeen)
    m_idleCount = 0;
  m_eventSeen = false;
  m_repeatDue = false;
  QWidget* modal = QApplication::activeModalWidget();
  // The popup is tested before the dialog, so a menu opened inside a modal dialog is reported as a
  // menu.
  if (QWidget* popup = QApplication::activePopupWidget(); popup && m_mainWindow) {
    SendMenuIdle(*popup);
  } else if (modal) {
    // A modal widget that belongs to no TWindow, such as one of Qt's own dialogs, gets no message.
    if (TWindow* window = TWindow::FromWidget(modal))
      window->SendMessage(WM_ENTERIDLE, MSGF_DIALOGBOX, static_cast<LPARAM>(window->GetHandle()));
  } else if (IdleAction(m_idleCount++)) {
    m_filter->m_repeat.start(m_repeatInterval);
    return;
  }
  // Reached after a menu or dialog round and when IdleAction returned false; a repeat still
  // pending from before must not fire.
  m_filter->m_repeat.stop();
  // What the idle work itself caused (a repaint, a changed menu item) is not new work.
  m_eventSeen = false;
}
