#include "editor/BarLineDialog.h"

#include "editor/ItemDialogs.h"
#include "ntn/BarLineData.h"
#include "platform/win/SystemMetrics.h"

#include "shell/QMXControls.h"
#include <QFormLayout>
#include <QWidget>

namespace {

constexpr unsigned kStyleCombo = 101;
constexpr unsigned kCountEdit = 102;
constexpr unsigned kCountLabel = 103;
constexpr int kStoredRepeatsLimit = 256; // the count is one byte of the record

constexpr TItemRow kBarLineRows[] = {
    ComboRow(kStyleCombo, "", 2, 30),
    LabelRow(kCountLabel, "&Repeat Count:"),
    NumberRow(kCountEdit, "Repeat Count", TBarLineDlg::kMinRepeats, TBarLineDlg::kMaxRepeats),
};

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TBarLineDlg, TItemDialog)
  EV_CHILD_NOTIFY(kStyleCombo, CBN_SELCHANGE, EvStyleChanged),
END_RESPONSE_TABLE;
// clang-format on

TBarLineDlg::TBarLineDlg(TWindow* parent, int style, int repeatCount)
    : TItemDialog(parent, 539, "Bar Lines", kBarLineRows) {
  SetValue(kStyleCombo, style);
  SetValue(kCountEdit, repeatCount);
}

void TBarLineDlg::LayoutControls(QDialog& dialog) {
  TItemDialog::LayoutControls(dialog);
  // Before the dialog takes its size: the style it will show decides whether the count's row is there.
  ShowRepeatCount(GetStyle() == BarLocalRepeatClose);
}

void TBarLineDlg::SetupWindow() {
  TItemDialog::SetupWindow();
  EvStyleChanged();
}

void TBarLineDlg::EvStyleChanged() {
  ShowRepeatCount(Control<TComboBox>(kStyleCombo)->GetSelIndex() == BarLocalRepeatClose);
}

void TBarLineDlg::ShowRepeatCount(bool repeats) {
  GetControl(kCountEdit)->Show(repeats ? SW_SHOW : SW_HIDE);
  GetControl(kCountLabel)->Show(repeats ? SW_SHOW : SW_HIDE);
  // The row gives up its room while it is hidden.
  if (QWidget* label = GetControl(kCountLabel)->GetWidget())
    for (auto* form : GetWidget()->findChildren<QFormLayout*>())
      if (int row = -1; (form->getWidgetPosition(label, &row, nullptr), row >= 0))
        form->setRowVisible(row, repeats);
}

void TBarLineDlg::CloseWindow(int returnValue) {
  const int count = Control<TEditNumber>(kCountEdit)->GetValue();
  if (returnValue == IDOK &&
      (Control<TComboBox>(kStyleCombo)->GetSelIndex() < 0 || count < kMinRepeats || count >= kStoredRepeatsLimit)) {
    MessageBeep(0);
    return;
  }
  TItemDialog::CloseWindow(returnValue);
}

int EditBarLine(TWindow* parent, TBarLineData& barLine) {
  TBarLineDlg dialog(parent, barLine.GetStyle(), barLine.GetRepeatCount());
  if (dialog.Execute() != IDOK)
    return 0;
  // The count was shown only for a local repeat close; any other style keeps the count it had.
  const auto style = static_cast<TBarLineStyle>(dialog.GetStyle());
  barLine.Set(style, style == BarLocalRepeatClose ? dialog.GetRepeatCount() : barLine.GetRepeatCount());
  return 1;
}
