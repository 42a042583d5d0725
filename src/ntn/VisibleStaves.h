// The visible staves of a view of a score, as the score fills them when it shows one partition: the
// score layout of the drawing library implements it.
#pragma once

class TVisibleStaves {
public:
  virtual ~TVisibleStaves() = default;

  // No staff visible.
  virtual void ClearStaves() = 0;
  // The score's staff of that index becomes the next visible staff; nothing when the view is full.
  virtual void AddStaff(int scoreStaffIndex) = 0;
  virtual int GetVisibleCount() const = 0;
  // The height of the stacked visible staves, in pixels.
  virtual int GetTotalHeight() const = 0;
  // No further staff can be added.
  virtual bool IsFull() const = 0;

protected:
  TVisibleStaves() = default;
  TVisibleStaves(const TVisibleStaves&) = default;
  TVisibleStaves& operator=(const TVisibleStaves&) = default;
};
