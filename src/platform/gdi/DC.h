// The device context the drawing code paints and measures with: a thin front over one back end per target
// (a Qt painter on an image, a widget or a printer; a recording for tests). The front keeps the selected
// pen, brush, font, text alignment, colours and the current position, and hands each drawing call to the
// back end with the state it needs. Measuring (text extents, character widths, face names) goes through one
// font engine for every back end, so layout is the same whatever the target.
//
// Coordinates are device pixels. Lines leave out their end pixel, rectangles and ellipses leave out their
// right and bottom edges, and arcs run counterclockwise from the ray through their start point to the ray
// through their end point, as the Windows graphics interface draws them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/GdiObjects.h"

class QImage;

// Raster operations of BitBlt: how the source's pixels combine with the destination's.
enum class TRop {
  SrcCopy,   // the source replaces the destination
  SrcInvert, // source exclusive-or destination
  SrcAnd,    // source and destination
};

// What one target does with a drawing call. The front has already applied its state.
class TDCBackend {
public:
  virtual ~TDCBackend() = default;
  virtual int PixelsPerInchX() const = 0;
  virtual int PixelsPerInchY() const = 0;
  // From `from` towards `to`, leaving out `to` itself.
  virtual void Line(TPoint from, TPoint to, const TPen& pen) = 0;
  virtual void Arc(const TRect& box, TPoint start, TPoint end, const TPen& pen) = 0;
  virtual void Rectangle(const TRect& box, const TPen& pen, const TBrush& brush) = 0;
  virtual void Ellipse(const TRect& box, const TPen& pen, const TBrush& brush) = 0;
  // The closed polygon through the points, filled with the brush and outlined with the pen.
  virtual void Polygon(const std::vector<TPoint>& points, const TPen& pen, const TBrush& brush) = 0;
  // Inverts every pixel of the rectangle (right and bottom outside it).
  virtual void Invert(const TRect& rect) = 0;
  // The source's pixels of sourceRect onto the destination at `to`, combined by `rop`. The source is a
  // colour image: the front has already turned a monochrome one into colours.
  virtual void Blit(TPoint to, const QImage& source, const TRect& sourceRect, TRop rop) = 0;
  // `at` is the reference point that `align` names; `origin` is the text's top-left corner and `baseline`
  // its baseline y, both already worked out by the front from the font's metrics.
  struct TTextRun {
    TPoint at;
    TPoint origin;
    int baseline = 0;
    std::u16string_view text;
    const TFontDesc* font = nullptr;
    unsigned align = 0;
    TColor color;
    TBkMode bkMode = TBkMode::Opaque;
    TColor bkColor;
  };
  virtual void Text(const TTextRun& run) = 0;
  virtual void SetBkMode(TBkMode) {}
};

enum class TDeviceCap { LogPixelsX, LogPixelsY };

class TDC {
public:
  explicit TDC(std::unique_ptr<TDCBackend> backend);
  TDC(const TDC&) = delete;
  TDC& operator=(const TDC&) = delete;
  virtual ~TDC();

  // A context for measuring only, like a screen context: 96 pixels per inch, draws nowhere.
  static std::unique_ptr<TDC> CreateScreenDC();

  int GetDeviceCaps(TDeviceCap cap) const;

  // Selecting returns what was selected before, so a caller can put it back.
  TPen Select(const TPen& pen);
  TBrush Select(const TBrush& brush);
  TFontDesc Select(const TFontDesc& font);
  const TPen& GetPen() const { return m_pen; }
  const TBrush& GetBrush() const { return m_brush; }
  const TFontDesc& GetFont() const { return m_font; }

  unsigned SetTextAlign(unsigned align);
  unsigned GetTextAlign() const { return m_textAlign; }
  TColor SetTextColor(TColor color);
  TColor GetTextColor() const { return m_textColor; }
  TColor SetBkColor(TColor color);
  TBkMode SetBkMode(TBkMode mode);
  TBkMode GetBkMode() const { return m_bkMode; }

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  TPoint GetCurrentPosition() const { return m_position; }
  void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  void TextOut(int x, int y, std::u16string_view text);
  void Polygon(const std::vector<TPoint>& points);
  // The pixels of the rectangle inverted (InvertRect, PatBlt with DSTINVERT).
  void InvertRect(const TRect& rect);
  // Copies width x height pixels of the source from (xSource, ySource) to (x, y) with the raster
  // operation. A monochrome source (QImage::Format_Mono/MonoLSB) is turned into colours first, as GDI
  // does: its black (0) pixels become the text colour, its white (1) pixels the background colour.
  void BitBlt(int x, int y, int width, int height, const QImage& source, int xSource, int ySource, TRop rop);

  // Measuring in the selected font.
  TSize GetTextExtent(std::u16string_view text) const;
  // The three-part widths of the characters first..last into widths[0..last-first]; false for a bad range.
  bool GetCharABCWidths(unsigned first, unsigned last, TABCWidth* widths) const;
  // The face of the font the system actually uses for the selected description (at most 31 characters).
  std::string GetTextFace() const;

  TDCBackend& Backend() { return *m_backend; }

private:
  std::unique_ptr<TDCBackend> m_backend;
  TPen m_pen;
  TBrush m_brush;
  TFontDesc m_font;
  unsigned m_textAlign = TA_LEFT | TA_TOP;
  TColor m_textColor;
  TColor m_bkColor{255, 255, 255};
  TBkMode m_bkMode = TBkMode::Opaque;
  TPoint m_position;
};

// Selects a pen, brush or font for the length of a scope and puts back what was there before.
template <typename TObject> class TDCSelection {
public:
  TDCSelection(TDC& dc, const TObject& object) : m_dc(dc), m_previous(dc.Select(object)) {}
  TDCSelection(const TDCSelection&) = delete;
  TDCSelection& operator=(const TDCSelection&) = delete;
  ~TDCSelection() { m_dc.Select(m_previous); }

private:
  TDC& m_dc;
  TObject m_previous;
};
using TPenSelection = TDCSelection<TPen>;
using TBrushSelection = TDCSelection<TBrush>;
using TFontSelection = TDCSelection<TFontDesc>;

// Keeps the pen, brush, font, alignment, colours and background mode of a context and puts them all back
// at the end of a scope.
class TDCStateSaver {
public:
  explicit TDCStateSaver(TDC& dc);
  TDCStateSaver(const TDCStateSaver&) = delete;
  TDCStateSaver& operator=(const TDCStateSaver&) = delete;
  ~TDCStateSaver();

private:
  TDC& m_dc;
  TPen m_pen;
  TBrush m_brush;
  TFontDesc m_font;
  unsigned m_align;
  TColor m_textColor;
  TBkMode m_bkMode;
};
