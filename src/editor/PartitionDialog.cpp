/*
 * Lets the user pick one of a score's named partitions from a list box. Setup fills the list from
 * m_names, and closing uses the selected row as an index into m_names, so the rows must keep that
 * order. The result is written through the caller's string reference, which must outlive the
 * dialog.
 */
#include "editor/PartitionDialog.h"

#include "editor/DialogText.h"
#include "ntn/MusicScore.h"

#include <algorithm>

TScoreViewDlg::TScoreViewDlg(TWindow* parent, const TMusicScore& score, std::string& partition)
    : TMCTDialog(parent, ResourceId, "Change Active Score Partition"), m_score(score), m_partition(partition) {
  m_list = new TListBox(this, IdList);
  m_list->DisableTransfer();
  AddStandardButtons(ButtonOk | ButtonCancel | ButtonHelp);
}

void TScoreViewDlg::SetupWindow() {
  TMCTDialog::SetupWindow();
  m_names = m_score.FillGroupList();
  for (const std::string& name : m_names)
    m_list->AddString(ToControlText(name));
  const auto found = std::find(m_names.begin(), m_names.end(), m_partition);
  m_list->SetSelIndex(found == m_names.end() ? 0 : static_cast<int>(found - m_names.begin()));
}

void TScoreViewDlg::CloseWindow(int returnValue) {
  const int selected = m_list->GetSelIndex();
  if (selected < 0 || selected >= static_cast<int>(m_names.size()))
    return;
  // NameSize counts the terminating zero, so ten characters remain: a 12-character name loses its
  // last two.
  m_partition = m_names[static_cast<size_t>(selected)].substr(0, NameSize - 1);
  EndDialog(returnValue);
}

int RunPartitionDialog(TWindow* parent, const TMusicScore& score, std::string& partition) {
  TScoreViewDlg dialog(parent, score, partition);
  return dialog.Execute() == IDOK ? 1 : 0;
}
