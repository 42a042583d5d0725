// The editing control's left button: the click, the drag selection with its auto-scroll timer, and the
// double click that selects a bar.
//
// A drag is a state of the control, not a loop: the press sets the tracking flag and takes the capture,
// each move extends the selection to the pointer, and while the pointer lies past the left or right edge
// the timer extends it by one item every tick, which scrolls the view. The release ends it, and so does
// anything that takes the drag away (another window taking the capture, the focus going elsewhere, the
// window closing), so the timer never outlives the drag.
#include "editor/ScoreEdit.h"

#include "drawing/ScoreDrawInfo.h"
#include "editor/EditState.h"
#include "ntn/MusicStaff.h"
#include "platform/win/SystemMetrics.h"

void TScoreEdit::EvLButtonDown(unsigned modKeys, const TPoint& point) {
  if (!HasFocus())
    SetFocus();
  if (modKeys & (MK_CONTROL | MK_MBUTTON | MK_RBUTTON))
    return;
  const int y = point.y - m_yOffset;
  if (modKeys & MK_SHIFT)
    MoveCaretToPoint(point.x, y, true);
  else
    ClickAt(point.x, y);
  m_mouseTracking = true;
  m_dragPoint = point;
  SetCapture();
}

int TScoreEdit::DragEdge(int x) const {
  const int m = 2 * GetSystemMetrics(SM_CXBORDER);
  if (x < m)
    return -1;
  return x > m_clientWidth - m ? 1 : 0;
}

void TScoreEdit::DragTo(const TPoint& point) {
  m_dragPoint = point;
  const int edge = DragEdge(point.x);
  if (edge == 0) {
    StopAutoScroll();
    MoveCaretToPoint(point.x, point.y - m_yOffset, true);
    return;
  }
  // Crossing an edge scrolls at once; from then on the timer keeps the pace, however often the mouse
  // moves out there (a move must not restart it, or a moving mouse would never see a tick).
  if (m_autoScrolling)
    return;
  m_autoScrolling = true;
  MoveCursorBy(edge, true);
  SetTimer(kAutoScrollTimer, kAutoScrollPeriod);
}

void TScoreEdit::StopAutoScroll() {
  m_autoScrolling = false;
  KillTimer(kAutoScrollTimer);
}

void TScoreEdit::EvMouseMove(unsigned modKeys, const TPoint& point) {
  if (!m_mouseTracking)
    return;
  if (GetCapture() != this || !(modKeys & MK_LBUTTON)) {
    // The release went elsewhere (or another window took the mouse).
    EndMouseTracking();
    return;
  }
  DragTo(point);
}

void TScoreEdit::EvTimer(unsigned id) {
  if (id != kAutoScrollTimer)
    return;
  if (!m_mouseTracking || GetCapture() != this || !IsCreated()) {
    EndMouseTracking();
    return;
  }
  const int edge = DragEdge(m_dragPoint.x);
  if (edge == 0)
    StopAutoScroll();
  else
    MoveCursorBy(edge, true);
}

void TScoreEdit::EvLButtonUp(unsigned, const TPoint&) { EndMouseTracking(); }

void TScoreEdit::EndMouseTracking() {
  StopAutoScroll();
  if (!m_mouseTracking)
    return;
  m_mouseTracking = false;
  ReleaseCapture();
}

void TScoreEdit::CleanupWindow() {
  EndMouseTracking();
  TWindow::CleanupWindow();
}

// The second press of a double click has already placed the insertion point and started a drag; the
// double click ends that drag, so holding the button after it does not undo the bar's selection.
void TScoreEdit::EvLButtonDblClk(unsigned, const TPoint&) {
  EndMouseTracking();
  SelectBar();
}

void TScoreEdit::SelectBar() {
  const TMusicStaff* staff = GetActiveStaff();
  if (!staff)
    return;
  const int a = m_state.GetInsertionPoint();
  SetCursor(staff->ClampIndex(a, -1));
  SetCursor(staff->ClampIndex(a - 1, 1), true);
}
