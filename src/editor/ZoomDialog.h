// The zoom dialog ("Zoom Specification"): the screen notation size typed as a number from 2 to 50.
#pragma once

#include "shell/DialogBases.h"

#include <cstdint>

class TEditNumber;

class TZoomDlg : public TMCTDialog {
public:
  static constexpr unsigned ResourceId = 570;
  static constexpr unsigned IdLevel = 101;
  static constexpr int32_t MinLevel = 2;
  static constexpr int32_t MaxLevel = 50;

  // size: the present size, shown at setup and replaced by the typed one on OK.
  TZoomDlg(TWindow* parent, int32_t& size);

protected:
  void LayoutControls(QDialog& dialog) override;

private:
  TEditNumber* m_level;
};

// 1 on OK, with the typed size in `size`.
int RunZoomDialog(TWindow* parent, int32_t& size);
