/*
 * Builds the tempo dialog from a table of rows and carries a tempo item's settings into it and
 * back. EditTempo fills the controls, runs the dialog and writes to the item after OK alone. While
 * the dialog is open, a new choice of base converts the number on show, with m_base remembering
 * which base that number is counted in.
 */
#include "editor/TempoDialog.h"

#include "editor/ItemDialogs.h"
#include "ntn/TempoData.h"
#include "shell/QMXControls.h"

#include <algorithm>

namespace {

constexpr unsigned kTempoEdit = 100;
constexpr unsigned kBaseCombo = 101;

// The ids tie three places together: this table, the literal 100 and 101 in the header's getters,
// and the literal 102 to 106 in EditTempo. Change them together.
constexpr TItemRow kTempoRows[] = {
    GroupRow("Tempo Specification"),
    ComboRow(kBaseCombo, "&Base:", 19, 30),
    NumberRow(kTempoEdit, "&Tempo:", TTempoDlg::kMinTempo, TTempoDlg::kMaxTempo),
    GroupRow("Display Characteristics"),
    PositionRow(102),
    CheckRow(103, "&Preserve Width"),
    CheckRow(104, "&Display Text Expression"),
    ComboRow(105, "", 20, 30),
    CheckRow(106, "D&isplay Tempo Specification when printing"),
};

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TTempoDlg, TItemDialog)
  EV_CHILD_NOTIFY(kBaseCombo, CBN_SELCHANGE, EvBaseChanged),
END_RESPONSE_TABLE;
// clang-format on

TTempoDlg::TTempoDlg(TWindow* parent, int tempo, int base)
    : TItemDialog(parent, 537, "Tempo", kTempoRows), m_base(base) {
  SetValue(kTempoEdit, tempo);
  SetValue(kBaseCombo, base);
}

int TTempoDlg::ConvertTempo(int tempo, int oldBase, int newBase) {
  // The limits apply after the conversion, so a result of 1200 comes back as 750.
  return std::clamp(TTempoData::FromStored(TTempoData::ToStored(tempo, oldBase), newBase), kMinTempo, kMaxTempo);
}

void TTempoDlg::EvBaseChanged() {
  const int base = Control<TComboBox>(kBaseCombo)->GetSelIndex();
  // A negative index means that nothing is selected; the number and m_base then stay as they are.
  if (base < 0 || base == m_base)
    return;
  auto* tempo = Control<TEditNumber>(kTempoEdit);
  tempo->SetValue(ConvertTempo(tempo->GetValue(), m_base, base));
  // Set after the conversion, which still needs the old base; the next change of base converts
  // from this one.
  m_base = base;
}

int EditTempo(TWindow* parent, TTempoData& tempo) {
  const int shown = tempo.GetTempo(tempo.GetBase());
  TTempoDlg dialog(parent, shown, tempo.GetBase());
  dialog.ShowPosition(102, tempo);
  dialog.SetChecked(103, tempo.GetPreserveWidth());
  dialog.SetChecked(104, tempo.GetShowText());
  dialog.SetValue(105, tempo.GetTextIndex());
  dialog.SetChecked(106, tempo.GetShowValue());
  if (dialog.Execute() != IDOK)
    return 0;
  // The number shown is the stored tempo rounded to the base; left as it was, the stored one stays.
  if (dialog.GetTempo() != shown || dialog.GetBase() != tempo.GetBase())
    tempo.SetTempo(dialog.GetTempo(), dialog.GetBase());
  dialog.StorePosition(102, tempo);
  tempo.SetPreserveWidth(dialog.IsChecked(103));
  tempo.SetShowText(dialog.IsChecked(104));
  tempo.SetTextIndex(dialog.GetValue(105));
  tempo.SetShowValue(dialog.IsChecked(106));
  return 1;
}
