#include "platform/owl/GadgetWindow.h"

#include "platform/gdi/DC.h"
#include "platform/owl/Application.h"
#include "platform/owl/FrameWindow.h"
#include "platform/owl/PaintHelpers.h"
#include "platform/win/SysColors.h"

#include <QWidget>

#include <algorithm>

TFontDesc TGadgetWindowFont(int pointSize, bool bold, bool italic) {
  TFontDesc font;
  font.face = "MS Sans Serif";
  font.family = TFontFamily::Swiss;
  // Points at 96 pixels per inch, as the character height (the em), rounded.
  font.height = -((pointSize * 96 + 36) / 72);
  font.weight = bold ? 700 : 400;
  font.italic = italic;
  return font;
}

TGadgetWindow::TGadgetWindow(TWindow* parent, TTileDirection direction, const TFontDesc* font)
    : TWindow(parent), m_margins(TMargins::LayoutUnits, 2, 2, 2, 2), m_direction(direction),
      m_font(font ? *font : TGadgetWindowFont()) {}

TGadgetWindow::~TGadgetWindow() {
  m_capture = nullptr;
  m_mouseOver = nullptr;
  if (GetCapture() == this)
    ReleaseCapture();
  // Gadgets are deleted with the list; they are not told, as their window is going too.
  for (auto& gadget : m_gadgets)
    gadget->m_window = nullptr;
}

QWidget* TGadgetWindow::CreateWidget(QWidget* parentWidget) {
  QWidget* widget = TWindow::CreateWidget(parentWidget);
  // Gadgets that track the mouse need its moves with no button held.
  widget->setMouseTracking(true);
  return widget;
}

void TGadgetWindow::SetupWindow() {
  TWindow::SetupWindow();
  LayoutSession();
}

LRESULT TGadgetWindow::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSCOLORCHANGE) {
    EvSysColorChange();
    return 0;
  }
  return TWindow::WindowProc(message, wParam, lParam);
}

// --- the list

void TGadgetWindow::Insert(TGadget& gadget, TPlacement placement, TGadget* sibling) {
  auto position = m_gadgets.end();
  if (sibling) {
    position = std::find_if(m_gadgets.begin(), m_gadgets.end(), [&](const auto& g) { return g.get() == sibling; });
    if (position != m_gadgets.end() && placement == After)
      ++position;
  } else if (placement == Before) {
    position = m_gadgets.begin();
  }
  m_gadgets.insert(position, std::unique_ptr<TGadget>(&gadget));
  gadget.m_window = this;
  gadget.Inserted();
  LayoutSession();
}

TGadget* TGadgetWindow::Remove(TGadget& gadget) {
  auto it = std::find_if(m_gadgets.begin(), m_gadgets.end(), [&](const auto& g) { return g.get() == &gadget; });
  if (it == m_gadgets.end())
    return nullptr;
  if (m_capture == &gadget)
    GadgetReleaseCapture(gadget);
  if (m_mouseOver == &gadget)
    m_mouseOver = nullptr;
  TGadget* removed = it->release();
  m_gadgets.erase(it);
  removed->Removed();
  removed->m_window = nullptr;
  LayoutSession();
  return removed;
}

TGadget* TGadgetWindow::NextGadget(const TGadget& gadget) const {
  for (size_t i = 0; i + 1 < m_gadgets.size(); ++i)
    if (m_gadgets[i].get() == &gadget)
      return m_gadgets[i + 1].get();
  return nullptr;
}

TGadget* TGadgetWindow::GadgetWithId(int id) const {
  for (const auto& g : m_gadgets)
    if (g->GetId() == id)
      return g.get();
  return nullptr;
}

TGadget* TGadgetWindow::GadgetAt(unsigned index) const {
  return index < m_gadgets.size() ? m_gadgets[index].get() : nullptr;
}

TGadget* TGadgetWindow::GadgetFromPoint(const TPoint& point) const {
  for (const auto& g : m_gadgets)
    if (g->PtIn(point))
      return g.get();
  return nullptr;
}

// --- looks and layout

int TGadgetWindow::GetFontHeight() const {
  auto dc = TDC::CreateScreenDC();
  TFontSelection font(*dc, m_font);
  return dc->GetTextExtent(u"Xg").cy;
}

void TGadgetWindow::SetMargins(const TMargins& margins) {
  m_margins = margins;
  LayoutSession();
}

TRect TGadgetWindow::GetInnerClientRect() const {
  TRect r = GetClientRect();
  EvNCCalcSize(r);
  return r;
}

void TGadgetWindow::GetDesiredSize(TSize& size) {
  const TBorders margins = m_margins.InPixels(GetFontHeight());
  TPoint origin{0, 0};
  int depth = 0;
  TGadget* previous = nullptr;
  for (const auto& g : m_gadgets) {
    PositionGadget(previous, *g, origin);
    TSize s;
    g->GetDesiredSize(s);
    if (m_direction == Horizontal) {
      origin.x += s.cx;
      depth = std::max(depth, s.cy);
    } else {
      origin.y += s.cy;
      depth = std::max(depth, s.cx);
    }
    previous = g.get();
  }
  if (m_direction == Horizontal) {
    size.cx = margins.Left + origin.x + margins.Right;
    size.cy = margins.Top + depth + margins.Bottom;
  } else {
    size.cx = margins.Left + depth + margins.Right;
    size.cy = margins.Top + origin.y + margins.Bottom;
  }
}

TRect TGadgetWindow::TileGadgets() {
  TRect area = GetInnerClientRect();
  const TBorders margins = m_margins.InPixels(GetFontHeight());
  area.left += margins.Left;
  area.top += margins.Top;
  area.right -= margins.Right;
  area.bottom -= margins.Bottom;
  const bool horizontal = m_direction == Horizontal;

  // First pass: where the row ends with every gadget at its desired size.
  std::vector<TSize> sizes(m_gadgets.size());
  TPoint origin{area.left, area.top};
  int wideCount = 0;
  TGadget* previous = nullptr;
  for (size_t i = 0; i < m_gadgets.size(); ++i) {
    PositionGadget(previous, *m_gadgets[i], origin);
    m_gadgets[i]->GetDesiredSize(sizes[i]);
    (horizontal ? origin.x : origin.y) += horizontal ? sizes[i].cx : sizes[i].cy;
    wideCount += m_gadgets[i]->WideAsPossible ? 1 : 0;
    previous = m_gadgets[i].get();
  }
  // The gadgets that are as wide as possible share the room that is left, the first ones taking the
  // odd pixels.
  const int left = std::max(0, horizontal ? area.right - origin.x : area.bottom - origin.y);
  int share = wideCount ? left / wideCount : 0;
  int extra = wideCount ? left % wideCount : 0;

  origin = {area.left, area.top};
  previous = nullptr;
  for (size_t i = 0; i < m_gadgets.size(); ++i) {
    TGadget& g = *m_gadgets[i];
    PositionGadget(previous, g, origin);
    TSize s = sizes[i];
    if (g.WideAsPossible) {
      (horizontal ? s.cx : s.cy) += share + (extra > 0 ? 1 : 0);
      extra = std::max(0, extra - 1);
    }
    if (horizontal && !g.ShrinkWrapHeight)
      s.cy = area.bottom - area.top;
    if (!horizontal && !g.ShrinkWrapWidth)
      s.cx = area.right - area.left;
    g.SetBounds({origin.x, origin.y, origin.x + s.cx, origin.y + s.cy});
    (horizontal ? origin.x : origin.y) += horizontal ? s.cx : s.cy;
    previous = &g;
  }
  return area;
}

void TGadgetWindow::LayoutSession() {
  if (!IsCreated())
    return;
  TileGadgets();
  Invalidate();
}

void TGadgetWindow::EvSize(const TSize& size) {
  TWindow::EvSize(size);
  LayoutSession();
}

// --- mouse

bool TGadgetWindow::GadgetSetCapture(TGadget& gadget) {
  if (m_capture && m_capture != &gadget)
    return false;
  m_capture = &gadget;
  SetCapture();
  return true;
}

void TGadgetWindow::GadgetReleaseCapture(TGadget& gadget) {
  if (m_capture != &gadget)
    return;
  m_capture = nullptr;
  if (GetCapture() == this)
    ReleaseCapture();
}

void TGadgetWindow::TrackMouseOver(unsigned modKeys, const TPoint& point) {
  TGadget* over = GadgetFromPoint(point);
  if (over == m_mouseOver)
    return;
  TGadget* old = m_mouseOver;
  m_mouseOver = over;
  if (old && old->GetTrackMouse())
    old->MouseLeave(modKeys, point);
  if (over && over->GetTrackMouse())
    over->MouseEnter(modKeys, point);
}

void TGadgetWindow::EvMouseMove(unsigned modKeys, const TPoint& point) {
  if (m_capture) {
    m_capture->MouseMove(modKeys, point);
    return;
  }
  TrackMouseOver(modKeys, point);
  if (m_mouseOver && m_mouseOver->GetTrackMouse())
    m_mouseOver->MouseMove(modKeys, point);
}

void TGadgetWindow::EvLButtonDown(unsigned modKeys, const TPoint& point) {
  TGadget* g = m_capture ? m_capture : GadgetFromPoint(point);
  if (g && g->GetEnabled())
    g->LButtonDown(modKeys, point);
}

void TGadgetWindow::EvLButtonUp(unsigned modKeys, const TPoint& point) {
  // The gadget holding the capture always gets the release, also when it was disabled meanwhile: it has to
  // let the mouse go.
  if (m_capture)
    m_capture->LButtonUp(modKeys, point);
  else if (TGadget* g = GadgetFromPoint(point); g && g->GetEnabled())
    g->LButtonUp(modKeys, point);
  if (!m_capture)
    TrackMouseOver(modKeys, point);
}

void TGadgetWindow::EvMouseLeave() {
  // A captured gadget follows the mouse outside the window through its moves.
  if (m_capture || !m_mouseOver)
    return;
  TGadget* old = m_mouseOver;
  m_mouseOver = nullptr;
  if (old->GetTrackMouse())
    old->MouseLeave(0, {-1, -1});
}

// --- hints, idle, colours

void TGadgetWindow::SetHintCommand(int id) {
  TWindow* frame = GetParent();
  while (frame && !dynamic_cast<TFrameWindow*>(frame))
    frame = frame->GetParent();
  // A bar outside the main frame (floating in a frame of its own) reports to the main window.
  if (!frame && GetApplicationObject())
    frame = GetApplicationObject()->GetMainWindow();
  if (!frame)
    return;
  if (id < 0)
    frame->SendMessage(WM_MENUSELECT, MakeCommandParam(0, MF_MENUCLOSED), 0);
  else
    frame->SendMessage(WM_MENUSELECT, MakeCommandParam(static_cast<unsigned>(id), 0), 1);
}

bool TGadgetWindow::IdleAction(long idleCount) {
  const bool more = TWindow::IdleAction(idleCount);
  if (idleCount != 0)
    return more;
  // A gadget's enabling may change the list (a bar that rebuilds itself), so walk a copy.
  std::vector<TGadget*> gadgets;
  for (const auto& g : m_gadgets)
    gadgets.push_back(g.get());
  for (TGadget* g : gadgets)
    if (std::any_of(m_gadgets.begin(), m_gadgets.end(), [g](const auto& own) { return own.get() == g; }))
      g->CommandEnable();
  return more;
}

void TGadgetWindow::EvSysColorChange() {
  for (const auto& g : m_gadgets)
    g->SysColorChange();
  Invalidate();
}

// --- painting

void TGadgetWindow::Paint(TDC& dc, bool erase, const TRect& rect) {
  EvNCPaint(dc, GetClientRect());
  FillSolidRect(dc, GetInnerClientRect(), GetSysTColor(COLOR_BTNFACE));
  PaintGadgets(dc, erase, rect);
}

void TGadgetWindow::PaintGadgets(TDC& dc, bool, const TRect& rect) {
  for (const auto& g : m_gadgets) {
    const TRect& b = g->GetBounds();
    if (b.left < rect.right && rect.left < b.right && b.top < rect.bottom && rect.top < b.bottom)
      g->Paint(dc);
  }
}

void TGadgetWindow::InvalidateGadget(const TGadget& gadget, bool now) {
  QWidget* widget = GetWidget();
  if (!widget)
    return;
  // A gadget's text may ink a pixel past its box (the device context does not clip, and the descenders of
  // small type reach below the font's cell), so its repaint takes the whole depth of the bar: what stays
  // unpainted would keep the old text's pixels.
  const TRect& b = gadget.GetBounds();
  const QRect r = m_direction == Horizontal ? QRect(b.left, 0, b.right - b.left, widget->height())
                                            : QRect(0, b.top, widget->width(), b.bottom - b.top);
  if (now)
    widget->repaint(r);
  else
    widget->update(r);
}

// --- control bar

TControlBar::TControlBar(TWindow* parent, TTileDirection direction, const TFontDesc* font)
    : TGadgetWindow(parent, direction, font) {
  SetMargins(TMargins(TMargins::Pixels, 2, 2, 2, 2));
}
