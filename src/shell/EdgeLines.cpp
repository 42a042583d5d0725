/*
 * Draws edge lines and computes the room they take, both from the same flags and the same
 * EdgeWidth, so that contents placed inside the insets stay clear of the lines. Neither function
 * keeps state: the look of the shell and the system colours and metrics are asked for at each
 * call, so a change shows at the next drawing or layout.
 */
#include "shell/EdgeLines.h"

#include "platform/owl/GadgetWindow.h"
#include "platform/owl/PaintHelpers.h"
#include "platform/win/SysColors.h"
#include "platform/win/SystemMetrics.h"

namespace {

// The width an edge takes: two pixels (shadow and highlight) on the new shell, one on the old.
int EdgeWidth() { return IsNewShellLook() ? 2 : 1; }

} // namespace

void DrawEdgeLines(TDC& dc, const TRect& rect, unsigned flags) {
  if ((flags & EdgeSides) == 0)
    return;
  const int w = EdgeWidth();
  const int l = rect.left;
  const int t = rect.top;
  const int r = rect.right;
  const int b = rect.bottom;
  // The horizontal lines run the full width and own the corners; the vertical ones start and end
  // clear of them. On the new shell that leaves out two rows even when the edge is not etched.
  const int innerTop = flags & EdgeTop ? t + w : t;
  const int innerBottom = flags & EdgeBottom ? b - w : b;
  const bool etched = flags & EdgeEtched;
  // Etched: the shadow's right and bottom lines move in by one, so the highlight can go outside them.
  const int shadowRight = etched ? r - 1 : r;
  // With b = 100, an etched bottom edge has its shadow in row 98 and its highlight in row 99; a
  // plain one has its shadow in row 99.
  const int shadowBottom = etched ? b - 1 : b;

  const TColor shadow = GetSysTColor(IsNewShellLook() ? COLOR_BTNSHADOW : COLOR_WINDOWFRAME);
  if (flags & EdgeLeft)
    FillSolidRect(dc, {l, innerTop, l + 1, innerBottom}, shadow);
  if (flags & EdgeTop)
    FillSolidRect(dc, {l, t, r, t + 1}, shadow);
  if (flags & EdgeRight)
    FillSolidRect(dc, {shadowRight - 1, innerTop, shadowRight, innerBottom}, shadow);
  if (flags & EdgeBottom)
    FillSolidRect(dc, {l, shadowBottom - 1, r, shadowBottom}, shadow);
  if (!etched)
    return;
  const TColor highlight = GetSysTColor(COLOR_BTNHIGHLIGHT);
  if (flags & EdgeLeft)
    FillSolidRect(dc, {l + 1, innerTop, l + 2, innerBottom}, highlight);
  if (flags & EdgeTop)
    FillSolidRect(dc, {l, t + 1, r, t + 2}, highlight);
  if (flags & EdgeRight)
    FillSolidRect(dc, {r - 1, innerTop, r, innerBottom}, highlight);
  if (flags & EdgeBottom)
    FillSolidRect(dc, {l, b - 1, r, b}, highlight);
}

// The insets add up on the rectangle passed in, so each layout must start from a fresh one. A left
// side at 0 that is both tied and flagged ends at 3 with a border of 1 and an edge width of 2.
void GetEdgeInsets(const TGadgetWindow* window, TRect& rect, unsigned flags, TEdgeInsetMode mode) {
  if (window) {
    const unsigned tied = window->GetLayoutTiedEdges();
    const int bx = GetSystemMetrics(SM_CXBORDER);
    const int by = GetSystemMetrics(SM_CYBORDER);
    if (tied & EdgeLeft)
      rect.left += bx;
    if (tied & EdgeRight)
      rect.right -= bx;
    if (tied & EdgeTop)
      rect.top += by;
    if (tied & EdgeBottom)
      rect.bottom -= by;
  }
  if ((flags & EdgeSides) == 0)
    return;
  const int w = EdgeWidth();
  if (mode == TEdgeInsetMode::Normal) {
    if (flags & EdgeLeft)
      rect.left += w;
    if (flags & EdgeTop)
      rect.top += w;
    if (flags & EdgeRight)
      rect.right -= w;
    if (flags & EdgeBottom)
      rect.bottom -= w;
    return;
  }
  // Here a pair of opposite flags moves one side only, and a single flagged side moves nothing.
  if ((flags & EdgeTop) && (flags & EdgeBottom))
    rect.left += w;
  if ((flags & EdgeLeft) && (flags & EdgeRight))
    rect.top += w;
}
