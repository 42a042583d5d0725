// The state of one score window's editing control that stands without the window: the score, the active
// staff, the insertion point and the anchor with the selection between them, the caret's staff position,
// the modified flag and the undo history. Every edit goes through it.
//
// The insertion point is the index of the item before which an insertion goes (1 .. the staff's last
// index); the anchor is the other end of the selection. The selection holds the items from the smaller to
// the one before the larger, so it is empty when both are equal.
#pragma once

#include "editor/EditHost.h"
#include "editor/UndoActionMgr.h"
#include "ntn/StaffRange.h"

class TMusicScore;
class TMusicStaff;

class TEditState {
public:
  TEditState(TMusicScore& score, TUndoActionMgr& undo, TEditHost& host);
  TEditState(const TEditState&) = delete;
  TEditState& operator=(const TEditState&) = delete;

  TMusicScore& GetScore() const { return m_score; }
  TUndoActionMgr& GetUndo() const { return m_undo; }
  TEditHost& GetHost() const { return m_host; }

  // The active staff: its index in the score and the staff, null when the score has none.
  int GetActiveStaffIndex() const { return m_staffIndex; }
  TMusicStaff* GetActiveStaff() const;
  // Makes the staff active with the insertion point at 1; false for an index outside the score.
  bool SetActiveStaff(int staffIndex);

  int GetInsertionPoint() const { return m_insertionPoint; }
  int GetAnchor() const { return m_anchor; }
  // The insertion point and the anchor at the index (kept within 1 .. last index); the selection empty.
  void SetCursor(int index);
  // The insertion point and the anchor at their own places (kept within 1 .. last index), the selection
  // between them.
  void SetInsertionPoint(int insertionPoint, int anchor);
  // The selection goes; the anchor comes to the insertion point.
  void CollapseSelection() { SetCursor(m_insertionPoint); }

  TStaffRange& GetSelection() { return m_selection; }
  const TStaffRange& GetSelection() const { return m_selection; }
  bool HasSelection() const { return m_selection.GetCount() > 0; }

  // The staff position that note entry uses (0 the middle line, negative upward).
  int GetCaretPosition() const { return m_caretPosition; }
  void SetCaretPosition(int position) { m_caretPosition = position; }

  bool IsModified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }

  // Recording a step marks the score modified; dropping that step again (a refused or cancelled edit)
  // puts the flag back as it was.
  void MarkModifiedForStep();
  void UnmarkModifiedForStep();

private:
  int ClampPoint(int index) const;

  TMusicScore& m_score;
  TUndoActionMgr& m_undo;
  TEditHost& m_host;
  int m_staffIndex = 0;
  int m_insertionPoint = 1;
  int m_anchor = 1;
  TStaffRange m_selection;
  int m_caretPosition = 0;
  bool m_modified = false;
  bool m_modifiedBeforeStep = false;
};
