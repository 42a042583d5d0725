#include "platform/owl/MdiWindows.h"

#include "platform/owl/CommandEnabler.h"

#include <QMdiArea>
#include <QMdiSubWindow>

// clang-format off
DEFINE_RESPONSE_TABLE1(TMDIClient, TWindow)
  EV_COMMAND(CM_CASCADECHILDREN, CmCascadeChildren),
  EV_COMMAND(CM_TILECHILDREN, CmTileChildren),
  EV_COMMAND(CM_ARRANGEICONS, CmArrangeIcons),
  EV_COMMAND(CM_CLOSECHILDREN, CmCloseChildren),
  EV_COMMAND_ENABLE_RANGE(CM_CASCADECHILDREN, CM_CLOSECHILDREN, CeHaveChildren),
END_RESPONSE_TABLE;
// clang-format on

QWidget* TMDIClient::CreateWidget(QWidget* parentWidget) { return new QMdiArea(parentWidget); }

QMdiArea* TMDIClient::Area() const { return static_cast<QMdiArea*>(GetWidget()); }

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
  if (Area() && child && child->GetWidget())
    Area()->setActiveSubWindow(static_cast<QMdiSubWindow*>(child->GetWidget()));
}

void TMDIClient::CmCascadeChildren() { Area()->cascadeSubWindows(); }

void TMDIClient::CmTileChildren() { Area()->tileSubWindows(); }

void TMDIClient::CmArrangeIcons() {
  for (QMdiSubWindow* w : Area()->subWindowList())
    if (w->isMinimized())
      w->showMinimized();
}

void TMDIClient::CmCloseChildren() {
  if (!CanClose())
    return;
  for (TMDIChild* child : GetMDIChildren())
    child->ShutDownWindow();
}

void TMDIClient::CeHaveChildren(TCommandEnabler& ce) { ce.Enable(!GetMDIChildren().empty()); }

// --- child

TMDIChild::TMDIChild(TMDIClient& client, const std::string& title) : TWindow(&client, title) {}

QWidget* TMDIChild::CreateWidget(QWidget* parentWidget) {
  auto* area = qobject_cast<QMdiArea*>(parentWidget);
  auto* frame = new QMdiSubWindow;
  frame->setAttribute(Qt::WA_DeleteOnClose, false);
  m_inner = new QWidget;
  frame->setWidget(m_inner);
  frame->setWindowTitle(QString::fromStdString(GetCaption()));
  frame->resize(400, 300);
  if (area)
    area->addSubWindow(frame);
  frame->show();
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

TWindow* TMDIFrame::GetCommandTarget() const {
  if (TWindow* focus = TFrameWindow::GetCommandTarget())
    return focus;
  if (!m_mdiClient)
    return nullptr;
  if (TMDIChild* child = m_mdiClient->GetActiveMDIChild())
    return child;
  return m_mdiClient;
}
