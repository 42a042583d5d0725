/*
 * Asks for a bar number and puts the insertion point there. CmGoto works out a proposal and its
 * range, has the edit host ask, and turns the answer into a position with a reset cursor. The
 * insertion point moves first; then the entry state is updated from the selection and the window
 * refreshed.
 */
#include "editor/GotoDialog.h"

#include "editor/EditState.h"
#include "editor/EntryState.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/NtnIdx.h"
#include "shell/QMXControls.h"

#include <algorithm>

namespace {
constexpr unsigned kStaticText = 0xFFFF;
}

TGotoDlg::TGotoDlg(TWindow* parent, int32_t& value, int minimum, int maximum)
    : TMCTDialog(parent, DlgGotoMeasure, "Goto Measure") {
  new TStatic(this, kStaticText, "Measure Number");
  new TEditNumber(this, IdMeasureNumber, minimum, maximum);
  AddStandardButtons(ButtonOk | ButtonCancel | ButtonHelp);
  SetTransferBuffer(&value);
}

bool RunGotoDialog(TWindow* parent, int& value, int minimum, int maximum) {
  // The dialog writes here, so value keeps its number on Cancel.
  int32_t buffer = value;
  if (TGotoDlg(parent, buffer, minimum, maximum).Execute() != IDOK)
    return false;
  value = buffer;
  return true;
}

bool CmGoto(TEditState& state, TEntryState& entry) {
  TMusicStaff* staff = state.GetActiveStaff();
  if (!staff)
    return false;
  const int first = state.GetScore().GetBarNumberStart();
  const int last = first + kGotoBarSpan;
  TRelNtnIdx cursor(staff);
  cursor.SetIndex(state.GetInsertionPoint());
  // A staff of more bars than the dialog takes proposes the last it does.
  int value = std::clamp(first + cursor.GetBars() - 1, first, last);
  if (!state.GetHost().AskGotoMeasure(value, first, last))
    return false;
  // Holds the host's answer to the range too, so SeekBar below gets 1 to 5001. With a first bar
  // number of 5, an answer of 7 seeks bar 3.
  value = std::clamp(value, first, last);
  cursor.Reset();
  cursor.SeekBar(value - first + 1);
  state.SetCursor(cursor.GetIndex());
  entry.Update(&state.GetSelection());
  TEditHost& host = state.GetHost();
  host.Refresh();
  host.ShowStatus();
  host.EnsureCaretVisible();
  return true;
}
