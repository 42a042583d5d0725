// The dialogs of Transpose Staff: "Staff Transpose" (552), which asks for the semitones and whether the
// staff's playback transposition follows, and "Staff Transpose Warning" (553), which shows in the editor
// each chord that transposition may spell wrongly and lets the user go on or stop.
#pragma once

#include "shell/DialogBases.h"

#include "platform/gdi/GdiObjects.h"

class TButton;
class TTransposeConflicts;
struct TTransposeChoice;

enum TTransposeDialogId : unsigned {
  DlgStaffTranspose = 552,
  DlgStaffTransposeWarning = 553,
  IdTransposeSemitones = 101,
  IdTransposeUpdate = 102,
  IdShowNextChord = 101,
};

class TTransposeDlg : public TMCTDialog {
public:
  // The main frame as parent.
  explicit TTransposeDlg(TTransposeChoice& choice);
  TTransposeDlg(TWindow* parent, TTransposeChoice& choice);

private:
  void AddControls(TTransposeChoice& choice);
};

class TTransposeWarnDlg : public TMCTDialog {
public:
  TTransposeWarnDlg(TWindow* parent, TTransposeConflicts& conflicts, int caretScreenY);

  // Shows the next conflict chord in the editor, disables "Show &Next Chord" after the last one and moves
  // the dialog beside the caret.
  void ShowNextConflict();

protected:
  void SetupWindow() override;

private:
  TTransposeConflicts& m_conflicts;
  int m_caretScreenY;
  TButton* m_next;

public:
  DECLARE_RESPONSE_TABLE(TTransposeWarnDlg);
};

// Where the warning goes on a screen of the size: centred across, and in the half of the screen that the
// caret (at caretY) does not take: above it when it lies in the lower half, below it otherwise, kept on
// the screen.
TPoint TransposeWarningPlace(TSize screen, TSize dialog, int caretY);

// The dialogs as the editing control runs them, the first over the main frame: true on OK (the choice
// filled in) and on "&Proceed with Transpose".
bool RunTransposeDialog(TTransposeChoice& choice);
bool RunTransposeWarning(TWindow* parent, TTransposeConflicts& conflicts, int caretScreenY);
