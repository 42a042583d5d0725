// A desktop for the tool tip that the test sets: tick count, pointer, capture and screen.
#pragma once

#include "shell/ToolTip.h"

class TFakeDesktop : public TToolTipDesktop {
public:
  uint32_t TickCount() override { return Ticks; }
  TPoint CursorPos() override { return Cursor; }
  bool MouseCaptured() override { return Captured; }
  TSize ScreenSize() override { return Screen; }

  uint32_t Ticks = 100000;
  TPoint Cursor;
  bool Captured = false;
  TSize Screen{640, 480};
};
