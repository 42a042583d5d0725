#include "shell/SpinButton.h"

#include "platform/owl/PaintHelpers.h"

#include "platform/gdi/DC.h"
#include "platform/win/SystemMetrics.h"
#include "shell/DrawUtil.h"
#include "shell/QMXControls.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace {

const TColor Black(0, 0, 0);
const TColor White(255, 255, 255);
const TColor DarkGray(128, 128, 128);
const TColor LightGray(192, 192, 192);

TRect UpHalf(const TSize& client) { return {0, 0, client.cx, client.cy / 2}; }
TRect DownHalf(const TSize& client) { return {0, client.cy / 2 + 1, client.cx, client.cy}; }

bool Contains(const TRect& r, const TPoint& p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A raised frame: white along the top and left, dark gray along the bottom and right, each edge
// borderWidth or borderHeight thick.
void RaisedFrame(TDC& dc, const TRect& r, int bx, int by) {
  FillSolidRect(dc, {r.left, r.top, r.right, r.top + by}, White);
  FillSolidRect(dc, {r.left, r.top, r.left + bx, r.bottom}, White);
  FillSolidRect(dc, {r.left, r.bottom - by, r.right, r.bottom}, DarkGray);
  FillSolidRect(dc, {r.right - bx, r.top, r.right, r.bottom}, DarkGray);
}

// The arrow of one half: a triangle with its base on the inner edge facing the middle line and its
// point at the middle of the opposite inner edge.
void Arrow(TDC& dc, const TRect& half, int bx, int by, int direction, bool enabled) {
  const TRect inner{half.left + bx + 2, half.top + by + 2, half.right - (bx + 3), half.bottom - (by + 3)};
  if (inner.right < inner.left || inner.bottom < inner.top)
    return;
  const int middle = (inner.left + inner.right) / 2;
  std::vector<TPoint> points;
  if (direction > 0)
    points = {{inner.left, inner.bottom}, {inner.right, inner.bottom}, {middle, inner.top}};
  else
    points = {{inner.left, inner.top}, {inner.right, inner.top}, {middle, inner.bottom}};
  TPenSelection pen(dc, TPen{TPenStyle::Solid, 1, enabled ? Black : White});
  TBrushSelection brush(dc, TBrush{TBrushStyle::Solid, enabled ? Black : DarkGray});
  dc.Polygon(points);
}

// Watches the spin button's widget for what ends a press without a release, which the window's own
// handlers do not see: hiding, disabling, a grab taken away, the window losing activation.
class TSpinWidget : public QWidget {
public:
  TSpinWidget(TSpinButton& spin, QWidget* parent) : QWidget(parent), m_spin(&spin) {}
  // The button goes before its widget when its dialog has closed and the widget waits for its deletion.
  void Forget() { m_spin = nullptr; }

protected:
  bool event(QEvent* e) override {
    if (!m_spin)
      return QWidget::event(e);
    switch (e->type()) {
    case QEvent::Hide:
    case QEvent::UngrabMouse:
    case QEvent::WindowDeactivate:
      m_spin->CancelCapture();
      break;
    case QEvent::EnabledChange:
      if (!isEnabled())
        m_spin->CancelCapture();
      update();
      break;
    default:
      break;
    }
    return QWidget::event(e);
  }

private:
  TSpinButton* m_spin;
};

} // namespace

TRect SpinButtonRectBesideBuddy(const TRect& buddy, int borderWidth, int borderHeight) {
  const int x = buddy.right + 3 * borderWidth;
  const int y = buddy.top - borderHeight;
  const int width = 3 * borderWidth + 10;
  int height = (buddy.bottom - buddy.top) + borderHeight;
  if (height % 2 == 0)
    ++height;
  return {x, y, x + width, y + height};
}

int SpinArrowAt(const TSize& client, const TPoint& point) {
  if (Contains(DownHalf(client), point))
    return -1;
  if (Contains(UpHalf(client), point))
    return 1;
  return 0;
}

TSpinButton::TSpinButton(TQMXEditValue* buddy) : TWindow(buddy->GetParent()), m_buddy(buddy) {}

TSpinButton::~TSpinButton() {
  if (auto* widget = static_cast<TSpinWidget*>(m_spinWidget.data()))
    widget->Forget();
}

QWidget* TSpinButton::CreateWidget(QWidget* parentWidget) {
  auto* widget = new TSpinWidget(*this, parentWidget);
  m_spinWidget = widget;
  widget->setObjectName(QStringLiteral("spin%1").arg(m_buddy->GetId()));
  widget->setCursor(Qt::ArrowCursor);
  widget->setFocusPolicy(Qt::NoFocus);
  widget->resize(12, 20);
  return widget;
}

void TSpinButton::SetupWindow() {
  TWindow::SetupWindow();
  PlaceBesideBuddy();
}

void TSpinButton::PlaceBesideBuddy() {
  QWidget* buddy = m_buddy->GetWidget();
  if (!GetWidget() || !buddy)
    return;
  const QRect g = buddy->geometry();
  const TRect r = SpinButtonRectBesideBuddy({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()},
                                            GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
  MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

TSize TSpinButton::ClientSize() const {
  const TRect r = GetClientRect();
  return {r.right - r.left, r.bottom - r.top};
}

void TSpinButton::Paint(TDC& dc, bool erase, const TRect& rect) { PaintArea(dc, ClientSize()); }

void TSpinButton::PaintArea(TDC& dc, const TSize& client) {
  const int bx = GetSystemMetrics(SM_CXBORDER);
  const int by = GetSystemMetrics(SM_CYBORDER);
  const bool enabled = GetWidget() ? GetWidget()->isEnabled() : true;
  // The window's background: the light gray stock brush.
  FillSolidRect(dc, {0, 0, client.cx, client.cy}, LightGray);
  FillSolidRect(dc, {bx, client.cy / 2, client.cx - bx, client.cy / 2 + 1}, Black);
  const TRect up = UpHalf(client);
  const TRect down = DownHalf(client);
  RaisedFrame(dc, up, bx, by);
  Arrow(dc, up, bx, by, 1, enabled);
  RaisedFrame(dc, down, bx, by);
  Arrow(dc, down, bx, by, -1, enabled);
  if (m_activeArrow > 0)
    dc.InvertRect(up);
  else if (m_activeArrow < 0)
    dc.InvertRect(down);
}

void TSpinButton::Repaint() { Invalidate(); }

void TSpinButton::EvLButtonDown(unsigned modKeys, const TPoint& point) {
  const int arrow = SpinArrowAt(ClientSize(), point);
  if (arrow == 0)
    return;
  m_captured = true;
  m_activeArrow = arrow;
  m_buddy->SetFocus();
  m_buddy->Spin(arrow);
  Repaint();
  SetRepeatTimer(FirstRepeatDelay);
}

void TSpinButton::EvTimer(unsigned id) {
  if (id != RepeatTimer)
    return;
  KillRepeatTimer();
  if (!m_captured)
    return;
  // A release that never came (the pointer's button went up while another window had the mouse) ends
  // the press here rather than spinning on.
  if (!IsLeftButtonDown()) {
    CancelCapture();
    return;
  }
  if (m_activeArrow != 0)
    m_buddy->Spin(m_activeArrow);
  SetRepeatTimer(RepeatInterval);
}

void TSpinButton::EvMouseMove(unsigned modKeys, const TPoint& point) {
  if (!m_captured)
    return;
  const int arrow = SpinArrowAt(ClientSize(), point);
  if (arrow != m_activeArrow) {
    m_activeArrow = arrow;
    Repaint();
  }
}

void TSpinButton::EvLButtonUp(unsigned modKeys, const TPoint& point) {
  if (m_captured)
    CancelCapture();
}

void TSpinButton::CancelCapture() {
  if (!m_captured)
    return;
  KillRepeatTimer();
  m_captured = false;
  m_activeArrow = 0;
  Repaint();
}

void TSpinButton::EvSetFocus() { m_buddy->SetFocus(); }

void TSpinButton::SetRepeatTimer(unsigned milliseconds) { SetTimer(RepeatTimer, milliseconds); }

void TSpinButton::KillRepeatTimer() { KillTimer(RepeatTimer); }

bool TSpinButton::IsLeftButtonDown() const { return QGuiApplication::mouseButtons() & Qt::LeftButton; }
