// The dialog controls of the program's own: a static text with a formatted setter, a combo box filled from
// a built-in name list or a range of numbers, a plain edit, and the number edits with their range checks,
// key filters and spin button (SpinButton.h). Each binds to a control id of its dialog, as the framework's
// controls do, and takes part in the dialog's transfer.
#pragma once

#include "platform/owl/Controls.h"

#include <QPointer>

#include <cstdint>
#include <string>

class TSpinButton;

class TQMXStatic : public TStatic {
public:
  TQMXStatic(TWindow* parent, unsigned id, unsigned textLimit);
  // Formats with the printf rules into at most 255 characters and shows the result.
  void SetTextF(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// Mode 0 transfers through the framework's combo box data (texts and selection); mode 1, the mode of a
// combo box filled from a name list, transfers the selection index as a 32-bit integer.
class TQMXComboBox : public TComboBox {
public:
  // nameList: a run of zero-terminated strings ended by an empty one (GetNameList), or null.
  TQMXComboBox(TWindow* parent, unsigned id, unsigned textLimit, const char* nameList = nullptr);
  int GetListMode() const { return m_listMode; }
  // Adds first, first + step, ... up to last inclusive, as "%d" texts. A step below 1 adds first only.
  void AddNumbers(int first, int last, int step);
  // The integer of the first 9 characters of the text (leading digits; 0 when there are none).
  int GetNumber() const;
  size_t Transfer(void* buffer, TTransferDirection direction) override;
  size_t TransferSize() const override;
  size_t TransferAlignment() const override;

protected:
  void SetupWindow() override;

private:
  int m_listMode;
  const char* m_nameList;
};

class TQMXEdit : public TEdit {
public:
  // textLimit: the size of the edit's transfer field, its terminating zero included.
  TQMXEdit(TWindow* parent, unsigned id, unsigned textLimit);
  // The selection as character positions (start, end); (0, 0) without a window.
  void GetSelection(int& start, int& end) const;
};

// An edit with a spin button beside it. The spin button is a sibling window (a child of the same dialog)
// made with the edit; it follows the edit's place, size, enabling and showing.
class TQMXEditValue : public TQMXEdit {
public:
  TQMXEditValue(TWindow* parent, unsigned id, unsigned textLimit);
  ~TQMXEditValue() override;
  TSpinButton* GetSpinButton() const { return m_spin; }
  // One step up (+1) or down (-1); the spin button calls it.
  virtual void Spin(int direction) {}
  void EvSize(const TSize& size) override;

protected:
  QWidget* CreateControl(QWidget* parentWidget) override;
  void SetupWindow() override;
  void CleanupWindow() override;
  // The text does not fit the number: the box "Value is out of range" over the dialog, then the text is
  // selected (0 to selectEnd) and the edit takes the focus.
  void ReportOutOfRange(int selectEnd);
  // The keys the dialog itself takes (Tab, Return, Escape) before the edit could filter them.
  static bool IsDialogKey(unsigned character);

private:
  TSpinButton* m_spin; // owned by the parent
  // Watches the edit's widget for the spin button. The widget may outlive both windows (Qt deletes it
  // later), so the watcher goes with the edit's window, before the spin button can.
  QPointer<QObject> m_buddyWatcher;
};

class TEditNumber : public TQMXEditValue {
public:
  TEditNumber(TWindow* parent, unsigned id, int32_t minimum, int32_t maximum);
  int32_t GetValue() const;
  // Shows v limited to the range, as "%d", with the caret at the start.
  void SetValue(int32_t value);
  void Spin(int direction) override;
  size_t Transfer(void* buffer, TTransferDirection direction) override;
  size_t TransferSize() const override { return sizeof(int32_t); }
  size_t TransferAlignment() const override { return alignof(int32_t); }
  bool CanClose() override;
  void EvChar(unsigned character, unsigned repeatCount, unsigned flags) override;
  int32_t GetMinimum() const { return m_minimum; }
  int32_t GetMaximum() const { return m_maximum; }

private:
  int32_t m_minimum;
  int32_t m_maximum;
};

class TEditRealNumber : public TQMXEditValue {
public:
  TEditRealNumber(TWindow* parent, unsigned id, float minimum, float maximum, float step);
  float GetValue() const;
  // Shows v limited to the range with three decimals ("%01.3f"), with the caret at the start.
  void SetValue(float value);
  void Spin(int direction) override;
  size_t Transfer(void* buffer, TTransferDirection direction) override;
  size_t TransferSize() const override { return sizeof(float); }
  size_t TransferAlignment() const override { return alignof(float); }
  bool CanClose() override;
  void EvChar(unsigned character, unsigned repeatCount, unsigned flags) override;

private:
  float m_minimum;
  float m_maximum;
  float m_step;
};
