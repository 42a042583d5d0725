/*
 * Builds an MDI frame whose client sits in a grid of nested box layouts, with bars stacked along
 * the four sides. CreateWidget makes the empty layouts, then SetupWindow moves the client into the
 * middle row and creates and places the bars inserted so far. Place puts a bar on its side and
 * FitDepth fixes its thickness. A command whose id belongs to a bar with a widget toggles that
 * bar; other commands go on to the base frame.
 */
#include "platform/owl/DecoratedFrame.h"

#include "platform/owl/CommandEnabler.h"
#include "platform/owl/GadgetWindow.h"

#include <QBoxLayout>
#include <QMainWindow>

TDecoratedMDIFrame::TDecoratedMDIFrame(const std::string& title, TMDIClient* client, bool trackMenuSelection)
    : TMDIFrame(title, client), m_trackMenuSelection(trackMenuSelection) {}

// Before the frame exists the bar is only recorded, and SetupWindow creates and places it later.
// Afterwards both happen here, at the end of the list.
void TDecoratedMDIFrame::Insert(TWindow& decoration, TLocation location) {
  if (decoration.GetParent() != this)
    decoration.SetParent(this);
  m_decorations.push_back({&decoration, location});
  if (IsCreated()) {
    decoration.Create();
    Place(m_decorations.back());
  }
}

// Leaves location untouched when it returns false.
bool TDecoratedMDIFrame::GetLocation(const TWindow& decoration, TLocation& location) const {
  for (const TDecoration& d : m_decorations)
    if (d.Window == &decoration) {
      location = d.Location;
      return true;
    }
  return false;
}

TWindow* TDecoratedMDIFrame::DecorationWithId(unsigned id) const {
  // Id 0 counts as no id; without this test a lookup of 0 would find the first bar that has none.
  if (id == 0)
    return nullptr;
  for (const TDecoration& d : m_decorations)
    if (d.Window->GetId() == id)
      return d.Window;
  return nullptr;
}

bool TDecoratedMDIFrame::IsDecorationShown(unsigned id) const {
  const TWindow* w = DecorationWithId(id);
  // isHidden rather than isVisible: the answer must not depend on whether the frame is on the screen.
  return w && w->GetWidget() && !w->GetWidget()->isHidden();
}

void TDecoratedMDIFrame::ShowDecoration(unsigned id, bool show) {
  if (TWindow* w = DecorationWithId(id); w && w->GetWidget())
    w->GetWidget()->setVisible(show);
}

QWidget* TDecoratedMDIFrame::CreateWidget(QWidget* parentWidget) {
  auto* window = static_cast<QMainWindow*>(TMDIFrame::CreateWidget(parentWidget));
  // The area below the menu bar: the top bars, the middle row (left bars, client, right bars), the bottom
  // bars.
  m_area = new QWidget(window);
  auto* column = new QVBoxLayout(m_area);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_top = new QVBoxLayout;
  m_middle = new QHBoxLayout;
  m_bottom = new QVBoxLayout;
  m_left = new QHBoxLayout;
  m_right = new QHBoxLayout;
  for (QBoxLayout* box : {m_top, m_middle, m_bottom, m_left, m_right}) {
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
  }
  // Left is item 0 and right is item 1, which is why SetupWindow inserts the client at index 1,
  // between them.
  m_middle->addLayout(m_left);
  m_middle->addLayout(m_right);
  column->addLayout(m_top);
  // The stretch of 1 gives the middle row all spare height, so the bars keep their depth.
  column->addLayout(m_middle, 1);
  column->addLayout(m_bottom);
  return window;
}

void TDecoratedMDIFrame::SetupWindow() {
  TMDIFrame::SetupWindow();
  auto* window = static_cast<QMainWindow*>(GetWidget());
  // The base made the client the central widget; it moves into the middle row of the area.
  if (TWindow* client = GetClientWindow(); client && client->GetWidget()) {
    // The main window must let go of the client before m_area replaces it, since setCentralWidget
    // disposes of the widget it replaces.
    window->takeCentralWidget();
    m_middle->insertWidget(1, client->GetWidget(), 1);
  }
  window->setCentralWidget(m_area);
  for (const TDecoration& d : m_decorations) {
    d.Window->Create();
    Place(d);
  }
}

void TDecoratedMDIFrame::Place(const TDecoration& d) {
  QWidget* widget = d.Window->GetWidget();
  if (!widget || !m_area)
    return;
  switch (d.Location) {
  case Top:
    m_top->addWidget(widget);
    break;
  case Bottom:
    // Inserting at 0 puts each newer bar nearer the client, so the first one stays at the frame's
    // edge; the right side works the same way.
    m_bottom->insertWidget(0, widget);
    break;
  case Left:
    m_left->addWidget(widget);
    break;
  case Right:
    m_right->insertWidget(0, widget);
    break;
  }
  FitDepth(d);
}

void TDecoratedMDIFrame::FitDepth(const TDecoration& d) {
  QWidget* widget = d.Window->GetWidget();
  if (!widget)
    return;
  const bool across = d.Location == Top || d.Location == Bottom;
  int depth = across ? widget->sizeHint().height() : widget->sizeHint().width();
  if (auto* bar = dynamic_cast<TGadgetWindow*>(d.Window)) {
    TSize size{0, 0};
    bar->GetDesiredSize(size);
    depth = across ? size.cy : size.cx;
  }
  // Without a usable depth the widget keeps its own size limits.
  if (depth <= 0)
    return;
  if (across)
    widget->setFixedHeight(depth);
  else
    widget->setFixedWidth(depth);
}

void TDecoratedMDIFrame::Layout() {
  for (const TDecoration& d : m_decorations)
    FitDepth(d);
}

TRect TDecoratedMDIFrame::GetClientArea() const {
  TWindow* client = GetClientWindow();
  if (!client || !client->GetWidget() || !m_area)
    return {};
  const QRect r = client->GetWidget()->geometry();
  // The right and bottom edges are exclusive: left 10 and width 100 give 110, where QRect::right()
  // would give 109.
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool TDecoratedMDIFrame::EvCommand(unsigned id) {
  if (TWindow* w = DecorationWithId(id); w && w->GetWidget()) {
    // A hidden bar passes true here and is shown; a visible one passes false and is hidden.
    ShowDecoration(id, w->GetWidget()->isHidden());
    return true;
  }
  return TMDIFrame::EvCommand(id);
}

bool TDecoratedMDIFrame::EvCommandEnable(TCommandEnabler& ce) {
  if (DecorationWithId(ce.GetId())) {
    ce.SetCheck(IsDecorationShown(ce.GetId()) ? TCommandEnabler::Checked : TCommandEnabler::Unchecked);
    ce.Enable(true);
    return true;
  }
  return TMDIFrame::EvCommandEnable(ce);
}
