#include "platform/gdi/RecordingDC.h"

#include <QString>

namespace {

std::string Point(TPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

std::string Box(const TRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

std::string AlignName(unsigned align) {
  std::string vertical = "top";
  if ((align & TA_BASELINE) == TA_BASELINE) {
    vertical = "baseline";
  } else if (align & TA_BOTTOM) {
    vertical = "bottom";
  }
  std::string horizontal = "left";
  if ((align & TA_CENTER) == TA_CENTER) {
    horizontal = "center";
  } else if (align & TA_RIGHT) {
    horizontal = "right";
  }
  return vertical + "|" + horizontal;
}

} // namespace

class TRecordingDC::TBackend : public TDCBackend {
public:
  explicit TBackend(int ppi) : m_ppi(ppi) {}
  int PixelsPerInchX() const override { return m_ppi; }
  int PixelsPerInchY() const override { return m_ppi; }

  void Line(TPoint from, TPoint to, const TPen& pen) override {
    if (!m_haveEnd || !(from == m_end)) {
      m_lines.push_back("MoveTo " + Point(from));
    }
    m_lines.push_back("LineTo " + Point(to) + " pen=" + pen.Describe());
    TGdiRecord record;
    record.kind = TGdiRecord::TKind::Line;
    record.from = from;
    record.to = to;
    record.pen = pen;
    m_records.push_back(record);
    m_end = to;
    m_haveEnd = true;
  }
  void Arc(const TRect& box, TPoint start, TPoint end, const TPen& pen) override {
    m_lines.push_back("Arc " + Box(box) + " start=" + Point(start) + " end=" + Point(end) + " pen=" + pen.Describe());
    TGdiRecord record;
    record.kind = TGdiRecord::TKind::Arc;
    record.box = box;
    record.from = start;
    record.to = end;
    record.pen = pen;
    m_records.push_back(record);
  }
  void Rectangle(const TRect& box, const TPen& pen, const TBrush& brush) override {
    m_lines.push_back("Rectangle " + Box(box) + " pen=" + pen.Describe() + " brush=" + brush.Describe());
    AddShape(TGdiRecord::TKind::Rectangle, box, pen, brush);
  }
  void Ellipse(const TRect& box, const TPen& pen, const TBrush& brush) override {
    m_lines.push_back("Ellipse " + Box(box) + " pen=" + pen.Describe() + " brush=" + brush.Describe());
    AddShape(TGdiRecord::TKind::Ellipse, box, pen, brush);
  }
  void Polygon(const std::vector<TPoint>& points, const TPen& pen, const TBrush& brush) override {
    std::string line = "Polygon";
    for (const TPoint& point : points) {
      line += " " + Point(point);
    }
    m_lines.push_back(line + " pen=" + pen.Describe() + " brush=" + brush.Describe());
  }
  void Invert(const TRect& rect) override { m_lines.push_back("InvertRect " + Box(rect)); }
  void Blit(TPoint to, const QImage& source, const TRect& sourceRect, TRop rop) override {
    const char* name = rop == TRop::SrcCopy ? "SRCCOPY" : rop == TRop::SrcInvert ? "SRCINVERT" : "SRCAND";
    m_lines.push_back("BitBlt " + Point(to) + " source=" + Box(sourceRect) + " rop=" + name);
  }
  void Text(const TTextRun& run) override {
    const QString text = QString::fromUtf16(run.text.data(), static_cast<qsizetype>(run.text.size()));
    m_lines.push_back("TextOut " + Point(run.at) + " \"" + text.toStdString() + "\" font=" + run.font->Describe() +
                      " align=" + AlignName(run.align) + " color=" + run.color.Hex() +
                      (run.bkMode == TBkMode::Transparent ? " bk=transparent" : " bk=" + run.bkColor.Hex()));
    TGdiRecord record;
    record.kind = TGdiRecord::TKind::Text;
    record.at = run.at;
    record.text = std::u16string(run.text);
    record.font = *run.font;
    record.align = run.align;
    record.color = run.color;
    record.bkMode = run.bkMode;
    record.bkColor = run.bkColor;
    m_records.push_back(std::move(record));
  }

  void Reset() {
    m_lines.clear();
    m_records.clear();
    m_haveEnd = false;
  }

  std::vector<std::string> m_lines;
  TGdiRecords m_records;

private:
  void AddShape(TGdiRecord::TKind kind, const TRect& box, const TPen& pen, const TBrush& brush) {
    TGdiRecord record;
    record.kind = kind;
    record.box = box;
    record.pen = pen;
    record.brush = brush;
    m_records.push_back(record);
  }

  int m_ppi;
  TPoint m_end;
  bool m_haveEnd = false;
};

TRecordingDC::TRecordingDC(int pixelsPerInch) : TDC(std::make_unique<TBackend>(pixelsPerInch)) {
  m_recorder = static_cast<TBackend*>(&Backend());
}

const std::vector<std::string>& TRecordingDC::Lines() const { return m_recorder->m_lines; }

const TGdiRecords& TRecordingDC::Records() const { return m_recorder->m_records; }

std::string TRecordingDC::Dump() const {
  std::string all;
  for (const std::string& line : m_recorder->m_lines) {
    all += line + "\n";
  }
  return all;
}

void TRecordingDC::Clear() { m_recorder->Reset(); }
