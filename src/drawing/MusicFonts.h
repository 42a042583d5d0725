// The music font and the three text fonts at one staff size on one kind of device, the measured widths of
// the music glyphs, and every drawing primitive notation is built from.
//
// Vertical places are staff positions: half staff spaces from the middle line, positive downward; position
// p lies at origin y + (p * staff space) / 2. Sizes are device pixels of the context drawn on.
//
// Texts and numbers are measured on the measuring context, so a measuring or a painting scope should be
// open (TMusicFontsMeasureScope, TMusicFontsPaintScope); measuring outside one uses a short-lived screen
// context instead. Drawing happens only inside a painting scope; outside one it does nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ntn/BarLineData.h"
#include "ntn/ClefData.h"
#include "ntn/ItemCanvas.h"
#include "ntn/MusicGlyph.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/InkBoundsDC.h"

// The character of the music font for a glyph index; 0 for an index outside the table.
char16_t MusicGlyphChar(int index);

// True when the system gives the face "QVRV13" itself (not a substitute, and not a face that only
// matches without regard to case) for a font asking for it.
bool IsMusicFontInstalled();
// The same test for any face; for tests and diagnostics.
bool IsFontFaceInstalled(std::string_view face);

// The item canvas of the drawing library: items measure and draw through it.
class TMusicFonts : public TItemCanvas {
public:
  // For the screen: staff space (size / 2) * 2, at least 4.
  explicit TMusicFonts(int size);
  // For a printer or another device: the notation size in points scaled to the device's vertical
  // resolution, then made even and at least 4. Glyphs are measured on the given context.
  TMusicFonts(TDC& dc, int size);
  TMusicFonts(const TMusicFonts&) = delete;
  TMusicFonts& operator=(const TMusicFonts&) = delete;
  ~TMusicFonts() override;

  void SetSize(int size);
  void SetSize(TDC& dc, int size);

  // Staff spaces for a notation size, as the constructors work them out.
  static int ScreenStaffSpace(int size);
  static int DeviceStaffSpace(int pixelsPerInchY, int size);

  // Scopes. Prefer the scope objects below, which always balance. Ending a scope that is not open does
  // nothing; ending a painting scope puts the measuring state back to what it was when it began.
  void BeginMeasure();
  void EndMeasure();
  void BeginPaint(TDC& output, TDC& measure);
  void EndPaint();
  bool IsPainting() const { return m_painting != 0; }
  int MeasuringReferences() const { return m_measureRefs; }

  void SetColor(int index);
  int GetColor() const { return m_colorIndex; }

  int GetStaffSpace() const override { return m_staffSpace; }
  int GetLineThickness() const override { return m_lineThickness; }
  int GetAccidentalWidth() const override { return m_accidentalWidth; }
  int GetOriginY() const { return m_originY; }
  void SetOriginY(int y) { m_originY = y; }
  // y of a staff position on the staff being drawn.
  int PositionY(int position) const override { return m_originY + (position * m_staffSpace) / 2; }

  // 0 for an index outside the table.
  int GlyphWidth(int index) const override;
  int BraceWidth() const { return 2 * m_staffSpace; }

  const TFontDesc& BoldFont() const { return m_boldFont; }
  const TFontDesc& ItalicFont() const { return m_italicFont; }
  const TFontDesc& RegularFont() const { return m_regularFont; }
  const TFontDesc& MusicFont() const { return m_musicFont; }

  // Primitives. Texts are code page 1252 bytes.
  int DrawGlyph(int index, int x, int position) override;
  int DrawClef(int x, TClefKind kind, TOctaveShift octaveMark) override;
  int TimeSigWidth(int style, int beats, int beatValue) override;
  void DrawTimeSig(int style, int beats, int beatValue, int x) override;
  void DrawLedgerLines(int x, int position, int length) override;
  // `end`, when given, holds a stem end position in and the final one out.
  int DrawStemUp(int x, int position, int flags, int* end = nullptr) override;
  int DrawStemDown(int x, int position, int flags, int* end = nullptr) override;
  void DrawVerticalLine(int x, int y1, int y2) override;
  void DrawLine(int x1, int y1, int x2, int y2) override;
  void DrawBeams(int x1, int y1, int x2, int y2, int direction, int count) override;
  int DrawTie(int position, int below, int x1, int x2, int flatter) override;
  int DrawSlur(int direction, int x1, int y1, int x2, int y2) override;
  void DrawTripletBracket(int hook, int x1, int y1, int x2, int y2, int bracket) override;
  void DrawBoldText(int x, int position, std::string_view text) override;
  void DrawItalicText(int x, int position, std::string_view text) override;
  void DrawPlainText(int x, int position, std::string_view text) override;
  int BoldTextWidth(std::string_view text) override;
  int ItalicTextWidth(std::string_view text) override;
  int PlainTextWidth(std::string_view text) override;
  void DrawStaffLines(int x1, int x2, int closed);
  // `name` may be null.
  int TempoMarkWidth(const char* name, int base, int beatsPerMinute) override;
  // The room between a named tempo mark's parenthesis and its note.
  int TempoNoteGap(const char* name, int base) const;
  void DrawTempoMark(const char* name, int base, int beatsPerMinute, int x, int position) override;
  int NumberWidth(int style, int number) override;
  void DrawNumber(int x, int position, int style, int number) override;
  int BarLineWidth(TBarLineStyle kind) const override;
  void DrawBarLine(int x, TBarLineStyle kind, int top, int bottom) override;
  void DrawBrace(int x, int y1, int y2);
  void DrawBracketHook(int x, int direction) override;

  // The box of what `draw` would draw with these fonts, drawn nowhere (inside a painting scope; an empty
  // box outside one). The colour and the origin stay as they were.
  TRect InkOf(const std::function<void()>& draw);

private:
  void MakeFonts(int staffSpace, TDC& measure);
  TDC* MeasuringDC();
  TSize MeasureText(const TFontDesc& font, std::u16string_view text);
  void DrawText(const TFontDesc& font, int x, int position, std::string_view text);
  void ThickLine(int x1, int y1, int x2, int y2);
  void FilledBar(int x, int width, int y1, int y2);
  void PixelLine(int x1, int y1, int x2, int y2);
  void SelectColor(int index);

  int m_staffSpace = 4;
  int m_lineThickness = 1;
  int m_accidentalWidth = 0;
  std::array<int, MusicGlyphCount> m_glyphWidths{};
  TFontDesc m_boldFont;
  TFontDesc m_italicFont;
  TFontDesc m_regularFont;
  TFontDesc m_musicFont;
  int m_painting = 0;
  int m_measureRefs = 0;
  TDC* m_measureDC = nullptr;
  std::unique_ptr<TDC> m_ownedMeasureDC;
  TDC* m_outputDC = nullptr;
  std::unique_ptr<TInkBoundsDC> m_inkDC;
  int m_originY = 0;
  int m_colorIndex = 0;
  // What the contexts held before painting began, put back when it ends.
  TPen m_savedPen;
  TBrush m_savedBrush;
  TFontDesc m_savedFont;
  TFontDesc m_savedMeasureFont;
  int m_refsBeforePaint = 0;

  // Text extents already measured, per font, for the measuring context they were measured on: laying out
  // a score measures the same few texts (syllables, numbers, marks) thousands of times.
  static constexpr size_t kMaxCachedExtents = 4096;
  std::array<std::unordered_map<std::u16string, TSize>, 4> m_extentCache;
  const TDC* m_extentCacheDC = nullptr;
  int m_extentCacheResolution = 0;
};

// Opens a measuring scope for its lifetime.
class TMusicFontsMeasureScope {
public:
  explicit TMusicFontsMeasureScope(TMusicFonts& fonts) : m_fonts(fonts) { m_fonts.BeginMeasure(); }
  TMusicFontsMeasureScope(const TMusicFontsMeasureScope&) = delete;
  TMusicFontsMeasureScope& operator=(const TMusicFontsMeasureScope&) = delete;
  ~TMusicFontsMeasureScope() { m_fonts.EndMeasure(); }

private:
  TMusicFonts& m_fonts;
};

// Opens a painting scope for its lifetime.
class TMusicFontsPaintScope {
public:
  TMusicFontsPaintScope(TMusicFonts& fonts, TDC& output, TDC& measure) : m_fonts(fonts) {
    m_fonts.BeginPaint(output, measure);
  }
  TMusicFontsPaintScope(TMusicFonts& fonts, TDC& dc) : TMusicFontsPaintScope(fonts, dc, dc) {}
  TMusicFontsPaintScope(const TMusicFontsPaintScope&) = delete;
  TMusicFontsPaintScope& operator=(const TMusicFontsPaintScope&) = delete;
  ~TMusicFontsPaintScope() { m_fonts.EndPaint(); }

private:
  TMusicFonts& m_fonts;
};
