/*
 * Edits a time signature through beats, beat value and style. ApplyStyle is the one place where
 * the style governs the other two fields: it runs once at setup, for the style passed in, and
 * again whenever another style is picked. EditTimeSig copies the three values in, and back out
 * after OK.
 */
#include "editor/TimeSigDialog.h"

#include "editor/ItemDialogs.h"
#include "ntn/TimeSignatureData.h"
#include "platform/win/SystemMetrics.h"
#include "shell/QMXControls.h"

namespace {

constexpr unsigned kBeatsEdit = 100;
constexpr unsigned kValueCombo = 101;
constexpr unsigned kStyleCombo = 102;
// The codes are exponents of two: 2 gives 2^2 = 4, the quarter note, and 1 gives 2^1 = 2, the half
// note.
constexpr int kQuarterCode = 2;
constexpr int kHalfCode = 1;

// Index n is the beat value code n.
constexpr TItemRow kTimeSigRows[] = {
    GroupRow(" Standard Time Definition "),
    NumberRow(kBeatsEdit, "&Beats Per Measure", 1, TTimeSignatureData::kMaxBeats),
    NamesComboRow(kValueCombo, "&Value of Beat", "1\0002\0004\0008\00016\00032\0", 3),
    ComboRow(kStyleCombo, "", 18, 50),
};

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TTimeSigDlg, TItemDialog)
  EV_CHILD_NOTIFY(kStyleCombo, CBN_SELCHANGE, EvStyleChanged),
END_RESPONSE_TABLE;
// clang-format on

TTimeSigDlg::TTimeSigDlg(TWindow* parent, int beats, int beatValue, int style)
    : TItemDialog(parent, 536, "Time Signature", kTimeSigRows) {
  SetValue(kBeatsEdit, beats);
  SetValue(kValueCombo, beatValue >= 0 && beatValue <= TTimeSignatureData::kMaxBeatValue ? beatValue : kQuarterCode);
  SetValue(kStyleCombo, style);
}

void TTimeSigDlg::SetupWindow() {
  TItemDialog::SetupWindow();
  // For another style ApplyStyle is about to disable the beats and the value, so the focus goes to
  // the style, which stays usable.
  if (Control<TComboBox>(kStyleCombo)->GetSelIndex() != TimeSigStandard)
    GetControl(kStyleCombo)->SetFocus();
  ApplyStyle();
}

void TTimeSigDlg::EvStyleChanged() { ApplyStyle(); }

void TTimeSigDlg::ApplyStyle() {
  const int style = Control<TComboBox>(kStyleCombo)->GetSelIndex();
  auto* beats = Control<TEditNumber>(kBeatsEdit);
  auto* value = Control<TComboBox>(kValueCombo);
  // The numbers are written into the fields themselves, so the getters return 4/4 or 2/2 after OK.
  // Going back to the standard style enables the fields but keeps these numbers; what was typed
  // before is not brought back.
  if (style == TimeSigCommon) {
    beats->SetValue(4);
    value->SetSelIndex(kQuarterCode);
  } else if (style == TimeSigAllaBreve) {
    beats->SetValue(2);
    value->SetSelIndex(kHalfCode);
  }
  beats->EnableWindow(style == TimeSigStandard);
  value->EnableWindow(style == TimeSigStandard);
}

void TTimeSigDlg::CloseWindow(int returnValue) {
  // Other return values, such as that of Cancel, are not held up by a missing beat value.
  if (returnValue == IDOK && Control<TComboBox>(kValueCombo)->GetSelIndex() < 0) {
    MessageBeep(0);
    return;
  }
  TItemDialog::CloseWindow(returnValue);
}

int EditTimeSig(TWindow* parent, TTimeSignatureData& timeSignature) {
  TTimeSigDlg dialog(parent, timeSignature.GetBeats(), timeSignature.GetBeatValue(), timeSignature.GetStyle());
  if (dialog.Execute() != IDOK)
    return 0;
  timeSignature.SetStyle(dialog.GetStyle());
  timeSignature.Set(dialog.GetBeats(), dialog.GetBeatValue());
  return 1;
}
