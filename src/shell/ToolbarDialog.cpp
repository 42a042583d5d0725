/*
 * The Set transfer fills a check list with one row per tool bar; the other direction writes the
 * ticks back to the set. Row numbers and tool bar indexes are the same numbers, so the set has to
 * keep its order between the two.
 */
#include "shell/ToolbarDialog.h"

#include "shell/Bitmaps.h"
#include "shell/CheckListBox.h"
#include "shell/DialogLayout.h"

#include <QDialog>
#include <QVBoxLayout>

#include <algorithm>

TToolbarDlg::TToolbarDlg(TWindow* parent, TToolbarSet& toolbars)
    : TMCTDialog(parent, ResourceId, "Toolbar List"), m_toolbars(toolbars),
      m_list(new TQMXMultiSelListBox(this, 101, IDB_CHECKMARK, 16, 16)) {
  AddStandardButtons(ButtonOk | ButtonCancel | ButtonHelp);
}

void TToolbarDlg::TransferData(TTransferDirection direction) {
  if (direction == TTransferDirection::Set) {
    m_list->ClearList();
    for (int i = 0; i < m_toolbars.GetCount(); ++i) {
      m_list->AddString(m_toolbars.GetTitle(i));
      m_list->SetSelected(i, !m_toolbars.IsHidden(i));
    }
    m_list->SetCaretIndex(0);
    m_list->Invalidate();
    return;
  }
  const std::vector<int> selected = m_list->GetSelIndexes();
  // The smaller count keeps the index valid on both sides should the two differ.
  const int count = std::min(m_list->GetCount(), m_toolbars.GetCount());
  for (int i = 0; i < count; ++i) {
    const bool checked = std::find(selected.begin(), selected.end(), i) != selected.end();
    // SetHidden is called on a change only, so a bar already in the wanted state is left alone.
    if (checked && m_toolbars.IsHidden(i))
      m_toolbars.SetHidden(i, false);
    else if (!checked && !m_toolbars.IsHidden(i))
      m_toolbars.SetHidden(i, true);
  }
}

void TToolbarDlg::LayoutControls(QDialog& dialog) {
  auto* outer = new QVBoxLayout(&dialog);
  outer->addWidget(m_list->GetWidget());
  outer->addLayout(StandardButtonRow(*this));
}

int RunToolbarDialog(TWindow* parent, TToolbarSet& toolbars) { return TToolbarDlg(parent, toolbars).Execute(); }
