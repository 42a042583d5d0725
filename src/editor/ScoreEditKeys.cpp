// The editing control's own keys: the key strokes and typed characters that the accelerator table has not
// taken (EditKeys.h decides what each one does), and moving the selected notes.
#include "editor/ScoreEdit.h"

#include "drawing/ScoreDrawInfo.h"
#include "drawing/StaffDrawInfo.h"
#include "editor/EditDelete.h"
#include "editor/EditKeys.h"
#include "editor/NoteEntry.h"
#include "ntn/MusicStaff.h"
#include "ntn/StaffRange.h"
#include "platform/owl/Keys.h"
#include "platform/win/Messages.h"

namespace {

// The window at the top of the control's parents: the frame, which routes a command to the focus.
TWindow* TopWindow(TWindow& window) {
  TWindow* top = &window;
  while (top->GetParent())
    top = top->GetParent();
  return top;
}

} // namespace

void TScoreEdit::MoveToLine(int line) {
  if (TStaffDrawInfo* info = m_layout->GetStaffInfo(line); info && line >= 0 && line < m_layout->GetVisibleCount())
    ClickAt(GetCaretX(), info->GetY());
}

void TScoreEdit::EvKeyDown(unsigned key, unsigned repeatCount, unsigned flags) {
  const TModifierKeys modifiers = GetMessageModifiers();
  // Keys held with Alt are the menu's, never the control's.
  if (modifiers.Alt) {
    DefaultProcessing();
    return;
  }
  TMusicStaff* staff = GetActiveStaff();
  if (!staff)
    return;
  const TEditKey action = EditKeyOf(key, modifiers.Shift, modifiers.Control);
  const int point = m_state.GetInsertionPoint();
  const int lastLine = m_layout->GetVisibleCount() - 1;
  switch (action.action) {
  case TEditKeyAction::None:
    return;
  case TEditKeyAction::LineAbove:
  case TEditKeyAction::LineBelow: {
    const int line = m_activeLine + (action.action == TEditKeyAction::LineAbove ? -1 : 1);
    if (line < 0 || line > lastLine)
      EnsureActiveStaffVisible();
    else
      MoveToLine(line);
    break;
  }
  case TEditKeyAction::FirstLine:
    MoveToLine(0);
    break;
  case TEditKeyAction::LastLine:
    MoveToLine(lastLine);
    break;
  case TEditKeyAction::StaffStart:
    SetCursor(1, action.extend);
    break;
  case TEditKeyAction::StaffEnd:
    SetCursor(staff->GetLastIndex(), action.extend);
    break;
  case TEditKeyAction::ItemLeft:
  case TEditKeyAction::ItemRight:
    // Without Shift a selection only collapses where the insertion point stands.
    if (!action.extend && m_state.HasSelection())
      SetCursor(point);
    else
      MoveCursorBy(action.action == TEditKeyAction::ItemLeft ? -1 : 1, action.extend);
    break;
  case TEditKeyAction::BarStart:
    SetCursor(BarStartBefore(*staff, point), action.extend);
    break;
  case TEditKeyAction::NextBar:
    SetCursor(BarStartAfter(*staff, point), action.extend);
    break;
  case TEditKeyAction::Caret:
    MoveCaretVertically(action.delta, action.extend);
    break;
  case TEditKeyAction::MoveNotes:
    if (m_state.HasSelection())
      ShiftSelectedNotes(action.delta);
    else
      TopWindow(*this)->SendMessage(WM_COMMAND, action.delta < 0 ? CmdLongerValue : CmdShorterValue);
    break;
  case TEditKeyAction::DeleteForward:
    ::DeleteForward(m_state, m_noteEntry->GetEntryState());
    break;
  }
  NotifyModified();
}

void TScoreEdit::EvChar(unsigned character, unsigned repeatCount, unsigned flags) {
  // Characters typed with Alt held are the menu's.
  if (GetMessageModifiers().Alt)
    return;
  switch (EditCharOf(character, m_state.HasSelection())) {
  case TEditCharAction::None:
    return;
  case TEditCharAction::Beep:
    Beep(TEditBeep::Default);
    return;
  case TEditCharAction::Backspace:
    ::Backspace(m_state, m_noteEntry->GetEntryState());
    break;
  case TEditCharAction::RemoveChordMember:
    ::RemoveChordMember(m_state);
    break;
  case TEditCharAction::Popup:
    // The insertion or selection popup at the caret, which comes into view first.
    PopupMenuAtCaret();
    return;
  }
  NotifyModified();
}

void TScoreEdit::ShiftSelectedNotes(int delta) {
  TMusicStaff* staff = GetActiveStaff();
  if (!staff || !m_state.HasSelection())
    return;
  m_noteEntry->ChangeSelection([staff, delta](TStaffRange& range) {
    if (!range.MoveNotes(delta))
      return false;
    staff->ReauditRange(range.GetFirst(), range.GetLast());
    return true;
  });
}
