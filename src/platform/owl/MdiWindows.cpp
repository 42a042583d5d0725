/*
 * Runs a multiple-document interface on Qt: a client window backed by a QMdiArea, children backed
 * by QMdiSubWindow frames, and a main frame that routes commands and lists the children in a menu.
 * Activation reaches Activated from Qt's signal, from SetActiveMDIChild and from a queued call
 * after a child is created; it compares the child with m_active and notifies the old and new
 * child. Callbacks that may run late carry window handles and look the windows up again. Two event
 * filters supply what Qt's signals do not: clicks into inactive children, and size changes.
 */
#include "platform/owl/MdiWindows.h"

#include "platform/owl/CommandEnabler.h"
#include "platform/owl/Menu.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

// Mouse presses anywhere in the program: one that lands in the client area of a child that is not active
// asks that child's EvNCHitTest whether it may reach the window's contents.
class TMDIClientFilter : public QObject {
public:
  explicit TMDIClientFilter(TMDIClient& client) : m_client(client) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter sits on the application, so events of every object pass here; whatever is not a
    // press leaves at once.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
      return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    QMdiArea* area = m_client.Area();
    if (!widget || !area)
      return false;
    for (TMDIChild* child : m_client.GetMDIChildren()) {
      QWidget* inner = child->GetClientWidget();
      // A press on a child's title bar or border lies outside its inner widget, so it matches no
      // child and Qt handles it as usual. The active child is skipped, as its contents take clicks
      // directly.
      if (!inner || child == m_client.GetActiveMDIChild() || (widget != inner && !inner->isAncestorOf(widget)))
        continue;
      // Only HTBORDER holds the press back; with another answer it goes on to the contents.
      if (child->EvNCHitTest() != HTBORDER)
        return false;
      m_client.SetActiveMDIChild(child);
      // Returning true swallows the press, so the click that activates the child does not also act
      // on what lies under the pointer.
      return true;
    }
    return false;
  }

private:
  TMDIClient& m_client;
};

// The size and state changes of one child's frame.
class TMDIChildSizeFilter : public QObject {
public:
  explicit TMDIChildSizeFilter(TMDIChild& child) : m_child(child) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Until GetWidget returns the frame, its events are passed over.
    if (watched == m_child.GetWidget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange)) {
      const QWidget* w = m_child.GetWidget();
      // Minimized is tested first, so a frame with both state flags set reports SIZE_MINIMIZED.
      const unsigned type = w->isMinimized() ? SIZE_MINIMIZED : w->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
      // The size is that of the whole sub-window with its title bar, not of the inner widget.
      m_child.EvMDISize(type, {w->width(), w->height()});
    }
    return false;
  }

private:
  TMDIChild& m_child;
};

// clang-format off
DEFINE_RESPONSE_TABLE1(TMDIClient, TWindow)
  EV_COMMAND(CM_CASCADECHILDREN, CmCascadeChildren),
  EV_COMMAND(CM_TILECHILDREN, CmTileChildren),
  EV_COMMAND(CM_ARRANGEICONS, CmArrangeIcons),
  EV_COMMAND(CM_CLOSECHILDREN, CmCloseChildren),
  EV_COMMAND_ENABLE_RANGE(CM_CASCADECHILDREN, CM_CLOSECHILDREN, CeHaveChildren),
END_RESPONSE_TABLE;
// clang-format on

TMDIClient::TMDIClient() : TWindow(nullptr) {}

// Defined here, where TMDIClientFilter is a complete type, as unique_ptr needs to delete it.
TMDIClient::~TMDIClient() = default;

QWidget* TMDIClient::CreateWidget(QWidget* parentWidget) {
  auto* area = new QMdiArea(parentWidget);
  const HWND handle = GetHandle();
  QObject::connect(area, &QMdiArea::subWindowActivated, area, [handle](QMdiSubWindow* sub) {
    if (auto* client = dynamic_cast<TMDIClient*>(TWindow::FromHandle(handle)))
      client->Activated(dynamic_cast<TMDIChild*>(TWindow::FromWidget(sub)));
  });
  m_filter = std::make_unique<TMDIClientFilter>(*this);
  qApp->installEventFilter(m_filter.get());
  return area;
}

void TMDIClient::CleanupWindow() {
  // The filter refers to this client and asks for its area on every press, so it goes before the
  // base class cleans up.
  if (m_filter)
    qApp->removeEventFilter(m_filter.get());
  m_filter.reset();
  m_active = 0;
  TWindow::CleanupWindow();
}

// Repeated reports of one child are harmless: if Qt's signal has already made B current, the
// direct call from SetActiveMDIChild finds B's handle in m_active and returns, so B is notified
// once.
void TMDIClient::Activated(TMDIChild* activated) {
  // Qt reports a null window while the whole frame is inactive; the child stays the current one then.
  if (!activated || activated->GetHandle() == m_active)
    return;
  // By handle: the window that was active may have gone since (handles are never used again).
  auto* previous = dynamic_cast<TMDIChild*>(TWindow::FromHandle(m_active));
  // Stored before the handlers run, so a handler that activates the same child again comes back at
  // once. The old child hears first, and both get the same pair; previous is null for the first
  // activation.
  m_active = activated->GetHandle();
  if (previous)
    previous->EvMDIActivate(activated, previous);
  activated->EvMDIActivate(activated, previous);
}

QMdiArea* TMDIClient::Area() const { return static_cast<QMdiArea*>(GetWidget()); }

// Returns a fresh vector, so callers may close children while walking it. Children without a
// created window are left out.
std::vector<TMDIChild*> TMDIClient::GetMDIChildren() const {
  std::vector<TMDIChild*> children;
  for (TWindow* w : GetChildren())
    if (auto* child = dynamic_cast<TMDIChild*>(w); child && child->IsCreated())
      children.push_back(child);
  return children;
}

TMDIChild* TMDIClient::GetActiveMDIChild() const {
  if (!Area())
    return nullptr;
  // The current sub-window, not the active one: Qt has no active one while the frame itself is inactive.
  return dynamic_cast<TMDIChild*>(TWindow::FromWidget(Area()->currentSubWindow()));
}

void TMDIClient::SetActiveMDIChild(TMDIChild* child) {
  if (Area() && child && child->GetWidget()) {
    Area()->setActiveSubWindow(static_cast<QMdiSubWindow*>(child->GetWidget()));
    // Qt says nothing when the window is its current one already, or while the frame is inactive.
    Activated(child);
  }
}

void TMDIClient::CmCascadeChildren() { Area()->cascadeSubWindows(); }

void TMDIClient::CmTileChildren() { Area()->tileSubWindows(); }

void TMDIClient::CmArrangeIcons() {
  for (QMdiSubWindow* w : Area()->subWindowList())
    if (w->isMinimized())
      w->showMinimized();
}

void TMDIClient::CmCloseChildren() {
  // Asked once before the loop, so a refusal leaves all the children open.
  if (!CanClose())
    return;
  for (TMDIChild* child : GetMDIChildren())
    child->ShutDownWindow();
}

void TMDIClient::CeHaveChildren(TCommandEnabler& ce) { ce.Enable(!GetMDIChildren().empty()); }

// --- child

TMDIChild::TMDIChild(TMDIClient& client, const std::string& title) : TWindow(&client, title) {}

TMDIChild::~TMDIChild() = default;

QWidget* TMDIChild::CreateWidget(QWidget* parentWidget) {
  auto* area = qobject_cast<QMdiArea*>(parentWidget);
  auto* frame = new QMdiSubWindow;
  // Closing must not make Qt delete the frame, as m_inner lives inside it.
  frame->setAttribute(Qt::WA_DeleteOnClose, false);
  m_inner = new QWidget;
  frame->setWidget(m_inner);
  frame->setWindowTitle(QString::fromStdString(GetCaption()));
  frame->resize(400, 300);
  m_sizeFilter = std::make_unique<TMDIChildSizeFilter>(*this);
  frame->installEventFilter(m_sizeFilter.get());
  if (QMenu* system = frame->systemMenu())
    ConnectSystemMenu(system, *this);
  if (area)
    area->addSubWindow(frame);
  frame->show();
  // A new child is the current one; it hears so once it is set up (Qt tells only an active frame).
  if (auto* client = dynamic_cast<TMDIClient*>(GetParent()); client && area) {
    const HWND clientHandle = client->GetHandle();
    const HWND handle = GetHandle();
    // Queued, it runs from the event loop, when the child may be gone or no longer current. If A
    // and B are created in a row and B is current by then, A's call does nothing and B's activates
    // B.
    QMetaObject::invokeMethod(
        area,
        [clientHandle, handle] {
          auto* c = dynamic_cast<TMDIClient*>(TWindow::FromHandle(clientHandle));
          auto* child = dynamic_cast<TMDIChild*>(TWindow::FromHandle(handle));
          if (c && child && child->IsCreated() && c->GetActiveMDIChild() == child)
            c->Activated(child);
        },
        Qt::QueuedConnection);
  }
  return frame;
}

bool TMDIChild::IsMaximized() const { return GetWidget() && GetWidget()->isMaximized(); }

bool TMDIChild::IsMinimized() const { return GetWidget() && GetWidget()->isMinimized(); }

// --- frame

TMDIFrame::TMDIFrame(const std::string& title, TMDIClient* client) : TFrameWindow(nullptr, title), m_mdiClient(client) {
  // Made before the frame, the client becomes the frame's child and fills it.
  if (client) {
    client->SetParent(this);
    SetClientWindow(client);
  }
}

// The order is the focus's target, then the active child, then the client, so a child's commands
// still work when nothing in it has the focus.
TWindow* TMDIFrame::GetCommandTarget() const {
  if (TWindow* focus = TFrameWindow::GetCommandTarget())
    return focus;
  if (!m_mdiClient)
    return nullptr;
  if (TMDIChild* child = m_mdiClient->GetActiveMDIChild())
    return child;
  return m_mdiClient;
}

void TMDIFrame::SetupWindow() {
  TFrameWindow::SetupWindow();
  QMenuBar* bar = GetMenuBar();
  if (!bar)
    return;
  TMenu menu(bar, this);
  // The text must match exactly, ampersand included; without such a menu no child list is built.
  for (int position = 0; position < menu.GetMenuItemCount(); ++position)
    if (menu.GetMenuStringByPosition(position) == "&Window")
      m_windowMenu = menu.GetSubMenu(position);
  if (m_windowMenu) {
    const HWND handle = GetHandle();
    // Rebuilding at each opening keeps the list right without tracking new, closed or renamed
    // children.
    QObject::connect(m_windowMenu, &QMenu::aboutToShow, m_windowMenu, [handle] {
      if (auto* frame = dynamic_cast<TMDIFrame*>(TWindow::FromHandle(handle)))
        frame->UpdateChildList();
    });
  }
}

void TMDIFrame::UpdateChildList() {
  if (!m_windowMenu || !m_mdiClient)
    return;
  // This property marks the entries added here, the separator too, so a rebuild removes those and
  // leaves the menu's own items.
  const char* const listProperty = "qvChildList";
  for (QAction* a : m_windowMenu->actions())
    if (a->property(listProperty).isValid()) {
      m_windowMenu->removeAction(a);
      delete a;
    }
  const std::vector<TMDIChild*> children = m_mdiClient->GetMDIChildren();
  if (children.empty())
    return;
  m_windowMenu->addSeparator()->setProperty(listProperty, true);
  const TMDIChild* active = m_mdiClient->GetActiveMDIChild();
  const HWND clientHandle = m_mdiClient->GetHandle();
  for (size_t i = 0; i < children.size() && i < static_cast<size_t>(MaxListedChildren); ++i) {
    // The second child, captioned Plan, becomes "&2 Plan", with 2 as its key.
    const std::string text = "&" + std::to_string(i + 1) + " " + EscapeMenuText(children[i]->GetCaption());
    QAction* item = m_windowMenu->addAction(QString::fromStdString(text));
    item->setProperty(listProperty, true);
    item->setCheckable(true);
    item->setChecked(children[i] == active);
    const HWND childHandle = children[i]->GetHandle();
    QObject::connect(item, &QAction::triggered, item, [clientHandle, childHandle] {
      auto* client = dynamic_cast<TMDIClient*>(TWindow::FromHandle(clientHandle));
      auto* child = dynamic_cast<TMDIChild*>(TWindow::FromHandle(childHandle));
      if (client && child)
        client->SetActiveMDIChild(child);
    });
  }
}
