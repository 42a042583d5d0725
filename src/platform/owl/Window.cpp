/*
 * Connects Qt widgets to window objects in both directions. Qt input enters through the bridge's
 * event filter, which turns it into calls of the window's Ev handlers and uses m_defaultRequested
 * to decide whether the widget still sees the event. Posted messages come from the shared queue,
 * timer ticks from QTimer, and both meet sent messages in WindowProc. The handle map, the capture
 * pointer and the queue are shared by all windows, so the constructor and destructor must keep
 * them in step. Closing runs from EvClose through CanClose to ShutDownWindow, and deletion waits
 * until the current event has unwound.
 */
#include "platform/owl/Window.h"

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/QtDC.h"
#include "platform/owl/Application.h"
#include "platform/owl/CommandEnabler.h"
#include "platform/owl/Keys.h"
#include "platform/owl/Services.h"
#include "platform/owl/WindowBridge.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace {

// The dynamic property that leads from a widget back to its window: AttachWidget sets it,
// DetachWidget clears it and FromWidget reads it.
const char* const WindowProperty = "qvWindow";

// Not owned. The destructor and DetachWidget both clear it when it points at the window concerned,
// so it does not outlast that window or its widget.
TWindow* CaptureWindow = nullptr;

// Holds each window from its constructor to its destructor, whether or not it has a widget. A
// local static, so the map exists as soon as the first window asks for it. There is no lock, hence
// the UI thread rule of FromHandle.
std::unordered_map<HWND, TWindow*>& Handles() {
  static std::unordered_map<HWND, TWindow*> handles;
  return handles;
}

// The position is relative to the widget and is rounded, not cut off: 10.6 becomes 11.
TPoint PointOf(const QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  return {p.x(), p.y()};
}

// Reads the buttons held after the event, so the release of the left button arrives without
// MK_LBUTTON. A left press with Shift held gives 0x0001 | 0x0004 = 0x0005.
unsigned ModKeysOf(const QMouseEvent* e) {
  unsigned keys = 0;
  if (e->buttons() & Qt::LeftButton)
    keys |= MK_LBUTTON;
  if (e->buttons() & Qt::RightButton)
    keys |= MK_RBUTTON;
  if (e->buttons() & Qt::MiddleButton)
    keys |= MK_MBUTTON;
  if (e->modifiers() & Qt::ShiftModifier)
    keys |= MK_SHIFT;
  if (e->modifiers() & Qt::ControlModifier)
    keys |= MK_CONTROL;
  return keys;
}

} // namespace

TPostedMessageQueue& WindowMessageQueue() {
  static TPostedMessageQueue queue;
  static std::once_flag pumpOnce;
  // The pump lives as long as the queue; it does nothing once the Qt application has gone.
  static std::unique_ptr<TQtMessagePump> pump;
  // The pump is made once, with the application object that exists at the first call; later calls
  // only return the queue.
  std::call_once(pumpOnce, [] { pump = std::make_unique<TQtMessagePump>(queue, QCoreApplication::instance()); });
  return queue;
}

// --- bridge

bool TWindowBridge::eventFilter(QObject* watched, QEvent* event) {
  // After DetachWidget the window's widget is null, so a retired bridge lets whatever it still
  // receives pass untouched.
  if (watched != m_window.GetWidget())
    return false;
  // True keeps the event from the widget, false lets Qt carry on with it. Leave, focus and resize
  // are only reported to the window, so they return false.
  switch (event->type()) {
  case QEvent::KeyPress:
    return Key(event, true);
  case QEvent::KeyRelease:
    return Key(event, false);
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
    return Mouse(event);
  case QEvent::Leave:
    m_window.EvMouseLeave();
    return false;
  case QEvent::FocusIn:
  case QEvent::FocusOut:
    // An open menu leaves the keyboard focus where it was: Qt moves it to the popup and back, which the
    // window does not hear of (its caret and status stay while the menu is open).
    if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
      return false;
    if (event->type() == QEvent::FocusIn)
      m_window.EvSetFocus();
    else
      m_window.EvKillFocus();
    return false;
  case QEvent::Resize: {
    const QSize s = static_cast<QResizeEvent*>(event)->size();
    m_window.EvSize({s.width(), s.height()});
    return false;
  }
  case QEvent::DragEnter: {
    auto* e = static_cast<QDragEnterEvent*>(event);
    // A drag without URLs is left to the widget's own handling.
    if (!e->mimeData()->hasUrls())
      return false;
    e->acceptProposedAction();
    return true;
  }
  case QEvent::Drop: {
    auto* e = static_cast<QDropEvent*>(event);
    // URLs that are not local files are left out. If none remain, the handler is not called, but
    // the drop still counts as taken.
    std::vector<std::string> paths;
    for (const QUrl& url : e->mimeData()->urls())
      if (url.isLocalFile())
        paths.push_back(url.toLocalFile().toStdString());
    e->acceptProposedAction();
    if (!paths.empty())
      m_window.EvDropFiles(paths);
    return true;
  }
  case QEvent::Close:
    // Closing goes through the close chain; the widget goes away only when the window is destroyed.
    event->ignore();
    // This may run the whole close chain and detach the widget. The widget's deletion is queued
    // and the bridge is kept as m_retiredBridge, so both still exist when the call returns.
    m_window.EvClose();
    return true;
  case QEvent::Paint: {
    if (!m_window.PaintsItself())
      return false;
    auto* widget = m_window.GetWidget();
    QPainter painter(widget);
    auto dc = CreatePainterDC(painter);
    const QRect r = static_cast<QPaintEvent*>(event)->rect();
    // QRect's right and bottom are the last pixels inside, while the rectangle passed on ends one
    // past them: left 10 and width 20 give right() 29, passed as 30.
    m_window.Paint(*dc, true, {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    return true;
  }
  default:
    return false;
  }
}

// Runs the key handler and then, for a press that types something, the character handler. Each
// starts with m_defaultRequested false, and the last one to run decides whether the widget gets
// the key.
bool TWindowBridge::Key(QEvent* event, bool down) {
  auto* e = static_cast<QKeyEvent*>(event);
  const TKeyInput key = KeyInputFromQt(*e);
  // Must stay alive until both handlers have returned, so that they run within this key's
  // modifiers.
  const TMessageModifiersScope modifiers(key);
  const unsigned repeat = 1;
  m_window.m_defaultRequested = false;
  if (key.VirtualKey != 0) {
    if (down)
      m_window.EvKeyDown(key.VirtualKey, repeat, 0);
    else
      m_window.EvKeyUp(key.VirtualKey, repeat, 0);
  } else {
    // No handler is called for a key without a virtual key code, so the widget gets it, unless a
    // character below decides otherwise.
    m_window.m_defaultRequested = true;
  }
  bool passOn = m_window.m_defaultRequested;
  if (down && key.Character != 0) {
    // A typed character decides alone whether the widget sees the key: an edit control types what its
    // character handler lets through, whatever its key-down handler did.
    m_window.m_defaultRequested = false;
    m_window.EvChar(key.Character, repeat, 0);
    passOn = m_window.m_defaultRequested;
  }
  return !passOn;
}

// Calls one handler for the event and takes the event from the widget unless that handler asked
// for default processing. A release of the middle button and the other buttons have no handler and
// go straight to the widget.
bool TWindowBridge::Mouse(QEvent* event) {
  auto* e = static_cast<QMouseEvent*>(event);
  const TPoint p = PointOf(e);
  const unsigned keys = ModKeysOf(e);
  m_window.m_defaultRequested = false;
  // Qt sends the second press of a double click as a double click event instead of a press. The
  // right and middle buttons have no double click handler, so both kinds count as a button down;
  // otherwise every second quick click would be lost.
  const bool press = event->type() == QEvent::MouseButtonPress;
  const bool dbl = event->type() == QEvent::MouseButtonDblClick;
  if (event->type() == QEvent::MouseMove)
    m_window.EvMouseMove(keys, p);
  else if (e->button() == Qt::LeftButton)
    dbl ? m_window.EvLButtonDblClk(keys, p) : press ? m_window.EvLButtonDown(keys, p) : m_window.EvLButtonUp(keys, p);
  else if (e->button() == Qt::RightButton)
    press || dbl ? m_window.EvRButtonDown(keys, p) : m_window.EvRButtonUp(keys, p);
  else if (e->button() == Qt::MiddleButton && (press || dbl))
    m_window.EvMButtonDown(keys, p);
  else
    m_window.m_defaultRequested = true;
  return !m_window.m_defaultRequested;
}

// --- window

// clang-format off
DEFINE_RESPONSE_TABLE1(TWindow, TEventHandler)
END_RESPONSE_TABLE;
// clang-format on

TWindow::TWindow(TWindow* parent, const std::string& title) : m_parent(parent), m_title(title) {
  if (m_parent)
    m_parent->m_children.push_back(this);
  // The callback holds a bare pointer to this window, so the destructor has to unregister the
  // handle.
  m_handle = WindowMessageQueue().Register(
      [this](unsigned message, WPARAM wParam, LPARAM lParam) { WindowProc(message, wParam, lParam); });
  Handles()[m_handle] = this;
}

TWindow::~TWindow() {
  // Each child's destructor takes it out of this list, which is what ends the loop. Children go in
  // reverse order of creation, and before this window's widget, because a Qt widget deletes its
  // child widgets with it.
  while (!m_children.empty())
    delete m_children.back(); // removes itself from the list
  m_timers.clear();
  if (CaptureWindow == this)
    CaptureWindow = nullptr;
  WindowMessageQueue().Unregister(m_handle);
  Handles().erase(m_handle);
  // Null when Destroy has run or Qt has already deleted the widget, since m_widget is a QPointer.
  if (m_widget) {
    QWidget* widget = m_widget;
    // Detached first, so that events sent while the widget is being deleted do not reach a
    // half-destroyed window. The local pointer is needed because this clears m_widget.
    DetachWidget();
    delete widget;
  }
  if (m_parent) {
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

// Starts at the widget itself and climbs the parents, so an inner part of a compound control leads
// to the window around it. The property must hold a TWindow pointer exactly, as the cast back from
// void* does not adjust for a derived type.
TWindow* TWindow::FromWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant v = w->property(WindowProperty);
    if (v.isValid())
      return static_cast<TWindow*>(v.value<void*>());
  }
  return nullptr;
}

// Uses find rather than the index operator, which would add an empty entry for an unknown handle.
TWindow* TWindow::FromHandle(HWND handle) {
  auto it = Handles().find(handle);
  return it == Handles().end() ? nullptr : it->second;
}

// Changes only the ownership lists; no widget is moved. With a null parent nobody owns the window
// afterwards.
void TWindow::SetParent(TWindow* parent) {
  if (m_parent) {
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  m_parent = parent;
  if (m_parent)
    m_parent->m_children.push_back(this);
}

// Looks at direct children only. With duplicate ids the one created first wins, and 0 finds the
// first child that was given no id.
TWindow* TWindow::ChildWithId(unsigned id) const {
  for (TWindow* child : m_children)
    if (child->m_id == id)
      return child;
  return nullptr;
}

TApplication* TWindow::GetApplication() const { return GetApplicationObject(); }

QWidget* TWindow::CreateWidget(QWidget* parentWidget) { return new QWidget(parentWidget); }

// Out of line: reading the widget pointer needs the complete widget type, which the header only declares.
bool TWindow::IsCreated() const { return m_widget != nullptr; }
QWidget* TWindow::GetWidget() const { return m_widget; }
QWidget* TWindow::GetClientWidget() const { return m_widget; }

// Calling it again while the widget exists does nothing and reports success. A top-level widget is
// left hidden here; Show makes it visible.
bool TWindow::Create() {
  if (m_widget)
    return true;
  QWidget* parentWidget = nullptr;
  if (m_parent) {
    parentWidget = m_parent->GetClientWidget();
    if (!parentWidget)
      return false;
  }
  QWidget* widget = CreateWidget(parentWidget);
  // Must come before SetupWindow: the children's Create asks this window for its client widget,
  // which is null until now.
  AttachWidget(widget);
  if (!m_title.empty() && widget->isWindow())
    widget->setWindowTitle(QString::fromStdString(m_title));
  SetupWindow();
  // Child windows are visible with their parent, as a child window made after its parent is shown is not
  // in Qt.
  if (!widget->isWindow()) {
    // Hidden on purpose, so it stays hidden when the parent is shown.
    if (VisibleOnCreate())
      widget->show();
    else
      widget->hide();
  }
  return true;
}

void TWindow::AttachWidget(QWidget* widget) {
  m_widget = widget;
  widget->setProperty(WindowProperty, QVariant::fromValue(static_cast<void*>(this)));
  m_bridge = std::make_unique<TWindowBridge>(*this);
  widget->installEventFilter(m_bridge.get());
}

void TWindow::DetachWidget() {
  if (CaptureWindow == this)
    CaptureWindow = nullptr;
  if (m_widget) {
    // The widget can outlive this call, as Destroy deletes it later, so its events must stop
    // coming here at once.
    m_widget->removeEventFilter(m_bridge.get());
    // An invalid value removes the property, so FromWidget no longer finds this window through the
    // widget.
    m_widget->setProperty(WindowProperty, QVariant());
  }
  // Kept until the window object goes: the bridge may be delivering the event whose handler destroys the
  // window (a close box, a double click that docks a floating bar).
  if (m_bridge)
    m_retiredBridge = std::move(m_bridge);
  m_widget = nullptr;
}

void TWindow::SetupWindow() {
  // Loops over a copy, because creating a child may add windows to the list. Windows added
  // meanwhile are not visited.
  for (TWindow* child : std::vector<TWindow*>(m_children))
    if (!child->IsCreated() && child->AutoCreate())
      child->Create();
}

void TWindow::Destroy() {
  for (TWindow* child : std::vector<TWindow*>(m_children))
    child->Destroy();
  // A second call stops here, so CleanupWindow is not run again for a widget already gone.
  if (!m_widget)
    return;
  // Runs while the widget is still attached, so an override can still read from it.
  CleanupWindow();
  m_timers.clear();
  QWidget* widget = m_widget;
  DetachWidget();
  // Hidden at once, since the deletion waits for the event loop.
  widget->hide();
  // Later, because the widget may be delivering the event that led here.
  widget->deleteLater();
}

// --- messages

LRESULT TWindow::SendMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
  // Runs on the caller's stack, ahead of anything still waiting in the queue.
  return WindowProc(message, wParam, lParam);
}

bool TWindow::PostMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
  // The leading :: picks the global function, which this member's name would otherwise hide.
  return ::PostMessage(m_handle, message, wParam, lParam);
}

LRESULT TWindow::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_COMMAND: {
    const unsigned id = LoWord(wParam);
    const unsigned code = HiWord(wParam);
    // A nonzero lParam marks a control's notification, zero a plain command. With wParam
    // 0x00010064 the id is 100 and the code 1: EvChildNotify(100, 1) or EvCommand(100).
    if (lParam != 0)
      EvChildNotify(id, code);
    else
      EvCommand(id);
    return 0;
  }
  case WM_CLOSE:
    EvClose();
    return 0;
  case WM_TIMER:
    EvTimer(static_cast<unsigned>(wParam));
    return 0;
  default: {
    LRESULT result = 0;
    // The result stays 0 unless the dispatch sets it.
    DispatchMessage(message, wParam, lParam, result);
    return result;
  }
  }
}

bool TWindow::EvCommand(unsigned id) { return DispatchCommand(id); }

bool TWindow::EvCommandEnable(TCommandEnabler& ce) { return DispatchEnabler(ce); }

bool TWindow::EvChildNotify(unsigned id, unsigned code) {
  if (DispatchNotify(id, code))
    return true;
  // Goes through the virtual EvCommand, so an override sees a button's click like any other
  // command.
  return code == 0 && EvCommand(id);
}

// --- close chain

bool TWindow::CanClose() {
  // The children ask their own children in the same way, so the question covers the whole tree
  // below this window.
  for (TWindow* child : std::vector<TWindow*>(m_children))
    if (!child->CanClose())
      return false;
  return true;
}

void TWindow::CloseWindow(int returnValue) {
  if (CanClose())
    ShutDownWindow(returnValue);
}

void TWindow::ShutDownWindow(int returnValue) {
  // Without a parent only the widgets go; the object stays with whoever made it.
  Destroy();
  if (!m_parent)
    return;
  // Out of the parent's hands now, so the parent cannot delete it twice.
  auto& siblings = m_parent->m_children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  // Also makes a second call harmless before the deletion runs: it finds no parent, returns early
  // and queues no second delete.
  m_parent = nullptr;
  // Queued, so the handlers now on the stack return before the object goes. Until then FromHandle
  // still finds the window.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [this] { delete this; }, Qt::QueuedConnection);
}

void TWindow::EvClose() { CloseWindow(); }

// --- idle and timers

bool TWindow::IdleAction(long idleCount) {
  bool more = false;
  // The call stands to the left of ||, so every child gets its idle turn even after an earlier one
  // has asked for more.
  for (TWindow* child : std::vector<TWindow*>(m_children))
    more = child->IdleAction(idleCount) || more;
  return more;
}

bool TWindow::SetTimer(unsigned id, unsigned milliseconds) {
  // Makes an empty entry for a new id. The signal is connected only then, so restarting a timer
  // changes its interval without doubling its ticks.
  auto& timer = m_timers[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    // Sent through WindowProc, so an override of it sees timer ticks too.
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] { WindowProc(WM_TIMER, id, 0); });
  }
  timer->start(static_cast<int>(milliseconds));
  return true;
}

// The timer is stopped, not deleted: KillTimer is often called from the timer's own handler, while the
// timer is still delivering its tick.
bool TWindow::KillTimer(unsigned id) {
  const auto found = m_timers.find(id);
  // A stopped timer keeps its entry, so killing it twice returns false the second time, and
  // SetTimer can start it again.
  if (found == m_timers.end() || !found->second->isActive())
    return false;
  found->second->stop();
  return true;
}

// --- mouse capture

void TWindow::SetCapture() { CaptureWindow = this; }

void TWindow::ReleaseCapture() {
  // Only the holder can let go; a call from another window changes nothing.
  if (CaptureWindow == this)
    CaptureWindow = nullptr;
}

TWindow* TWindow::GetCapture() { return CaptureWindow; }

// --- state

void TWindow::Show(int showCommand) {
  // Without a widget the request is dropped, not remembered for Create. The same holds for
  // accepting drops, enabling, moving and setting the font.
  if (!m_widget)
    return;
  switch (showCommand) {
  case SW_HIDE:
    m_widget->hide();
    break;
  case SW_SHOWMAXIMIZED:
    // The screen's free area first: without a window manager (a bare X server) maximizing does nothing.
    if (m_widget->isWindow() && m_widget->screen())
      m_widget->setGeometry(m_widget->screen()->availableGeometry());
    m_widget->showMaximized();
    break;
  case SW_SHOWMINIMIZED:
    m_widget->showMinimized();
    break;
  case SW_SHOWNORMAL:
    m_widget->showNormal();
    break;
  // SW_SHOW and unlisted values show the widget without changing its minimized or maximized state.
  default:
    m_widget->show();
    break;
  }
}

void TWindow::DragAcceptFiles(bool accept) {
  if (m_widget)
    m_widget->setAcceptDrops(accept);
}

// Qt counts a child as visible only when its ancestors up to the window are shown too.
bool TWindow::IsWindowVisible() const { return m_widget && m_widget->isVisible(); }

void TWindow::EnableWindow(bool enable) {
  if (m_widget)
    m_widget->setEnabled(enable);
}

bool TWindow::IsWindowEnabled() const { return m_widget && m_widget->isEnabled(); }

void TWindow::SetFocus() {
  // Any reason but the popup one will do: eventFilter drops popup focus changes before EvSetFocus.
  if (m_widget)
    m_widget->setFocus(Qt::OtherFocusReason);
}

bool TWindow::HasFocus() const { return m_widget && m_widget->hasFocus(); }

// The title is kept even without a widget, and Create puts it on a top-level one.
void TWindow::SetCaption(const std::string& title) {
  m_title = title;
  // Also on a child: an MDI child's frame (a QMdiSubWindow) shows its widget's window title.
  if (m_widget)
    m_widget->setWindowTitle(QString::fromStdString(title));
}

// For a top-level widget this places the area inside the frame, whereas GetWindowRect includes the
// frame. A child is placed relative to its parent widget.
void TWindow::MoveWindow(int x, int y, int width, int height) {
  if (m_widget)
    m_widget->setGeometry(x, y, width, height);
}

void TWindow::SetWindowFont(const TFontDesc& font) {
  if (m_widget)
    m_widget->setFont(TFontEngine::ToQFont(font));
}

TRect TWindow::GetClientRect() const {
  if (!m_widget)
    return {};
  return {0, 0, m_widget->width(), m_widget->height()};
}

TRect TWindow::GetWindowRect() const {
  if (!m_widget)
    return {};
  const QRect frame = m_widget->isWindow() ? m_widget->frameGeometry() : m_widget->geometry();
  // A child's geometry is relative to its parent, so only its size is used and its corner is
  // mapped to the screen. An 80 by 20 child at screen point (300, 200) gives {300, 200, 380, 220}.
  const QPoint topLeft = m_widget->isWindow() ? frame.topLeft() : m_widget->mapToGlobal(QPoint(0, 0));
  return {topLeft.x(), topLeft.y(), topLeft.x() + frame.width(), topLeft.y() + frame.height()};
}

TPoint TWindow::ClientToScreen(const TPoint& point) const {
  if (!m_widget)
    return point;
  const QPoint p = m_widget->mapToGlobal(QPoint(point.x, point.y));
  return {p.x(), p.y()};
}

// Only schedules a paint, and Qt merges several requests into one.
void TWindow::Invalidate() {
  if (m_widget)
    m_widget->update();
}

// Paints before returning, so calling it from Paint would recurse.
void TWindow::UpdateWindow() {
  if (m_widget)
    m_widget->repaint();
}

int TWindow::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  return GetMessageBoxService().Show(this, text, caption, type);
}
