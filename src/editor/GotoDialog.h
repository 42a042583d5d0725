// Goto (command 38): the "Goto Measure" dialog (562), which asks for a bar number, and the command that
// moves the insertion point to the start of that bar.
#pragma once

#include "shell/DialogBases.h"

#include <cstdint>

class TEditState;
class TEntryState;

enum TGotoDialogId : unsigned {
  DlgGotoMeasure = 562,
  IdMeasureNumber = 101,
  CmdGoto = 38,
};

// The bars a Goto reaches beyond the score's first bar number.
inline constexpr int kGotoBarSpan = 5000;

class TGotoDlg : public TMCTDialog {
public:
  // value: the transfer buffer, preset to the proposed bar number; minimum..maximum its range.
  TGotoDlg(TWindow* parent, int32_t& value, int minimum, int maximum);
};

bool RunGotoDialog(TWindow* parent, int& value, int minimum, int maximum);

// Goto: proposes the bar of the insertion point (counted from the score's first bar number, kept within
// the dialog's range), and on OK puts the insertion point after the bar line that opens the bar chosen,
// collapsing the selection. False when the user cancelled.
bool CmGoto(TEditState& state, TEntryState& entry);
