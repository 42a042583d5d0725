// TItemDialog: the base of the item dialogs, made from a table of its controls. Each row of the table is
// one control (or a group box around the rows that follow it); the controls are created in table order,
// which is also the order of their fields in the dialog's transfer buffer. The buffer belongs to the
// dialog: the caller puts the item's values in by control id before Execute and takes them out after OK,
// so an Edit function reads as the list of fields it shows.
#pragma once

#include "shell/DialogBases.h"

#include <map>
#include <span>
#include <string>
#include <vector>

enum class TItemRowKind {
  Group,    // a group box around the rows up to the next group (label: its title)
  Combo,    // a combo box filled from name list `List`; transfers the selected index
  Number,   // a whole number edit with a spin button, Low..High
  Position, // the staff position edit (shown negated, -50..50)
  Check,    // a check box
  Text,     // an edit of the model's text, at most Limit - 1 characters
  Label,    // a static text shown as the label of the next row (with an id, so it can be hidden)
  Note,     // a static line of text
};

struct TItemRow {
  TItemRowKind Kind;
  unsigned Id;
  const char* Label;
  int List = -1;               // Combo: the name list number
  int Low = 0;                 // Number: the minimum; Combo and Text: the text limit
  int High = 0;                // Number: the maximum
  const char* Names = nullptr; // Combo: a list of its own in place of a name list
};

// Row makers, so that a table reads as the dialog does.
constexpr TItemRow GroupRow(const char* title) { return {TItemRowKind::Group, 0, title}; }
constexpr TItemRow ComboRow(unsigned id, const char* label, int list, int limit) {
  return {TItemRowKind::Combo, id, label, list, limit};
}
constexpr TItemRow NamesComboRow(unsigned id, const char* label, const char* names, int limit) {
  return {TItemRowKind::Combo, id, label, -1, limit, 0, names};
}
constexpr TItemRow NumberRow(unsigned id, const char* label, int low, int high) {
  return {TItemRowKind::Number, id, label, -1, low, high};
}
constexpr TItemRow PositionRow(unsigned id) { return {TItemRowKind::Position, id, "&Staff Position:"}; }
constexpr TItemRow CheckRow(unsigned id, const char* label) { return {TItemRowKind::Check, id, label}; }
constexpr TItemRow TextRow(unsigned id, const char* label, int limit) {
  return {TItemRowKind::Text, id, label, -1, limit};
}
constexpr TItemRow LabelRow(unsigned id, const char* text) { return {TItemRowKind::Label, id, text}; }
constexpr TItemRow NoteRow(const char* text) { return {TItemRowKind::Note, 0xFFFF, text}; }

class TNotatedItem;

class TItemDialog : public TMCTDialog {
public:
  TItemDialog(TWindow* parent, unsigned resourceId, const std::string& caption, std::span<const TItemRow> rows);

  // The fields of the buffer, by control id: numbers and combo indexes, check states, texts (code page
  // 1252). Asking for a field of the wrong kind or a missing id is a programming error: it stops a debug
  // build and reads 0 or nothing.
  void SetValue(unsigned id, int value);
  int GetValue(unsigned id) const;
  void SetChecked(unsigned id, bool checked);
  bool IsChecked(unsigned id) const;
  void SetText(unsigned id, const std::string& text);
  std::string GetText(unsigned id) const;
  // The staff position edit: the item's position shown negated, and taken back the same way.
  void ShowPosition(unsigned id, const TNotatedItem& item);
  void StorePosition(unsigned id, TNotatedItem& item) const;

  template <class T> T* Control(unsigned id) const { return dynamic_cast<T*>(GetControl(id)); }

  // Notifications reach the dialog's handlers only once the controls show the buffer: filling the lists
  // while the window is made selects their first rows, which is no choice of the user's.
  bool EvChildNotify(unsigned id, unsigned code) override;

protected:
  void SetupWindow() override;
  void LayoutControls(QDialog& dialog) override;

private:
  struct TField {
    TItemRowKind Kind;
    size_t Offset;
    size_t Size;
  };
  const TField* FieldOf(unsigned id, TItemRowKind kind) const;
  void* FieldData(const TField& field) { return reinterpret_cast<unsigned char*>(m_buffer.data()) + field.Offset; }
  const void* FieldData(const TField& field) const {
    return reinterpret_cast<const unsigned char*>(m_buffer.data()) + field.Offset;
  }

  std::span<const TItemRow> m_rows;
  bool m_setUp = false;
  std::map<unsigned, TField> m_fields;
  std::vector<max_align_t> m_buffer;
};
