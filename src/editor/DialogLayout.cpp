#include "editor/DialogLayout.h"

#include "platform/owl/Dialog.h"
#include "shell/QMXControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {
// Wide enough for a spin button beside its edit.
constexpr int SpinRoom = 20;
} // namespace

void AddLabelledRow(QGridLayout& grid, int row, int column, const char* label, TWindow& control) {
  QWidget* widget = control.GetWidget();
  auto* text = new QLabel(QString::fromUtf8(label), widget->parentWidget());
  text->setBuddy(widget);
  grid.addWidget(text, row, column);
  if (dynamic_cast<TQMXEditValue*>(&control)) {
    // The spin button is the edit's sibling and stands just right of it: the row leaves it room.
    auto* cell = new QHBoxLayout;
    cell->addWidget(widget);
    cell->addSpacing(SpinRoom);
    cell->addStretch();
    grid.addLayout(cell, row, column + 1);
  } else {
    grid.addWidget(widget, row, column + 1);
  }
}

void AddButtonRow(QBoxLayout& layout, const TDialog& dialog, std::initializer_list<unsigned> ids) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (unsigned id : ids)
    if (TControl* button = dialog.GetControl(id); button && button->GetWidget())
      buttons->addWidget(button->GetWidget());
  layout.addLayout(buttons);
}
