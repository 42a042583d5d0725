/*
 * Lays out, docks, floats and drags the tool bars. The style word says where a bar is, and
 * SetStyle carries out a change of it: the menu command, the double click and the drop of a drag
 * go through there. LayoutGadgets does the measuring and placing for the shape table, the desired
 * size, the tiling and the docked sizes of a drag. A drag runs from BeginDrag over DragTo to
 * EndDrag or CancelDrag, and until the drop just an outline moves. The bars stand in one shared
 * list, and a bar's index there gives its command id.
 */
#include "shell/Toolbar.h"

#include "platform/owl/Application.h"
#include "platform/owl/CommandEnabler.h"
#include "platform/owl/FrameWindow.h"
#include "platform/owl/Keys.h"
#include "platform/owl/Menu.h"
#include "platform/owl/PaintHelpers.h"
#include "platform/win/Messages.h"
#include "platform/win/SysColors.h"
#include "platform/win/SystemMetrics.h"
#include "resources/Menus.h"
#include "shell/DockStation.h"
#include "shell/DragOutline.h"
#include "shell/EdgeLines.h"
#include "shell/SysInfo.h"
#include "shell/ToolTip.h"
#include "shell/ToolbarFrame.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The slot of a bar that is gone can be null, so readers test each entry.
std::vector<TToolbar*>& Registry() {
  static std::vector<TToolbar*> registry;
  return registry;
}

int EdgeWidth() { return IsNewShellLook() ? 2 : 1; }

TPoint CursorPos() {
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

TRect ScreenRect() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen)
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const QRect g = screen->availableVirtualGeometry();
  // The far edges are computed from the width and height because QRect::right() and bottom() lie
  // one pixel short of them.
  return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void ClearToolTip() {
  if (TToolTip* tip = GetToolTip())
    tip->SetText(nullptr);
}

} // namespace

// While a bar is dragged: Ctrl changes the preview at once, Esc cancels, and so does the program losing
// the keyboard and mouse to another window (a window manager's grab, Alt+Tab, a message box).
class TToolbarDragWatch : public QObject {
public:
  // The filter sits on the application, so it sees the keys whichever widget has the focus. It
  // lasts as long as this object, which BeginDrag makes and StopDragging destroys.
  explicit TToolbarDragWatch(TToolbar& bar) : m_bar(bar) { qApp->installEventFilter(this); }
  ~TToolbarDragWatch() override { qApp->removeEventFilter(this); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool down = event->type() == QEvent::KeyPress;
      if (key->key() == Qt::Key_Control)
        return m_bar.PreProcessMsg(down ? WM_KEYDOWN : WM_KEYUP, VK_CONTROL, CursorPos());
      if (key->key() == Qt::Key_Escape)
        return m_bar.PreProcessMsg(down ? WM_KEYDOWN : WM_KEYUP, VK_ESCAPE, CursorPos());
      return true; // no other key acts while a bar is dragged
    }
    case QEvent::ApplicationDeactivate:
    case QEvent::WindowBlocked:
      // CancelDrag destroys this very object through m_watch, so no member may be touched after
      // the call. The same holds for the Esc key above.
      m_bar.CancelDrag();
      return false;
    default:
      return false;
    }
  }

private:
  TToolbar& m_bar;
};

// --- construction

TToolbar::TToolbar(TFrameWindow& frame, const std::string& title, uint16_t style, bool startNewLine,
                   const TFontDesc* font)
    : TControlBar(nullptr, Horizontal, font), m_frame(&frame) {
  SetCaption(title);
  auto& registry = Registry();
  // The id is taken before the bar is added: with four slots in the list the new bar gets the
  // first command plus 4. ToolbarCommand turns the id back into the index.
  m_commandId = ToolbarFirstCommand + static_cast<unsigned>(registry.size());
  registry.push_back(this);
  // The title is the key of the stored settings, so two bars with one title would share them.
  m_settingsSection = "Toolbars\\" + title;
  SetHintMode(EnterHints);
  if (IsNewShellLook())
    SetMargins(TMargins(TMargins::Pixels, 8, 8, 6, 6));
  else
    SetMargins(TMargins(TMargins::Pixels, 7, 7, 5, 5));
  // This has to come before the station is looked up, as the stored style replaces the creator's
  // and names the place. It needs the settings section set above.
  ReadSettings(style, startNewLine);
  if (IsNewShellLook())
    m_style |= ToolbarEtched;
  m_frameBorder = {GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)};
  // A caption height of 19 gives 9 + 4 = 13 in the new look and 9 + 2 = 11 in the older one.
  m_smallCaptionHeight = GetSystemMetrics(SM_CYCAPTION) / 2 + (IsNewShellLook() ? 4 : 2);

  // A floating bar also gets the station of its location bits as parent for now, but it is not
  // added to the station's bars; SetupWindow gives it its frame.
  TDockArea& area = EnsureDockStations(frame);
  TDockStation* station = area.Station(m_style & ToolbarLocationMask);
  SetParent(station);
  if (IsDockedStyle(m_style))
    station->AddBar(*this, StartNewLine);
  if (station->IsCreated()) {
    Create();
    station->Layout();
  }
}

TToolbar::~TToolbar() {
  // A drag must end first: its watch holds a reference to this bar, and the capture may still be
  // the bar's.
  StopDragging();
  if (TDockStation* station = StationFor(m_style))
    station->RemoveBar(*this, false);
  if (m_floatingFrame)
    m_floatingFrame->BarGone();
  // The slot is emptied and not erased, because erasing would shift the indexes behind the command
  // ids. With bars 0, 1 and 2, removing 1 leaves a null there; removing 2 as well frees both
  // slots.
  auto& registry = Registry();
  for (auto& slot : registry)
    if (slot == this)
      slot = nullptr;
  // The ids of the bars still there stay as they are; the slots of the last bars gone are free again.
  while (!registry.empty() && !registry.back())
    registry.pop_back();
}

// The creator's style and line flag serve as defaults where nothing is stored. A frame position of
// -1 in both coordinates means that the bar has none yet.
void TToolbar::ReadSettings(uint16_t creatorStyle, bool creatorStartNewLine) {
  const char* section = m_settingsSection.c_str();
  const TSysInfo& info = SysInfo();
  m_style = StyleFromStore(info.ReadInt(section, "Style", creatorStyle), creatorStyle);
  StartNewLine = info.ReadInt(section, "StartNewLine", creatorStartNewLine ? 1 : 0) != 0;
  m_showDisabled = info.ReadInt(section, "ShowDisabled", 1) != 0;
  // The shape index is limited to the shapes once they are known; a negative one is the first.
  m_floatingSize = std::clamp(info.ReadInt(section, "FloatingSize", 0), 0, MaxShapes - 1);
  m_xFramePosition = info.ReadInt(section, "XFramePosition", -1);
  m_yFramePosition = info.ReadInt(section, "YFramePosition", -1);
}

void TToolbar::SaveSettings() {
  const char* section = m_settingsSection.c_str();
  TSysInfo& info = SysInfo();
  info.WriteInt(section, "Style", m_style);
  info.WriteInt(section, "XFramePosition", m_xFramePosition);
  info.WriteInt(section, "YFramePosition", m_yFramePosition);
  info.WriteInt(section, "StartNewLine", StartNewLine ? 1 : 0);
  info.WriteInt(section, "ShowDisabled", m_showDisabled ? 1 : 0);
  info.WriteInt(section, "FloatingSize", m_floatingSize);
}

QWidget* TToolbar::CreateWidget(QWidget* parentWidget) {
  QWidget* widget = TControlBar::CreateWidget(parentWidget);
  widget->setObjectName(QString::fromStdString("TToolbar:" + GetTitle()));
  return widget;
}

void TToolbar::SetupWindow() {
  TControlBar::SetupWindow();
  // The shapes come first: they bring the stored shape index into range, and the size used for the
  // clamping below is read from their table.
  ComputeShapes();
  if ((m_style & ToolbarFloating) && !(m_style & ToolbarHidden)) {
    if (m_xFramePosition != -1 || m_yFramePosition != -1) {
      // A position from the settings file is put back on the screen.
      const TSize size = GetShapeSize(m_floatingSize);
      const TPoint p = ClampFramePosition({m_xFramePosition, m_yFramePosition}, size, ScreenRect());
      m_xFramePosition = p.x;
      m_yFramePosition = p.y;
    }
    // The style stays the same; the call is made to create the floating frame. Without
    // remembering, the stored position is not overwritten.
    SetStyle(m_style, false);
  }
}

bool TToolbar::VisibleOnCreate() const {
  // Docked, its station shows it; floating, it is shown in its frame, which exists by now.
  return IsDockedStyle(m_style) || (m_floatingFrame && !(m_style & ToolbarHidden));
}

void TToolbar::CleanupWindow() {
  StopDragging();
  // A floating bar comes back where its frame is now.
  if (m_floatingFrame && m_floatingFrame->IsCreated()) {
    const TRect r = m_floatingFrame->GetWindowRect();
    m_xFramePosition = r.left;
    m_yFramePosition = r.top;
  }
  // The settings are written after the frame's position has been fetched, so that the latest place
  // is the one stored.
  SaveSettings();
  TControlBar::CleanupWindow();
}

void TToolbar::SetShowDisabled(bool show) {
  m_showDisabled = show;
  ComputeShapes();
}

// --- layout

TSize TToolbar::LayoutGadgets(uint16_t style, int rows, int* rowCount, bool position) {
  // Measures the bar for a style and a wished number of rows; bounds are set just when `position`
  // is true, so other shapes can be tried without moving a button. Rows matter for a floating
  // style alone: 1 keeps one line, 2 or more set a wrap limit, and 0, which docked bars pass, sets
  // none.
  const int w = EdgeWidth();
  const bool newShell = IsNewShellLook();
  const bool floating = style & ToolbarFloating;
  const TBorders margins = GetMargins().InPixels(GetFontHeight());
  const TRect inner{margins.Left, margins.Top, 0, 0};
  const int startX = inner.left - 1;
  int x = startX;
  int y = inner.top;

  std::vector<TGadget*> gadgets;
  for (TGadget* g = FirstGadget(); g; g = NextGadget(*g))
    gadgets.push_back(g);
  const auto isSeparator = [](const TGadget* g) { return dynamic_cast<const TSeparatorGadget*>(g) != nullptr; };
  // Text gadgets take part in a floating bar alone. Separators count whatever their state, and
  // disabled gadgets count while they are to be shown.
  const auto counted = [&](const TGadget* g) {
    if (!floating && dynamic_cast<const TTextGadget*>(g))
      return false;
    return isSeparator(g) || g->GetEnabled() || m_showDisabled;
  };
  std::vector<TGadget*> list;
  std::vector<TSize> sizes;
  for (TGadget* g : gadgets) {
    if (counted(g)) {
      list.push_back(g);
      TSize s;
      g->GetDesiredSize(s);
      sizes.push_back(s);
    } else if (position) {
      TSize s;
      g->GetDesiredSize(s);
      // A gadget left out keeps its size but is parked above and left of the client area, where it
      // is neither seen nor hit.
      g->SetBounds({-s.cx, -s.cy, 0, 0});
    }
  }
  const size_t n = list.size();
  // In the older look neighbours overlap by one pixel and share an edge line: three buttons of 24
  // take 23 + 23 + 24 = 70. The last gadget has no neighbour and gets 0.
  const auto spacing = [&](size_t i) { return !newShell && i + 1 < n ? -1 : 0; };

  // The wrap limit of a floating layout in k rows.
  bool hasLimit = false;
  int limit = 0;
  if (floating && rows >= 2) {
    int sum = 0;
    int widest = 0;
    for (size_t i = 0; i < n; ++i) {
      sum += sizes[i].cx + spacing(i);
      if (!isSeparator(list[i]))
        widest = std::max(widest, sizes[i].cx);
    }
    // The limit is the rounded-up share of one row, but at least the widest gadget. Six buttons of
    // 24 in the older look sum to 139; for two rows 139 / 2 = 69 is raised to 70. With x starting
    // at 6 the limit is 76, which the third button's right edge reaches, so the rows hold three
    // and three.
    limit = sum / rows;
    if (limit < widest)
      limit = widest;
    else if (limit * rows < sum)
      limit += 1;
    limit += x;
    hasLimit = true;
  }
  const bool wraps = floating && rows != 1;

  int rowsUsed = n ? 1 : 0;
  int lineHeight = 0;
  TRect extent{inner.left, inner.top, inner.left, inner.top};
  bool breakAsked = false;
  bool pendingWrap = false;
  // Docked at the left or right, the bar has one gadget per row: a break is asked for after each
  // one placed.
  const bool oneAcross = (style & (ToolbarLeft | ToolbarRight)) && !floating;
  for (size_t i = 0; i < n; ++i) {
    TGadget* g = list[i];
    const TSize s = sizes[i];
    bool lineBreak = breakAsked;
    // A separator looks ahead at the group up to the next separator and breaks the row if that
    // group would reach the limit, which keeps groups together. With x at 40, a group of 48 and a
    // limit of 80, 88 breaks. A separator at the very start does not break.
    if (!lineBreak && wraps && isSeparator(g) && i > 0) {
      int group = 0;
      for (size_t j = i + 1; j < n && !isSeparator(list[j]); ++j)
        group += sizes[j].cx + spacing(j);
      // pendingWrap is set when a row broke inside a group. The next separator then breaks too, so
      // that the following group does not join the rest of the split one.
      lineBreak = pendingWrap || (hasLimit && group + x >= limit);
    }
    if (isSeparator(g))
      pendingWrap = false;
    breakAsked = false;
    if (lineBreak) {
      ++rowsUsed;
      x = startX;
      // Rows overlap by one pixel in the older look, as neighbours do: a row 22 high puts the next
      // one 21 lower.
      y += lineHeight - (newShell ? 0 : w);
      lineHeight = 0;
      if (isSeparator(g)) {
        // A separator that falls on a break turns into a gap between the rows. It is parked
        // outside and takes no width, so the next gadget starts the new row at the left.
        y += margins.Top + 1;
        if (position)
          g->SetBounds({-s.cx, -s.cy, 0, 0});
        continue;
      }
      pendingWrap = true;
    }
    if (position)
      g->SetBounds({x, y, x + s.cx, y + s.cy});
    extent.right = std::max(extent.right, x + s.cx);
    extent.bottom = std::max(extent.bottom, y + s.cy);
    lineHeight = std::max(lineHeight, s.cy);
    x += s.cx + spacing(i);
    if (oneAcross)
      breakAsked = true;
    else if (wraps && hasLimit && x - spacing(i) >= limit)
      breakAsked = true; // its right edge reaches the limit
  }
  if (rowCount)
    *rowCount = rowsUsed;
  TSize size{extent.right + margins.Right, extent.bottom + margins.Bottom};
  // A floating size also covers the border and the small caption: a border of 4 and a caption of
  // 13 add 5 to the width and 19 to the height.
  if (floating) {
    size.cx += m_frameBorder.cx + 1;
    size.cy += m_frameBorder.cy + m_smallCaptionHeight + 2;
  }
  // The enabled states are noted for the gadgets left out too, and just when the layout is really
  // applied, since AnyEnabledChanged compares against the layout in use.
  if (position)
    m_enabledAtLayout.clear();
  if (position)
    for (TGadget* g : gadgets)
      m_enabledAtLayout.push_back(g->GetEnabled());
  return size;
}

// Tries 1, 2, 3 and more rows and keeps a shape whenever the row count differs from the one
// before. If the wishes 1 to 4 give 1, 2, 2 and 4 rows, the wishes 1, 2 and 4 are kept. The table
// stores the wish and not the count, as LayoutGadgets needs the wish to lay out the same shape
// again.
void TToolbar::ComputeShapes() {
  m_shapeCount = 0;
  // The shapes are measured as floating even while the bar is docked, so a drag knows the floating
  // size beforehand.
  const uint16_t floating =
      static_cast<uint16_t>((m_style & ~ToolbarPlacementMask) | ToolbarFloating | (m_style & ToolbarLocationMask));
  const int gadgets = static_cast<int>(NumGadgets());
  int previousRows = -1;
  // The lower bound of 1 gives an empty bar one shape as well, so index 0 is valid after this
  // loop.
  for (int k = 1; k <= std::max(1, gadgets) && m_shapeCount < MaxShapes; ++k) {
    int rowCount = 0;
    const TSize size = LayoutGadgets(floating, k, &rowCount, false);
    if (rowCount != previousRows) {
      m_shapeSizes[static_cast<size_t>(m_shapeCount)] = size;
      m_shapeRows[static_cast<size_t>(m_shapeCount)] = k;
      ++m_shapeCount;
      previousRows = rowCount;
    }
    // With a row for each gadget, a larger wish can bring no new shape.
    if (rowCount >= gadgets)
      break;
  }
  m_floatingSize = ClampShapeIndex(m_floatingSize, m_shapeCount);
  if (!IsCreated())
    return;
  // The bar's size may have changed with its gadgets: its station or frame places it again.
  if (TDockStation* station = StationFor(m_style); station && GetParent() == station)
    station->Layout();
  else if (m_floatingFrame)
    m_floatingFrame->SizeToBar();
  else
    TileGadgets();
  Invalidate();
}

TSize TToolbar::GetShapeSize(int index) const {
  if (index < 0 || index >= m_shapeCount)
    return {0, 0};
  return m_shapeSizes[static_cast<size_t>(index)];
}

int TToolbar::GetShapeRows(int index) const {
  if (index < 0 || index >= m_shapeCount)
    return 0;
  return m_shapeRows[static_cast<size_t>(index)];
}

void TToolbar::SetFloatingSize(int index) {
  // Before the window exists the number of shapes is not known, so the index is held to the
  // table's size; ComputeShapes narrows it later.
  m_floatingSize = IsCreated() ? ClampShapeIndex(index, m_shapeCount) : std::clamp(index, 0, MaxShapes - 1);
  if (m_floatingFrame)
    m_floatingFrame->SizeToBar();
}

void TToolbar::GetDesiredSize(TSize& size) {
  const bool floating = m_style & ToolbarFloating;
  size = LayoutGadgets(m_style, floating ? GetShapeRows(m_floatingSize) : 0, nullptr, false);
}

TRect TToolbar::TileGadgets() {
  const bool floating = m_style & ToolbarFloating;
  // These are the arguments of GetDesiredSize except for the last, so the size reported and the
  // size laid out agree.
  const TSize size = LayoutGadgets(m_style, floating ? GetShapeRows(m_floatingSize) : 0, nullptr, true);
  return {0, 0, size.cx, size.cy};
}

void TToolbar::Paint(TDC& dc, bool erase, const TRect& rect) {
  const TRect client = GetClientRect();
  FillSolidRect(dc, client, GetSysTColor(COLOR_BTNFACE));
  TFontSelection font(dc, GetFont());
  PaintGadgets(dc, erase, rect);
  DrawEdgeLines(dc, client, (m_style & ToolbarEtched) | EdgeSides);
}

bool TToolbar::AnyEnabledChanged() {
  size_t i = 0;
  for (TGadget* g = FirstGadget(); g; g = NextGadget(*g), ++i)
    if (i >= m_enabledAtLayout.size() || m_enabledAtLayout[i] != g->GetEnabled())
      return true;
  // The loop finds a changed state or a gadget too many; this finds one too few, such as 4 gadgets
  // against 5 noted states.
  return i != m_enabledAtLayout.size();
}

bool TToolbar::IdleAction(long idleCount) {
  const bool more = TControlBar::IdleAction(idleCount);
  // Without the disabled buttons the bar's size follows the enabling.
  if (idleCount == 0 && !m_showDisabled && IsCreated() && AnyEnabledChanged())
    ComputeShapes();
  return more;
}

// --- placement

void TToolbar::MoveToParent(TWindow* parent) {
  // Null is accepted and changes nothing, so SetStyle may pass a station it did not find.
  if (!parent || parent == GetParent())
    return;
  SetParent(parent);
  if (IsCreated() && parent->GetClientWidget()) {
    QWidget* widget = GetWidget();
    // The widget stays hidden after the move, as Qt also hides a widget whose parent changes;
    // whoever takes the bar in shows it again.
    widget->hide();
    widget->setParent(parent->GetClientWidget());
  }
}

void TToolbar::FrameGone(TToolbarFrame* frame) {
  // SetStyle drops its pointer before it releases a frame, and the bar may have a newer frame when
  // the old one reports; that one must be kept.
  if (m_floatingFrame == frame)
    m_floatingFrame = nullptr;
}

// Carries the bar from one place to another. The order counts: note the present place, leave the
// old station, give up the frame, enter the new place, and lay out the dock area last. With
// `remember` false the positions the caller has set are kept, as after a drop.
void TToolbar::SetStyle(uint16_t style, bool remember) {
  const uint16_t old = m_style;
  m_style = style;
  TDockStation* oldStation = StationFor(old);
  TDockStation* newStation = StationFor(style);
  TDockArea* area = GetDockArea();
  // This station receives the bar's window when its frame goes; the top one stands in if the
  // location has none.
  TDockStation* locationStation = area ? area->Station(SingleLocation(style)) : nullptr;
  if (!locationStation)
    locationStation = area ? area->Station(ToolbarTop) : nullptr;
  const bool hidden = style & ToolbarHidden;

  // Just a visible bar has a place worth noting. Docked it is kept in station coordinates,
  // floating in screen coordinates.
  if (remember && IsCreated() && IsWindowVisible()) {
    if (oldStation) {
      const QPoint p = GetWidget()->pos();
      DockedPos = {p.x(), p.y()};
    } else if (m_floatingFrame) {
      const TRect r = m_floatingFrame->GetWindowRect();
      m_xFramePosition = r.left;
      m_yFramePosition = r.top;
    }
  }
  // The flag is false when the bar stays visible in the same station, where DropBar enters it
  // again below.
  if (oldStation)
    oldStation->RemoveBar(*this, hidden || oldStation != newStation);

  if (m_floatingFrame && (!(style & ToolbarFloating) || hidden)) {
    TToolbarFrame* frame = m_floatingFrame;
    // The member is cleared and the bar's window moved to a station before the release, because Qt
    // deletes a widget's children together with it.
    m_floatingFrame = nullptr;
    Show(SW_HIDE);
    MoveToParent(locationStation);
    // The frame may be the one whose handler runs now: it goes once its handlers have returned.
    frame->Release();
  }

  if (!hidden) {
    if (style & ToolbarFloating) {
      // A bar that has not floated before starts at its present place on the screen.
      if (m_xFramePosition == -1 && m_yFramePosition == -1) {
        const TRect r = GetWindowRect();
        m_xFramePosition = r.left;
        m_yFramePosition = r.top;
      }
      // An existing frame is just moved. A new one needs the main frame's window; without that the
      // style alone is kept.
      if (m_floatingFrame) {
        m_floatingFrame->MoveTo({m_xFramePosition, m_yFramePosition});
      } else if (m_frame && m_frame->IsCreated()) {
        m_floatingFrame = new TToolbarFrame(*m_frame, GetTitle(), *this, {m_xFramePosition, m_yFramePosition});
        m_floatingFrame->Create();
      }
    } else if (newStation) {
      newStation->DropBar(*this, newStation->StationToScreen(DockedPos));
      if (IsCreated()) {
        TileGadgets();
        Invalidate();
      }
    }
  }
  if (area)
    area->Relayout();
}

// The location bits are left alone, so floating a bar and toggling it again leads back to the same
// edge.
void TToolbar::ToggleFloating() { SetStyle(static_cast<uint16_t>(m_style ^ ToolbarFloating), true); }

// --- menus and messages

void TToolbar::BuildContextMenu(TMenu& menu) {
  for (size_t i = 0; i < ToolbarCount(); ++i) {
    TToolbar* bar = ToolbarAt(i);
    if (!bar)
      continue;
    menu.AppendCommand(bar->GetCommandId(), EscapeMenuText(bar->GetTitle()));
    // The tick shows the bars that are not hidden; choosing one flips that bit in ToolbarCommand.
    menu.CheckCommand(bar->GetCommandId(), !(bar->GetStyle() & ToolbarHidden));
  }
  menu.AppendItems(ToolbarContextMenu());
}

bool TToolbar::IsFrameEnabled() const { return m_frame && m_frame->IsCreated() && m_frame->IsWindowEnabled(); }

// Returns true when the message is used up; the handlers below pass the rest to the default
// processing. During a drag Ctrl runs DragTo again at the pointer, so the preview changes without
// a mouse move, and the release of Esc is swallowed along with its press.
bool TToolbar::PreProcessMsg(unsigned message, unsigned key, const TPoint& screenPoint) {
  if (m_dragging && (message == WM_KEYDOWN || message == WM_KEYUP)) {
    if (key == VK_CONTROL) {
      DragTo(screenPoint, message == WM_KEYDOWN);
      return true;
    }
    if (key == VK_ESCAPE) {
      if (message == WM_KEYDOWN)
        CancelDrag();
      return true;
    }
  }
  if (message == WM_LBUTTONDOWN || message == WM_KEYDOWN || message == WM_KEYUP)
    ClearToolTip();
  if (message == WM_RBUTTONDOWN) {
    ClearToolTip();
    // No menu opens while a window holds the mouse or the bar is being dragged.
    if (TWindow::GetCapture() || m_dragging || !m_frame)
      return false;
    QMenu popup;
    TMenu menu(&popup, m_frame);
    BuildContextMenu(menu);
    TrackPopupMenu(popup, screenPoint, *m_frame);
    return true;
  }
  return false;
}

void TToolbar::EvRButtonDown(unsigned, const TPoint&) {
  if (!PreProcessMsg(WM_RBUTTONDOWN, 0, CursorPos()))
    DefaultProcessing();
}

void TToolbar::EvKeyDown(unsigned key, unsigned, unsigned) {
  if (!PreProcessMsg(WM_KEYDOWN, key, CursorPos()))
    DefaultProcessing();
}

void TToolbar::EvKeyUp(unsigned key, unsigned, unsigned) {
  if (!PreProcessMsg(WM_KEYUP, key, CursorPos()))
    DefaultProcessing();
}

// --- dragging

TRect TToolbar::DockAreaRect() const {
  TDockArea* area = GetDockArea();
  if (!area)
    return {};
  const auto edge = [&](uint16_t location) {
    TDockStation* s = area->Station(location);
    return s ? s->GetWindowRect() : TRect{};
  };
  // Each side comes from the outer edge of the station on that side; a missing station gives 0.
  return {edge(ToolbarLeft).left, edge(ToolbarTop).top, edge(ToolbarRight).right, edge(ToolbarBottom).bottom};
}

TRect TToolbar::ClientScreenRect() const {
  TDockArea* area = GetDockArea();
  return area ? area->ClientScreenRect() : TRect{};
}

void TToolbar::EvLButtonDown(unsigned modKeys, const TPoint& point) {
  ClearToolTip();
  // A captured gadget goes before the one under the pointer. A press on bare bar or on a disabled
  // gadget starts a drag.
  TGadget* g = GetCapturedGadget() ? GetCapturedGadget() : GadgetFromPoint(point);
  if (g && g->GetEnabled()) {
    TControlBar::EvLButtonDown(modKeys, point);
    return;
  }
  BeginDrag(ClientToScreen(point));
}

void TToolbar::BeginDrag(const TPoint& screenPoint) {
  if (m_dragging)
    return;
  m_dragging = true;
  // With the capture, mouse moves reach the bar after the pointer has left it.
  SetCapture();
  SysInfo().PushStatusId(IDS_TOOLBAR_DRAG);
  const uint16_t base = m_style & ~ToolbarPlacementMask;
  // Both docked sizes are measured once here, since the outline may change between the two at each
  // step.
  m_horzSize = LayoutGadgets(static_cast<uint16_t>(base | ToolbarTop), 0, nullptr, false);
  m_vertSize = LayoutGadgets(static_cast<uint16_t>(base | ToolbarLeft), 0, nullptr, false);
  m_dockArea = DockAreaRect();
  m_dragStyle = m_style;
  const TRect start = m_floatingFrame ? m_floatingFrame->GetWindowRect() : GetWindowRect();
  m_outline = std::make_unique<TDragOutline>();
  m_watch = std::make_unique<TToolbarDragWatch>(*this);
  m_dragRect = {};
  // Drawn without the comparison with the last outline, so the first one appears at once where the
  // bar or its frame stands.
  DrawDragRect(start, m_style, false);
  m_lastDragPoint = screenPoint;
}

// Collects the state of the drag for DragStep, which decides on the next outline and style. The
// bar itself is not touched, and the last point is replaced after it has been handed over.
void TToolbar::DragTo(const TPoint& screenPoint, bool control) {
  if (!m_dragging)
    return;
  TDragInput in;
  in.client = ClientScreenRect();
  in.dockArea = m_dockArea;
  in.pointer = screenPoint;
  in.last = m_lastDragPoint;
  in.outline = m_dragRect;
  in.style = m_dragStyle;
  in.horzSize = m_horzSize;
  in.vertSize = m_vertSize;
  in.floatSize = GetShapeSize(m_floatingSize);
  in.control = control;
  in.allowedDocks = AllowedDocks;
  const TDragStep step = DragStep(in);
  m_lastDragPoint = screenPoint;
  DrawDragRect(step.outline, step.style, true);
}

void TToolbar::EvMouseMove(unsigned modKeys, const TPoint& point) {
  if (m_dragging) {
    // The button came up where the bar did not see it: the drag is over without a drop.
    if (!(modKeys & MK_LBUTTON)) {
      CancelDrag();
      return;
    }
    const QPoint p = GetWidget() ? GetWidget()->mapToGlobal(QPoint(point.x, point.y)) : QPoint(point.x, point.y);
    DragTo({p.x(), p.y()}, modKeys & MK_CONTROL);
    return;
  }
  // Over bare bar the tip goes at once instead of at its next poll.
  if (GetToolTip() && !GetCapturedGadget() && !GadgetFromPoint(point))
    ClearToolTip();
  TControlBar::EvMouseMove(modKeys, point);
}

void TToolbar::StopDragging() {
  if (!m_dragging)
    return;
  // Cleared first, so a call that comes in during the steps below returns at once. The status text
  // pushed by BeginDrag is popped here, once per drag.
  m_dragging = false;
  m_watch.reset();
  SysInfo().PopStatus();
  // The mouse may already belong to another window, whose capture must stay.
  if (TWindow::GetCapture() == this)
    ReleaseCapture();
  if (m_outline)
    m_outline->Hide();
  m_outline.reset();
}

void TToolbar::EndDrag() {
  if (!m_dragging)
    return;
  StopDragging();
  // StopDragging removes the outline but leaves m_dragStyle and m_dragRect, which hold the result
  // of the last step.
  const uint16_t style = m_dragStyle;
  if (style & ToolbarFloating) {
    m_xFramePosition = m_dragRect.left;
    m_yFramePosition = m_dragRect.top;
  } else if (TDockStation* station = StationFor(style)) {
    // The outline is in screen coordinates, whereas DockedPos is relative to the station.
    DockedPos = station->ScreenToStation({m_dragRect.left, m_dragRect.top});
  }
  // Remembering here would overwrite the position just set with the place the bar is leaving.
  SetStyle(style, false);
}

// Nothing needs to be put back, as a drag leaves the style and the positions alone until EndDrag.
void TToolbar::CancelDrag() { StopDragging(); }

void TToolbar::EvLButtonUp(unsigned modKeys, const TPoint& point) {
  if (m_dragging) {
    EndDrag();
    return;
  }
  TControlBar::EvLButtonUp(modKeys, point);
}

void TToolbar::EvLButtonDblClk(unsigned, const TPoint& point) {
  TGadget* g = GadgetFromPoint(point);
  if (g && g->GetEnabled()) {
    MessageBeep(0);
    return;
  }
  ToggleFloating();
}

void TToolbar::DrawDragRect(const TRect& rect, uint16_t style, bool replace) {
  // An unchanged outline is not drawn again, which spares work on small mouse moves. The style is
  // compared too, since it decides the thickness.
  if (replace && rect == m_dragRect && style == m_dragStyle && m_outline && m_outline->IsShown())
    return;
  m_dragRect = rect;
  m_dragStyle = style;
  if (!m_outline)
    m_outline = std::make_unique<TDragOutline>();
  // A floating outline is one pixel thinner than the frame, so a frame of 4 gives 3; a docked one
  // is a thin line.
  const TSize thickness = (style & ToolbarFloating)
                              ? TSize{GetSystemMetrics(SM_CXFRAME) - 1, GetSystemMetrics(SM_CYFRAME) - 1}
                              : TSize{1, 1};
  m_outline->Show(rect, thickness);
}

// --- registry and commands

TToolbar* ToolbarAt(size_t index) {
  const auto& registry = Registry();
  // Null stands both for an index past the end and for the slot of a bar that is gone.
  return index < registry.size() ? registry[index] : nullptr;
}

size_t ToolbarCount() { return Registry().size(); }

bool ToolbarCommand(unsigned id) {
  if (id < ToolbarFirstCommand || id > ToolbarLastCommand)
    return false;
  if (TToolbar* bar = ToolbarAt(id - ToolbarFirstCommand))
    bar->SetStyle(static_cast<uint16_t>(bar->GetStyle() ^ ToolbarHidden), true);
  // An id in the range counts as handled even when its slot holds no bar.
  return true;
}

bool ToolbarCommandEnable(TCommandEnabler& ce) {
  if (ce.GetId() < ToolbarFirstCommand || ce.GetId() > ToolbarLastCommand)
    return false;
  ce.Enable(true);
  return true;
}

TDockStation* StationFor(uint16_t style) {
  TDockArea* area = GetDockArea();
  // Null covers a missing dock area as well as a style that is not docked, so callers need a
  // single test.
  if (!area || !IsDockedStyle(style))
    return nullptr;
  return area->Station(style & ToolbarLocationMask);
}
