// The decisions behind docking and floating tool bars, as plain functions of rectangles and flags, so they
// can be checked without windows: what a stored style means, where a station puts its bars, where a dropped
// bar joins a station, what a drag step shows (docked or floating outline), and which floating shape a
// resized frame takes.
#pragma once

#include "platform/gdi/GdiObjects.h"

#include <cstdint>
#include <vector>

// Style bits of a tool bar: the station it docks in, the edge bits of its creator, etched edges, hidden,
// floating.
inline constexpr uint16_t ToolbarLeft = 0x1000;
inline constexpr uint16_t ToolbarTop = 0x2000;
inline constexpr uint16_t ToolbarRight = 0x4000;
inline constexpr uint16_t ToolbarBottom = 0x8000;
inline constexpr uint16_t ToolbarLocationMask = 0xF000;
inline constexpr uint16_t ToolbarEdgeMask = 0x0F00;
inline constexpr uint16_t ToolbarEtched = 0x0080;
inline constexpr uint16_t ToolbarHidden = 0x0020;
inline constexpr uint16_t ToolbarFloating = 0x0010;
// The bits of the style that the settings store keeps for a bar; the rest come from its creator.
inline constexpr uint16_t ToolbarPlacementMask = 0xF030;

// Whether the style docks in a station: placement bits exactly one location, not floating, not hidden.
bool IsDockedStyle(uint16_t style);
// The location of the style when it has exactly one location bit, else 0.
uint16_t SingleLocation(uint16_t style);
// The style from the stored value: only its placement bits, the rest from the creator's style. A stored
// value without exactly one location bit (an edited settings file) takes the creator's location, so the bar
// always has a station to belong to.
uint16_t StyleFromStore(int stored, uint16_t creatorStyle);
// A stored floating shape index limited to 0 .. shapeCount - 1 (0 when there are no shapes).
int ClampShapeIndex(int index, int shapeCount);
// The floating frame's stored position, moved so that the frame (of the given size) lies on the screen;
// -1, -1 (not known yet) stays.
TPoint ClampFramePosition(TPoint position, TSize frame, const TRect& screen);

// --- a station's layout

// The bars of a station in line order, as the layout sees them.
struct TStationEntry {
  TSize size;
  bool startNewLine = false;
};
struct TStationLayout {
  std::vector<TRect> bars; // client coordinates of the station
  int thickness = 0;       // the station's height (horizontal) or width (vertical)
};
// Lines of bars, each starting `edge` pixels outside the client area and overlapping its neighbour by
// `edge`; `insetTotal` is what the station's edges take across (both sides).
TStationLayout LayoutStation(const std::vector<TStationEntry>& bars, bool horizontal, int edge, int insetTotal);

// --- dropping a bar into a station

// One docked bar, in the coordinates of a horizontal station (a vertical one swaps x and y before asking):
// its rectangle, its margins across the line (top and bottom; left and right in a vertical station) and
// whether it starts a line.
struct TStationBar {
  TRect rect;
  int marginBefore = 0;
  int marginAfter = 0;
  bool startNewLine = false;
};
inline constexpr int DroppedBar = -1;
struct TDropOutcome {
  std::vector<int> order;         // indices into the bars, DroppedBar for the dropped one
  std::vector<bool> startNewLine; // for each entry of order
  bool wasLineStart = false;      // the dropped bar's flag afterwards
};
// Where the dropped bar (of the given width) goes when released at `point`: into the line whose top lies
// within the margins of the point, before the first bar right of it; otherwise as a new line after the
// lines above the point. Bars pushed past the station's end (`stationEnd`) move to lines of their own.
TDropOutcome PlaceDroppedBar(const std::vector<TStationBar>& bars, int droppedWidth, bool wasLineStart, TPoint point,
                             int stationEnd, int edge);

// --- a drag step

struct TDragInput {
  TRect client;         // the frame's client window (screen)
  TRect dockArea;       // the outer edges of the four stations (screen)
  TPoint pointer;       // now
  TPoint last;          // at the previous step
  TRect outline;        // the previous outline
  uint16_t style = 0;   // the previous candidate style
  TSize horzSize;       // the bar docked along the top
  TSize vertSize;       // the bar docked along the left
  TSize floatSize;      // the current floating shape
  bool control = false; // Ctrl held: no docking
  uint16_t allowedDocks = ToolbarLocationMask;
};
struct TDragStep {
  TRect outline;
  uint16_t style = 0;
};
// The outline and candidate style after the pointer moved.
TDragStep DragStep(const TDragInput& in);

// --- resizing a floating frame by one of its sides

enum class TFrameSide { Left, Right, Top, Bottom };
// The shape index after the pointer moved while a side is tracked: `original` is the frame when tracking
// began, `current` the outline now, `shapes` the frame sizes from the widest to the narrowest, `slack` the
// band around the original side where nothing changes.
int TrackSideShape(TFrameSide side, TPoint pointer, const TRect& original, const TRect& current, int shape,
                   const std::vector<TSize>& shapes, int slack);
// The outline of the shape, anchored at the side opposite the tracked one.
TRect SideTrackRect(TFrameSide side, const TRect& current, TSize shape);
