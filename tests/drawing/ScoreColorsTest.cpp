/*
 * Pins the six score colours and checks that each index gives a solid pen, one unit wide, and a
 * solid brush in that same colour.
 */
#include "drawing/ScoreColors.h"

#include <gtest/gtest.h>

namespace {

TEST(ScoreColors, SixColoursWithTheirPensAndBrushes) {
  const TColor expected[ScoreColorCount] = {{0, 0, 0},   {64, 64, 64}, {255, 0, 0},
                                            {0, 192, 0}, {0, 0, 192},  {255, 255, 255}};
  for (int i = 0; i < ScoreColorCount; ++i) {
    EXPECT_EQ(GetScoreColor(i), expected[i]) << i;
    EXPECT_EQ(GetScoreColorPen(i), (TPen{TPenStyle::Solid, 1, expected[i]})) << i;
    EXPECT_EQ(GetScoreColorBrush(i), (TBrush{TBrushStyle::Solid, expected[i]})) << i;
  }
  // The same shared objects every time.
  EXPECT_EQ(&GetScoreColorPen(3), &GetScoreColorPen(3));
  // Indices on either side of 0 to 5 fall back to the first colour, black.
  EXPECT_EQ(GetScoreColor(6), GetScoreColor(0));
  EXPECT_EQ(GetScoreColor(-1), GetScoreColor(0));
}

} // namespace
