// Qt layouts for the program's own dialogs: a label whose mnemonic moves the focus to its control, a
// number edit with the room its spin button takes, a group box holding a layout, and the row of push
// buttons. The controls keep their windows and ids; only their widgets are placed.
#pragma once

#include <string>
#include <vector>

class QBoxLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QWidget;
class TDialog;
class TGroupBox;
class TQMXEditValue;
class TWindow;

// The id of a control that no code asks for (a group box, a label).
inline constexpr unsigned UnusedControlId = 0xFFFF;

// A label ("&Undo Levels:") whose mnemonic gives the focus to the control.
QLabel* BuddyLabel(const std::string& text, TWindow& control);
// The edit with its spin button beside it, left-aligned in a row of its own.
QWidget* NumberField(TQMXEditValue& edit);
// The group box's widget with the layout inside it; the layout's widgets become the box's children.
QGroupBox* FilledGroupBox(TGroupBox& box, QLayout* layout);
// The dialog's group boxes in creation order.
std::vector<TGroupBox*> GroupBoxesOf(const TWindow& dialog);
// The dialog's OK, Cancel and Help buttons (those it has), at the right of a row.
QHBoxLayout* StandardButtonRow(const TDialog& dialog);
