#include "shell/DialogLayout.h"

#include "platform/owl/Dialog.h"
#include "shell/QMXControls.h"
#include "shell/SpinButton.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {
// Room for the spin button beside its edit: it is 3 borders plus 10 pixels wide, 3 borders off the edit.
constexpr int SpinRoom = 20;
} // namespace

QLabel* BuddyLabel(const std::string& text, TWindow& control) {
  auto* label = new QLabel(QString::fromStdString(text));
  label->setBuddy(control.GetWidget());
  return label;
}

QWidget* NumberField(TQMXEditValue& edit) {
  auto* field = new QWidget;
  auto* row = new QHBoxLayout(field);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(edit.GetWidget());
  row->addSpacing(SpinRoom);
  row->addStretch();
  // The spin button places itself by the edit's geometry, so it must share the edit's parent.
  if (TSpinButton* spin = edit.GetSpinButton(); spin && spin->GetWidget())
    spin->GetWidget()->setParent(field);
  return field;
}

QGroupBox* FilledGroupBox(TGroupBox& box, QLayout* layout) {
  auto* widget = static_cast<QGroupBox*>(box.GetWidget());
  widget->setLayout(layout);
  return widget;
}

std::vector<TGroupBox*> GroupBoxesOf(const TWindow& dialog) {
  std::vector<TGroupBox*> boxes;
  for (TWindow* child : dialog.GetChildren())
    if (auto* box = dynamic_cast<TGroupBox*>(child))
      boxes.push_back(box);
  return boxes;
}

QHBoxLayout* StandardButtonRow(const TDialog& dialog) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (const int id : {IDOK, IDCANCEL, IDHELP})
    if (TControl* button = dialog.GetControl(static_cast<unsigned>(id)); button && button->GetWidget())
      row->addWidget(button->GetWidget());
  return row;
}
