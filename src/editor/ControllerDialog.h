// TControllerDlg: the dialog of a multi-point MIDI controller item: the controller, absolute values or a
// linear sweep between them, the time unit of the offsets, the sweep's step, and up to four points, each
// an offset from the one before and a value set on a scroll bar. Points 2 to 4 are used while their boxes
// are checked, in order.
#pragma once

#include "platform/owl/ScrollBar.h"
#include "shell/DialogBases.h"

#include <cstdint>

// The dialog's transfer buffer, in the order of its controls.
struct ControllerDialogData {
  static constexpr int kPoints = 4;
  int32_t Kind;                   // combo 100
  int32_t Mode;                   // combo 101
  int32_t TimeUnit;               // combo 102
  int32_t SweepStep;              // edit 103
  uint16_t Used[kPoints - 1];     // boxes 110-112: points 2 to 4 in use
  int32_t Offsets[kPoints];       // edits 120-123
  TScrollBarData Values[kPoints]; // scroll bars 130-133
};

// The sweep step, flags, offsets and value ranges a kind starts from; the kind is set too, the mode and
// time unit are left.
void SetControllerDefaults(ControllerDialogData& data, int kind);

class TControllerDlg : public TMCTDialog {
public:
  // Offsets and sweep steps are stored in 16 bits.
  static constexpr int kMaxStoredValue = 32767;

  TControllerDlg(TWindow* parent, ControllerDialogData& data);

  // The text a point's value static shows for the position (pitch bend counts from its centre).
  static std::string ValueText(int kind, int position);

  void EvKindChanged();
  bool EvChildNotify(unsigned id, unsigned code) override;
  // Refuses a setting checked while an earlier one is not, then asks the controls.
  bool CanClose() override;

protected:
  void SetupWindow() override;
  void LayoutControls(QDialog& dialog) override;

private:
  // The kind the combo box shows; the buffer's while it shows none.
  int ShownKind() const;
  void ShowLabels();
  void ShowValue(int point);

  ControllerDialogData& m_data;
  bool m_setUp = false; // the controls show the buffer (filling the lists selects their first rows)

public:
  DECLARE_RESPONSE_TABLE(TControllerDlg);
};
