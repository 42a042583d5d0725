/*
 * Builds a dialog from a table of rows and carries its values in a buffer of its own. The
 * constructor makes the controls and maps their ids to the kind, offset and size of their transfer
 * fields; the setters and getters find their bytes through that map. Values go in before Execute
 * and come out after OK. LayoutControls walks the same table again, so the rows must outlive the
 * dialog, which keeps just a span of them.
 */
#include "editor/ItemDialog.h"

#include "editor/ItemDialogControls.h"
#include "ntn/Check.h"
#include "ntn/NameLists.h"
#include "ntn/NotatedItem.h"

#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

// These kinds are read and written as int32_t, so SetValue and GetValue, which ask for Number,
// serve all three.
bool IsWholeNumber(TItemRowKind kind) {
  return kind == TItemRowKind::Combo || kind == TItemRowKind::Number || kind == TItemRowKind::Position;
}

// A group yields null: it has no control, and LayoutControls makes its box.
TControl* MakeControl(TWindow* dialog, const TItemRow& row) {
  switch (row.Kind) {
  case TItemRowKind::Combo:
    return new TItemComboBox(dialog, row.Id, static_cast<unsigned>(row.Low),
                             row.Names ? row.Names : GetNameList(row.List));
  case TItemRowKind::Number:
    return new TEditNumber(dialog, row.Id, row.Low, row.High);
  case TItemRowKind::Position:
    return new TEditNumber(dialog, row.Id, -kMaxShownPosition, kMaxShownPosition);
  case TItemRowKind::Check:
    return new TCheckBox(dialog, row.Id, row.Label);
  case TItemRowKind::Text:
    return new TModelTextEdit(dialog, row.Id, static_cast<unsigned>(row.Low));
  case TItemRowKind::Label:
  case TItemRowKind::Note:
    return new TStatic(dialog, row.Id, row.Label);
  case TItemRowKind::Group:
    break;
  }
  return nullptr;
}

} // namespace

TItemDialog::TItemDialog(TWindow* parent, unsigned resourceId, const std::string& caption,
                         std::span<const TItemRow> rows)
    : TMCTDialog(parent, resourceId, caption), m_rows(rows) {
  for (const TItemRow& row : rows)
    MakeControl(this, row);
  AddStandardButtons(ButtonOk | ButtonCancel | ButtonHelp);

  size_t end = 0;
  // Offsets are taken from the dialog's own transfer fields rather than added up from the table. A
  // field without a row is not mapped but still counts towards the end of the buffer.
  for (const TTransferField& field : GetTransferFields()) {
    const unsigned id = field.Control->GetId();
    const auto row = std::find_if(rows.begin(), rows.end(), [id](const TItemRow& r) { return r.Id == id; });
    if (row != rows.end())
      m_fields[id] = {row->Kind, field.Offset, field.Size};
    end = field.Offset + field.Size;
  }
  // Rounds up to whole units and adds one, so the buffer is never empty and is aligned for the
  // basic types. With 16-byte units, an end of 20 gives 35 / 16 + 1 = 3 units, 48 bytes; an end of
  // 0 gives 1 unit.
  m_buffer.assign((end + sizeof(max_align_t) - 1) / sizeof(max_align_t) + 1, max_align_t{});
  SetTransferBuffer(m_buffer.data(), m_buffer.size() * sizeof(max_align_t));
}

const TItemDialog::TField* TItemDialog::FieldOf(unsigned id, TItemRowKind kind) const {
  const auto it = m_fields.find(id);
  QV_CHECK(it != m_fields.end(), nullptr);
  const bool matches = IsWholeNumber(kind) ? IsWholeNumber(it->second.Kind) : it->second.Kind == kind;
  QV_CHECK(matches, nullptr);
  return &it->second;
}

void TItemDialog::SetValue(unsigned id, int value) {
  if (const TField* field = FieldOf(id, TItemRowKind::Number)) {
    const int32_t v = value;
    std::memcpy(FieldData(*field), &v, sizeof v);
  }
}

int TItemDialog::GetValue(unsigned id) const {
  int32_t v = 0;
  if (const TField* field = FieldOf(id, TItemRowKind::Number))
    std::memcpy(&v, FieldData(*field), sizeof v);
  return v;
}

void TItemDialog::SetChecked(unsigned id, bool checked) {
  if (const TField* field = FieldOf(id, TItemRowKind::Check)) {
    const uint16_t state = checked ? BF_CHECKED : BF_UNCHECKED;
    std::memcpy(FieldData(*field), &state, sizeof state);
  }
}

bool TItemDialog::IsChecked(unsigned id) const {
  uint16_t state = BF_UNCHECKED;
  if (const TField* field = FieldOf(id, TItemRowKind::Check))
    std::memcpy(&state, FieldData(*field), sizeof state);
  return state == BF_CHECKED;
}

void TItemDialog::SetText(unsigned id, const std::string& text) {
  if (const TField* field = FieldOf(id, TItemRowKind::Text)) {
    auto* data = static_cast<char*>(FieldData(*field));
    // Leaves room for the zero: a 20-byte field takes at most 19 bytes of text.
    const size_t n = std::min(text.size(), field->Size - 1);
    std::memcpy(data, text.data(), n);
    data[n] = '\0';
  }
}

std::string TItemDialog::GetText(unsigned id) const {
  if (const TField* field = FieldOf(id, TItemRowKind::Text)) {
    const auto* data = static_cast<const char*>(FieldData(*field));
    return std::string(data, strnlen(data, field->Size));
  }
  return {};
}

void TItemDialog::ShowPosition(unsigned id, const TNotatedItem& item) {
  SetValue(id, ShownStaffPosition(item.GetPosition()));
}

void TItemDialog::StorePosition(unsigned id, TNotatedItem& item) const {
  item.SetPosition(StaffPositionShown(GetValue(id)));
}

void TItemDialog::SetupWindow() {
  m_setUp = false;
  TMCTDialog::SetupWindow();
  m_setUp = true;
}

bool TItemDialog::EvChildNotify(unsigned id, unsigned code) { return m_setUp && TMCTDialog::EvChildNotify(id, code); }

void TItemDialog::LayoutControls(QDialog& dialog) {
  auto* outer = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  outer->addLayout(form);
  TControl* pendingLabel = nullptr;
  // A group row redirects the rows after it to its own form; rows ahead of the first group go to
  // the plain form on top.
  for (const TItemRow& row : m_rows) {
    if (row.Kind == TItemRowKind::Group) {
      auto* group = new QGroupBox(QString::fromUtf8(row.Label), &dialog);
      form = new QFormLayout(group);
      outer->addWidget(group);
      continue;
    }
    TControl* control = GetControl(row.Id);
    if (!control || !control->GetWidget())
      continue;
    if (row.Kind == TItemRowKind::Label) {
      // Held back until the next row that has a widget, which takes it as its label.
      pendingLabel = control;
      continue;
    }
    // Check boxes and notes already carry their label in the control, so they get an empty one
    // here instead of showing it twice.
    if (pendingLabel)
      AddControlRow(*form, *pendingLabel, *control);
    else if (row.Kind == TItemRowKind::Check || row.Kind == TItemRowKind::Note)
      AddControlRow(*form, std::string(), *control);
    else
      AddControlRow(*form, row.Label, *control);
    pendingLabel = nullptr;
  }
  AddButtonRow(*outer, *this);
  // Comes last, because adding the edits to group forms has changed their parents.
  AttachSpinButtons(*this);
}
