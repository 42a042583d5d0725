/*
 * Shows a single number field tied to the caller's size, with the limits given to the field
 * itself, and reports whether the dialog ended with OK.
 */
#include "editor/ZoomDialog.h"

#include "editor/DialogLayout.h"
#include "shell/QMXControls.h"

#include <QDialog>
#include <QGridLayout>
#include <QVBoxLayout>

TZoomDlg::TZoomDlg(TWindow* parent, int32_t& size) : TMCTDialog(parent, ResourceId, "Zoom Specification") {
  m_level = new TEditNumber(this, IdLevel, MinLevel, MaxLevel);
  AddStandardButtons(ButtonOk | ButtonCancel | ButtonHelp);
  // The dialog keeps the address of size, so the variable must outlive it.
  SetTransferBuffer(&size);
}

void TZoomDlg::LayoutControls(QDialog& dialog) {
  auto* outer = new QVBoxLayout(&dialog);
  auto* grid = new QGridLayout;
  AddLabelledRow(*grid, 0, 0, "&Zoom Level", *m_level);
  // Makes the outer layout the owner of the grid, which was created without a parent.
  outer->addLayout(grid);
  AddButtonRow(*outer, *this, {IDOK, IDCANCEL, IDHELP});
}

int RunZoomDialog(TWindow* parent, int32_t& size) {
  TZoomDlg dialog(parent, size);
  return dialog.Execute() == IDOK ? 1 : 0;
}
