/*
 * Gives the drawing values their text forms and the font descriptions their hash codes, and fills
 * in the stock font. The pen and brush forms build on the colour's, and the hash of a text in a
 * font builds on the font's.
 */
#include "platform/gdi/GdiObjects.h"

#include <cstdio>
#include <functional>

std::string TColor::Hex() const {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", red, green, blue);
  return text;
}

std::string TPen::Describe() const {
  return std::string(style == TPenStyle::Null ? "null" : "solid") + "/" + std::to_string(width) + "/" + color.Hex();
}

std::string TBrush::Describe() const {
  return style == TBrushStyle::Null ? std::string("null") : "solid/" + color.Hex();
}

std::string TFontDesc::Describe() const {
  return face + "/" + std::to_string(height) + "/" + std::to_string(weight) + (italic ? "/i" : "");
}

// Mixes in each field that operator== compares, so equal descriptions hash equally. A weight of
// 400 contributes 801 with italic and 800 without.
size_t TFontDescHash::operator()(const TFontDesc& font) const {
  size_t h = std::hash<std::string>()(font.face);
  h = h * 31 + static_cast<size_t>(font.height);
  h = h * 31 + static_cast<size_t>(font.weight) * 2 + (font.italic ? 1 : 0);
  h = h * 31 + static_cast<size_t>(font.outPrecision) * 8 + static_cast<size_t>(font.family);
  return h * 31 + static_cast<size_t>(font.escapement);
}

size_t TFontTextHash::operator()(const TFontText& key) const {
  return std::hash<std::u16string>()(key.text) * 31 + TFontDescHash()(key.font);
}

TFontDesc GetStockFont(TStockFont) {
  TFontDesc font;
  font.face = "MS Sans Serif";
  font.height = -11; // 8 points at 96 pixels per inch
  font.weight = 400;
  font.family = TFontFamily::Swiss;
  return font;
}
