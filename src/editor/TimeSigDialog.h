// TTimeSigDlg: the time signature dialog: beats per measure, the beat value (a code: the beat is the
// 2^code-th note, "1" to "32") and the style. Common time and alla breve fix the beats and the value.
#pragma once

#include "editor/ItemDialog.h"

class TTimeSigDlg : public TItemDialog {
public:
  // A beat value code outside the dialog's list ("1" to "32") opens as "4".
  TTimeSigDlg(TWindow* parent, int beats, int beatValue, int style);

  int GetBeats() const { return GetValue(100); }
  int GetBeatValue() const { return GetValue(101); }
  int GetStyle() const { return GetValue(102); }

  void EvStyleChanged();
  // OK: with no beat value chosen the dialog beeps and stays open.
  void CloseWindow(int returnValue = IDOK) override;

protected:
  void SetupWindow() override;

private:
  // The style's beats and value; beats and value can be edited only for a standard signature.
  void ApplyStyle();

public:
  DECLARE_RESPONSE_TABLE(TTimeSigDlg);
};
