/*
 * Measures drawing calls without painting: the backend turns each call into a rectangle, and Add
 * unites it with what came before. The device context hands that backend to its TDC base and keeps
 * a plain pointer to it, through which Bounds reads the union and ResetBounds starts a new one.
 */
#include "platform/gdi/InkBoundsDC.h"

#include <QString>
#include <algorithm>

#include "platform/gdi/FontEngine.h"

class TInkBoundsDC::TBackend : public TDCBackend {
public:
  explicit TBackend(int ppi) : m_ppi(ppi) {}
  int PixelsPerInchX() const override { return m_ppi; }
  int PixelsPerInchY() const override { return m_ppi; }

  void Line(TPoint from, TPoint to, const TPen& pen) override {
    // Half the width goes to either side, and the extra 1 puts right and bottom outside the line.
    // Width 3 from (10, 5) to (20, 5) gives 9, 4, 22, 7; at width 1 the extra 1 keeps a level line
    // from being empty, which Add would drop.
    const int half = std::max(pen.width, 1) / 2;
    Add({std::min(from.x, to.x) - half, std::min(from.y, to.y) - half, std::max(from.x, to.x) + half + 1,
         std::max(from.y, to.y) + half + 1});
  }
  void Arc(const TRect& box, TPoint, TPoint, const TPen&) override { Add(Ordered(box)); }
  void Rectangle(const TRect& box, const TPen&, const TBrush&) override { Add(Ordered(box)); }
  void Ellipse(const TRect& box, const TPen&, const TBrush&) override { Add(Ordered(box)); }
  void Polygon(const std::vector<TPoint>& points, const TPen&, const TBrush&) override {
    for (const TPoint& p : points)
      Add({p.x, p.y, p.x + 1, p.y + 1});
  }
  void Invert(const TRect& rect) override { Add(Ordered(rect)); }
  void Blit(TPoint to, const QImage&, const TRect& source, TRop) override {
    Add({to.x, to.y, to.x + source.right - source.left, to.y + source.bottom - source.top});
  }
  void Text(const TTextRun& run) override {
    const QString text = QString::fromUtf16(run.text.data(), static_cast<qsizetype>(run.text.size()));
    const TRect ink = TFontEngine::InkBounds(*run.font, text);
    if (ink.right > ink.left && ink.bottom > ink.top)
      Add({run.origin.x + ink.left, run.baseline + ink.top, run.origin.x + ink.right, run.baseline + ink.bottom});
  }

  TRect m_bounds{0, 0, 0, 0};
  bool m_any = false;

private:
  static TRect Ordered(const TRect& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
  }
  void Add(const TRect& r) {
    if (r.right <= r.left || r.bottom <= r.top)
      return;
    // The first rectangle is taken whole, since uniting it with the zero rectangle would pull in
    // the origin.
    if (!m_any) {
      m_bounds = r;
      m_any = true;
      return;
    }
    m_bounds = {std::min(m_bounds.left, r.left), std::min(m_bounds.top, r.top), std::max(m_bounds.right, r.right),
                std::max(m_bounds.bottom, r.bottom)};
  }
  int m_ppi;
};

TInkBoundsDC::TInkBoundsDC(int pixelsPerInch) : TDC(std::make_unique<TBackend>(pixelsPerInch)) {
  // The base was built with a TBackend just above, so the cast back holds.
  m_bounds = static_cast<TBackend*>(&Backend());
}

TRect TInkBoundsDC::Bounds() const { return m_bounds->m_any ? m_bounds->m_bounds : TRect{}; }

void TInkBoundsDC::ResetBounds() {
  m_bounds->m_any = false;
  m_bounds->m_bounds = TRect{};
}
