/*
 * Checks the arithmetic behind toolbar placement without opening a window: merging stored style
 * bits, laying out a dock station, finding the place of a dropped bar, previewing a drag and
 * choosing a floating shape while a side is dragged. The functions take plain rectangles, sizes
 * and style words and return results, so most tests are tables of input and expected output. Where
 * a gesture has several steps, the test passes the result of one step into the next. Rectangles
 * have exclusive right and bottom edges.
 */
#include "shell/ToolbarPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The location sits in the top four bits, hidden is 0x20 and floating 0x10; the remaining bits
// come from the creator. Stored 0x1480 with creator 0x2800 keeps location 0x1000 and takes 0x0800
// from the creator, giving 0x1800. A stored location counts only if exactly one of its bits is
// set, so 0xFFFF falls back to the creator's 0x4000 and still contributes 0x30.
TEST(ToolbarStyle, OnlyThePlacementBitsComeFromTheStore) {
  struct TCase {
    int stored;
    uint16_t creator;
    uint16_t style;
  };
  const TCase cases[] = {
      {0x2800, 0x2800, 0x2800}, {0x2830, 0x2800, 0x2830}, // hidden and floating, the top station's place kept
      {0x1480, 0x2800, 0x1800},                           // the edge and etched bits are the creator's
      {0x8000, 0x2800, 0x8800}, {0x0010, 0x2800, 0x2810}, // no location: the creator's
      {0x3000, 0x2800, 0x2800},                           // two locations: the creator's
      {0xFFFF, 0x4100, 0x4130}, // every bit: the creator's location, its edge bits, hidden and floating
      {-1, 0x1800, 0x1830},
  };
  for (const TCase& c : cases) {
    // Hexadecimal, so that the trace can be matched with the table by eye; the stored value -1
    // appears as ffffffff.
    SCOPED_TRACE(testing::Message() << std::hex << "stored " << c.stored);
    EXPECT_EQ(StyleFromStore(c.stored, c.creator), c.style);
  }
}

// Edge and etched bits have no say: 0x4F80 is docked because 0x4000 is its single location bit.
// 0x2890 fails on the floating bit, 0x28A0 on the hidden bit, 0x0080 for want of a location and
// 0xF000 for having four.
TEST(ToolbarStyle, DockedMeansExactlyOneLocationNeitherHiddenNorFloating) {
  struct TCase {
    uint16_t style;
    bool docked;
  };
  const TCase cases[] = {{0x2880, true},  {0x1000, true},  {0x4F80, true},  {0x8000, true}, {0x2890, false},
                         {0x28A0, false}, {0x3000, false}, {0x0080, false}, {0xF000, false}};
  for (const TCase& c : cases)
    EXPECT_EQ(IsDockedStyle(c.style), c.docked) << std::hex << c.style;
}

// An index is held between 0 and count - 1, and a count of 0 also gives 0. A position is held so
// that the whole frame fits the screen: the largest left is 1024 - 200 = 824 and the largest top
// 768 - 60 = 708. The pair (-1, -1) passes through unclamped because it marks a position that is
// not known yet.
TEST(ToolbarStyle, ShapeIndexAndFramePositionAreClamped) {
  EXPECT_EQ(ClampShapeIndex(-4, 5), 0);
  EXPECT_EQ(ClampShapeIndex(3, 5), 3);
  EXPECT_EQ(ClampShapeIndex(400000, 5), 4);
  EXPECT_EQ(ClampShapeIndex(2, 0), 0);
  const TRect screen{0, 0, 1024, 768};
  EXPECT_EQ(ClampFramePosition({-1, -1}, {200, 60}, screen), (TPoint{-1, -1})); // not known yet
  EXPECT_EQ(ClampFramePosition({100, 100}, {200, 60}, screen), (TPoint{100, 100}));
  EXPECT_EQ(ClampFramePosition({-3000, 5000}, {200, 60}, screen), (TPoint{0, 708}));
  EXPECT_EQ(ClampFramePosition({2000, -40}, {200, 60}, screen), (TPoint{824, 0}));
}

// The first bar starts at minus the edge, which puts its outer edge out of view. Later bars and
// lines start one edge before the previous one ends: 98 - 2 = 96 along the line, 28 - 2 = 26 for
// the next line. The thickness is the furthest extent plus the insets less the edge, so two lines
// ending at 56 give 56 + 4 - 2 = 58, and a line with bars 30 and 32 high follows the taller one,
// 30 + 4 - 2 = 32. An empty station gives 0.
TEST(StationLayout, LinesOverlapByTheEdgeAndStartOutsideTheClientArea) {
  struct TCase {
    // An entry is a bar's size and whether it starts a new line, or a new column in a vertical
    // station.
    std::vector<TStationEntry> bars;
    bool horizontal;
    int edge, insets;
    std::vector<TRect> rects;
    int thickness;
  };
  const TCase cases[] = {
      // Two lines in a top station of the new shell (edges 2 + 2).
      {{{{100, 30}, true}, {{80, 30}, true}}, true, 2, 4, {{-2, -2, 98, 28}, {-2, 26, 78, 56}}, 58},
      // One line: the second bar overlaps the first by the edge.
      {{{{100, 30}, true}, {{80, 32}, false}}, true, 2, 4, {{-2, -2, 98, 28}, {96, -2, 176, 30}}, 32},
      // A left station: bars stack down a column, a new line is a new column.
      {{{{30, 100}, true}, {{30, 80}, false}, {{30, 50}, true}},
       false,
       2,
       2,
       {{-2, -2, 28, 98}, {-2, 96, 28, 176}, {26, -2, 56, 48}},
       56},
      // The old shell: one-pixel edges, a single edge toward the client.
      {{{{100, 30}, true}}, true, 1, 1, {{-1, -1, 99, 29}}, 29},
      // No bars: only the edges.
      {{}, true, 2, 0, {}, 0},
  };
  for (const TCase& c : cases) {
    const TStationLayout layout = LayoutStation(c.bars, c.horizontal, c.edge, c.insets);
    EXPECT_EQ(layout.bars, c.rects);
    EXPECT_EQ(layout.thickness, c.thickness);
  }
}

// Two lines in a top station: A and B in the first, C alone in the second; margins 6 across.
std::vector<TStationBar> TwoLines() {
  return {{{-2, -2, 98, 28}, 6, 6, true}, {{96, -2, 176, 28}, 6, 6, false}, {{-2, 26, 78, 56}, 6, 6, true}};
}

// The y coordinate picks the line or the gap and x the place within a line. Against the same two
// lines, y 0 drops into the first, 15 opens a line between them and 28 drops into the second.
TEST(DropBar, WhereTheDroppedBarGoes) {
  // Numbers in the expected order are indexes into the input bars; D marks the dropped bar, which
  // has no index there.
  constexpr int D = DroppedBar;
  struct TCase {
    const char* what;
    TPoint point;
    int width;
    bool wasLineStart;
    int stationEnd;
    std::vector<int> order;
    // Parallel to order, not to the input: in {0, D, 1, 2} the third flag belongs to bar 1.
    std::vector<bool> starts;
    // Expected false throughout: the mark that the bar ended a line is used up by the drop, so it
    // cannot split another line the next time.
    bool wasLineStartAfter;
  };
  const TCase cases[] = {
      {"at a line's start: it takes the start, the former first bar continues the line",
       {-5, 0},
       60,
       false,
       400,
       {D, 0, 1, 2},
       {true, false, false, true},
       false},
      {"more than the margin above the first line: a new line above it",
       {10, -20},
       60,
       false,
       400,
       {D, 0, 1, 2},
       {true, true, false, true},
       false},
      {"below every line: a new line after the last bar",
       {10, 100},
       60,
       false,
       400,
       {0, 1, 2, D},
       {true, false, true, true},
       false},
      {"between two lines: a new line between them",
       {10, 15},
       60,
       false,
       400,
       {0, 1, D, 2},
       {true, false, true, true},
       false},
      {"right of the line's bars: at its end",
       {120, 0},
       60,
       false,
       400,
       {0, 1, D, 2},
       {true, false, false, true},
       false},
      {"inside a line that still fits", {50, 0}, 60, false, 400, {0, D, 1, 2}, {true, false, false, true}, false},
      {"pushing the next bar past the station's end: it moves to a line of its own",
       {50, 0},
       120,
       false,
       150,
       {0, D, 1, 2},
       {true, false, true, true},
       false},
      {"a bar that ended its line before ends it again",
       {50, 0},
       60,
       true,
       400,
       {0, D, 1, 2},
       {true, false, true, true},
       false},
      {"into the second line, at its start", {-5, 28}, 60, false, 400, {0, 1, D, 2}, {true, false, true, false}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The last argument is the edge by which neighbouring bars overlap, the same 2 pixels as in
    // the rectangles of TwoLines.
    const TDropOutcome outcome = PlaceDroppedBar(TwoLines(), c.width, c.wasLineStart, c.point, c.stationEnd, 2);
    EXPECT_EQ(outcome.order, c.order);
    EXPECT_EQ(outcome.startNewLine, c.starts);
    EXPECT_EQ(outcome.wasLineStart, c.wasLineStartAfter);
  }
}

// With no line to compare against, the drop point does not matter: (300, 300) is far from the
// origin and the bar still opens the first line.
TEST(DropBar, AnEmptyStationTakesTheBarAsItsFirstLine) {
  const TDropOutcome outcome = PlaceDroppedBar({}, 60, true, {300, 300}, 400, 2);
  EXPECT_EQ(outcome.order, std::vector<int>{DroppedBar});
  EXPECT_EQ(outcome.startNewLine, std::vector<bool>{true});
}

// The frame's client at (100, 100)-(500, 400); the top station holds bars from y 40, the others are empty.
TDragInput Drag(TRect outline, uint16_t style, TPoint last, TPoint pointer) {
  // Fields not set here, such as the Ctrl state and the allowed sides, keep their defaults; a case
  // that needs them changes the returned value.
  TDragInput in;
  in.client = {100, 100, 500, 400};
  // The dock area begins 60 pixels above the client, the height of the top station. On the other
  // three sides it coincides with the client because those stations are empty.
  in.dockArea = {100, 40, 500, 400};
  in.outline = outline;
  in.style = style;
  // The outline moves by the pointer's travel since the previous step, pointer minus last; equal
  // points mean no movement.
  in.last = last;
  in.pointer = pointer;
  // A result takes one of these three sizes: horizontal for top and bottom, vertical for left and
  // right, or floating.
  in.horzSize = {300, 30};
  in.vertSize = {30, 300};
  in.floatSize = {200, 60};
  return in;
}

// Docking clears the floating bit and may replace the location: 0x2890 becomes 0x2880 at the top
// and 0x1880 at the left. The bar dragged down moves by 250, so its top goes from 40 to 290 and
// the floating height of 60 ends at 350. Dragged up by 150 its bottom goes from 70 to -80 and the
// top is counted back to -140. At the right side a width of 30 from 450 would end at 480, short of
// the pointer at 520, so the outline shifts to 490-520.
TEST(DragStep, TheFirstRuleThatHoldsDecides) {
  struct TCase {
    const char* what;
    TDragInput in;
    TRect outline;
    uint16_t style;
  };
  // These two inputs equal the first case except for one field, so a different result can only
  // come from Ctrl or from the allowed sides.
  TDragInput control = Drag({150, 20, 350, 80}, 0x2890, {200, 50}, {200, 50});
  control.control = true;
  TDragInput onlyBottom = Drag({150, 20, 350, 80}, 0x2890, {200, 50}, {200, 50});
  onlyBottom.allowedDocks = ToolbarBottom;
  const TCase cases[] = {
      {"a floating outline over the top station docks at the top",
       Drag({150, 20, 350, 80}, 0x2890, {200, 50}, {200, 50}),
       {150, 20, 450, 50},
       0x2880},
      {"with Ctrl held it stays floating and follows the pointer", control, {150, 20, 350, 80}, 0x2890},
      {"a side that is not allowed is not docked in", onlyBottom, {150, 20, 350, 80}, 0x2890},
      {"a docked bar dragged into the client floats, keeping its top edge",
       Drag({100, 40, 400, 70}, 0x2880, {150, 50}, {150, 300}),
       {100, 290, 300, 350},
       0x2890},
      {"dragged up past the station it keeps its bottom edge and takes the floating shape",
       Drag({100, 40, 400, 70}, 0x2880, {150, 50}, {150, -100}),
       {100, -140, 300, -80},
       0x2890},
      {"a docked outline left behind by the pointer is centred on it",
       Drag({100, 40, 400, 70}, 0x2880, {380, 50}, {380, -100}),
       {280, -140, 480, -80},
       0x2890},
      {"near the left side it docks at the left",
       Drag({70, 200, 270, 260}, 0x2890, {90, 230}, {90, 230}),
       {70, 200, 100, 500},
       0x1880},
      {"at the right side the outline reaches the pointer",
       Drag({450, 200, 650, 260}, 0x2890, {520, 230}, {520, 230}),
       {490, 200, 520, 500},
       0x4880},
      {"at the bottom", Drag({150, 380, 350, 440}, 0x2890, {200, 410}, {200, 410}), {150, 380, 450, 410}, 0x8880},
      {"a floating outline in the middle follows the pointer",
       Drag({200, 200, 400, 260}, 0x2890, {250, 230}, {260, 240}),
       {210, 210, 410, 270},
       0x2890},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TDragStep step = DragStep(c.in);
    EXPECT_EQ(step.outline, c.outline);
    EXPECT_EQ(step.style, c.style);
  }
}

// The pointer stays still throughout, so the outline does not travel and Ctrl alone decides.
// Outline and style of a step are fed into the next one, as during a real drag.
TEST(DragStep, PressingAndReleasingCtrlSwitchesThePreviewAtOnce) {
  TDragInput in = Drag({150, 20, 350, 80}, 0x2890, {200, 50}, {200, 50});
  TDragStep step = DragStep(in);
  ASSERT_EQ(step.style, 0x2880);
  in.outline = step.outline;
  in.style = step.style;
  in.control = true; // Ctrl goes down: floating again, the floating shape
  step = DragStep(in);
  EXPECT_TRUE(step.style & ToolbarFloating);
  // 200 is the floating width; the docked preview before it was 300 wide.
  EXPECT_EQ(step.outline.right - step.outline.left, 200);
  in.outline = step.outline;
  in.style = step.style;
  in.control = false; // and up: docked again
  step = DragStep(in);
  EXPECT_EQ(step.style, 0x2880);
}

// Shapes from the widest (one row) to the narrowest.
const std::vector<TSize> Shapes = {{300, 50}, {160, 80}, {110, 110}, {60, 200}};

// The left and right sides look at x and the top and bottom sides at y; the other coordinate is 0
// in the table. A higher index is narrower and taller, so moving the left side outward lowers the
// index while moving the top outward raises it.
TEST(SideTracking, EachSideStepsOneShapeAtATime) {
  const TRect frame{100, 100, 260, 180}; // shape 1
  struct TCase {
    TFrameSide side;
    TPoint pointer;
    int shape;
  };
  const TCase cases[] = {
      {TFrameSide::Left, {101, 0}, 1}, // within the band around the side: no change
      {TFrameSide::Left, {120, 0}, 2}, // inside: narrower
      {TFrameSide::Left, {90, 0}, 0},  // outside: wider
      {TFrameSide::Right, {259, 0}, 1},  {TFrameSide::Right, {240, 0}, 2},  {TFrameSide::Right, {270, 0}, 0},
      {TFrameSide::Top, {0, 101}, 1},    {TFrameSide::Top, {0, 90}, 2}, // above: taller
      {TFrameSide::Top, {0, 120}, 0},                                   // below: shorter
      {TFrameSide::Bottom, {0, 179}, 1}, {TFrameSide::Bottom, {0, 190}, 2}, {TFrameSide::Bottom, {0, 170}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << static_cast<int>(c.side) << " at " << c.pointer.x << ","
                                    << c.pointer.y);
    // The frame is passed both as the original and as the current outline, which is the state at
    // the start of tracking; the final 2 is the half-width of the band in which nothing changes.
    EXPECT_EQ(TrackSideShape(c.side, c.pointer, frame, frame, 1, Shapes, 2), c.shape);
  }
  // No step past the first or the last shape.
  EXPECT_EQ(TrackSideShape(TFrameSide::Left, {50, 0}, {100, 100, 400, 150}, {100, 100, 400, 150}, 0, Shapes, 2), 0);
  // The pointer is 50 pixels inside the left side and asks for a narrower shape, but 3 is already
  // the last index.
  EXPECT_EQ(TrackSideShape(TFrameSide::Left, {150, 0}, {100, 100, 160, 300}, {100, 100, 160, 300}, 3, Shapes, 2), 3);
}

// Shape 2 is 110 by 110, so with right 260 and bottom 180 held it starts at (150, 70). The wider
// shape 1 would begin at 260 - 160 = 100: a pointer at 140 is left of the current side but has not
// reached that, and 95 has. Without this rule the frame would flip between two shapes while the
// pointer hardly moves.
TEST(SideTracking, TheLeftSideWidensAnchoredAtTheRightAndComesBackOnlyPastTheShape) {
  const TRect original{100, 100, 260, 180};
  TRect outline = original;
  int shape = TrackSideShape(TFrameSide::Left, {120, 0}, original, outline, 1, Shapes, 2);
  ASSERT_EQ(shape, 2);
  outline = SideTrackRect(TFrameSide::Left, outline, Shapes[2]);
  EXPECT_EQ(outline, (TRect{150, 70, 260, 180})); // the right and bottom edges stay
  // Back toward the original side but not past where the wider shape would begin: no change.
  EXPECT_EQ(TrackSideShape(TFrameSide::Left, {140, 0}, original, outline, shape, Shapes, 2), 2);
  // Past the original side: one shape wider again.
  shape = TrackSideShape(TFrameSide::Left, {95, 0}, original, outline, shape, Shapes, 2);
  EXPECT_EQ(shape, 1);
  // Dragging the right side holds the left and top edges instead: (150, 70) plus 160 by 80 gives
  // (310, 150).
  EXPECT_EQ(SideTrackRect(TFrameSide::Right, outline, Shapes[1]), (TRect{150, 70, 310, 150}));
}

} // namespace
