// The six score colours (black, gray, red, green, blue, white), each with one solid pen of width 1 and one
// solid brush that every drawing shares. The drawing selects colours only by index.
#pragma once

#include "platform/gdi/GdiObjects.h"

constexpr int ScoreColorCount = 6;

// An index outside 0-5 gives colour 0.
TColor GetScoreColor(int index);
const TPen& GetScoreColorPen(int index);
const TBrush& GetScoreColorBrush(int index);
