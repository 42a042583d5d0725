/*
 * Holds the drawing state and passes drawing calls to the back end, after settling what does not
 * depend on the target: lines with a null pen, empty areas, the place of upright text and the
 * colours of monochrome images. Pen, brush, font and text colours wait here until a drawing call
 * needs them, while the background mode is also passed on at once. Text is measured by
 * TFontEngine, not by the back end.
 */
#include "platform/gdi/DC.h"

#include <QImage>
#include <QString>

#include "platform/gdi/FontEngine.h"

namespace {

// A context that measures and draws nowhere, as a screen context used only for measuring.
class TNullBackend : public TDCBackend {
public:
  int PixelsPerInchX() const override { return 96; }
  int PixelsPerInchY() const override { return 96; }
  void Line(TPoint, TPoint, const TPen&) override {}
  void Arc(const TRect&, TPoint, TPoint, const TPen&) override {}
  void Rectangle(const TRect&, const TPen&, const TBrush&) override {}
  void Ellipse(const TRect&, const TPen&, const TBrush&) override {}
  void Text(const TTextRun&) override {}
  void Polygon(const std::vector<TPoint>&, const TPen&, const TBrush&) override {}
  void Invert(const TRect&) override {}
  void Blit(TPoint, const QImage&, const TRect&, TRop) override {}
};

} // namespace

TDC::TDC(std::unique_ptr<TDCBackend> backend) : m_backend(std::move(backend)) { m_font.face = "System"; }

TDC::~TDC() = default;

std::unique_ptr<TDC> TDC::CreateScreenDC() { return std::make_unique<TDC>(std::make_unique<TNullBackend>()); }

int TDC::GetDeviceCaps(TDeviceCap cap) const {
  return cap == TDeviceCap::LogPixelsX ? m_backend->PixelsPerInchX() : m_backend->PixelsPerInchY();
}

TPen TDC::Select(const TPen& pen) { return std::exchange(m_pen, pen); }
TBrush TDC::Select(const TBrush& brush) { return std::exchange(m_brush, brush); }
TFontDesc TDC::Select(const TFontDesc& font) { return std::exchange(m_font, font); }

unsigned TDC::SetTextAlign(unsigned align) { return std::exchange(m_textAlign, align); }
TColor TDC::SetTextColor(TColor color) { return std::exchange(m_textColor, color); }
TColor TDC::SetBkColor(TColor color) { return std::exchange(m_bkColor, color); }

TBkMode TDC::SetBkMode(TBkMode mode) {
  // The back end is told even when the mode is unchanged.
  m_backend->SetBkMode(mode);
  return std::exchange(m_bkMode, mode);
}

void TDC::MoveTo(int x, int y) { m_position = {x, y}; }

void TDC::LineTo(int x, int y) {
  const TPoint to{x, y};
  if (m_pen.style != TPenStyle::Null) {
    m_backend->Line(m_position, to, m_pen);
  }
  // The position moves even when a null pen drew nothing, so a chain of LineTo calls keeps its
  // shape.
  m_position = to;
}

void TDC::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
  if (m_pen.style != TPenStyle::Null) {
    m_backend->Arc({left, top, right, bottom}, {xStart, yStart}, {xEnd, yEnd}, m_pen);
  }
}

void TDC::Rectangle(int left, int top, int right, int bottom) {
  m_backend->Rectangle({left, top, right, bottom}, m_pen, m_brush);
}

void TDC::Ellipse(int left, int top, int right, int bottom) {
  m_backend->Ellipse({left, top, right, bottom}, m_pen, m_brush);
}

void TDC::TextOut(int x, int y, std::u16string_view text) {
  const TFontEngine::TMetrics metrics = TFontEngine::Metrics(m_font);
  const int width = GetTextExtent(text).cx;
  TDCBackend::TTextRun run;
  run.at = {x, y};
  run.text = text;
  // The run only borrows the font and the characters, so a back end that needs them after Text
  // returns must copy them.
  run.font = &m_font;
  run.align = m_textAlign;
  run.color = m_textColor;
  run.bkMode = m_bkMode;
  run.bkColor = m_bkColor;
  if (m_font.escapement != 0) {
    // A turned text: its cell's top-left corner is the point, the baseline one ascent from it in the
    // text's own direction; the back end turns the text around the point.
    run.origin = {x, y};
    // A distance from the point here, but a device y for upright text below; the alignment is left
    // to the back end through run.align.
    run.baseline = metrics.ascent;
    m_backend->Text(run);
    return;
  }
  int left = x;
  // In the Windows values TA_CENTER contains the TA_RIGHT bit and TA_BASELINE the TA_BOTTOM bit,
  // so the wider masks are compared whole and first.
  if ((m_textAlign & TA_CENTER) == TA_CENTER) {
    left = x - width / 2;
  } else if (m_textAlign & TA_RIGHT) {
    left = x - width;
  }
  // With y 100, ascent 12 and descent 3, the baseline is 112 for top, 100 for baseline and 97 for
  // bottom alignment; the origin's y is then 100, 88 or 85.
  int baseline = y + metrics.ascent; // top
  if ((m_textAlign & TA_BASELINE) == TA_BASELINE) {
    baseline = y;
  } else if (m_textAlign & TA_BOTTOM) {
    baseline = y - metrics.descent;
  }
  run.origin = {left, baseline - metrics.ascent};
  run.baseline = baseline;
  m_backend->Text(run);
}

void TDC::Polygon(const std::vector<TPoint>& points) {
  if (points.size() >= 2) {
    m_backend->Polygon(points, m_pen, m_brush);
  }
}

void TDC::InvertRect(const TRect& rect) {
  if (rect.right > rect.left && rect.bottom > rect.top) {
    m_backend->Invert(rect);
  }
}

void TDC::BitBlt(int x, int y, int width, int height, const QImage& source, int xSource, int ySource, TRop rop) {
  if (width <= 0 || height <= 0 || source.isNull()) {
    return;
  }
  const TRect sourceRect{xSource, ySource, xSource + width, ySource + height};
  if (source.depth() != 1) {
    m_backend->Blit({x, y}, source, sourceRect, rop);
    return;
  }
  // Both monochrome bit orders become Format_Mono here. The new colour table, entry 0 first,
  // applies to this copy and leaves the caller's image alone.
  QImage colours = source.convertToFormat(QImage::Format_Mono);
  colours.setColorTable({qRgb(m_textColor.red, m_textColor.green, m_textColor.blue),
                         qRgb(m_bkColor.red, m_bkColor.green, m_bkColor.blue)});
  m_backend->Blit({x, y}, colours.convertToFormat(QImage::Format_RGB32), sourceRect, rop);
}

TSize TDC::GetTextExtent(std::u16string_view text) const { return TFontEngine::TextExtent(m_font, text); }

bool TDC::GetCharABCWidths(unsigned first, unsigned last, TABCWidth* widths) const {
  // The 0xFFFF limit keeps the cast to one UTF-16 unit exact. The array must hold last - first + 1
  // entries: 'A' to 'C' fills widths[0] to widths[2].
  if (widths == nullptr || first > last || last > 0xFFFF) {
    return false;
  }
  for (unsigned code = first; code <= last; ++code) {
    widths[code - first] = TFontEngine::CharABCWidth(m_font, static_cast<char16_t>(code));
  }
  return true;
}

std::string TDC::GetTextFace() const { return TFontEngine::FaceName(m_font); }

TDCStateSaver::TDCStateSaver(TDC& dc)
    : m_dc(dc), m_pen(dc.GetPen()), m_brush(dc.GetBrush()), m_font(dc.GetFont()), m_align(dc.GetTextAlign()),
      m_textColor(dc.GetTextColor()), m_bkMode(dc.GetBkMode()) {}

// Goes through the setters, so the restored background mode reaches the back end too. The context
// must outlive the saver, which holds only a reference.
TDCStateSaver::~TDCStateSaver() {
  m_dc.Select(m_pen);
  m_dc.Select(m_brush);
  m_dc.Select(m_font);
  m_dc.SetTextAlign(m_align);
  m_dc.SetTextColor(m_textColor);
  m_dc.SetBkMode(m_bkMode);
}
