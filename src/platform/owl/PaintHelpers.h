// Two small drawing helpers of the framework's own windows: system colours as drawing colours, and the
// opaque fill of a rectangle that the bars paint their lines and faces with.
#pragma once

#include "platform/gdi/DC.h"

// Whether the Windows version the program reports is 4 or later: the new-shell look (etched edges, tip
// colours). Read at each call, so a test that switches the version sees the other look at once.
bool IsNewShellLook();

// The system colour (COLOR_...) as a drawing colour.
TColor GetSysTColor(int index);

// Fills the pixels from (left, top) up to, not including, (right, bottom); nothing for an empty rectangle.
void FillSolidRect(TDC& dc, const TRect& rect, TColor color);
