#include "shell/DragOutline.h"

#include <QPainter>
#include <QWidget>

namespace {

// One side of the outline: paints the checkerboard (rows alternately 0xAA and 0x55, aligned to the screen)
// in grey where a pattern bit is clear and black where it is set.
class TOutlineSide : public QWidget {
public:
  TOutlineSide()
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QImage pattern(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const unsigned row = (y & 1) ? 0x55u : 0xAAu;
        pattern.setPixel(x, y, (row & (0x80u >> x)) ? qRgb(0, 0, 0) : qRgb(128, 128, 128));
      }
    QPainter painter(this);
    QBrush brush(pattern);
    // The brush is aligned to the screen, as a pattern with origin 0,0 on a screen context is.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    brush.setTransform(QTransform::fromTranslate(-origin.x(), -origin.y()));
    painter.fillRect(rect(), brush);
  }
};

} // namespace

TDragOutline::TDragOutline() = default;

TDragOutline::~TDragOutline() {
  for (auto& side : m_sides)
    delete side.data();
}

std::array<TRect, 4> TDragOutline::Blocks(const TRect& r, TSize t) {
  return {{{r.left + t.cx, r.top, r.right, r.top + t.cy},
           {r.right - t.cx, r.top + t.cy, r.right, r.bottom},
           {r.left, r.bottom - t.cy, r.right - t.cx, r.bottom},
           {r.left, r.top, r.left + t.cx, r.bottom - t.cy}}};
}

void TDragOutline::Show(const TRect& rect, TSize thickness) {
  m_rect = rect;
  m_thickness = thickness;
  m_shown = true;
  const auto blocks = Blocks(rect, thickness);
  for (size_t i = 0; i < m_sides.size(); ++i) {
    if (!m_sides[i])
      m_sides[i] = new TOutlineSide;
    const TRect& b = blocks[i];
    if (b.right <= b.left || b.bottom <= b.top) {
      m_sides[i]->hide();
      continue;
    }
    m_sides[i]->setGeometry(b.left, b.top, b.right - b.left, b.bottom - b.top);
    m_sides[i]->show();
    m_sides[i]->update();
  }
}

void TDragOutline::Hide() {
  m_shown = false;
  for (auto& side : m_sides)
    if (side)
      side->hide();
}
