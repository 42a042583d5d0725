/*
 * Moves values between the item dialogs' controls and their transfer fields, and places the
 * controls in Qt layouts. Numbers and text are copied bytewise, and text goes through a conversion
 * in both directions. AttachSpinButtons has to run after the rows are added, since it compares the
 * parents the layouts have given the edits.
 */
#include "editor/ItemDialogControls.h"

#include "editor/DialogText.h"
#include "platform/owl/Dialog.h"
#include "shell/SpinButton.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QString>

#include <algorithm>
#include <cstring>

void TItemComboBox::SetupWindow() {
  TQMXComboBox::SetupWindow();
  ClearList();
  // Steps over a name and its zero at a time; the empty string at the end stops it, and a null
  // list adds nothing.
  for (const char* name = m_names; name && *name; name += std::strlen(name) + 1)
    AddString(ToControlText(name));
}

size_t TItemComboBox::Transfer(void* buffer, TTransferDirection direction) {
  int32_t value;
  std::memcpy(&value, buffer, sizeof value);
  if (direction == TTransferDirection::Set) {
    // In a list of 5, a field of 9 selects nothing, and reading back then leaves the 9 in place.
    SetSelIndex(value >= 0 && value < GetCount() ? value : -1);
  } else if (const int selected = GetSelIndex(); selected >= 0) {
    value = selected;
    std::memcpy(buffer, &value, sizeof value);
  }
  return sizeof value;
}

size_t TModelTextEdit::Transfer(void* buffer, TTransferDirection direction) {
  auto* field = static_cast<char*>(buffer);
  const size_t size = GetTextLimit();
  // Without room for a terminator there is no field to touch, and size - 1 below would wrap.
  if (size == 0)
    return 0;
  if (direction == TTransferDirection::Get) {
    const std::string bytes = FromControlText(GetText());
    const size_t n = std::min(bytes.size(), size - 1);
    std::memcpy(field, bytes.data(), n);
    field[n] = '\0';
  } else {
    const std::string_view bytes(field, strnlen(field, size));
    SetText(ToControlText(bytes));
  }
  return size;
}

namespace {

// The field of a value edit, with the room its spin button takes beside it.
QWidget* FieldOf(TControl& control) {
  QWidget* widget = control.GetWidget();
  auto* value = dynamic_cast<TQMXEditValue*>(&control);
  if (!value || !value->GetSpinButton())
    return widget;
  // The wrapper keeps 18 pixels free for the spin button, which is not in the layout itself:
  // AttachSpinButtons places it.
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(widget);
  layout->addSpacing(18);
  layout->addStretch();
  return row;
}

} // namespace

void AddControlRow(QFormLayout& form, const std::string& label, TControl& control) {
  if (label.empty()) {
    // A row of one widget spans both columns of the form.
    form.addRow(FieldOf(control));
    return;
  }
  auto* text = new QLabel(QString::fromStdString(label));
  text->setBuddy(control.GetWidget());
  form.addRow(text, FieldOf(control));
}

void AddControlRow(QFormLayout& form, TControl& label, TControl& control) {
  if (auto* text = qobject_cast<QLabel*>(label.GetWidget())) {
    text->setWordWrap(false);
    text->setBuddy(control.GetWidget());
  }
  form.addRow(label.GetWidget(), FieldOf(control));
}

void AddButtonRow(QBoxLayout& layout, TWindow& dialog) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (const int id : {IDOK, IDCANCEL, IDHELP})
    if (TWindow* button = dialog.ChildWithId(static_cast<unsigned>(id)); button && button->GetWidget())
      buttons->addWidget(button->GetWidget());
  layout.addLayout(buttons);
}

void AttachSpinButtons(TWindow& dialog) {
  for (TWindow* child : dialog.GetChildren()) {
    auto* value = dynamic_cast<TQMXEditValue*>(child);
    TSpinButton* spin = value ? value->GetSpinButton() : nullptr;
    QWidget* edit = value ? value->GetWidget() : nullptr;
    // A button that already shares its edit's parent stays where it is.
    if (!spin || !spin->GetWidget() || !edit || spin->GetWidget()->parentWidget() == edit->parentWidget())
      continue;
    spin->GetWidget()->setParent(edit->parentWidget());
    // setParent hides a widget, so its visibility is set again. isHidden is asked because
    // isVisible stays false until the dialog itself is shown.
    spin->GetWidget()->setVisible(!edit->isHidden());
    spin->GetWidget()->raise();
    spin->PlaceBesideBuddy();
  }
}
