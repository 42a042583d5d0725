// One drawing call as the recording device context keeps it, with the state it was drawn in: what the
// metafile and SVG writers turn into their records.
#pragma once

#include "platform/gdi/GdiObjects.h"

#include <string>
#include <vector>

struct TGdiRecord {
  enum class TKind { Line, Arc, Rectangle, Ellipse, Text };
  TKind kind = TKind::Line;
  TPoint from; // Line: its start; Arc: the start point
  TPoint to;   // Line: its end (left out); Arc: the end point
  TRect box;   // Arc, Rectangle, Ellipse
  TPen pen;
  TBrush brush;
  // Text: the reference point its alignment names, in its font and colours.
  TPoint at;
  std::u16string text;
  TFontDesc font;
  unsigned align = 0;
  TColor color;
  TBkMode bkMode = TBkMode::Opaque;
  TColor bkColor;
};

using TGdiRecords = std::vector<TGdiRecord>;
