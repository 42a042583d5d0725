// The 3-D edge lines that the tool bars, the dock stations and the status bar draw along their sides, and
// the insets those edges take from a window's rectangle.
#pragma once

#include "platform/gdi/DC.h"

class TGadgetWindow;

// Edge flags: which sides carry an edge, and whether it is etched (a highlight line beside each shadow line).
inline constexpr unsigned EdgeEtched = 0x080;
inline constexpr unsigned EdgeLeft = 0x100;
inline constexpr unsigned EdgeTop = 0x200;
inline constexpr unsigned EdgeRight = 0x400;
inline constexpr unsigned EdgeBottom = 0x800;
inline constexpr unsigned EdgeSides = 0xF00;

// How GetEdgeInsets reads the flags: every flagged side moves in, or the rule of a dock station without
// bars (only the left, when top and bottom are both flagged; only the top, when left and right are).
enum class TEdgeInsetMode { Normal, EmptyStation };

// One-pixel lines on the flagged sides: the shadow colour on the left, top, right and bottom, and with
// EdgeEtched a highlight line one pixel inside each; the vertical lines leave out the rows the top and
// bottom edges take. The lines are twice as thick in the sense of taking two pixels on the new shell, one
// on the old.
void DrawEdgeLines(TDC& dc, const TRect& rect, unsigned flags);

// Moves the rectangle's sides inward: first by the system border on each side the frame's layout ties to
// the frame's own side (none for a null window), then by the edge width on the flagged sides.
void GetEdgeInsets(const TGadgetWindow* window, TRect& rect, unsigned flags, TEdgeInsetMode mode);
