// The staff line an item is measured or drawn on, as the item sees it: the canvas, the staff, whether the
// line is laid out for the editor or for print, where the line stands among the visible staves, and the
// few questions about its neighbours on the line that items ask (the distance to the bar lines around
// them, the clef before them).
//
// The staff line layout of the drawing library implements it; tests give the items a line of their own.
#pragma once

class TItemCanvas;
class TItemPlacement;
class TMusicStaff;

class TItemLine {
public:
  virtual ~TItemLine() = default;

  virtual TItemCanvas& GetCanvas() = 0;
  // The staff drawn on the line; null before one is bound.
  virtual TMusicStaff* GetStaff() const = 0;
  // True when laid out for the editor, false for print.
  virtual bool IsEditView() const = 0;
  // The top and the bottom visible staff.
  virtual bool IsFirstStaff() const = 0;
  virtual bool IsLastStaff() const = 0;
  // Some visible staff of the layout is orchestral.
  virtual bool HasOrchestralStaff() const = 0;
  // The score's bar-number settings: style 0 shows none.
  virtual int GetBarNumberStyle() const = 0;
  virtual int GetBarNumberStart() const = 0;

  // Whether the placement is the line's last entry.
  virtual bool IsLastPlacement(const TItemPlacement& placement) const = 0;
  // The signed distance from the right edge of the bar line before the entry (direction < 0), or to the
  // left edge of the bar line after it (direction >= 0).
  virtual int DistanceToBar(const TItemPlacement& placement, int direction) const = 0;
  // The kind of the nearest clef entry before the placement on the line; false when there is none.
  virtual bool FindPrevClef(const TItemPlacement& placement, int& kind) const = 0;
  // The tie partner of the entry's note at the position: whether it stands on this line before (after)
  // the entry, and the distance from the entry's x to where the tie ends there, or to the line's edge.
  virtual bool FindTiePartnerBefore(const TItemPlacement& placement, int position, int& distance) const = 0;
  virtual bool FindTiePartnerAfter(const TItemPlacement& placement, int position, int& distance) const = 0;
  // Whether the visible staff above (direction > 0) or below (< 0) is orchestral.
  virtual bool IsNeighbourOrchestral(int direction) const = 0;

protected:
  TItemLine() = default;
  TItemLine(const TItemLine&) = default;
  TItemLine& operator=(const TItemLine&) = default;
};
