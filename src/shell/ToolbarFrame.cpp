/*
 * Runs the floating window around a tool bar: it borrows the bar from its previous parent, paints
 * the decoration around it and turns mouse input on the decoration into calls on the bar.
 * SetupWindow takes the bar in; Release or EvClose gives it back before the window is shut down. A
 * press on the caption sets m_dragging, one on the close box or a side sets m_trackCode, and the
 * move and release handlers go by these two. The bar holds the current shape, and SizeToBar fits
 * both windows to it.
 */
#include "shell/ToolbarFrame.h"

#include "platform/gdi/DC.h"
#include "platform/owl/FrameWindow.h"
#include "platform/owl/PaintHelpers.h"
#include "platform/win/Messages.h"
#include "platform/win/SysColors.h"
#include "platform/win/SystemMetrics.h"
#include "shell/DragOutline.h"
#include "shell/Toolbar.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

// The width of the bar window's own edge, which SizeToBar places outside the client area and masks
// off.
int EdgeWidth() { return IsNewShellLook() ? 2 : 1; }

// The border's share of the decoration: what the bar's shapes add across (the sizing frame and one pixel)
// and down (the sizing frame, the caption and two pixels), split between the two sides.
struct TInsets {
  int left, top, right, bottom;
};
TInsets FrameInsets(TSize frame) {
  // An odd pixel goes to the right or the bottom: a 4 by 4 sizing frame gives 5 across and 6 down,
  // so left 2, right 3, top 3 and bottom 3. The caption height is not included; callers add it
  // below the top inset.
  const int across = frame.cx + 1;
  const int down = frame.cy + 2;
  return {across / 2, down / 2, across - across / 2, down - down / 2};
}

} // namespace

// Follows the activation of the frame's owner (the main window).
class TFrameActivation : public QObject {
public:
  explicit TFrameActivation(TToolbarFrame& frame) : m_frame(frame) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ActivationChange)
      if (auto* owner = qobject_cast<QWidget*>(watched))
        m_frame.SetActive(owner->isActiveWindow());
    // False lets the event go on to the owner; the filter only watches.
    return false;
  }

private:
  // The frame owns this object, so the reference holds for as long as the filter lives.
  TToolbarFrame& m_frame;
};

// Only measures are taken from the bar here; it moves in with SetupWindow, once there is a window
// to hold it.
TToolbarFrame::TToolbarFrame(TFrameWindow& mainWindow, const std::string& title, TToolbar& bar, TPoint position)
    : TWindow(&mainWindow, title), m_bar(&bar), m_position(position), m_borderSize(EdgeWidth()),
      m_frameSize(bar.GetFrameBorder()), m_captionHeight(bar.GetSmallCaptionHeight()),
      m_activation(std::make_unique<TFrameActivation>(*this)) {
  // On the new shell the caption has the tool window's look; on the old one the frame is drawn in 3-D.
  m_ownCaption = true;
  m_look3D = true;
}

// Release, EvClose and BarGone each clear m_bar, so the call is made only for a frame destroyed
// with the bar still attached.
TToolbarFrame::~TToolbarFrame() {
  if (m_bar)
    m_bar->FrameGone(this);
}

QWidget* TToolbarFrame::CreateWidget(QWidget* parentWidget) {
  // A click on the frame never activates it: the keys stay with the main window.
  auto* widget = new QWidget(parentWidget, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  widget->setAttribute(Qt::WA_ShowWithoutActivating);
  widget->setObjectName(QString::fromStdString("TToolbarFrame:" + GetCaption()));
  widget->setWindowTitle(QString::fromStdString(GetCaption()));
  // Without tracking, moves arrive only while a button is down, and EvMouseMove could not show the
  // sizing cursors.
  widget->setMouseTracking(true);
  // The size is provisional: SizeToBar sets the real one.
  widget->setGeometry(m_position.x, m_position.y, 100, 100);
  return widget;
}

void TToolbarFrame::SetActive(bool active) {
  if (active == m_active)
    return;
  m_active = active;
  Invalidate();
}

void TToolbarFrame::SetupWindow() {
  TWindow::SetupWindow();
  // The caption shows the main window's activation, as a tool window's does.
  if (QWidget* owner = GetWidget()->parentWidget())
    owner->installEventFilter(m_activation.get());
  if (!m_bar)
    return;
  // Read before the move, which changes it: Release and EvClose return the bar to this parent.
  m_oldParent = m_bar->GetParent();
  m_bar->MoveToParent(this);
  SizeToBar();
  QWidget* widget = GetWidget();
  widget->move(m_position.x, m_position.y);
  QWidget* owner = widget->parentWidget();
  if (!owner || owner->isVisible()) {
    widget->show();
    return;
  }
  // Made while the main window is being set up: shown once the main window is, so the window manager
  // keeps it above its owner.
  QPointer<QWidget> guard(widget);
  // Queued, so it runs once control is back in the event loop. The guard is null if the widget has
  // been deleted by then, and an owner that is still not visible leaves the frame hidden.
  QMetaObject::invokeMethod(
      widget,
      [guard] {
        if (guard && guard->parentWidget() && guard->parentWidget()->isVisible())
          guard->show();
      },
      Qt::QueuedConnection);
}

// From here on the handlers and the destructor find no bar and make no call on it.
void TToolbarFrame::BarGone() { m_bar = nullptr; }

LRESULT TToolbarFrame::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSCOLORCHANGE) {
    Invalidate();
    if (m_bar)
      m_bar->SendMessage(WM_SYSCOLORCHANGE, wParam, lParam);
    return 0;
  }
  return TWindow::WindowProc(message, wParam, lParam);
}

void TToolbarFrame::Release() {
  // Release and EvClose share this flag: whichever comes first gives the bar back and shuts the
  // window down, and a later call to either returns at once.
  if (m_released)
    return;
  m_released = true;
  // A bar that has already moved to another parent stays there.
  if (m_bar && m_bar->GetParent() == this && m_oldParent)
    m_bar->MoveToParent(m_oldParent);
  m_bar = nullptr;
  ShutDownWindow();
}

TPoint TToolbarFrame::GetClientOrigin() const {
  const TInsets in = FrameInsets(m_frameSize);
  // With a 4 by 4 sizing frame and a caption of 15 this is (2, 18).
  return {in.left, in.top + m_captionHeight};
}

TRect TToolbarFrame::GetCaptionRect() const {
  const TRect r = GetClientRect();
  const TInsets in = FrameInsets(m_frameSize);
  return {in.left, in.top, r.right - in.right, in.top + m_captionHeight};
}

TRect TToolbarFrame::GetCloseBoxRect() const {
  const TRect c = GetCaptionRect();
  // A square one pixel inside the caption at the top, right and bottom: a caption of 15 gives 13.
  // The lower limit keeps one pixel for a very low caption.
  const int size = std::max(1, m_captionHeight - 2);
  return {c.right - size - 1, c.top + 1, c.right - 1, c.top + 1 + size};
}

void TToolbarFrame::SizeToBar() {
  if (!m_bar || !IsCreated())
    return;
  const TSize size = m_bar->GetShapeSize(m_bar->GetFloatingSize());
  QWidget* widget = GetWidget();
  widget->resize(std::max(1, size.cx), std::max(1, size.cy));
  // Two sizes are at work: GetShapeSize gives the frame's outer size, decoration included, while
  // the rectangle from TileGadgets sizes the bar's own window.
  const TRect layout = m_bar->TileGadgets();
  const TPoint origin = GetClientOrigin();
  const int w = m_borderSize;
  if (QWidget* bar = m_bar->GetWidget()) {
    // One edge width up and left of the client corner: with the corner at (2, 18) and an edge of 2
    // the bar's window sits at (0, 16), over part of the decoration.
    bar->setGeometry(origin.x - w, origin.y - w, layout.right - layout.left, layout.bottom - layout.top);
    // The bar covers the client area only; the border and the caption stay the frame's.
    const TInsets in = FrameInsets(m_frameSize);
    // The mask is in the bar's coordinates, where (w, w) is the client corner. A 100 by 60 frame
    // with insets of 2, 3, 3 and 3 and a caption of 15 leaves 95 by 39 pixels visible. The lower
    // limits prevent a negative size when the shape is smaller than its decoration.
    bar->setMask(QRegion(w, w, std::max(0, size.cx - in.left - in.right),
                         std::max(0, size.cy - in.top - in.bottom - m_captionHeight)));
    bar->show();
  }
  Invalidate();
}

void TToolbarFrame::MoveTo(TPoint screenPosition) {
  // Before the window is created the position is only stored; SetupWindow applies it.
  m_position = screenPosition;
  if (IsCreated())
    GetWidget()->move(screenPosition.x, screenPosition.y);
}

TToolbarFrame::THitCode TToolbarFrame::HitTest(const TPoint& p) const {
  const TRect r = GetClientRect();
  const auto in = [&](const TRect& b) { return p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom; };
  // The close box lies inside the caption, so it has to be tested first.
  if (m_closeBox && in(GetCloseBoxRect()))
    return HitCloseBox;
  if (in(GetCaptionRect()))
    return HitCaption;
  // Top and bottom go before the sides, so a corner sizes the height. The caption has been tested
  // already and wins where it reaches into this band: with a 4 pixel frame it starts at row 3, so
  // along its width only rows 0 to 2 size the frame.
  if (p.y < m_frameSize.cy)
    return HitTop;
  if (p.y >= r.bottom - m_frameSize.cy)
    return HitBottom;
  if (p.x < m_frameSize.cx)
    return HitLeft;
  if (p.x >= r.right - m_frameSize.cx)
    return HitRight;
  return HitClient;
}

// --- mouse

void TToolbarFrame::EvLButtonDown(unsigned modKeys, const TPoint& point) {
  // While a modal dialog is up the click does nothing.
  if (!m_bar || !m_bar->IsFrameEnabled())
    return;
  // The main window becomes the active one and the frame comes to the top, itself not activated.
  QWidget* widget = GetWidget();
  widget->raise();
  if (QWidget* owner = widget->parentWidget(); owner && !owner->isActiveWindow())
    owner->activateWindow();
  switch (const THitCode code = HitTest(point)) {
  case HitCaption:
    // The bar runs the drag; the flag makes the later mouse handlers pass their points on to it.
    m_dragging = true;
    m_bar->BeginDrag(ClientToScreen(point));
    break;
  case HitCloseBox:
    // The press only arms the box. The capture brings the release here even from outside the
    // window, and the frame closes only if the pointer is over the box then.
    m_trackCode = HitCloseBox;
    m_closePressed = true;
    SetCapture();
    Invalidate();
    break;
  case HitLeft:
  case HitRight:
  case HitTop:
  case HitBottom:
    m_trackCode = code;
    SetCapture();
    // The shape is kept for a cancelled track. m_trackStart stays fixed as the reference for
    // TrackSideShape, while m_resizeRect follows the outline.
    m_trackStartShape = m_bar->GetFloatingSize();
    m_trackStart = GetWindowRect();
    m_resizeRect = m_trackStart;
    m_bar->DrawDragRect(m_resizeRect, static_cast<uint16_t>(m_bar->GetStyle() | ToolbarFloating), false);
    break;
  default:
    break;
  }
}

void TToolbarFrame::EvLButtonDblClk(unsigned, const TPoint& point) {
  if (m_bar && m_bar->IsFrameEnabled() && HitTest(point) == HitCaption)
    m_bar->ToggleFloating();
}

void TToolbarFrame::EvMouseMove(unsigned modKeys, const TPoint& point) {
  if (m_dragging && m_bar) {
    // The drag may have ended in the bar without a release here; then only the flag is left to
    // drop.
    if (!m_bar->IsDragging()) {
      m_dragging = false;
      return;
    }
    // A move without the left button means that the release went elsewhere, so the drag is
    // cancelled instead of following a free pointer.
    if (!(modKeys & MK_LBUTTON)) {
      m_dragging = false;
      m_bar->CancelDrag();
      return;
    }
    m_bar->DragTo(ClientToScreen(point), modKeys & MK_CONTROL);
    return;
  }
  // The close box counts as tracking too, so it has to be handled before the general case: Track
  // would take its code for the left side.
  if (m_trackCode == HitCloseBox) {
    const bool over = HitTest(point) == HitCloseBox;
    if (over != m_closePressed) {
      m_closePressed = over;
      Invalidate();
    }
    return;
  }
  if (IsTracking()) {
    if (!(modKeys & MK_LBUTTON)) {
      EndTracking(false);
      return;
    }
    Track(ClientToScreen(point));
    return;
  }
  // The pointer shows which way a border sizes the frame.
  Qt::CursorShape shape = Qt::ArrowCursor;
  switch (HitTest(point)) {
  case HitLeft:
  case HitRight:
    shape = Qt::SizeHorCursor;
    break;
  case HitTop:
  case HitBottom:
    shape = Qt::SizeVerCursor;
    break;
  default:
    break;
  }
  if (GetWidget())
    GetWidget()->setCursor(shape);
}

void TToolbarFrame::Track(const TPoint& screenPoint) {
  if (!m_bar)
    return;
  TFrameSide side = TFrameSide::Left;
  if (m_trackCode == HitRight)
    side = TFrameSide::Right;
  else if (m_trackCode == HitTop)
    side = TFrameSide::Top;
  else if (m_trackCode == HitBottom)
    side = TFrameSide::Bottom;
  std::vector<TSize> shapes;
  for (int i = 0; i < m_bar->GetShapeCount(); ++i)
    shapes.push_back(m_bar->GetShapeSize(i));
  // TrackSideShape keeps the shape while the pointer is no more than this many pixels inward of
  // where the side started.
  const int slack = GetSystemMetrics(SM_CXFRAME) - 2;
  const int shape =
      TrackSideShape(side, screenPoint, m_trackStart, m_resizeRect, m_bar->GetFloatingSize(), shapes, slack);
  if (shape == m_bar->GetFloatingSize())
    return;
  // TrackSideShape returns the current shape or a neighbour, so one move changes the shape by one
  // step at most. The new rectangle is what the next move is measured against, which lets further
  // moves catch up with a long pull.
  m_resizeRect = SideTrackRect(side, m_resizeRect, m_bar->GetShapeSize(shape));
  // The shape is taken now; the frame follows when the button comes up.
  m_bar->SetFloatingSizeQuietly(shape);
  m_bar->DrawDragRect(m_resizeRect, static_cast<uint16_t>(m_bar->GetStyle() | ToolbarFloating), true);
}

void TToolbarFrame::EndTracking(bool apply) {
  const THitCode code = m_trackCode;
  // Cleared before the calls below, so that anything they bring back into this window finds no
  // tracking under way.
  m_trackCode = HitClient;
  if (TWindow::GetCapture() == this)
    ReleaseCapture();
  if (code == HitCloseBox) {
    const bool close = apply && m_closePressed;
    m_closePressed = false;
    Invalidate();
    // Last, after the state is reset and the repaint asked for, because EvClose shuts the window
    // down.
    if (close)
      EvClose();
    return;
  }
  if (m_bar && m_bar->GetDragOutline())
    m_bar->GetDragOutline()->Hide();
  // Sizing the left or top side shifts the upper left corner, so the frame takes the outline's
  // corner as well as the shape Track has already set in the bar.
  if (apply && IsCreated()) {
    MoveTo({m_resizeRect.left, m_resizeRect.top});
    if (m_bar)
      m_bar->SetFramePosition({m_resizeRect.left, m_resizeRect.top});
    SizeToBar();
  } else if (m_bar) {
    // Cancelled: the shape it had.
    m_bar->SetFloatingSizeQuietly(m_trackStartShape);
    SizeToBar();
  }
}

void TToolbarFrame::EvLButtonUp(unsigned modKeys, const TPoint& point) {
  if (m_dragging) {
    // Cleared before EndDrag, so a handler entered from that call does not take the drag for a
    // running one.
    m_dragging = false;
    if (m_bar)
      m_bar->EndDrag();
    return;
  }
  // The release point decides, not the last move: letting go outside the box leaves the frame
  // open.
  if (m_trackCode == HitCloseBox)
    m_closePressed = HitTest(point) == HitCloseBox;
  if (m_trackCode != HitClient)
    EndTracking(true);
}

void TToolbarFrame::EvRButtonDown(unsigned, const TPoint& point) {
  if (m_bar)
    m_bar->PreProcessMsg(WM_RBUTTONDOWN, 0, ClientToScreen(point));
}

void TToolbarFrame::EvClose() {
  if (m_released)
    return;
  // A local copy, because m_bar is cleared before the last call on the bar.
  TToolbar* bar = m_bar;
  if (bar) {
    // The place the frame has now is where the bar comes back.
    const TRect r = GetWindowRect();
    bar->SetFramePosition({r.left, r.top});
    // Hidden before it changes parents, so the bar does not appear in the old parent.
    bar->Show(SW_HIDE);
    if (m_oldParent)
      bar->MoveToParent(m_oldParent);
    bar->FrameGone(this);
    m_bar = nullptr;
    // Only the hidden bit is added; the placement bits stay as they were. By now the bar is back
    // with its old parent and this frame has let go of it.
    bar->SetStyle(static_cast<uint16_t>(bar->GetStyle() | ToolbarHidden), true);
  }
  m_released = true;
  ShutDownWindow();
}

// --- painting

void TToolbarFrame::Paint(TDC& dc, bool, const TRect&) { PaintFrame(dc); }

void TToolbarFrame::PaintFrame(TDC& dc) {
  const TRect r = GetClientRect();
  const int W = r.right;
  const int H = r.bottom;
  const int bx = m_frameSize.cx;
  const int by = m_frameSize.cy;
  const bool newShell = IsNewShellLook();
  const auto fill = [&](const TRect& b, TColor c) { FillSolidRect(dc, b, c); };
  const auto frameRect = [&](const TRect& b, TColor c) {
    fill({b.left, b.top, b.right, b.top + 1}, c);
    fill({b.left, b.bottom - 1, b.right, b.bottom}, c);
    fill({b.left, b.top, b.left + 1, b.bottom}, c);
    fill({b.right - 1, b.top, b.right, b.bottom}, c);
  };
  const TColor black(0, 0, 0);
  const TColor grey(128, 128, 128);
  const TColor white(255, 255, 255);
  const TColor light(192, 192, 192);

  fill(r, GetSysTColor(COLOR_BTNFACE));
  if (newShell || m_look3D) {
    // Drawn from the outside in, and the order counts because later fills cover earlier ones: on
    // the new shell the top line of the grey rectangle turns light. The light bands then fill the
    // sizing border from the second pixel inward.
    fill({0, H - 1, W, H}, black);
    fill({W - 1, 0, W, H}, black);
    frameRect({0, 0, W - 1, H - 1}, grey);
    fill({0, 0, W - 1, 1}, newShell ? light : grey);
    fill({1, 1, W - 2, 2}, white);
    fill({1, 1, 2, H - 2}, white);
    fill({2, 2, W - 2, std::max(2, by)}, light);
    fill({2, H - by, W - 2, H - 2}, light);
    fill({2, 2, std::max(2, bx), H - 2}, light);
    fill({W - bx, 2, W - 2, H - 2}, light);
  } else {
    const TColor border = GetSysTColor(m_active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
    fill(r, border);
    frameRect(r, GetSysTColor(COLOR_WINDOWFRAME));
    frameRect({bx - 1, by - 1, W - bx + 1, H - by + 1}, GetSysTColor(COLOR_WINDOWFRAME));
  }

  const TRect caption = GetCaptionRect();
  // The caption starts at the insets, which for a 4 pixel frame lie inside the light bands, so it
  // has to be painted after them.
  fill(caption, GetSysTColor(m_active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  if (!newShell) {
    if (m_look3D) {
      fill({caption.left, caption.top, caption.left + 1, caption.bottom}, grey);
      fill({caption.left, caption.top, caption.right, caption.top + 1}, grey);
      fill({caption.left, caption.bottom - 1, caption.right, caption.bottom}, white);
    } else {
      fill({caption.left, caption.bottom - 1, caption.right, caption.bottom}, black);
    }
  }

  // The title: centred in the caption left of the close box, cut where it would run into it.
  TFontDesc font;
  font.face = newShell ? "MS Sans Serif" : "Small Fonts";
  font.family = TFontFamily::Swiss;
  font.height = newShell ? -(m_captionHeight - 4) : m_captionHeight;
  font.weight = newShell ? 700 : 300;
  TDCStateSaver saver(dc);
  dc.Select(font);
  dc.SetBkMode(TBkMode::Transparent);
  dc.SetTextColor(GetSysTColor(m_active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  const TRect box = GetCloseBoxRect();
  const std::u16string title = QString::fromStdString(GetCaption()).toStdU16String();
  std::u16string shown = title;
  // With a caption from 2 to 97 and a box of 13, the box starts at 83 and 79 pixels are left for
  // the title. The loop also ends when the room is zero or negative, with nothing left of the
  // text.
  const int room = box.left - caption.left - 2;
  while (!shown.empty() && dc.GetTextExtent(shown).cx > room)
    shown.pop_back();
  const TSize extent = dc.GetTextExtent(shown);
  // Only the old look centres the title; on the new shell it starts two pixels from the caption's
  // left end.
  const int x = newShell ? caption.left + 2 : caption.left + std::max(0, (room - extent.cx) / 2);
  const int y = caption.top + (caption.bottom - caption.top - extent.cy) / 2;
  dc.TextOut(x, y, shown);

  // The close box: a small raised button with a cross.
  if (m_closeBox) {
    fill(box, GetSysTColor(COLOR_BTNFACE));
    fill({box.left, box.top, box.right - 1, box.top + 1}, white);
    fill({box.left, box.top, box.left + 1, box.bottom - 1}, white);
    fill({box.left, box.bottom - 1, box.right, box.bottom}, black);
    fill({box.right - 1, box.top, box.right, box.bottom}, black);
    const int size = box.right - box.left;
    // A box of 13 has an inset of 3, so the cross covers rows 3 to 9 with one pixel of each
    // diagonal per row.
    const int inset = std::max(2, size / 4);
    for (int i = inset; i < size - inset; ++i) {
      fill({box.left + i, box.top + i, box.left + i + 1, box.top + i + 1}, black);
      fill({box.right - 1 - i, box.top + i, box.right - i, box.top + i + 1}, black);
    }
    // Inverts the finished box, so it has to come after the cross.
    if (m_closePressed)
      InvertCloseBox(dc);
  }
}

void TToolbarFrame::InvertCloseBox(TDC& dc) {
  const TRect box = GetCloseBoxRect();
  const int inset = (IsNewShellLook() || m_look3D) ? 2 : 1;
  // The outer pixels are left out, so the black lines at the right and bottom keep their colour
  // while pressed.
  dc.InvertRect({box.left + inset, box.top + inset, box.right - 1, box.bottom - 1});
}
