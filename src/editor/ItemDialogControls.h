// The controls the item dialogs add to the shell's own: a name-list combo box that leaves a value outside
// its list alone, and an edit whose transfer field holds code page 1252 text whatever codec the program
// has installed for its dialogs; and the layout helpers the item dialogs share.
#pragma once

#include "shell/QMXControls.h"

#include <string>

class QBoxLayout;
class QFormLayout;
class QWidget;

// A combo box filled from a name list whose transfer field is the selected index. A value outside the
// list (from a file written by another program, or a field wider than its list) shows no selection, and
// when the user picks nothing the field keeps that value, so OK writes back what the item held.
// The list's texts are code page 1252 and shown as such.
class TItemComboBox : public TQMXComboBox {
public:
  // nameList: a run of zero-terminated strings ended by an empty one (GetNameList).
  TItemComboBox(TWindow* parent, unsigned id, unsigned textLimit, const char* nameList)
      : TQMXComboBox(parent, id, textLimit), m_names(nameList) {}
  size_t Transfer(void* buffer, TTransferDirection direction) override;
  size_t TransferSize() const override { return sizeof(int32_t); }
  size_t TransferAlignment() const override { return alignof(int32_t); }

protected:
  void SetupWindow() override;

private:
  const char* m_names;
};

// An edit of the model's text: its field is code page 1252 bytes of at most textLimit - 1 characters
// with a terminating zero; characters the code page lacks are kept as '?'.
class TModelTextEdit : public TQMXEdit {
public:
  TModelTextEdit(TWindow* parent, unsigned id, unsigned textLimit) : TQMXEdit(parent, id, textLimit) {}
  size_t Transfer(void* buffer, TTransferDirection direction) override;
};

// The item dialogs show a staff position negated, so that a positive number moves the item up, within
// -50..50.
inline constexpr int kMaxShownPosition = 50;
inline int ShownStaffPosition(int position) { return -position; }
inline int StaffPositionShown(int shown) { return -shown; }

// Adds a row of a control with its label (a mnemonic "&" makes the label its buddy) to the form. A value
// edit gets room for its spin button beside it.
void AddControlRow(QFormLayout& form, const std::string& label, TControl& control);
// The same with a control of the dialog as the label (a static that is shown and hidden with the row).
void AddControlRow(QFormLayout& form, TControl& label, TControl& control);
// The row of the dialog's standard buttons (OK, Cancel, Help), right-aligned, at the end of the layout.
void AddButtonRow(QBoxLayout& layout, TWindow& dialog);
// Value edits moved into group boxes by the layout take their spin buttons with them.
void AttachSpinButtons(TWindow& dialog);
