/*
 * Docks toolbars along the four sides of a frame and leaves the middle to the frame's client
 * window. Each TDockStation keeps its bars in a doubly linked list threaded through the toolbars
 * themselves; adding, removing or dropping a bar edits that list, and Layout turns it into bar
 * rectangles and a thickness. Layout then has the TDockArea run Relayout, which sizes the stations
 * and the middle from those thicknesses. The area registers itself in TheDockArea, through which
 * the stations and GetDockArea find it.
 */
#include "shell/DockStation.h"

#include "platform/owl/FrameWindow.h"
#include "platform/owl/PaintHelpers.h"
#include "platform/win/Messages.h"
#include "platform/win/SysColors.h"
#include "shell/EdgeLines.h"
#include "shell/Toolbar.h"

#include <QMainWindow>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

TDockArea* TheDockArea = nullptr;

int EdgeWidth() { return IsNewShellLook() ? 2 : 1; }

// The insets the edges take from a rectangle: left, top, right, bottom.
TRect Insets(unsigned flags, TEdgeInsetMode mode) {
  // Starting from an empty rectangle, the right and bottom edges move to negative values, hence
  // the change of sign: {2, 2, -2, -2} is returned as {2, 2, 2, 2}.
  TRect r{0, 0, 0, 0};
  GetEdgeInsets(nullptr, r, flags, mode);
  return {r.left, r.top, -r.right, -r.bottom};
}

// QRect::right() is left + width - 1, while TRect's right edge is exclusive, so the edges are
// worked out from the size: left 10 and width 50 give right 60, not 59.
TRect ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

} // namespace

// --- station

TDockStation::TDockStation(TWindow* parent, uint16_t style) : TWindow(parent), m_stationStyle(style) {
  const uint16_t location = style & ToolbarLocationMask;
  m_horizontal = location == ToolbarTop || location == ToolbarBottom;
  // The new look replaces the edges the caller asked for; only the location bits of the style
  // survive.
  if (IsNewShellLook()) {
    uint16_t edges = 0;
    switch (location) {
    case ToolbarTop:
      edges = EdgeTop | EdgeBottom | EdgeEtched;
      break;
    case ToolbarBottom:
      edges = EdgeTop | EdgeEtched;
      break;
    case ToolbarLeft:
      edges = EdgeRight | EdgeEtched;
      break;
    default:
      edges = EdgeLeft | EdgeEtched;
      break;
    }
    m_stationStyle = static_cast<uint16_t>(location | edges);
  }
}

TDockStation::~TDockStation() {
  // The bars still linked here are children of this window and go with it.
  for (TToolbar* bar = m_firstBar; bar; bar = bar->NextInStation)
    bar->PrevInStation = nullptr;
  m_firstBar = nullptr;
}

uint16_t TDockStation::GetLocation() const { return m_stationStyle & ToolbarLocationMask; }

unsigned TDockStation::InsetFlags() const { return m_stationStyle & (EdgeSides | EdgeEtched); }

QWidget* TDockStation::CreateWidget(QWidget* parentWidget) {
  QWidget* widget = TWindow::CreateWidget(parentWidget);
  widget->resize(0, 0);
  // The bars are placed in this inner widget, which PlaceInner keeps inside the edge lines, so bar
  // coordinates start at 0,0 past the edges.
  m_inner = new QWidget(widget);
  return widget;
}

QWidget* TDockStation::GetClientWidget() const { return m_inner ? m_inner : GetWidget(); }

// Layout sets the geometry only of bars that are already created. The second pass places those
// whose widgets come into being during the base call.
void TDockStation::SetupWindow() {
  Layout();
  TWindow::SetupWindow();
  Layout();
}

LRESULT TDockStation::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSCOLORCHANGE) {
    Invalidate();
    for (TToolbar* bar = m_firstBar; bar; bar = bar->NextInStation)
      bar->SendMessage(WM_SYSCOLORCHANGE);
    return 0;
  }
  return TWindow::WindowProc(message, wParam, lParam);
}

TRect TDockStation::GetStationClientRect() const {
  TRect r = GetClientRect();
  GetEdgeInsets(nullptr, r, InsetFlags(), m_firstBar ? TEdgeInsetMode::Normal : TEdgeInsetMode::EmptyStation);
  return r;
}

void TDockStation::PlaceInner() {
  if (!m_inner)
    return;
  const TRect r = GetStationClientRect();
  m_inner->setGeometry(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
}

void TDockStation::EvSize(const TSize& size) {
  TWindow::EvSize(size);
  PlaceInner();
}

TPoint TDockStation::ScreenToStation(const TPoint& point) const {
  if (!m_inner)
    return point;
  const QPoint p = m_inner->mapFromGlobal(QPoint(point.x, point.y));
  return {p.x(), p.y()};
}

TPoint TDockStation::StationToScreen(const TPoint& point) const {
  if (!m_inner)
    return point;
  const QPoint p = m_inner->mapToGlobal(QPoint(point.x, point.y));
  return {p.x(), p.y()};
}

// Appends the bar at the end of the list. It must not be linked in a station at this point,
// because its links are overwritten without being undone.
void TDockStation::AddBar(TToolbar& bar, bool startNewLine) {
  bar.StartNewLine = startNewLine;
  bar.NextInStation = nullptr;
  bar.PrevInStation = nullptr;
  // `link` is the pointer to be filled in, first the list head and then a bar's next pointer, so
  // an empty list needs no case of its own.
  TToolbar** link = &m_firstBar;
  TToolbar* last = nullptr;
  while (*link) {
    last = *link;
    link = &(*link)->NextInStation;
  }
  *link = &bar;
  bar.PrevInStation = last;
  if (IsCreated())
    Layout();
}

// Unlinks the bar and hides it; a bar that is not in this station is left untouched.
void TDockStation::RemoveBar(TToolbar& bar, bool layout) {
  bool linked = false;
  for (TToolbar* b = m_firstBar; b; b = b->NextInStation)
    linked = linked || b == &bar;
  if (!linked)
    return;
  if (TToolbar* next = bar.NextInStation) {
    // Remembers whether the following bar began a line of its own before the lines below change
    // that; DropBar passes the value on to PlaceDroppedBar. If the removed bar led its line, the
    // next one takes over as leader, so the line does not merge into the one before.
    bar.WasLineStart = next->StartNewLine;
    if (bar.StartNewLine)
      next->StartNewLine = true;
    next->PrevInStation = bar.PrevInStation;
  }
  if (bar.PrevInStation)
    bar.PrevInStation->NextInStation = bar.NextInStation;
  else
    m_firstBar = bar.NextInStation;
  bar.NextInStation = nullptr;
  bar.PrevInStation = nullptr;
  if (layout && IsCreated())
    Layout();
  if (IsCreated() && bar.IsCreated())
    bar.Show(SW_HIDE);
}

// Puts the bar where the user let it go, whether it is new here or already in this station. If it
// is linked in another station it must be removed there first, since only this station's list is
// rebuilt.
void TDockStation::DropBar(TToolbar& bar, const TPoint& screenPoint) {
  const TPoint p = ScreenToStation(screenPoint);
  const int w = EdgeWidth();
  std::vector<TToolbar*> list;
  std::vector<TStationBar> bars;
  for (TToolbar* b = m_firstBar; b; b = b->NextInStation) {
    // The dropped bar is left out, so `list` and `bars` hold only the others and share the same
    // indexes.
    if (b == &bar)
      continue;
    list.push_back(b);
    TRect r{0, 0, 0, 0};
    if (b->IsCreated()) {
      const QRect g = b->GetWidget()->geometry();
      r = ToRect(g);
    }
    const TBorders m = b->GetMargins().InPixels(0);
    TStationBar entry;
    // A vertical station is seen as a horizontal one: x and y change places.
    entry.rect = m_horizontal ? r : TRect{r.top, r.left, r.bottom, r.right};
    // These margins lie across the line: top and bottom for a horizontal station, left and right
    // for a vertical one.
    entry.marginBefore = m_horizontal ? m.Top : m.Left;
    entry.marginAfter = m_horizontal ? m.Bottom : m.Right;
    entry.startNewLine = b->StartNewLine;
    bars.push_back(entry);
  }
  TSize size;
  bar.GetDesiredSize(size);
  const TRect client = GetStationClientRect();
  const int end = m_horizontal ? client.right - client.left : client.bottom - client.top;
  // The point is turned like the rectangles: in a vertical station {5, 40} becomes {40, 5}.
  const TPoint along = m_horizontal ? p : TPoint{p.y, p.x};
  const TDropOutcome outcome = PlaceDroppedBar(bars, m_horizontal ? size.cx : size.cy, bar.WasLineStart, along, end, w);

  // Relink in the new order.
  m_firstBar = nullptr;
  TToolbar* previous = nullptr;
  // The order holds indexes into `list`, with DroppedBar standing for the bar itself: {1,
  // DroppedBar, 0} links list[1], the bar, then list[0].
  for (size_t i = 0; i < outcome.order.size(); ++i) {
    TToolbar* b = outcome.order[i] == DroppedBar ? &bar : list[static_cast<size_t>(outcome.order[i])];
    b->StartNewLine = outcome.startNewLine[i];
    b->PrevInStation = previous;
    b->NextInStation = nullptr;
    if (previous)
      previous->NextInStation = b;
    else
      m_firstBar = b;
    previous = b;
  }
  bar.WasLineStart = outcome.wasLineStart;
  if (bar.GetParent() != this)
    bar.MoveToParent(this);
  Layout();
}

// Measures all bars, created or not, to get the thickness, but moves only created ones. An empty
// station still gets a thickness, from the insets of its own mode.
void TDockStation::Layout() {
  const int w = EdgeWidth();
  std::vector<TStationEntry> entries;
  std::vector<TToolbar*> bars;
  for (TToolbar* b = m_firstBar; b; b = b->NextInStation) {
    TSize s;
    b->GetDesiredSize(s);
    entries.push_back({s, b->StartNewLine});
    bars.push_back(b);
  }
  const TRect insets = Insets(InsetFlags(), bars.empty() ? TEdgeInsetMode::EmptyStation : TEdgeInsetMode::Normal);
  // Only the insets across the bars count here: top and bottom for a horizontal station, left and
  // right for a vertical one.
  const int insetTotal = m_horizontal ? insets.top + insets.bottom : insets.left + insets.right;
  const TStationLayout layout = LayoutStation(entries, m_horizontal, w, insetTotal);
  m_thickness = layout.thickness;
  for (size_t i = 0; i < bars.size(); ++i) {
    TToolbar* b = bars[i];
    if (b->GetParent() != this)
      b->MoveToParent(this);
    if (IsCreated() && b->IsCreated()) {
      const TRect& r = layout.bars[i];
      QWidget* widget = b->GetWidget();
      widget->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
      // Each bar goes beneath its siblings, so where two overlap the one earlier in the list stays
      // on top.
      widget->lower();
      widget->show();
    }
  }
  // The insets depend on whether the station has bars, so the inner widget is placed again even
  // when the station's size stays the same.
  PlaceInner();
  // Relayout moves the stations, which brings them to EvSize. That calls PlaceInner and not
  // Layout, otherwise the two would call each other without end.
  if (TheDockArea && GetParent() == TheDockArea)
    TheDockArea->Relayout();
}

// Offers the message to the bars in list order and stops at the first that takes it.
bool TDockStation::PreProcessMsg(unsigned message, unsigned key, const TPoint& screenPoint) {
  for (TToolbar* b = m_firstBar; b; b = b->NextInStation)
    if (b->PreProcessMsg(message, key, screenPoint))
      return true;
  return false;
}

void TDockStation::EvRButtonDown(unsigned, const TPoint& point) {
  if (!PreProcessMsg(WM_RBUTTONDOWN, 0, ClientToScreen(point)))
    DefaultProcessing();
}

void TDockStation::Paint(TDC& dc, bool, const TRect&) {
  const TRect all = GetClientRect();
  FillSolidRect(dc, all, GetSysTColor(COLOR_BTNFACE));
  DrawEdgeLines(dc, all, m_stationStyle);
}

// --- dock area

TDockArea::TDockArea(TFrameWindow& frame) : TWindow(&frame), m_frame(frame), m_inner(frame.GetClientWindow()) {
  TheDockArea = this;
  // The frame's own client moves in here; the stations go around it.
  QWidget* innerWidget = m_inner && m_inner->IsCreated() ? m_inner->GetWidget() : nullptr;
  if (m_inner)
    m_inner->SetParent(this);
  m_top = new TDockStation(this, ToolbarTop | EdgeBottom);
  m_bottom = new TDockStation(this, ToolbarBottom | EdgeTop);
  m_left = new TDockStation(this, ToolbarLeft | EdgeRight);
  m_right = new TDockStation(this, ToolbarRight | EdgeLeft);
  if (frame.IsCreated()) {
    if (innerWidget)
      static_cast<QMainWindow*>(frame.GetWidget())->takeCentralWidget();
    Create();
    if (innerWidget) {
      innerWidget->setParent(GetWidget());
      // Qt hides a widget when its parent changes, so it has to be shown again.
      innerWidget->show();
    }
  }
  frame.SetClientWindow(this);
  Relayout();
}

TDockArea::~TDockArea() {
  if (TheDockArea == this)
    TheDockArea = nullptr;
}

// Takes a bare location; a style that also carries edge bits matches no case and gives null.
TDockStation* TDockArea::Station(uint16_t location) const {
  switch (location) {
  case ToolbarTop:
    return m_top;
  case ToolbarBottom:
    return m_bottom;
  case ToolbarLeft:
    return m_left;
  case ToolbarRight:
    return m_right;
  default:
    return nullptr;
  }
}

LRESULT TDockArea::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSCOLORCHANGE) {
    // Goes through a copy of the child list, so a child that changes the list while handling the
    // message does not upset the loop.
    for (TWindow* child : std::vector<TWindow*>(GetChildren()))
      child->SendMessage(WM_SYSCOLORCHANGE, wParam, lParam);
    return 0;
  }
  return TWindow::WindowProc(message, wParam, lParam);
}

void TDockArea::SetupWindow() {
  TWindow::SetupWindow();
  Relayout();
}

void TDockArea::EvSize(const TSize& size) {
  TWindow::EvSize(size);
  Relayout();
}

// The top and bottom stations take the full width and the side ones fit between them. In an 800 by
// 600 area with thicknesses top 30, bottom 20, left 40 and right 0, the middle window gets 760 by
// 550 at (40, 30).
void TDockArea::Relayout() {
  if (!IsCreated())
    return;
  const TRect all = GetClientRect();
  const int top = m_top->GetThickness();
  const int bottom = m_bottom->GetThickness();
  const int left = m_left->GetThickness();
  const int right = m_right->GetThickness();
  const int width = all.right - all.left;
  const int height = all.bottom - all.top;
  const int middle = std::max(0, height - top - bottom);
  if (m_top->IsCreated())
    m_top->MoveWindow(0, 0, width, top);
  if (m_bottom->IsCreated())
    m_bottom->MoveWindow(0, height - bottom, width, bottom);
  if (m_left->IsCreated())
    m_left->MoveWindow(0, top, left, middle);
  if (m_right->IsCreated())
    m_right->MoveWindow(width - right, top, right, middle);
  if (m_inner && m_inner->IsCreated())
    m_inner->MoveWindow(left, top, std::max(0, width - left - right), middle);
}

// The middle area in screen coordinates, empty before creation. It repeats Relayout's sums, so the
// two must change together.
TRect TDockArea::ClientScreenRect() const {
  if (!IsCreated())
    return {};
  const TRect all = GetClientRect();
  const int top = m_top->GetThickness();
  const int left = m_left->GetThickness();
  const QPoint origin = GetWidget()->mapToGlobal(QPoint(left, top));
  const int width = std::max(0, all.right - left - m_right->GetThickness());
  const int height = std::max(0, all.bottom - top - m_bottom->GetThickness());
  return {origin.x(), origin.y(), origin.x() + width, origin.y() + height};
}

TDockArea& EnsureDockStations(TFrameWindow& frame) {
  if (TheDockArea && &TheDockArea->GetFrame() == &frame)
    return *TheDockArea;
  // The area is a child of the frame, and its constructor sets TheDockArea, so the next call for
  // this frame finds it.
  return *new TDockArea(frame);
}

TDockArea* GetDockArea() { return TheDockArea; }
