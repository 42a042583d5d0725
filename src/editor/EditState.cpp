/*
 * Keeps the insertion point, the anchor and the selection in step. Cursor moves end in
 * SetInsertionPoint, which clamps both ends to the active staff and rebuilds the selection from
 * them.
 */
#include "editor/EditState.h"

#include <algorithm>

#include "ntn/MusicScore.h"

TEditState::TEditState(TMusicScore& score, TUndoActionMgr& undo, TEditHost& host)
    : m_score(score), m_undo(undo), m_host(host) {
  SetActiveStaff(0);
}

TMusicStaff* TEditState::GetActiveStaff() const { return m_score.GetStaff(m_staffIndex); }

bool TEditState::SetActiveStaff(int staffIndex) {
  // The previous staff index stays in force on failure.
  if (!m_score.GetStaff(staffIndex)) {
    m_selection = TStaffRange();
    return false;
  }
  m_staffIndex = staffIndex;
  SetCursor(1);
  return true;
}

int TEditState::ClampPoint(int index) const {
  const TMusicStaff* staff = GetActiveStaff();
  return staff ? std::clamp(index, 1, std::max(1, staff->GetLastIndex())) : 1;
}

void TEditState::SetCursor(int index) { SetInsertionPoint(index, index); }

void TEditState::SetInsertionPoint(int insertionPoint, int anchor) {
  m_insertionPoint = ClampPoint(insertionPoint);
  m_anchor = ClampPoint(anchor);
  m_selection = TStaffRange(GetActiveStaff(), 0, 0);
  const int low = std::min(m_insertionPoint, m_anchor);
  const int high = std::max(m_insertionPoint, m_anchor);
  // Point 6 with anchor 3 selects items 3 to 5.
  m_selection.Set(low, high - 1);
  if (low == high) {
    m_selection.Set(low, low);
    m_selection.Clear();
  }
}

void TEditState::MarkModifiedForStep() {
  // Only one earlier value is kept, so only the latest step can be unmarked.
  m_modifiedBeforeStep = m_modified;
  m_modified = true;
}

void TEditState::UnmarkModifiedForStep() { m_modified = m_modifiedBeforeStep; }
