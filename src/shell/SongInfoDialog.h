// The song information dialog (531 "Song Author Info"): title, author, two copyright notices and the
// comments of a song, edited in place in its 1320-byte block.
#pragma once

#include "shell/DialogBases.h"

struct TSongInfo;

class TSongInfoDlg : public TMCTDialog {
public:
  static constexpr unsigned ResourceId = 531;
  TSongInfoDlg(TWindow* parent, TSongInfo& block);

protected:
  // The default form, with edits wide enough for a copyright line.
  void LayoutControls(QDialog& dialog) override;
};
