/*
 * Turns recorded drawing calls into one SVG document held in a string. WriteSvg writes the root
 * element and then goes through the records in order, so later shapes paint over earlier ones as
 * they did when drawn. Simple shapes are written in place, while arcs and texts have functions of
 * their own; all of them share the small helpers for numbers, strokes, fills and escaping.
 */
#include "platform/gdi/SvgWriter.h"

#include <QString>

#include <cmath>
#include <numbers>

namespace {

std::string Number(double value) { return QString::number(value, 'g', 10).toStdString(); }

// Escaping the quote too makes the result fit for attribute values as well as element text. Going
// byte by byte does not harm UTF-8, because the bytes of a multi-byte character are all 0x80 or
// above.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

std::string Stroke(const TPen& pen) {
  if (pen.style == TPenStyle::Null)
    return " stroke=\"none\"";
  // A GDI pen of width 0 still draws one pixel, but an SVG stroke of width 0 paints nothing, hence
  // the minimum of 1.
  return " stroke=\"" + pen.color.Hex() + "\" stroke-width=\"" + std::to_string(std::max(pen.width, 1)) + "\"";
}

std::string Fill(const TBrush& brush) {
  return brush.style == TBrushStyle::Null ? " fill=\"none\"" : " fill=\"" + brush.color.Hex() + "\"";
}

// The point where the ray from the box's centre through p meets the ellipse inside the box.
void OnEllipse(const TRect& box, TPoint p, double& x, double& y) {
  const double cx = (box.left + box.right) / 2.0;
  const double cy = (box.top + box.bottom) / 2.0;
  const double rx = std::abs(box.right - box.left) / 2.0;
  const double ry = std::abs(box.bottom - box.top) / 2.0;
  // Scaling the offsets by the opposite radii gives the ellipse's parameter angle, not the plain
  // one. For the box 0,0 to 200,100 and p = (200,150), both offsets are 100, the angle is
  // atan2(10000, 5000), about 63.4 degrees, and the point is about (144.7, 94.7), on the same ray.
  const double angle = std::atan2((p.y - cy) * rx, (p.x - cx) * (ry > 0 ? ry : 1));
  x = cx + rx * std::cos(angle);
  y = cy + ry * std::sin(angle);
}

std::string Arc(const TGdiRecord& r) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  OnEllipse(r.box, r.from, x0, y0);
  OnEllipse(r.box, r.to, x1, y1);
  const double cx = (r.box.left + r.box.right) / 2.0;
  const double cy = (r.box.top + r.box.bottom) / 2.0;
  // Counterclockwise on the screen (y down) is a decreasing angle; the sweep is the way from start to end.
  double sweep = std::atan2(cy - y1, x1 - cx) - std::atan2(cy - y0, x0 - cx);
  // Both angles lie between -180 and 180 degrees, so the difference can be negative: from 170 to
  // -170 it is -340, which becomes 20.
  if (sweep <= 0)
    sweep += 2 * std::numbers::pi;
  const double rx = std::abs(r.box.right - r.box.left) / 2.0;
  const double ry = std::abs(r.box.bottom - r.box.top) / 2.0;
  // After the radii come the axis rotation, the flag that picks the longer arc when the sweep is
  // over half a turn, and the 0 that means counterclockwise on the screen.
  return "<path d=\"M " + Number(x0) + " " + Number(y0) + " A " + Number(rx) + " " + Number(ry) + " 0 " +
         (sweep > std::numbers::pi ? "1" : "0") + " 0 " + Number(x1) + " " + Number(y1) + "\" fill=\"none\"" +
         Stroke(r.pen) + "/>\n";
}

std::string Text(const TGdiRecord& r) {
  // A GDI height may be negative, so only its size counts: -13 gives 13. A height of 0 names no
  // size and becomes 16.
  const int size = std::abs(r.font.height) > 0 ? std::abs(r.font.height) : 16;
  std::string anchor = "start";
  // The alignment values share bits: TA_CENTER (6) contains TA_RIGHT (2), and TA_BASELINE (24)
  // contains TA_BOTTOM (8). The wider value must be compared whole and tested first, or centred
  // text would count as right-aligned.
  if ((r.align & TA_CENTER) == TA_CENTER)
    anchor = "middle";
  else if (r.align & TA_RIGHT)
    anchor = "end";
  std::string baseline = "text-before-edge";
  if ((r.align & TA_BASELINE) == TA_BASELINE)
    baseline = "alphabetic";
  else if (r.align & TA_BOTTOM)
    baseline = "text-after-edge";
  const QString text = QString::fromUtf16(r.text.data(), static_cast<qsizetype>(r.text.size()));
  std::string out = "<text x=\"" + std::to_string(r.at.x) + "\" y=\"" + std::to_string(r.at.y) + "\" font-family=\"" +
                    Escaped(r.font.face) + "\" font-size=\"" + std::to_string(size) + "\" text-anchor=\"" + anchor +
                    "\" dominant-baseline=\"" + baseline + "\" fill=\"" + r.color.Hex() + "\"";
  if (r.font.weight >= 600)
    out += " font-weight=\"bold\"";
  if (r.font.italic)
    out += " font-style=\"italic\"";
  // Without xml:space a viewer would collapse runs of spaces and shift the text after them.
  return out + " xml:space=\"preserve\">" + Escaped(text.toStdString()) + "</text>\n";
}

} // namespace

std::string WriteSvg(const TGdiRecords& records, int width, int height) {
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                    std::to_string(width) + " " + std::to_string(height) + "\">\n";
  for (const TGdiRecord& r : records) {
    switch (r.kind) {
    case TGdiRecord::TKind::Line:
      svg += "<line x1=\"" + std::to_string(r.from.x) + "\" y1=\"" + std::to_string(r.from.y) + "\" x2=\"" +
             std::to_string(r.to.x) + "\" y2=\"" + std::to_string(r.to.y) + "\"" + Stroke(r.pen) + "/>\n";
      break;
    case TGdiRecord::TKind::Arc:
      svg += Arc(r);
      break;
    case TGdiRecord::TKind::Rectangle:
      svg += "<rect x=\"" + std::to_string(r.box.left) + "\" y=\"" + std::to_string(r.box.top) + "\" width=\"" +
             std::to_string(r.box.right - r.box.left) + "\" height=\"" + std::to_string(r.box.bottom - r.box.top) +
             "\"" + Fill(r.brush) + Stroke(r.pen) + "/>\n";
      break;
    case TGdiRecord::TKind::Ellipse:
      svg += "<ellipse cx=\"" + Number((r.box.left + r.box.right) / 2.0) + "\" cy=\"" +
             Number((r.box.top + r.box.bottom) / 2.0) + "\" rx=\"" + Number(std::abs(r.box.right - r.box.left) / 2.0) +
             "\" ry=\"" + Number(std::abs(r.box.bottom - r.box.top) / 2.0) + "\"" + Fill(r.brush) + Stroke(r.pen) +
             "/>\n";
      break;
    case TGdiRecord::TKind::Text:
      svg += Text(r);
      break;
    }
  }
  return svg + "</svg>\n";
}
