/*
 * Works out where tool bars go, purely from the sizes, rectangles and style bits passed in;
 * nothing is kept between calls and no window is touched. DragStep picks a dock side or floating
 * for a pointer movement, PlaceDroppedBar turns a drop into a new order with line starts, and
 * LayoutStation turns sizes and line starts into rectangles. For a floating frame, TrackSideShape
 * picks the next shape and SideTrackRect the rectangle that goes with it.
 */
#include "shell/ToolbarPlacement.h"

#include <algorithm>

namespace {

bool Overlaps(const TRect& a, const TRect& b) {
  // Right and bottom are exclusive, so rectangles that only touch do not overlap.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TRect Offset(const TRect& r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

int Width(const TRect& r) { return r.right - r.left; }
int Height(const TRect& r) { return r.bottom - r.top; }

} // namespace

bool IsDockedStyle(uint16_t style) {
  // The comparisons want one side and nothing else: a side together with another placement bit is
  // not docked.
  const uint16_t placement = style & ToolbarPlacementMask;
  return placement == ToolbarLeft || placement == ToolbarTop || placement == ToolbarRight || placement == ToolbarBottom;
}

uint16_t SingleLocation(uint16_t style) {
  // Dropping the other bits first lets a floating bar still report the side it remembers. No side,
  // or two at once, gives 0.
  const uint16_t location = style & ToolbarLocationMask;
  return IsDockedStyle(location) ? location : 0;
}

uint16_t StyleFromStore(int stored, uint16_t creatorStyle) {
  uint16_t placement = static_cast<uint16_t>(stored) & ToolbarPlacementMask;
  // A stored value without one clear side takes the creator's side but keeps its other placement
  // bits. Bits outside the placement mask come from the creator in either case.
  if (!SingleLocation(placement))
    placement = static_cast<uint16_t>((placement & ~ToolbarLocationMask) | (creatorStyle & ToolbarLocationMask));
  return static_cast<uint16_t>((creatorStyle & ~ToolbarPlacementMask) | placement);
}

int ClampShapeIndex(int index, int shapeCount) {
  if (shapeCount <= 0)
    return 0;
  return std::clamp(index, 0, shapeCount - 1);
}

TPoint ClampFramePosition(TPoint position, TSize frame, const TRect& screen) {
  // This pair passes through unchanged even where it lies off the screen.
  if (position.x == -1 && position.y == -1)
    return position;
  // A frame larger than the screen would put the maximum below the minimum, which std::clamp does
  // not allow; it is held at the left or top edge instead. On a screen from 0 to 800, a frame 200
  // wide at 700 moves to 600.
  const int maxX = std::max(screen.left, screen.right - frame.cx);
  const int maxY = std::max(screen.top, screen.bottom - frame.cy);
  return {std::clamp(position.x, screen.left, maxX), std::clamp(position.y, screen.top, maxY)};
}

// --- station layout

TStationLayout LayoutStation(const std::vector<TStationEntry>& bars, bool horizontal, int edge, int insetTotal) {
  TStationLayout layout;
  // The outer edges fall outside the station, and each bar starts one edge before the end of the
  // previous one, so that their edges coincide. With an edge of 1, bars 50 and 40 wide lie at -1
  // to 49 and 48 to 88.
  int x = -edge;
  int y = -edge;
  int depth = 0;
  for (size_t i = 0; i < bars.size(); ++i) {
    const TSize s = bars[i].size;
    // A line start on the first bar is ignored: the depth is still 0, and the bar would move out
    // by another edge.
    if (bars[i].startNewLine && i > 0) {
      if (horizontal) {
        y += depth - edge;
        x = -edge;
      } else {
        x += depth - edge;
        y = -edge;
      }
      depth = 0;
    }
    const TRect r{x, y, x + s.cx, y + s.cy};
    layout.bars.push_back(r);
    depth = std::max(depth, horizontal ? s.cy : s.cx);
    if (horizontal)
      x = r.right - edge;
    else
      y = r.bottom - edge;
  }
  layout.thickness = insetTotal;
  if (!bars.empty())
    layout.thickness = depth + (horizontal ? y : x) + insetTotal - edge;
  return layout;
}

// --- dropping

TDropOutcome PlaceDroppedBar(const std::vector<TStationBar>& bars, int droppedWidth, bool wasLineStart, TPoint point,
                             int stationEnd, int edge) {
  const int n = static_cast<int>(bars.size());
  std::vector<bool> starts(bars.size());
  for (int i = 0; i < n; ++i)
    starts[static_cast<size_t>(i)] = bars[static_cast<size_t>(i)].startNewLine || i == 0;

  // The walk: the line whose top lies around the point, or the place below the lines above it.
  int joined = -1;
  int passed = -1;
  for (int i = 0; i < n; ++i) {
    const TStationBar& bar = bars[static_cast<size_t>(i)];
    const int top = bar.rect.top;
    // A top at 20 with marginAfter 5 and marginBefore 8 takes points from 15 to 28.
    if (top - bar.marginAfter <= point.y && point.y <= top + bar.marginBefore) {
      joined = i;
      break;
    }
    // This bar lies wholly below the point, so passed stays at the last bar above it, or at -1 for
    // the head.
    if (top - point.y > bar.marginAfter)
      break;
    passed = i;
  }

  bool droppedStarts = true;
  int insertAfter = passed; // index of the bar the dropped one follows, -1 for the head
  int lineEnd = joined;
  if (joined >= 0) {
    lineEnd = joined + 1;
    while (lineEnd < n && !starts[static_cast<size_t>(lineEnd)])
      ++lineEnd;
    int preceding = -1;
    int following = -1;
    for (int i = joined; i < lineEnd; ++i) {
      if (bars[static_cast<size_t>(i)].rect.left < point.x)
        preceding = i;
      else if (following < 0)
        following = i;
    }
    // The dropped bar headed a line before: the bar after the drop point becomes a line start, and
    // the flag is returned cleared.
    if (wasLineStart) {
      if (following >= 0)
        starts[static_cast<size_t>(following)] = true;
      wasLineStart = false;
    } else if (preceding < 0 && following >= 0) {
      // Dropped in front of the line's first bar, the new one takes over the line start and that
      // bar follows it.
      starts[static_cast<size_t>(following)] = false;
    }
    if (preceding >= 0) {
      droppedStarts = false;
      insertAfter = preceding;
    } else {
      insertAfter = joined - 1;
    }

    // Bars of the line pushed past the station's end move to lines of their own.
    if (following >= 0 && following > insertAfter) {
      // Take a drop of width 50 at 100, an edge of 1 and a station end of 200. The next bars, 60
      // wide at 120 and 40 wide at 179, are pushed to 149 and 208. The second starts past the end
      // and gets a new line; the first only sticks out and stays. If all fit when packed together,
      // the walk stops at the first bar that is not pushed.
      int previousRight = point.x + droppedWidth - edge;
      int rest = previousRight;
      for (int i = insertAfter + 1; i < lineEnd; ++i)
        rest += Width(bars[static_cast<size_t>(i)].rect) - edge;
      const bool fits = rest <= stationEnd;
      for (int i = insertAfter + 1; i < lineEnd; ++i) {
        const TStationBar& bar = bars[static_cast<size_t>(i)];
        if (fits && bar.rect.left >= previousRight)
          break;
        const int left = std::max(bar.rect.left, previousRight);
        if (left >= stationEnd)
          starts[static_cast<size_t>(i)] = true;
        previousRight = left + Width(bar.rect) - edge;
      }
    }
  }

  TDropOutcome outcome;
  const auto put = [&](int index, bool start) {
    outcome.order.push_back(index);
    outcome.startNewLine.push_back(start);
  };
  // With no bar to follow, the loop below would never put the dropped one in.
  if (insertAfter < 0)
    put(DroppedBar, droppedStarts);
  for (int i = 0; i < n; ++i) {
    put(i, starts[static_cast<size_t>(i)]);
    if (i == insertAfter)
      put(DroppedBar, droppedStarts);
  }
  // The first bar of a station always starts its line.
  if (!outcome.startNewLine.empty())
    outcome.startNewLine[0] = true;
  outcome.wasLineStart = wasLineStart;
  return outcome;
}

// --- a drag step

TDragStep DragStep(const TDragInput& in) {
  const TRect& K = in.client;
  const TRect& D = in.dockArea;
  const TPoint P = in.pointer;
  TRect R = Offset(in.outline, P.x - in.last.x, P.y - in.last.y);
  const bool overlap = Overlaps(R, D);
  const TSize H = in.horzSize;
  const TSize V = in.vertSize;
  const bool mayDock = !in.control;
  const auto allowed = [&](uint16_t location) { return mayDock && (in.allowedDocks & location); };

  uint16_t location = 0;
  // The first side that matches wins, so in a corner top and bottom go before left and right. The
  // outline must reach the strip and the pointer be about one bar depth from it: with a dock top
  // of 50, a client top of 80 and a bar 30 high, y may run from 20 to 109.
  if (allowed(ToolbarTop) && overlap && R.top <= K.top && R.bottom >= D.top && P.y + H.cy >= D.top &&
      P.y - H.cy < K.top)
    location = ToolbarTop;
  else if (allowed(ToolbarBottom) && overlap && R.top <= D.bottom && R.bottom >= K.bottom && P.y - H.cy <= D.bottom &&
           P.y + H.cy > K.bottom)
    location = ToolbarBottom;
  else if (allowed(ToolbarLeft) && overlap && R.left <= K.left && R.right >= D.left && P.x + V.cx >= D.left &&
           P.x - V.cx <= K.left)
    location = ToolbarLeft;
  else if (allowed(ToolbarRight) && overlap && R.left <= D.right && R.right >= K.right && P.x - V.cx <= D.right &&
           P.x + V.cx >= K.right)
    location = ToolbarRight;

  TDragStep step;
  if (location == ToolbarTop || location == ToolbarBottom) {
    step.style = static_cast<uint16_t>((in.style & ~(ToolbarLocationMask | ToolbarFloating)) | location);
    R = {R.left, R.top, R.left + H.cx, R.top + H.cy};
    // The docked shape can be too short to reach the pointer; it is then centred on it. With a
    // right end of 100, a width of 60 and the pointer at 120, the shift of 50 gives 90 to 150.
    if (P.x > R.right)
      R = Offset(R, P.x - R.right + H.cx / 2, 0);
    const int anchor = location == ToolbarTop ? D.top : K.bottom;
    // The outline is only ever moved down, to the pointer or the anchor, whichever is lower.
    const int bottom = std::max(P.y, anchor);
    if (bottom > R.bottom)
      R = Offset(R, 0, bottom - R.bottom);
  } else if (location == ToolbarLeft || location == ToolbarRight) {
    step.style = static_cast<uint16_t>((in.style & ~(ToolbarLocationMask | ToolbarFloating)) | location);
    R = {R.left, R.top, R.left + V.cx, R.top + V.cy};
    if (P.y > R.bottom)
      R = Offset(R, 0, P.y - R.bottom + V.cy / 2);
    const int anchor = location == ToolbarLeft ? D.left : K.right;
    const int right = std::max(P.x, anchor);
    if (right > R.right)
      R = Offset(R, right - R.right, 0);
  } else {
    // The side bits stay, so a floating style still tells where the bar was docked.
    step.style = static_cast<uint16_t>(in.style | ToolbarFloating);
    // Only a style that is still docked takes the floating size; otherwise the outline just moves
    // with the pointer.
    if (IsDockedStyle(in.style)) {
      const uint16_t was = in.style & ToolbarLocationMask;
      const TSize F = in.floatSize;
      // Chooses the edge that stays put while the size changes: an outline from 100 to 120 that
      // becomes 60 high runs from 60 to 120 if the bottom is kept, otherwise from 100 to 160.
      const bool keepBottom = (was == ToolbarTop && !overlap) || (was == ToolbarBottom && overlap);
      const bool keepRight = (was == ToolbarLeft && !overlap) || (was == ToolbarRight && overlap);
      const int top = keepBottom ? R.bottom - F.cy : R.top;
      const int left = keepRight ? R.right - F.cx : R.left;
      R = {left, top, left + F.cx, top + F.cy};
      if (P.x < R.left || P.x >= R.right)
        R = Offset(R, P.x - (R.left + F.cx / 2), 0);
      else if (P.y < R.top || P.y >= R.bottom)
        R = Offset(R, 0, P.y - (R.top + F.cy / 2));
    }
  }
  step.outline = R;
  return step;
}

// --- side tracking

int TrackSideShape(TFrameSide side, TPoint pointer, const TRect& original, const TRect& current, int shape,
                   const std::vector<TSize>& shapes, int slack) {
  const int count = static_cast<int>(shapes.size());
  // Everything is worked out as for the left side (or the top): the right and bottom sides are their
  // mirror images, with the coordinates negated.
  const bool mirrored = side == TFrameSide::Right || side == TFrameSide::Bottom;
  const bool across = side == TFrameSide::Left || side == TFrameSide::Right;
  int p = across ? pointer.x : pointer.y;
  int originalLow = across ? original.left : original.top;
  int low = across ? current.left : current.top;
  int high = across ? current.right : current.bottom;
  if (mirrored) {
    p = -p;
    originalLow = -(across ? original.right : original.bottom);
    // Negating swaps the ends: 100 to 300 becomes -300 to -100, and a pointer at 320 becomes -320,
    // below low and so outward.
    const int l = -high;
    high = -low;
    low = l;
  }
  // Outward: the left side makes the bar wider (fewer rows, a lower index); the top side taller.
  const int outward = across ? shape - 1 : shape + 1;
  const int inward = across ? shape + 1 : shape - 1;
  const auto exists = [&](int index) { return index >= 0 && index < count; };
  const auto extent = [&](int index) {
    return across ? shapes[static_cast<size_t>(index)].cx : shapes[static_cast<size_t>(index)].cy;
  };
  if (p >= originalLow) {
    if (p <= originalLow + slack)
      return shape;
    // The side was pulled in and the pointer is coming back. It steps out only past the edge the
    // larger shape would have: with high at 300 and an extent of 180, below 120.
    if (p < low)
      return exists(outward) && p < high - extent(outward) ? outward : shape;
    return exists(inward) ? inward : shape;
  }
  // The mirror case: the side was pulled out, and it steps back in once the pointer reaches the
  // smaller shape's edge.
  if (p >= low)
    return exists(inward) && p >= high - extent(inward) ? inward : shape;
  return exists(outward) ? outward : shape;
}

TRect SideTrackRect(TFrameSide side, const TRect& current, TSize shape) {
  // The opposite corner stays fixed: from 100 to 300, a shape 180 wide gives 120 to 300 for the
  // left side and 100 to 280 for the right.
  if (side == TFrameSide::Left || side == TFrameSide::Top)
    return {current.right - shape.cx, current.bottom - shape.cy, current.right, current.bottom};
  return {current.left, current.top, current.left + shape.cx, current.top + shape.cy};
}
