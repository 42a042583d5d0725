#include "drawing/ScoreColors.h"

#include <array>

namespace {

struct TScoreColor {
  TColor color;
  TPen pen;
  TBrush brush;
};

constexpr TScoreColor Make(int r, int g, int b) {
  const TColor color(r, g, b);
  return {color, TPen{TPenStyle::Solid, 1, color}, TBrush{TBrushStyle::Solid, color}};
}

// Black, gray, red, green, blue, white: the names of name list 0, in the same order.
const std::array<TScoreColor, ScoreColorCount> ScoreColors = {
    Make(0, 0, 0), Make(64, 64, 64), Make(255, 0, 0), Make(0, 192, 0), Make(0, 0, 192), Make(255, 255, 255),
};

const TScoreColor& Entry(int index) { return ScoreColors[index >= 0 && index < ScoreColorCount ? index : 0]; }

} // namespace

TColor GetScoreColor(int index) { return Entry(index).color; }
const TPen& GetScoreColorPen(int index) { return Entry(index).pen; }
const TBrush& GetScoreColorBrush(int index) { return Entry(index).brush; }
