// A device context that draws nowhere and keeps the smallest rectangle holding what its calls would
// draw: texts by their glyphs' tight boxes, lines, arcs and shapes by their boxes. For placing marks so
// that they do not run into each other.
#pragma once

#include "platform/gdi/DC.h"

class TInkBoundsDC : public TDC {
public:
  explicit TInkBoundsDC(int pixelsPerInch = 96);
  // What was drawn since the last reset; an empty rectangle (left >= right) when nothing was.
  TRect Bounds() const;
  void ResetBounds();

private:
  class TBackend;
  TBackend* m_bounds; // owned by the TDC front
};
