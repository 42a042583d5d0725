// The drawing objects a device context works with: colours, pens, brushes and font descriptions. They are
// small values; selecting one into a device context copies it, so an owner that "deletes" its pen only
// drops its own copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A colour as red, green and blue bytes.
struct TColor {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  constexpr TColor() = default;
  constexpr TColor(int r, int g, int b)
      : red(static_cast<uint8_t>(r)), green(static_cast<uint8_t>(g)), blue(static_cast<uint8_t>(b)) {}
  friend constexpr bool operator==(const TColor&, const TColor&) = default;
  // "#rrggbb"
  std::string Hex() const;
};

enum class TPenStyle { Solid, Null };

struct TPen {
  TPenStyle style = TPenStyle::Solid;
  int width = 1; // 0 draws as 1, as a cosmetic pen does
  TColor color;
  friend bool operator==(const TPen&, const TPen&) = default;
  // "solid/1/#000000"
  std::string Describe() const;
};

enum class TBrushStyle { Solid, Null };

struct TBrush {
  TBrushStyle style = TBrushStyle::Solid;
  TColor color{255, 255, 255};
  friend bool operator==(const TBrush&, const TBrush&) = default;
  static TBrush NullBrush() { return TBrush{TBrushStyle::Null, TColor()}; }
  // "solid/#ffffff" or "null"
  std::string Describe() const;
};

enum class TOutPrecision { Default, TrueType };
enum class TFontFamily { DontCare, Roman, Swiss, Modern };

// A font by description. A negative height is the character height (the em), a positive one the cell
// height (ascent plus descent), zero a default size.
struct TFontDesc {
  std::string face; // ASCII face name
  int height = 0;
  int weight = 0; // 0 default, 400 regular, 700 bold
  bool italic = false;
  TOutPrecision outPrecision = TOutPrecision::Default;
  TFontFamily family = TFontFamily::DontCare;
  // The angle of the text's baseline in tenths of a degree, counter-clockwise (900: written upward).
  int escapement = 0;
  friend bool operator==(const TFontDesc&, const TFontDesc&) = default;
  // "Times New Roman/-24/700/i"
  std::string Describe() const;
};
// For keeping things per font description, and per text in a font.
struct TFontDescHash {
  size_t operator()(const TFontDesc& font) const;
};
struct TFontText {
  TFontDesc font;
  std::u16string text;
  friend bool operator==(const TFontText&, const TFontText&) = default;
};
struct TFontTextHash {
  size_t operator()(const TFontText& key) const;
};

// The system's stock fonts. ANSI_VAR_FONT is 8-point "MS Sans Serif", which the font engine draws with
// Liberation Sans (registered from its files), so texts in it measure the same on every machine.
enum class TStockFont { AnsiVar };
TFontDesc GetStockFont(TStockFont font);

struct TPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A rectangle by its edges; right and bottom lie outside it, as the device context's calls take them.
struct TRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// The three-part width of a character: leading space, black box, trailing space.
struct TABCWidth {
  int a = 0;
  int b = 0;
  int c = 0;
};

// Text alignment flags, combined with |.
enum TTextAlign : unsigned {
  TA_LEFT = 0,
  TA_TOP = 0,
  TA_RIGHT = 2,
  TA_CENTER = 6,
  TA_BOTTOM = 8,
  TA_BASELINE = 24,
};

enum class TBkMode { Opaque, Transparent };
