// The partition dialog ("Change Active Score Partition"): chooses which partition (named group of staves)
// the score window shows.
#pragma once

#include "shell/DialogBases.h"

#include <string>
#include <vector>

class TMusicScore;

class TScoreViewDlg : public TMCTDialog {
public:
  static constexpr unsigned ResourceId = 544;
  static constexpr unsigned IdList = 101;
  static constexpr int NameSize = 11; // the caller's buffer, with its terminating zero

  // partition: the caller's partition name, selected at setup (row 0 when the score has no such
  // partition) and replaced by the chosen one on OK.
  TScoreViewDlg(TWindow* parent, const TMusicScore& score, std::string& partition);

  // OK with a selected row: its name (at most 10 characters) goes to the caller; without one the dialog
  // stays open.
  void CloseWindow(int returnValue = IDOK) override;

protected:
  void SetupWindow() override;

private:
  const TMusicScore& m_score;
  std::string& m_partition;
  std::vector<std::string> m_names;
  TListBox* m_list;
};

// 1 on OK, with the chosen partition in `partition`.
int RunPartitionDialog(TWindow* parent, const TMusicScore& score, std::string& partition);
