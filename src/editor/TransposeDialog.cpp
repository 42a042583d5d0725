/*
 * Holds the two dialogs of the transposition and the rule for placing the second. The first ties
 * its controls to the caller's TTransposeChoice. The second steps through a TTransposeConflicts:
 * setup and the "Show &Next Chord" button both go through ShowNextConflict, which moves the editor
 * on, updates the button and places the window again. The two Run functions reduce the outcome to
 * whether the dialog ended with OK.
 */
#include "editor/TransposeDialog.h"

#include "editor/StaffToolCommands.h"
#include "shell/QMXControls.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The id of the dialogs' plain texts, which nothing refers to.
constexpr unsigned kStaticText = 0xFFFF;

const char* const kWarningText = "It is possible that the transpose will not be 100% successul. The chord shown in the "
                                 "editor contains an interval of a minor second which may not be transposed correctly.";

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TTransposeWarnDlg, TMCTDialog)
  EV_COMMAND(IdShowNextChord, ShowNextConflict),
END_RESPONSE_TABLE;
// clang-format on

TTransposeDlg::TTransposeDlg(TTransposeChoice& choice) : TMCTDialog(DlgStaffTranspose, "Staff Transpose") {
  AddControls(choice);
}

TTransposeDlg::TTransposeDlg(TWindow* parent, TTransposeChoice& choice)
    : TMCTDialog(parent, DlgStaffTranspose, "Staff Transpose") {
  AddControls(choice);
}

void TTransposeDlg::AddControls(TTransposeChoice& choice) {
  // The number field and the check box are created in the order of the fields of TTransposeChoice;
  // keep the two in step. The dialog holds the address of choice, which must outlive it.
  new TStatic(this, kStaticText, "Transpose by how many semitones:");
  new TEditNumber(this, IdTransposeSemitones, -12, 12);
  new TCheckBox(this, IdTransposeUpdate, "Update staff play back transposition");
  new TStatic(this, kStaticText, "(Updates the staff transposition such that play back will sound the same)");
  AddStandardButtons(ButtonOk | ButtonCancel | ButtonHelp);
  SetTransferBuffer(&choice);
}

TTransposeWarnDlg::TTransposeWarnDlg(TWindow* parent, TTransposeConflicts& conflicts, int caretScreenY)
    : TMCTDialog(parent, DlgStaffTransposeWarning, "Staff Transpose Warning"), m_conflicts(conflicts),
      m_caretScreenY(caretScreenY) {
  // The one plain text in this dialog, so SetupWindow can find it by the shared id.
  new TStatic(this, kStaticText, kWarningText);
  new TButton(this, IDOK, "&Proceed with Transpose", true);
  new TButton(this, IDCANCEL, "&Goto Score Editor");
  m_next = new TButton(this, IdShowNextChord, "Show &Next Chord");
  AddStandardButtons(ButtonHelp);
}

void TTransposeWarnDlg::SetupWindow() {
  TMCTDialog::SetupWindow();
  // The text wraps within a width that keeps the dialog short.
  if (auto* text = GetControl(kStaticText); text && text->GetWidget()) {
    text->GetWidget()->setProperty("wordWrap", true);
    text->GetWidget()->setMinimumWidth(360);
    // The final size is needed before ShowNextConflict measures the frame to place it.
    GetWidget()->adjustSize();
  }
  // Brings up the first conflict; until this call the conflicts object has shown no chord.
  ShowNextConflict();
}

void TTransposeWarnDlg::ShowNextConflict() {
  m_conflicts.ShowNext();
  if (!m_conflicts.HasNext())
    m_next->EnableWindow(false);
  QWidget* dialog = GetWidget();
  const QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
  if (!screen)
    return;
  // The placing works from the screen's own top left corner, while the caret and the dialog use
  // desktop coordinates. On a screen whose top is at 1080, a caret at 1500 counts as 420, and the
  // offset is added again for the move.
  const QRect area = screen->geometry();
  const QSize size = dialog->frameGeometry().size();
  const TPoint place = TransposeWarningPlace(TSize{area.width(), area.height()}, TSize{size.width(), size.height()},
                                             m_caretScreenY - area.top());
  dialog->move(area.left() + place.x, area.top() + place.y);
}

TPoint TransposeWarningPlace(TSize screen, TSize dialog, int caretY) {
  const int x = (screen.cx - dialog.cx) / 2;
  int y = 0;
  // On a screen 1000 high with a dialog 200 high, a caret at 700 gives (700 - 200) / 2 = 250, so
  // the dialog fills 250 to 450, centred in the space above the caret.
  if (screen.cy / 2 < caretY) {
    y = (caretY - dialog.cy) / 2;
    // The dialog is taller than the space above the caret: it goes near the top edge and may cover
    // the caret.
    if (y < 0)
      y = 10;
  } else {
    // With the same sizes a caret at 300 gives 300 + (1000 - 300 - 200) / 2 = 550, centred in the
    // space below.
    y = caretY + (screen.cy - caretY - dialog.cy) / 2;
    // Too tall for the space below: with a screen of 600, a dialog of 400 and a caret at 300, y is
    // 250 and the end 650, so y becomes 190, 10 above the bottom edge.
    if (y + dialog.cy > screen.cy)
      y = screen.cy - dialog.cy - 10;
  }
  // A dialog taller than the screen keeps its caption on it.
  return TPoint{x, std::max(0, y)};
}

bool RunTransposeDialog(TTransposeChoice& choice) { return TTransposeDlg(choice).Execute() == IDOK; }

bool RunTransposeWarning(TWindow* parent, TTransposeConflicts& conflicts, int caretScreenY) {
  return TTransposeWarnDlg(parent, conflicts, caretScreenY).Execute() == IDOK;
}
