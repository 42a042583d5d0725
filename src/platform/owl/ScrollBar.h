// TScrollBar: a scroll bar control of a dialog, on Qt's scroll bar. Its transfer field is a
// TScrollBarData (the range and the position); a change of the position, by the user or by the program,
// reaches the parent as the notification SBN_POSITION.
#pragma once

#include "platform/owl/Controls.h"

#include <cstdint>

// The position of a scroll bar changed. Windows tells a dialog of scroll bar moves with a message of its
// own; here it is a control notification like the others, so a response table takes it with
// EV_CHILD_NOTIFY.
inline constexpr unsigned SBN_POSITION = 0x0700;

struct TScrollBarData {
  int32_t LowValue = 0;
  int32_t HighValue = 100;
  int32_t Position = 0;
};

class TScrollBar : public TControl {
public:
  TScrollBar(TWindow* parent, unsigned id, bool horizontal = true);

  // A range whose ends are the wrong way round is taken turned around; the position stays inside it.
  void SetRange(int32_t low, int32_t high);
  void GetRange(int32_t& low, int32_t& high) const;
  // The position, limited to the range.
  void SetPosition(int32_t position);
  int32_t GetPosition() const;

  size_t Transfer(void* buffer, TTransferDirection direction) override;
  size_t TransferSize() const override { return sizeof(TScrollBarData); }
  size_t TransferAlignment() const override { return alignof(TScrollBarData); }

protected:
  QWidget* CreateControl(QWidget* parentWidget) override;

private:
  bool m_horizontal;
  TScrollBarData m_state; // before the widget exists
};
