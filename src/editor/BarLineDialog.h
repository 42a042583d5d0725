// TBarLineDlg: the bar line dialog: the style and, for a local repeat close, how many times the
// repeated bars play.
#pragma once

#include "editor/ItemDialog.h"

class TBarLineDlg : public TItemDialog {
public:
  static constexpr int kMinRepeats = 2;
  static constexpr int kMaxRepeats = 200;

  TBarLineDlg(TWindow* parent, int style, int repeatCount);

  int GetStyle() const { return GetValue(101); }
  int GetRepeatCount() const { return GetValue(102); }

  void EvStyleChanged();
  // OK: with no style chosen, or a count outside what the item holds, the dialog beeps and stays open.
  void CloseWindow(int returnValue = IDOK) override;

protected:
  void SetupWindow() override;
  void LayoutControls(QDialog& dialog) override;

private:
  // The count and its label are shown only for a local repeat close.
  void ShowRepeatCount(bool repeats);

public:
  DECLARE_RESPONSE_TABLE(TBarLineDlg);
};
