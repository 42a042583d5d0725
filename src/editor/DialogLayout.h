// Small pieces the editor's dialogs lay their controls out with: a labelled row whose label's mnemonic
// focuses the control, and the row of push buttons along the bottom.
#pragma once

#include <initializer_list>

class QBoxLayout;
class QGridLayout;
class QWidget;
class TDialog;
class TWindow;

// The label (with its "&" mnemonic) in column `column` and the control beside it, in row `row`.
void AddLabelledRow(QGridLayout& grid, int row, int column, const char* label, TWindow& control);
// The dialog's buttons with these ids in this order, right-aligned, into the layout.
void AddButtonRow(QBoxLayout& layout, const TDialog& dialog, std::initializer_list<unsigned> ids);
