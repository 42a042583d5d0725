/*
 * Keeps drawing calls instead of painting them, so that they can be read back as structured
 * records or as text. Lines, arcs, rectangles, ellipses and texts become records, while polygons,
 * inversions and blits are turned into finished text at once. A separate list of small call
 * entries holds the order across both kinds, and reading the text walks that list. Records and
 * call entries must therefore grow together and be cleared together, because an entry finds its
 * data by index.
 */
#include "platform/gdi/RecordingDC.h"

#include <QString>
#include <cstdint>

namespace {

std::string Point(TPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

std::string Box(const TRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

std::string AlignName(unsigned align) {
  std::string vertical = "top";
  // The whole mask is compared because the GDI flags share bits: TA_BASELINE (24) contains
  // TA_BOTTOM (8), and TA_CENTER (6) contains TA_RIGHT (2). Testing the smaller flag first would
  // report baseline text as "bottom" and centred text as "right".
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

// The readable lines are written from the records only when someone reads them: a score drawn onto a
// recording makes millions of calls, and formatting each as it comes cost more than the drawing itself.
class TRecordingDC::TBackend : public TDCBackend {
public:
  explicit TBackend(int ppi) : m_ppi(ppi) {}
  int PixelsPerInchX() const override { return m_ppi; }
  int PixelsPerInchY() const override { return m_ppi; }

  void Line(TPoint from, TPoint to, const TPen& pen) override {
    // A line that does not start where the last one ended shows the move to its start.
    m_calls.push_back({static_cast<uint32_t>(m_records.size()), !m_haveEnd || !(from == m_end)});
    TGdiRecord& record = m_records.emplace_back();
    record.kind = TGdiRecord::TKind::Line;
    record.from = from;
    record.to = to;
    record.pen = pen;
    m_end = to;
    m_haveEnd = true;
  }
  void Arc(const TRect& box, TPoint start, TPoint end, const TPen& pen) override {
    m_calls.push_back({static_cast<uint32_t>(m_records.size()), false});
    TGdiRecord& record = m_records.emplace_back();
    record.kind = TGdiRecord::TKind::Arc;
    record.box = box;
    record.from = start;
    record.to = end;
    record.pen = pen;
  }
  void Rectangle(const TRect& box, const TPen& pen, const TBrush& brush) override {
    AddShape(TGdiRecord::TKind::Rectangle, box, pen, brush);
  }
  void Ellipse(const TRect& box, const TPen& pen, const TBrush& brush) override {
    AddShape(TGdiRecord::TKind::Ellipse, box, pen, brush);
  }
  // The calls the metafile and SVG writers do not take are kept as their lines.
  void Polygon(const std::vector<TPoint>& points, const TPen& pen, const TBrush& brush) override {
    std::string line = "Polygon";
    for (const TPoint& point : points) {
      line += " " + Point(point);
    }
    AddLine(line + " pen=" + pen.Describe() + " brush=" + brush.Describe());
  }
  void Invert(const TRect& rect) override { AddLine("InvertRect " + Box(rect)); }
  // The source pixels are not kept, so two blits that differ only in their image give the same
  // line.
  void Blit(TPoint to, const QImage&, const TRect& sourceRect, TRop rop) override {
    const char* name = rop == TRop::SrcCopy ? "SRCCOPY" : rop == TRop::SrcInvert ? "SRCINVERT" : "SRCAND";
    AddLine("BitBlt " + Point(to) + " source=" + Box(sourceRect) + " rop=" + name);
  }
  void Text(const TTextRun& run) override {
    m_calls.push_back({static_cast<uint32_t>(m_records.size()), false});
    TGdiRecord& record = m_records.emplace_back();
    record.kind = TGdiRecord::TKind::Text;
    record.at = run.at;
    // The characters and the font are copied, so the record does not depend on the caller's run
    // after this call.
    record.text = std::u16string(run.text);
    record.font = *run.font;
    record.align = run.align;
    record.color = run.color;
    record.bkMode = run.bkMode;
    record.bkColor = run.bkColor;
  }

  void Reset() {
    m_calls.clear();
    m_records.clear();
    m_otherLines.clear();
    m_lines.clear();
    // Goes back to zero with the call list; a stale count would make the next reading skip new
    // calls. Dropping m_haveEnd makes the next line show its MoveTo again.
    m_formatted = 0;
    m_haveEnd = false;
  }

  // Every call's lines, formatting those that came since the last reading.
  const std::vector<std::string>& Lines() {
    // The count is of calls, not of lines, since one call may write two: a first line is one call
    // but gives MoveTo and LineTo.
    for (size_t i = m_formatted; i < m_calls.size(); ++i) {
      Format(m_calls[i]);
    }
    m_formatted = m_calls.size();
    return m_lines;
  }

  TGdiRecords m_records;

private:
  // One call in order: its record, or (kOther set) its line among the other lines.
  struct TCall {
    uint32_t index;
    bool moveFirst; // a line that starts with a move
  };
  // The top bit marks the list and the low 31 bits are the index, so 0x80000002 is the third of
  // the other lines. Each list has to stay within 2^31 entries for the bit to remain free.
  static constexpr uint32_t kOther = 0x80000000U;

  void AddShape(TGdiRecord::TKind kind, const TRect& box, const TPen& pen, const TBrush& brush) {
    m_calls.push_back({static_cast<uint32_t>(m_records.size()), false});
    TGdiRecord& record = m_records.emplace_back();
    record.kind = kind;
    record.box = box;
    record.pen = pen;
    record.brush = brush;
  }
  void AddLine(std::string line) {
    m_calls.push_back({kOther | static_cast<uint32_t>(m_otherLines.size()), false});
    m_otherLines.push_back(std::move(line));
  }

  void Format(const TCall& call) {
    if (call.index & kOther) {
      m_lines.push_back(m_otherLines[call.index & ~kOther]);
      return;
    }
    const TGdiRecord& r = m_records[call.index];
    switch (r.kind) {
    case TGdiRecord::TKind::Line:
      if (call.moveFirst) {
        m_lines.push_back("MoveTo " + Point(r.from));
      }
      m_lines.push_back("LineTo " + Point(r.to) + " pen=" + r.pen.Describe());
      break;
    case TGdiRecord::TKind::Arc:
      m_lines.push_back("Arc " + Box(r.box) + " start=" + Point(r.from) + " end=" + Point(r.to) +
                        " pen=" + r.pen.Describe());
      break;
    case TGdiRecord::TKind::Rectangle:
      m_lines.push_back("Rectangle " + Box(r.box) + " pen=" + r.pen.Describe() + " brush=" + r.brush.Describe());
      break;
    case TGdiRecord::TKind::Ellipse:
      m_lines.push_back("Ellipse " + Box(r.box) + " pen=" + r.pen.Describe() + " brush=" + r.brush.Describe());
      break;
    case TGdiRecord::TKind::Text: {
      // Converted from UTF-16 to UTF-8; quotes inside the text are not escaped.
      const QString text = QString::fromUtf16(r.text.data(), static_cast<qsizetype>(r.text.size()));
      m_lines.push_back("TextOut " + Point(r.at) + " \"" + text.toStdString() + "\" font=" + r.font.Describe() +
                        " align=" + AlignName(r.align) + " color=" + r.color.Hex() +
                        (r.bkMode == TBkMode::Transparent ? " bk=transparent" : " bk=" + r.bkColor.Hex()));
      break;
    }
    }
  }

  int m_ppi;
  std::vector<TCall> m_calls;
  std::vector<std::string> m_otherLines;
  std::vector<std::string> m_lines;
  size_t m_formatted = 0;
  TPoint m_end;
  bool m_haveEnd = false;
};

TRecordingDC::TRecordingDC(int pixelsPerInch) : TDC(std::make_unique<TBackend>(pixelsPerInch)) {
  // The base class owns the backend; this pointer only gives access to its recording members.
  m_recorder = static_cast<TBackend*>(&Backend());
}

// Although const, this may append to the backend's stored lines, so simultaneous readings from
// several threads need a lock.
const std::vector<std::string>& TRecordingDC::Lines() const { return m_recorder->Lines(); }

// Holds only the calls kept as records, in their order; where a polygon, inversion or blit came
// between them shows only in the lines.
const TGdiRecords& TRecordingDC::Records() const { return m_recorder->m_records; }

std::string TRecordingDC::Dump() const {
  std::string all;
  for (const std::string& line : m_recorder->Lines()) {
    all += line + "\n";
  }
  return all;
}

void TRecordingDC::Clear() { m_recorder->Reset(); }
