/*
 * Turns recorded drawing calls into the bytes of a Windows metafile. WriteWindowsMetafile walks
 * the records in order and, before each drawing record, has TMetafile bring pen, brush, font or
 * text state up to date, which writes something only on a change. The words gather in memory
 * because the header, which goes in front, needs the total size, the largest record and the object
 * count, known only at the end. Finish therefore comes last, and once, as it also appends the end
 * record.
 */
#include "platform/gdi/MetafileWriter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Record functions and the values they take.
constexpr uint16_t MetaEof = 0x0000;
constexpr uint16_t MetaSetBkColor = 0x0201;
constexpr uint16_t MetaSetBkMode = 0x0102;
constexpr uint16_t MetaSetMapMode = 0x0103;
constexpr uint16_t MetaSetTextColor = 0x0209;
constexpr uint16_t MetaSetWindowOrg = 0x020B;
constexpr uint16_t MetaSetWindowExt = 0x020C;
constexpr uint16_t MetaSetTextAlign = 0x012E;
constexpr uint16_t MetaSelectObject = 0x012D;
constexpr uint16_t MetaDeleteObject = 0x01F0;
constexpr uint16_t MetaCreatePenIndirect = 0x02FA;
constexpr uint16_t MetaCreateBrushIndirect = 0x02FC;
constexpr uint16_t MetaCreateFontIndirect = 0x02FB;
constexpr uint16_t MetaMoveTo = 0x0214;
constexpr uint16_t MetaLineTo = 0x0213;
constexpr uint16_t MetaRectangle = 0x041B;
constexpr uint16_t MetaEllipse = 0x0418;
constexpr uint16_t MetaArc = 0x0817;
constexpr uint16_t MetaTextOut = 0x0521;
constexpr uint16_t MmAnisotropic = 8;
constexpr uint16_t BkTransparent = 1;
constexpr uint16_t BkOpaque = 2;
constexpr uint16_t PsSolid = 0;
constexpr uint16_t PsNull = 5;
constexpr uint16_t BsSolid = 0;
constexpr uint16_t BsNull = 1;
constexpr size_t FaceNameBytes = 32;

// Builds the word stream and mirrors what a player's state will be at that point: the selected
// objects, the object table and the text settings. The mirror holds only while each state change
// goes through these methods and not through a bare Record.
class TMetafile {
public:
  TMetafile(int divisor) : m_divisor(std::max(divisor, 1)) {}

  void Record(uint16_t function, std::initializer_list<uint16_t> params) {
    Record(function, std::vector<uint16_t>(params));
  }
  void Record(uint16_t function, const std::vector<uint16_t>& params) {
    // The size counts 16-bit words and includes the three before the parameters (two of size, one
    // of function), so a MetaLineTo with two parameters has size 5.
    const uint32_t size = static_cast<uint32_t>(3 + params.size());
    m_words.push_back(static_cast<uint16_t>(size & 0xFFFF));
    m_words.push_back(static_cast<uint16_t>(size >> 16));
    m_words.push_back(function);
    m_words.insert(m_words.end(), params.begin(), params.end());
    m_maxRecord = std::max(m_maxRecord, size);
  }

  // A coordinate or size in metafile units.
  uint16_t Scaled(int value) const {
    // Rounds halves away from zero on both sides: with divisor 2, 5 gives 3 and -5 gives -3. Plain
    // division would cut toward zero, so the sign is taken out first, in long long so that
    // negating the lowest int cannot overflow. A negative result, such as a font height, leaves as
    // its two's complement word.
    const long long rounded = value >= 0 ? (static_cast<long long>(value) + m_divisor / 2) / m_divisor
                                         : -((-static_cast<long long>(value) + m_divisor / 2) / m_divisor);
    return static_cast<uint16_t>(static_cast<int16_t>(std::clamp<long long>(rounded, -32768, 32767)));
  }

  void Pen(const TPen& pen) {
    // The flag matters for the first pen: one equal to a default TPen would otherwise count as
    // already selected and never be created. Brush and Font work the same way.
    if (m_havePen && pen == m_pen)
      return;
    // Width 0 stays 0, while a pen with a real width keeps at least 1 after division: width 1 with
    // divisor 3 rounds to 0 and is raised to 1.
    const uint16_t width = pen.width == 0 ? 0 : std::max<uint16_t>(1, Scaled(pen.width));
    Record(MetaCreatePenIndirect,
           {pen.style == TPenStyle::Null ? PsNull : PsSolid, width, 0, ColorLow(pen.color), ColorHigh(pen.color)});
    Replace(m_penSlot);
    m_pen = pen;
    m_havePen = true;
  }
  void Brush(const TBrush& brush) {
    if (m_haveBrush && brush == m_brush)
      return;
    Record(MetaCreateBrushIndirect,
           {brush.style == TBrushStyle::Null ? BsNull : BsSolid, ColorLow(brush.color), ColorHigh(brush.color), 0});
    Replace(m_brushSlot);
    m_brush = brush;
    m_haveBrush = true;
  }
  void Font(const TFontDesc& font) {
    if (m_haveFont && font == m_font)
      return;
    // The layout is fixed: five words, then eight single-byte fields, then the 32-byte face name,
    // which makes 25 parameter words. The order of the appends below is the format itself.
    std::vector<uint16_t> params = {Scaled(font.height), 0, 0, 0, static_cast<uint16_t>(font.weight)};
    std::string bytes;
    bytes += static_cast<char>(font.italic ? 1 : 0);
    bytes += '\0'; // underline
    bytes += '\0'; // strike-out
    bytes += static_cast<char>(font.face == "Symbol" ? 2 : 0);
    bytes += static_cast<char>(font.outPrecision == TOutPrecision::TrueType ? 4 : 0);
    bytes += '\0'; // clip precision
    bytes += '\0'; // quality
    bytes += static_cast<char>(FamilyBits(font.family));
    // Cutting at 31 bytes leaves room for a terminating zero; the resize then pads shorter names
    // with zeros to the full 32.
    std::string face = font.face.substr(0, FaceNameBytes - 1);
    face.resize(FaceNameBytes, '\0');
    bytes += face;
    AppendBytes(params, bytes);
    Record(MetaCreateFontIndirect, params);
    Replace(m_fontSlot);
    m_font = font;
    m_haveFont = true;
  }
  // Text settings are values, not objects, so they take no table slot. Before the first text,
  // colour, mode and alignment are written even if they equal the member defaults.
  void TextState(const TGdiRecord& text) {
    if (!m_haveText || text.color != m_textColor)
      Record(MetaSetTextColor, {ColorLow(text.color), ColorHigh(text.color)});
    if (!m_haveText || text.bkMode != m_bkMode)
      Record(MetaSetBkMode, {text.bkMode == TBkMode::Transparent ? BkTransparent : BkOpaque});
    if (text.bkMode == TBkMode::Opaque && (!m_haveText || text.bkColor != m_bkColor))
      Record(MetaSetBkColor, {ColorLow(text.bkColor), ColorHigh(text.bkColor)});
    if (!m_haveText || text.align != m_align)
      Record(MetaSetTextAlign, {static_cast<uint16_t>(text.align)});
    m_textColor = text.color;
    m_bkMode = text.bkMode;
    m_bkColor = text.bkColor;
    m_align = text.align;
    m_haveText = true;
  }

  // Packs two bytes to a word, the first in the low half, and pads an odd last byte with zero:
  // "abc" becomes 0x6261, 0x0063.
  static void AppendBytes(std::vector<uint16_t>& params, const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); i += 2) {
      const auto low = static_cast<uint8_t>(bytes[i]);
      const auto high = i + 1 < bytes.size() ? static_cast<uint8_t>(bytes[i + 1]) : uint8_t{0};
      params.push_back(static_cast<uint16_t>(low | high << 8));
    }
  }

  std::string Finish() {
    // The end record goes in before the total is taken, because the total covers it as well as the
    // nine header words.
    Record(MetaEof, {});
    std::vector<uint16_t> header = {1, 9, 0x0300};
    const uint32_t total = static_cast<uint32_t>(9 + m_words.size());
    header.push_back(static_cast<uint16_t>(total & 0xFFFF));
    header.push_back(static_cast<uint16_t>(total >> 16));
    // The table never shrinks, so its size is the highest number of slots in use at once, not the
    // number of objects created.
    header.push_back(static_cast<uint16_t>(m_objects.size()));
    header.push_back(static_cast<uint16_t>(m_maxRecord & 0xFFFF));
    header.push_back(static_cast<uint16_t>(m_maxRecord >> 16));
    header.push_back(0);
    std::string out;
    out.reserve(2 * total);
    for (const std::vector<uint16_t>* part : {&header, &m_words})
      for (const uint16_t word : *part) {
        // Writing the low byte first by hand makes the output little-endian whatever the machine's
        // own order.
        out += static_cast<char>(word & 0xFF);
        out += static_cast<char>(word >> 8);
      }
    return out;
  }

private:
  // A colour takes two words, red in the lowest byte: (0x12, 0x34, 0x56) gives 0x3412 and 0x0056.
  static uint16_t ColorLow(TColor c) { return static_cast<uint16_t>(c.red | c.green << 8); }
  static uint16_t ColorHigh(TColor c) { return c.blue; }
  static uint8_t FamilyBits(TFontFamily family) {
    switch (family) {
    case TFontFamily::Roman:
      return 0x10;
    case TFontFamily::Swiss:
      return 0x20;
    case TFontFamily::Modern:
      return 0x30;
    case TFontFamily::DontCare:
      break;
    }
    return 0;
  }

  // The object just created takes the lowest free index: select it, then delete the one it replaces.
  void Replace(int& slot) {
    // A player picks the index itself when it meets the create record, so this search must follow
    // the same rule, and the create record must already be written. With pen 0 and brush 1, a new
    // pen gets 2 and frees 0, which the next object takes. The old object is deleted only after
    // the new one is selected, since until then it is still in use.
    int index = 0;
    while (index < static_cast<int>(m_objects.size()) && m_objects[static_cast<size_t>(index)])
      ++index;
    if (index == static_cast<int>(m_objects.size()))
      m_objects.push_back(false);
    m_objects[static_cast<size_t>(index)] = true;
    Record(MetaSelectObject, {static_cast<uint16_t>(index)});
    if (slot >= 0) {
      Record(MetaDeleteObject, {static_cast<uint16_t>(slot)});
      m_objects[static_cast<size_t>(slot)] = false;
    }
    slot = index;
  }

  int m_divisor;
  std::vector<uint16_t> m_words;
  uint32_t m_maxRecord = 0;
  std::vector<bool> m_objects; // the object table: true where an index is in use
  int m_penSlot = -1;
  int m_brushSlot = -1;
  int m_fontSlot = -1;
  TPen m_pen;
  TBrush m_brush;
  TFontDesc m_font;
  bool m_havePen = false;
  bool m_haveBrush = false;
  bool m_haveFont = false;
  bool m_haveText = false;
  TColor m_textColor;
  TBkMode m_bkMode = TBkMode::Opaque;
  TColor m_bkColor;
  unsigned m_align = 0;
};

} // namespace

int MetafileDivisor(int width, int height) {
  const int largest = std::max(width, height);
  if (largest < 1 || std::min(width, height) < 1)
    return 0;
  // Division rounded up: 32767 gives 1, 32768 gives 2, and 40000 gives 2, which brings it to
  // 20000.
  return (largest + MaxMetafileCoordinate - 1) / MaxMetafileCoordinate;
}

std::string WriteWindowsMetafile(const TGdiRecords& records, int width, int height, const TTextEncoder& encode,
                                 int divisor) {
  TMetafile meta(divisor);
  meta.Record(MetaSetMapMode, {MmAnisotropic});
  meta.Record(MetaSetWindowOrg, {0, 0});
  // Parameters go in reverse of the GDI call's order, so height precedes width here, and y
  // precedes x in the records below.
  meta.Record(MetaSetWindowExt, {meta.Scaled(height), meta.Scaled(width)});
  bool haveEnd = false;
  TPoint end;
  for (const TGdiRecord& r : records) {
    switch (r.kind) {
    case TGdiRecord::TKind::Line:
      meta.Pen(r.pen);
      // A line starting where the last one ended needs no move, as MetaLineTo leaves the position
      // at its end. Two joined lines thus give one MetaMoveTo and two MetaLineTo. The comparison
      // uses the undivided points.
      if (!haveEnd || !(end == r.from))
        meta.Record(MetaMoveTo, {meta.Scaled(r.from.y), meta.Scaled(r.from.x)});
      meta.Record(MetaLineTo, {meta.Scaled(r.to.y), meta.Scaled(r.to.x)});
      end = r.to;
      haveEnd = true;
      break;
    case TGdiRecord::TKind::Arc:
      meta.Pen(r.pen);
      meta.Record(MetaArc, {meta.Scaled(r.to.y), meta.Scaled(r.to.x), meta.Scaled(r.from.y), meta.Scaled(r.from.x),
                            meta.Scaled(r.box.bottom), meta.Scaled(r.box.right), meta.Scaled(r.box.top),
                            meta.Scaled(r.box.left)});
      break;
    case TGdiRecord::TKind::Rectangle:
    case TGdiRecord::TKind::Ellipse:
      meta.Pen(r.pen);
      meta.Brush(r.brush);
      meta.Record(
          r.kind == TGdiRecord::TKind::Rectangle ? MetaRectangle : MetaEllipse,
          {meta.Scaled(r.box.bottom), meta.Scaled(r.box.right), meta.Scaled(r.box.top), meta.Scaled(r.box.left)});
      break;
    case TGdiRecord::TKind::Text: {
      meta.Font(r.font);
      meta.TextState(r);
      std::string bytes = encode(r.text);
      bytes.resize(std::min<size_t>(bytes.size(), MaxMetafileCoordinate)); // the count is one 16-bit word
      // The count is in encoded bytes, not characters, and leaves out the padding byte that
      // AppendBytes may add.
      std::vector<uint16_t> params = {static_cast<uint16_t>(bytes.size())};
      TMetafile::AppendBytes(params, bytes);
      params.push_back(meta.Scaled(r.at.y));
      params.push_back(meta.Scaled(r.at.x));
      meta.Record(MetaTextOut, params);
      break;
    }
    }
  }
  return meta.Finish();
}
