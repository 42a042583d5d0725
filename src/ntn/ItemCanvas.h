// The surface a notation item measures itself on and draws itself with: the music glyphs and text fonts at
// one staff size, and the primitives notation is built from.
//
// The items hold no reference to a toolkit or a device: they ask this interface, which the music fonts of
// the drawing library implement, so the model links and tests on its own and a test can give the items a
// canvas of its own.
//
// Vertical places are staff positions: half staff spaces from the middle line of the staff being drawn,
// positive downward. Sizes are device pixels. Texts are code page 1252 bytes. Measuring works at any time;
// drawing does something only while the implementation has an output open.
#pragma once

#include <string_view>

enum TClefKind : int;
enum TOctaveShift : int;
enum TBarLineStyle : int;

class TItemCanvas {
public:
  virtual ~TItemCanvas() = default;

  // Sizes.
  virtual int GetStaffSpace() const = 0;
  virtual int GetLineThickness() const = 0;
  // The width of one accidental column in front of note heads.
  virtual int GetAccidentalWidth() const = 0;
  // The black-box width of a music glyph (TMusicGlyph); 0 for an index outside the glyph table.
  virtual int GlyphWidth(int index) const = 0;

  // Measuring.
  virtual int BoldTextWidth(std::string_view text) = 0;
  virtual int ItalicTextWidth(std::string_view text) = 0;
  virtual int PlainTextWidth(std::string_view text) = 0;
  virtual int TimeSigWidth(int style, int beats, int beatValue) = 0;
  // `name` may be null.
  virtual int TempoMarkWidth(const char* name, int base, int beatsPerMinute) = 0;
  virtual int NumberWidth(int style, int number) = 0;
  virtual int BarLineWidth(TBarLineStyle kind) const = 0;

  // Drawing: glyphs and signs. DrawGlyph and DrawClef answer the width drawn.
  virtual int DrawGlyph(int index, int x, int position) = 0;
  virtual int DrawClef(int x, TClefKind kind, TOctaveShift octaveMark) = 0;
  virtual void DrawTimeSig(int style, int beats, int beatValue, int x) = 0;
  virtual void DrawLedgerLines(int x, int position, int length) = 0;
  virtual void DrawNumber(int x, int position, int style, int number) = 0;
  virtual void DrawBarLine(int x, TBarLineStyle kind, int top, int bottom) = 0;
  virtual void DrawBracketHook(int x, int direction) = 0;
  virtual void DrawTempoMark(const char* name, int base, int beatsPerMinute, int x, int position) = 0;

  // Drawing: stems, beams, ties, slurs and lines. `end`, when given, holds a stem end position in and the
  // final one out.
  virtual int DrawStemUp(int x, int position, int flags, int* end = nullptr) = 0;
  virtual int DrawStemDown(int x, int position, int flags, int* end = nullptr) = 0;
  virtual void DrawBeams(int x1, int y1, int x2, int y2, int direction, int count) = 0;
  virtual int DrawTie(int position, int below, int x1, int x2, int flatter) = 0;
  virtual int DrawSlur(int direction, int x1, int y1, int x2, int y2) = 0;
  virtual void DrawTripletBracket(int hook, int x1, int y1, int x2, int y2, int bracket) = 0;
  virtual void DrawVerticalLine(int x, int y1, int y2) = 0;
  virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;

  // Drawing: texts at a staff position.
  virtual void DrawBoldText(int x, int position, std::string_view text) = 0;
  virtual void DrawItalicText(int x, int position, std::string_view text) = 0;
  virtual void DrawPlainText(int x, int position, std::string_view text) = 0;

  // The y of a staff position on the staff being drawn.
  virtual int PositionY(int position) const = 0;

protected:
  TItemCanvas() = default;
  TItemCanvas(const TItemCanvas&) = default;
  TItemCanvas& operator=(const TItemCanvas&) = default;
};
