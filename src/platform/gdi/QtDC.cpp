#include "platform/gdi/QtDC.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPolygon>
#include <QRawFont>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/InkImage.h"
#include "platform/gdi/ShapedText.h"

namespace {

QColor ToQColor(TColor c) { return QColor(c.red, c.green, c.blue); }

// Each point of a one-pixel line from `from` to `to` without `to` itself. GDI leaves out a line's last
// pixel so that joined lines set every pixel once; QPainter draws it, so the pixels are worked out here.
template <class TVisit> void ForEachLinePixel(TPoint from, TPoint to, TVisit&& visit) {
  int x = from.x;
  int y = from.y;
  const int dx = std::abs(to.x - from.x);
  const int dy = -std::abs(to.y - from.y);
  const int sx = from.x < to.x ? 1 : -1;
  const int sy = from.y < to.y ? 1 : -1;
  int error = dx + dy;
  while (!(x == to.x && y == to.y)) {
    visit(x, y);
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
}

QPolygon LinePixels(TPoint from, TPoint to) {
  QPolygon points;
  ForEachLinePixel(from, to, [&](int x, int y) { points << QPoint(x, y); });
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
    if (pen.width <= 1 && m_external == nullptr) {
      // On our own image a thin line's pixels are set directly: the colour is opaque, nothing clips and
      // nothing transforms, so setting them is what the painter would do, without its cost per call
      // (notation draws beams and bars as hundreds of thousands of such lines).
      SetLinePixels(from, to, ToQColor(pen.color).rgb());
      return;
    }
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
    const QFont font = TShapedTexts::Font(*run.font);
    QPainter& p = Painter();
    if (run.font->escapement != 0) {
      // GDI turns the text counter-clockwise around its reference point; Qt's rotation is clockwise.
      p.save();
      p.translate(run.origin.x, run.origin.y);
      p.rotate(-run.font->escapement / 10.0);
      p.setFont(font);
      p.setPen(ToQColor(run.color));
      p.setRenderHint(QPainter::TextAntialiasing, true);
      p.drawText(QPointF(0, run.baseline), text);
      p.restore();
      return;
    }
    if (run.bkMode == TBkMode::Opaque) {
      const TSize extent = TFontEngine::TextExtent(*run.font, text);
      p.fillRect(QRect(run.origin.x, run.origin.y, extent.cx, extent.cy), ToQColor(run.bkColor));
    }
    if (m_external == nullptr) {
      // A printed score draws the same few glyphs and words thousands of times, and Qt shapes a text
      // and fills large glyphs from their outlines on every call: on our own image a text is drawn once
      // onto a transparent image and blended from there wherever that gives the same pixels (Kept).
      if (const TRenderedText* rendered =
              Kept(*run.font, font, text, run.text, run.color, run.origin.x, run.baseline)) {
        for (const TInkImage& layer : rendered->layers)
          layer.BlendOnto(m_image, QPoint(run.origin.x, run.baseline));
        return;
      }
    } else if (const QPaintEngine* engine = p.paintEngine(); engine && engine->type() == QPaintEngine::Raster) {
      // On a widget or an image of the caller's, the text's glyph runs are shaped once and drawn as
      // drawText would draw them. Other engines (a printer's, a PDF's) are given the text itself, which
      // they keep as text.
      if (const std::vector<QGlyphRun>* runs = TShapedTexts::Runs(*run.font, run.text)) {
        p.setPen(ToQColor(run.color));
        p.setRenderHint(QPainter::TextAntialiasing, true);
        for (const QGlyphRun& glyphs : *runs)
          p.drawGlyphRun(QPointF(run.origin.x, run.baseline), glyphs);
        return;
      }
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

  // The pixels of a one-pixel line without its end pixel, set on the image where they fall inside it.
  void SetLinePixels(TPoint from, TPoint to, QRgb colour) {
    const int width = m_image.width();
    const int height = m_image.height();
    uchar* const bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();
    auto row = [&](int y) { return reinterpret_cast<QRgb*>(bits + stride * y); };
    if (from.y == to.y) {
      if (from.y < 0 || from.y >= height)
        return;
      // Left to right the end is left out; right to left likewise, so the span starts one pixel right of it.
      const int left = std::max(0, from.x <= to.x ? from.x : to.x + 1);
      const int right = std::min(width, from.x <= to.x ? to.x : from.x + 1);
      QRgb* line = row(from.y);
      for (int x = left; x < right; ++x)
        line[x] = colour;
      return;
    }
    if (from.x == to.x) {
      if (from.x < 0 || from.x >= width)
        return;
      const int top = std::max(0, from.y <= to.y ? from.y : to.y + 1);
      const int bottom = std::min(height, from.y <= to.y ? to.y : from.y + 1);
      for (int y = top; y < bottom; ++y)
        row(y)[from.x] = colour;
      return;
    }
    ForEachLinePixel(from, to, [&](int x, int y) {
      if (x >= 0 && x < width && y >= 0 && y < height)
        row(y)[x] = colour;
    });
  }

  // The largest pixel size whose glyphs Qt's raster engine takes from its glyph cache (its own default,
  // or what QT_MAX_CACHED_GLYPH_SIZE sets, as it reads it).
  static int MaxCachedGlyphSize() {
    static const int size = [] {
      bool ok = false;
      const int set = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE", &ok);
      return ok && set > 0 ? set : 64;
    }();
    return size;
  }

  // A text's pixels as layers blended in turn (the whole text, or one glyph each), placed from the text's
  // origin x and baseline.
  struct TRenderedText {
    std::vector<TInkImage> layers;
  };
  struct TTextKey {
    TFontDesc font;
    std::u16string text;
    TColor color;
    friend bool operator==(const TTextKey&, const TTextKey&) = default;
  };
  struct TTextKeyHash {
    size_t operator()(const TTextKey& key) const {
      const size_t h = std::hash<std::u16string>()(key.text) * 31 + TFontDescHash()(key.font);
      return h * 31 + (static_cast<size_t>(key.color.red) << 16 | key.color.green << 8 | key.color.blue);
    }
  };
  // One text in one font and colour: its box, and its pixels per place key (PlaceKey of each axis).
  struct TKeptText {
    QRect box;
    bool glyphByGlyph = false; // small glyphs whose pixels may meet: kept one by one
    std::unordered_map<uint64_t, TRenderedText> placed;
  };
  static constexpr qsizetype kMaxCachedTextBytes = 64 << 20;

  // Whether Qt fills the font's glyphs from their outlines rather than taking them from its glyph cache.
  static bool Outlined(const QFont& font) { return font.pixelSize() > MaxCachedGlyphSize(); }

  // The text's glyphs as Qt lays them out, each with the whole pixels it may touch (its box, plus what
  // placing it at Qt's nearest subpixel step may move it), relative to the origin x and the baseline.
  struct TPlacedGlyph {
    QGlyphRun run; // the glyph alone, at its place from the baseline
    QRect pixels;
  };
  static std::vector<TPlacedGlyph> PlaceGlyphs(const QFont& font, const QString& text) {
    std::vector<TPlacedGlyph> placed;
    for (const QGlyphRun& run : ShapeText(font, text)) {
      const QRawFont raw = run.rawFont();
      const QList<quint32> glyphs = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        const QRectF box = raw.boundingRect(glyphs[i]);
        if (box.isEmpty())
          continue;
        const QPointF at = positions[i];
        const QRectF grown = box.translated(at).adjusted(-0.5, -0.5, 0.5, 0.5);
        TPlacedGlyph glyph;
        glyph.run.setRawFont(raw);
        glyph.run.setGlyphIndexes({glyphs[i]});
        glyph.run.setPositions({at});
        glyph.pixels = QRect(
            QPoint(static_cast<int>(std::floor(grown.left())), static_cast<int>(std::floor(grown.top()))),
            QPoint(static_cast<int>(std::ceil(grown.right())) - 1, static_cast<int>(std::ceil(grown.bottom())) - 1));
        placed.push_back(std::move(glyph));
      }
    }
    return placed;
  }

  // Whether the pixels of two of the text's glyphs may meet.
  static bool GlyphsMeet(const std::vector<TPlacedGlyph>& placed) {
    for (size_t i = 0; i < placed.size(); ++i) {
      for (size_t j = i + 1; j < placed.size(); ++j) {
        if (placed[i].pixels.intersects(placed[j].pixels))
          return true;
      }
    }
    return false;
  }

  // The binary order of magnitude shared by every coordinate from `low` to `high`, and by three times
  // each, or -1 when they do not share one.
  static int SharedRange(int low, int high) {
    if (low < 1)
      return -1;
    const auto order = [](unsigned v) { return static_cast<int>(std::bit_width(v)); };
    const unsigned l = static_cast<unsigned>(low), h = static_cast<unsigned>(high);
    if (order(l) != order(h) || order(3 * l) != order(3 * h))
      return -1;
    return order(l) * 2 + (order(3 * l) - order(l));
  }

  // What decides a large text's pixels along one axis, whose coordinates run from `low` to `high` when
  // it is drawn at `at`: the range they share, or where they cross from one range into the next, the
  // place itself (the same sums then round the same way only there). A place is kept only where the
  // text lies wholly inside the image of `size` pixels, so the fill is never clipped; elsewhere nothing
  // is kept.
  static std::optional<uint32_t> PlaceKey(int low, int high, int at, int size) {
    const int range = SharedRange(low, high);
    if (range >= 0)
      return static_cast<uint32_t>(range);
    if (low < 1 || high > size)
      return std::nullopt;
    return kExactPlace | static_cast<uint32_t>(at);
  }
  static constexpr uint32_t kExactPlace = 1U << 31;

  // The text as drawn at (x, baseline), kept for the next time; null when it must be drawn directly.
  // Small glyphs come from Qt's glyph cache, each blended in turn at its subpixel place, which a whole-pixel
  // move keeps. A text kept whole blends to the same result where no two glyphs' pixels meet (a pixel
  // blended twice rounds differently); a text whose glyphs may meet is kept glyph by glyph, blended in
  // the same order.
  // Large glyphs are filled from their outlines, worked out in floating point at their place on the page
  // (their curves converted and flattened there), and their pixels depend on how those sums round. They
  // round alike at any whole-pixel place whose coordinates (and their sums and thirds) lie in the same
  // binary orders of magnitude, so a kept large text is reused only within those, or, where its
  // coordinates cross from one into the next, only at the same place. It is filled at its
  // first place itself, through a translation onto the small image, which the fill applies exactly after
  // flattening; the blend of the kept premultiplied pixels is the fill's own.
  const TRenderedText* Kept(const TFontDesc& desc, const QFont& font, const QString& text, std::u16string_view units,
                            TColor colour, int x, int baseline) {
    if (text.isEmpty())
      return nullptr;
    if (m_textBytes > kMaxCachedTextBytes) {
      m_texts.clear();
      m_textBytes = 0;
    }
    TTextKey key{desc, std::u16string(units), colour};
    auto found = m_texts.find(key);
    if (found == m_texts.end()) {
      TKeptText kept;
      // Every glyph's box holds its outline's control points, and so its ink; a margin takes the pixels
      // smoothing touches.
      const std::vector<TPlacedGlyph> placed = PlaceGlyphs(font, text);
      for (const TPlacedGlyph& glyph : placed)
        kept.box |= glyph.pixels;
      if (!kept.box.isEmpty())
        kept.box.adjust(-3, -3, 3, 3);
      kept.glyphByGlyph = !Outlined(font) && GlyphsMeet(placed);
      found = m_texts.emplace(std::move(key), std::move(kept)).first;
    }
    TKeptText& kept = found->second;
    const QRect& box = kept.box;
    if (box.isEmpty())
      return nullptr;
    uint64_t place = 0;
    if (Outlined(font)) {
      const std::optional<uint32_t> placeX = PlaceKey(x + box.left(), x + box.right() + 1, x, m_image.width());
      const std::optional<uint32_t> placeY =
          PlaceKey(baseline + box.top(), baseline + box.bottom() + 1, baseline, m_image.height());
      if (!placeX || !placeY)
        return nullptr;
      place = uint64_t{*placeX} << 32 | *placeY;
    }
    if (const auto hit = kept.placed.find(place); hit != kept.placed.end())
      return &hit->second;
    TRenderedText rendered;
    const auto layer = [&](const QRect& area, const std::function<void(QPainter&)>& draw) {
      QImage drawn(area.size(), QImage::Format_ARGB32_Premultiplied);
      drawn.fill(Qt::transparent);
      QPainter painter(&drawn);
      painter.setRenderHint(QPainter::Antialiasing, false);
      painter.setRenderHint(QPainter::TextAntialiasing, true);
      painter.translate(-(x + area.left()), -(baseline + area.top()));
      painter.setFont(font);
      painter.setPen(ToQColor(colour));
      draw(painter);
      painter.end();
      // Only the pixels with ink are kept, so blending skips the empty margin.
      TInkImage ink(drawn, area.topLeft());
      if (ink.IsEmpty())
        return;
      m_textBytes += ink.Bytes();
      rendered.layers.push_back(std::move(ink));
    };
    if (kept.glyphByGlyph) {
      // Qt blends a text's glyphs one after the other: so do the layers.
      for (const TPlacedGlyph& glyph : PlaceGlyphs(font, text))
        layer(glyph.pixels.adjusted(-2, -2, 2, 2),
              [&](QPainter& painter) { painter.drawGlyphRun(QPointF(x, baseline), glyph.run); });
    } else {
      layer(box, [&](QPainter& painter) { painter.drawText(QPointF(x, baseline), text); });
    }
    return &kept.placed.emplace(place, std::move(rendered)).first->second;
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
  std::unordered_map<TTextKey, TKeptText, TTextKeyHash> m_texts;
  qsizetype m_textBytes = 0;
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
