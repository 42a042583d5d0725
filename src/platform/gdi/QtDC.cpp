#include "platform/gdi/QtDC.h"

#include <QPaintDevice>
#include <QPolygon>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/gdi/FontEngine.h"

namespace {

QColor ToQColor(TColor c) { return QColor(c.red, c.green, c.blue); }

// The points of a one-pixel line from `from` to `to` without `to` itself. GDI leaves out a line's last
// pixel so that joined lines set every pixel once; QPainter draws it, so the pixels are worked out here.
QPolygon LinePixels(TPoint from, TPoint to) {
  QPolygon points;
  int x = from.x;
  int y = from.y;
  const int dx = std::abs(to.x - from.x);
  const int dy = -std::abs(to.y - from.y);
  const int sx = from.x < to.x ? 1 : -1;
  const int sy = from.y < to.y ? 1 : -1;
  int error = dx + dy;
  while (!(x == to.x && y == to.y)) {
    points << QPoint(x, y);
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
  return points;
}

// GDI boxes leave out their right and bottom edges; a Qt rectangle of width w spans w + 1 pixel centres
// when stroked, so the box loses one pixel each way.
QRectF OutlineBox(const TRect& box) {
  // GDI takes the corners in either order.
  const int left = std::min(box.left, box.right);
  const int right = std::max(box.left, box.right);
  const int top = std::min(box.top, box.bottom);
  const int bottom = std::max(box.top, box.bottom);
  return QRectF(left, top, right - left - 1, bottom - top - 1);
}

// The Qt angle (sixteenths of a degree, counterclockwise from 3 o'clock) of the point of an ellipse that
// lies on the ray from the centre through p. GDI names arc ends by such rays; Qt takes angles in the
// ellipse's own parameter, which differ from the rays' angles unless the ellipse is a circle.
double ParametricAngle(const QRectF& box, TPoint p) {
  const double cx = box.center().x();
  const double cy = box.center().y();
  const double rx = box.width() / 2;
  const double ry = box.height() / 2;
  const double dx = p.x - cx;
  const double dyUp = cy - p.y;
  return std::atan2(dyUp * rx, dx * ry);
}

} // namespace

// One back end for every Qt paint device: an image, a widget in its paint event, a printer.
class TQtBackend : public TDCBackend {
public:
  // Paints on an image it opens painters on as needed.
  TQtBackend(QImage image, int ppi) : m_image(std::move(image)), m_ppi(ppi) {}
  // Paints through the caller's painter.
  explicit TQtBackend(QPainter& painter) : m_external(&painter) {
    const QPaintDevice* device = painter.device();
    m_ppi = device != nullptr ? device->logicalDpiY() : 96;
    m_ppiX = device != nullptr ? device->logicalDpiX() : 96;
  }
  ~TQtBackend() override { Finish(); }

  int PixelsPerInchX() const override { return m_external != nullptr ? m_ppiX : m_ppi; }
  int PixelsPerInchY() const override { return m_ppi; }

  // The scale the painted output is shown at when it is replayed smaller (a recorded page in a preview);
  // 0 when it is shown as painted.
  void SetShownScale(double scale) { m_shownScale = scale; }

  void Line(TPoint from, TPoint to, const TPen& pen) override {
    QPainter& p = Painter();
    if (IsShownSmaller()) {
      p.setPen(StrokePen(pen));
      p.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
      return;
    }
    if (pen.width <= 1) {
      p.setPen(Qt::NoPen);
      const QColor colour = ToQColor(pen.color);
      if (from.y == to.y && from.x != to.x) {
        const int left = std::min(from.x, to.x + (from.x < to.x ? 0 : 1));
        p.fillRect(QRect(left, from.y, std::abs(to.x - from.x), 1), colour);
      } else if (from.x == to.x && from.y != to.y) {
        const int top = std::min(from.y, to.y + (from.y < to.y ? 0 : 1));
        p.fillRect(QRect(from.x, top, 1, std::abs(to.y - from.y)), colour);
      } else {
        p.setPen(QPen(colour, 1));
        p.drawPoints(LinePixels(from, to));
      }
      return;
    }
    // Wide lines are geometric pens with round ends on both systems.
    p.setPen(QPen(ToQColor(pen.color), pen.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
  }

  void Arc(const TRect& box, TPoint start, TPoint end, const TPen& pen) override {
    const QRectF outline = OutlineBox(box);
    if (outline.width() <= 0 || outline.height() <= 0) {
      return;
    }
    const double from = ParametricAngle(outline, start);
    double span = ParametricAngle(outline, end) - from;
    while (span <= 0) {
      span += 2 * std::numbers::pi; // counterclockwise; equal rays make a whole ellipse, as in GDI
    }
    const double toSixteenths = 180.0 * 16.0 / std::numbers::pi;
    QPainter& p = Painter();
    p.setPen(StrokePen(pen));
    p.setBrush(Qt::NoBrush);
    p.drawArc(outline, static_cast<int>(std::lround(from * toSixteenths)),
              static_cast<int>(std::lround(span * toSixteenths)));
  }

  void Rectangle(const TRect& box, const TPen& pen, const TBrush& brush) override {
    QPainter& p = Painter();
    p.setPen(pen.style == TPenStyle::Null ? QPen(Qt::NoPen) : StrokePen(pen));
    p.setBrush(FillBrush(brush));
    p.drawRect(OutlineBox(box));
  }

  void Ellipse(const TRect& box, const TPen& pen, const TBrush& brush) override {
    QPainter& p = Painter();
    p.setPen(pen.style == TPenStyle::Null ? QPen(Qt::NoPen) : StrokePen(pen));
    p.setBrush(FillBrush(brush));
    p.drawEllipse(OutlineBox(box));
  }

  void Polygon(const std::vector<TPoint>& points, const TPen& pen, const TBrush& brush) override {
    QPolygon polygon;
    for (const TPoint& point : points) {
      polygon << QPoint(point.x, point.y);
    }
    QPainter& p = Painter();
    p.setPen(pen.style == TPenStyle::Null ? QPen(Qt::NoPen) : StrokePen(pen));
    p.setBrush(FillBrush(brush));
    p.drawPolygon(polygon);
  }

  void Invert(const TRect& rect) override {
    // GDI inverts the destination's bits; Qt's raster engines do the same with a raster operation.
    QPainter& p = Painter();
    const QPainter::CompositionMode mode = p.compositionMode();
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), Qt::black);
    p.setCompositionMode(mode);
  }

  void Blit(TPoint to, const QImage& source, const TRect& sourceRect, TRop rop) override {
    QPainter& p = Painter();
    const QPainter::CompositionMode mode = p.compositionMode();
    switch (rop) {
    case TRop::SrcCopy:
      p.setCompositionMode(QPainter::CompositionMode_Source);
      break;
    case TRop::SrcInvert:
      p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      break;
    case TRop::SrcAnd:
      p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
      break;
    }
    p.drawImage(
        QPoint(to.x, to.y), source,
        QRect(sourceRect.left, sourceRect.top, sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top));
    p.setCompositionMode(mode);
  }

  void Text(const TTextRun& run) override {
    const QString text = QString::fromUtf16(run.text.data(), static_cast<qsizetype>(run.text.size()));
    const QFont font = TFontEngine::ToQFont(*run.font);
    QPainter& p = Painter();
    if (run.bkMode == TBkMode::Opaque) {
      const TSize extent = TFontEngine::TextExtent(*run.font, text);
      p.fillRect(QRect(run.origin.x, run.origin.y, extent.cx, extent.cy), ToQColor(run.bkColor));
    }
    p.setFont(font);
    p.setPen(ToQColor(run.color));
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.drawText(QPointF(run.origin.x, run.baseline), text);
  }

  const QImage& Image() {
    Finish();
    return m_image;
  }

private:
  bool IsShownSmaller() const { return m_shownScale > 0 && m_shownScale < 1; }
  // Shown smaller, a line keeps at least one pixel of the device it is shown on, as a Windows context
  // with a shrinking mapping draws it: a cosmetic pen of the line's shown width.
  QPen StrokePen(const TPen& pen) const {
    if (IsShownSmaller() && pen.width * m_shownScale < 1.5) {
      QPen shown(ToQColor(pen.color), std::max(1.0, pen.width * m_shownScale), Qt::SolidLine, Qt::FlatCap,
                 Qt::MiterJoin);
      shown.setCosmetic(true);
      return shown;
    }
    return QPen(ToQColor(pen.color), std::max(pen.width, 1), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  }
  static QBrush FillBrush(const TBrush& brush) {
    return brush.style == TBrushStyle::Null ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.color));
  }

  QPainter& Painter() {
    if (m_external != nullptr) {
      m_external->setRenderHint(QPainter::Antialiasing, false);
      return *m_external;
    }
    if (!m_painter) {
      m_painter.emplace(&m_image);
      // GDI draws shapes without smoothing; pixels of lines and arcs land where the calls put them.
      m_painter->setRenderHint(QPainter::Antialiasing, false);
    }
    return *m_painter;
  }
  void Finish() { m_painter.reset(); }

  QImage m_image;
  std::optional<QPainter> m_painter;
  QPainter* m_external = nullptr;
  double m_shownScale = 0;
  int m_ppi = 96;
  int m_ppiX = 96;
};

namespace {
QImage WhiteImage(int width, int height, int ppi) {
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  image.fill(Qt::white);
  const int dotsPerMeter = static_cast<int>(std::lround(ppi / 0.0254));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  return image;
}
} // namespace

TImageDC::TImageDC(int width, int height, int pixelsPerInch)
    : TDC(std::make_unique<TQtBackend>(WhiteImage(width, height, pixelsPerInch), pixelsPerInch)) {
  m_painterBackend = static_cast<TQtBackend*>(&Backend());
}

TImageDC::~TImageDC() = default;

const QImage& TImageDC::Image() { return m_painterBackend->Image(); }

std::unique_ptr<TDC> CreatePainterDC(QPainter& painter) {
  return std::make_unique<TDC>(std::make_unique<TQtBackend>(painter));
}

std::unique_ptr<TDC> CreateShownSmallerPainterDC(QPainter& painter, double shownScale) {
  auto backend = std::make_unique<TQtBackend>(painter);
  backend->SetShownScale(shownScale);
  return std::make_unique<TDC>(std::move(backend));
}
