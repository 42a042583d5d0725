// Dialog controls: thin windows over Qt's own widgets, each created with its control id, which is also
// the widget's Qt object name "id<N>" (so tests find a control with findChild<QWidget*>("id100")).
//
// A control tells its parent what happens with WM_COMMAND (id, notification code, the control's handle);
// the parent's response table takes it with EV_CHILD_NOTIFY, and a button's click (code 0) reaches the
// parent's EV_COMMAND. Controls that transfer data take part in their dialog's transfer (Dialog.h).
#pragma once

#include "platform/owl/Window.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Notification codes.
inline constexpr unsigned BN_CLICKED = 0;
inline constexpr unsigned LBN_SELCHANGE = 1;
inline constexpr unsigned LBN_DBLCLK = 2;
inline constexpr unsigned CBN_SELCHANGE = 1;
inline constexpr unsigned CBN_EDITCHANGE = 5;
inline constexpr unsigned EN_CHANGE = 0x0300;

// Check states of check boxes and radio buttons, as they are transferred (16 bits).
inline constexpr uint16_t BF_UNCHECKED = 0;
inline constexpr uint16_t BF_CHECKED = 1;
inline constexpr uint16_t BF_GRAYED = 2;

enum class TTransferDirection { Get, Set };

// How texts in transfer buffers are encoded; UTF-8 until the program installs its own (the program's
// model keeps code page 1252).
struct TTransferTextCodec {
  std::function<std::string(const QString&)> Encode;
  std::function<QString(std::string_view)> Decode;
};
void SetTransferTextCodec(TTransferTextCodec codec);
const TTransferTextCodec& GetTransferTextCodec();

class TControl : public TWindow {
public:
  // label: the text shown with the control (a button's or check box's own text, an edit's label).
  TControl(TWindow* parent, unsigned id, const std::string& label = {});

  const std::string& GetLabel() const { return m_label; }
  void EnableTransfer() { m_transfer = true; }
  void DisableTransfer() { m_transfer = false; }
  bool IsTransferEnabled() const { return m_transfer; }
  // Copies between the control and its field at buffer; returns the field's size. Alignment is the
  // field's alignment in the buffer's struct.
  virtual size_t Transfer(void* buffer, TTransferDirection direction) { return 0; }
  virtual size_t TransferSize() const { return 0; }
  virtual size_t TransferAlignment() const { return 1; }

  // Sends the notification to the parent.
  void Notify(unsigned code);

protected:
  bool PaintsItself() const override { return false; }
  void SetLabel(const std::string& label) { m_label = label; }
  // The control's widget, to be made by the derived class; gets the object name.
  virtual QWidget* CreateControl(QWidget* parentWidget) = 0;
  QWidget* CreateWidget(QWidget* parentWidget) final;

private:
  std::string m_label;
  bool m_transfer = false;
};

class TButton : public TControl {
public:
  TButton(TWindow* parent, unsigned id, const std::string& text, bool isDefault = false);
  bool IsDefault() const { return m_default; }
  // Presses the button, as a click does.
  void Click();
  // The text the button shows from now on.
  void SetText(const std::string& text);

protected:
  QWidget* CreateControl(QWidget* parentWidget) override;

private:
  bool m_default;
};

class TStatic : public TControl {
public:
  // Transfers a text field of textLimit bytes (with its zero) when transfer is enabled (off at first).
  TStatic(TWindow* parent, unsigned id, const std::string& text, unsigned textLimit = 0);
  void SetText(const std::string& text);
  std::string GetText() const;
  size_t Transfer(void* buffer, TTransferDirection direction) override;
  size_t TransferSize() const override { return m_textLimit; }

protected:
  QWidget* CreateControl(QWidget* parentWidget) override;

private:
  std::string m_text;
  unsigned m_textLimit;
};

class TEdit : public TControl {
public:
  // textLimit: the field's size in bytes with its zero; the edit takes at most textLimit - 1 characters.
  TEdit(TWindow* parent, unsigned id, unsigned textLimit, const std::string& label = {}, bool multiline = false);
  void SetText(const std::string& text);
  std::string GetText() const;
  void SetSelection(int start, int end);
  unsigned GetTextLimit() const { return m_textLimit; }
  size_t Transfer(void* buffer, TTransferDirection direction) override;
  size_t TransferSize() const override { return m_textLimit; }

protected:
  QWidget* CreateControl(QWidget* parentWidget) override;

private:
  unsigned m_textLimit;
  bool m_multiline;
  std::string m_text; // before creation
};

class TCheckBox : public TControl {
public:
  TCheckBox(TWindow* parent, unsigned id, const std::string& text);
  void SetCheck(uint16_t state);
  uint16_t GetCheck() const;
  size_t Transfer(void* buffer, TTransferDirection direction) override;
  size_t TransferSize() const override { return sizeof(uint16_t); }
  size_t TransferAlignment() const override { return alignof(uint16_t); }

protected:
  QWidget* CreateControl(QWidget* parentWidget) override;

private:
  uint16_t m_state = BF_UNCHECKED;
};

class TRadioButton : public TCheckBox {
public:
  TRadioButton(TWindow* parent, unsigned id, const std::string& text) : TCheckBox(parent, id, text) {}

protected:
  QWidget* CreateControl(QWidget* parentWidget) override;
};

class TGroupBox : public TControl {
public:
  TGroupBox(TWindow* parent, unsigned id, const std::string& text) : TControl(parent, id, text) {}

protected:
  QWidget* CreateControl(QWidget* parentWidget) override;
};

// A list box's transfer field is a pointer to this.
struct TListBoxData {
  std::vector<std::string> Strings;
  std::vector<int> Selected; // indexes
};

class TListBox : public TControl {
public:
  TListBox(TWindow* parent, unsigned id, const std::string& label = {}, bool multipleSelection = false);
  int AddString(const std::string& text);
  // Takes the item out; the items after it move up. False for an index that is not an item.
  bool DeleteString(int index);
  void ClearList();
  int GetCount() const;
  std::string GetString(int index) const;
  int GetSelIndex() const; // -1 when none
  void SetSelIndex(int index);
  std::vector<int> GetSelIndexes() const;
  void SetSelected(int index, bool selected);
  // The item with the focus rectangle (the caret of a multiple-selection list); selections stay as they are.
  void SetCaretIndex(int index);
  int GetCaretIndex() const;
  size_t Transfer(void* buffer, TTransferDirection direction) override;
  size_t TransferSize() const override { return sizeof(TListBoxData*); }
  size_t TransferAlignment() const override { return alignof(TListBoxData*); }

protected:
  QWidget* CreateControl(QWidget* parentWidget) override;

private:
  bool m_multiple;
  TListBoxData m_pending;
};

// A combo box's transfer field is a pointer to this.
struct TComboBoxData {
  std::vector<std::string> Strings;
  std::string Selection; // the text
  int SelIndex = -1;
};

class TComboBox : public TControl {
public:
  TComboBox(TWindow* parent, unsigned id, unsigned textLimit, const std::string& label = {}, bool editable = false);
  int AddString(const std::string& text);
  void ClearList();
  int GetCount() const;
  int GetSelIndex() const;
  void SetSelIndex(int index);
  std::string GetText() const;
  void SetText(const std::string& text);
  size_t Transfer(void* buffer, TTransferDirection direction) override;
  size_t TransferSize() const override { return sizeof(TComboBoxData*); }
  size_t TransferAlignment() const override { return alignof(TComboBoxData*); }

protected:
  QWidget* CreateControl(QWidget* parentWidget) override;

private:
  unsigned m_textLimit;
  bool m_editable;
  TComboBoxData m_pending;
};
