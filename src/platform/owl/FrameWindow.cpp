/*
 * Routes commands and enablers from the focused window up through its parents to the frame and
 * then the application, and keeps the frame's client widget and menu bar in step with its
 * creation. The client and the menu may be set before or after the widget exists: the setters
 * store them, and SetupWindow applies what was stored. The focus remembered for the menu bar feeds
 * GetCommandTarget, on which both routes depend.
 */
#include "platform/owl/FrameWindow.h"

#include "platform/owl/Application.h"
#include "platform/owl/CommandEnabler.h"
#include "platform/owl/Menu.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

// clang-format off
DEFINE_RESPONSE_TABLE1(TFrameWindow, TWindow)
END_RESPONSE_TABLE;
// clang-format on

TFrameWindow::TFrameWindow(TWindow* parent, const std::string& title, TWindow* clientWindow) : TWindow(parent, title) {
  SetClientWindow(clientWindow);
}

TFrameWindow::~TFrameWindow() = default;

void TFrameWindow::SetClientWindow(TWindow* client) {
  m_client = client;
  // Both widgets must exist before they can be joined; until then the pointer is just kept and
  // SetupWindow makes the link.
  if (m_client && IsCreated() && m_client->IsCreated())
    static_cast<QMainWindow*>(GetWidget())->setCentralWidget(m_client->GetWidget());
}

QWidget* TFrameWindow::CreateWidget(QWidget* parentWidget) {
  auto* window = new QMainWindow(parentWidget);
  window->resize(800, 600);
  // The menu bar takes the keyboard focus while the user walks it with the keys (after Alt, F10, or Escape
  // out of a menu); its commands and their state still belong to the window that had the focus, as when
  // a menu is opened with the mouse.
  QObject::connect(qApp, &QApplication::focusChanged, window, [this, window](QWidget* old, QWidget* now) {
    // A move from one menu bar to another, or from no widget at all, keeps the earlier value, so
    // the last real focus survives. The QPointer turns null if that widget is destroyed.
    if (qobject_cast<QMenuBar*>(now) && now->window() == window && old && !qobject_cast<QMenuBar*>(old))
      m_focusBeforeMenuBar = old;
  });
  return window;
}

QWidget* TFrameWindow::GetClientWidget() const { return GetWidget(); }

void TFrameWindow::SetupWindow() {
  TWindow::SetupWindow();
  if (m_client && m_client->IsCreated())
    static_cast<QMainWindow*>(GetWidget())->setCentralWidget(m_client->GetWidget());
  if (m_hasMenu)
    BuildMenuBar();
}

void TFrameWindow::AssignMenu(const std::vector<TMenuItemTemplate>& menu) {
  m_menu = menu;
  m_hasMenu = true;
  if (IsCreated())
    BuildMenuBar();
}

void TFrameWindow::BuildMenuBar() {
  auto* window = static_cast<QMainWindow*>(GetWidget());
  QMenuBar* bar = window->menuBar();
  // Emptied first, so a second AssignMenu replaces the old menu instead of adding to it.
  bar->clear();
  FillMenu(bar, m_menu, this);
}

QMenuBar* TFrameWindow::GetMenuBar() const {
  return IsCreated() && m_hasMenu ? static_cast<QMainWindow*>(GetWidget())->menuBar() : nullptr;
}

TWindow* TFrameWindow::GetCommandTarget() const {
  QWidget* focused = QApplication::focusWidget();
  if (qobject_cast<QMenuBar*>(focused) && m_focusBeforeMenuBar)
    focused = m_focusBeforeMenuBar;
  TWindow* focus = TWindow::FromWidget(focused);
  // Climbing the parents proves that the focus lies inside this frame. Focus on the frame itself
  // gives null, because the frame takes its turn after the route.
  for (TWindow* w = focus; w; w = w->GetParent())
    if (w == this)
      return focus == this ? nullptr : focus;
  return nullptr;
}

std::vector<TWindow*> TFrameWindow::CommandRoute() const {
  std::vector<TWindow*> route;
  for (TWindow* w = GetCommandTarget(); w && w != this; w = w->GetParent())
    route.push_back(w);
  return route;
}

bool TFrameWindow::EvCommand(unsigned id) {
  for (TWindow* w : CommandRoute())
    if (w->EvCommand(id))
      return true;
  if (DispatchCommand(id))
    return true;
  TApplication* app = GetApplication();
  return app && app->DispatchCommand(id);
}

bool TFrameWindow::EvCommandEnable(TCommandEnabler& ce) {
  // Taken once, so the enabler pass and the fallback below judge the same windows even if an
  // enabler moves the focus.
  const std::vector<TWindow*> route = CommandRoute();
  for (TWindow* w : route) {
    w->EvCommandEnable(ce);
    if (ce.GetHandled())
      return true;
  }
  DispatchEnabler(ce);
  TApplication* app = GetApplication();
  if (!ce.GetHandled() && app)
    app->DispatchEnabler(ce);
  if (ce.GetHandled())
    return true;
  // No enabler answered: available exactly when a handler is on the route.
  bool handled = HandlesCommand(ce.GetId()) || (app && app->HasCommandHandler(ce.GetId()));
  for (TWindow* w : route)
    handled = handled || w->HandlesCommand(ce.GetId());
  ce.Enable(handled);
  return true;
}

void TFrameWindow::ShutDownWindow(int returnValue) {
  TApplication* app = GetApplication();
  // Asked before the base shuts the window down; afterwards just locals are used, not the frame's
  // members.
  const bool isMain = app && app->GetMainWindow() == this;
  TWindow::ShutDownWindow(returnValue);
  if (isMain)
    QCoreApplication::exit(returnValue);
}
