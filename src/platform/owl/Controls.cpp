/*
 * Wraps Qt widgets as dialog controls that report to their parent window by WM_COMMAND. Edits,
 * check boxes, lists and combos answer from the widget once it exists and from member copies
 * before that; the stored texts and lists fill the widget when CreateControl makes it. Qt signals
 * lead to Notify, which sends the control's id and a notification code to the parent. Transfer
 * moves contents to or from a raw buffer and returns the number of bytes the control takes up
 * there.
 */
#include "platform/owl/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstring>

namespace {

// Converts between Qt strings and the bytes of transfer buffers. Until SetTransferTextCodec
// replaces it, both directions use UTF-8.
TTransferTextCodec& Codec() {
  static TTransferTextCodec codec{
      [](const QString& s) { return s.toStdString(); },
      [](std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }};
  return codec;
}

// The text as a zero-terminated field of size bytes, cut where it does not fit (never inside a UTF-8
// sequence).
void PutText(char* field, size_t size, const std::string& text) {
  // With size 0 there is no room even for the terminator, and size - 1 would wrap to a huge value.
  if (size == 0)
    return;
  // text[n] is the first byte left out; while it is a continuation byte, the cut moves back to the
  // start of its character. For "aé" (61 C3 A9) and size 3, n starts at 2, A9 moves it to 1, and
  // the field holds "a".
  size_t n = std::min(text.size(), size - 1);
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
      --n;
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// strnlen bounds the read, so a field filled to the end without a terminator is taken whole.
std::string GetField(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

QString ToQt(const std::string& s) { return QString::fromStdString(s); }

} // namespace

void SetTransferTextCodec(TTransferTextCodec codec) { Codec() = std::move(codec); }
const TTransferTextCodec& GetTransferTextCodec() { return Codec(); }

// --- control

TControl::TControl(TWindow* parent, unsigned id, const std::string& label) : TWindow(parent), m_label(label) {
  SetId(id);
}

QWidget* TControl::CreateWidget(QWidget* parentWidget) {
  // The derived class chooses the widget; the name set afterwards, "id101" for id 101, identifies
  // it among the Qt objects.
  QWidget* widget = CreateControl(parentWidget);
  widget->setObjectName(QStringLiteral("id%1").arg(GetId()));
  return widget;
}

void TControl::Notify(unsigned code) {
  // The handle goes along with the id and the code; a control without a parent reports to nobody.
  if (GetParent())
    GetParent()->SendMessage(WM_COMMAND, MakeCommandParam(GetId(), code), static_cast<LPARAM>(GetHandle()));
}

// --- button

TButton::TButton(TWindow* parent, unsigned id, const std::string& text, bool isDefault)
    : TControl(parent, id, text), m_default(isDefault) {}

QWidget* TButton::CreateControl(QWidget* parentWidget) {
  auto* button = new QPushButton(ToQt(GetLabel()), parentWidget);
  button->setDefault(m_default);
  // In a QDialog push buttons are auto-default unless told otherwise, and would become the default
  // on getting the focus.
  button->setAutoDefault(m_default);
  // The button is also the context object, so the connection that captures this ends with the
  // widget.
  QObject::connect(button, &QPushButton::clicked, button, [this] { Notify(BN_CLICKED); });
  return button;
}

void TButton::SetText(const std::string& text) {
  // The label is kept as well, so a button changed before creation comes up with the new text.
  SetLabel(text);
  if (auto* button = qobject_cast<QPushButton*>(GetWidget()))
    button->setText(ToQt(text));
}

void TButton::Click() {
  // The widget's click() raises the clicked signal and so reaches Notify by the usual way; without
  // a widget the parent is told directly.
  if (auto* button = qobject_cast<QPushButton*>(GetWidget()))
    button->click();
  else
    Notify(BN_CLICKED);
}

// --- static

TStatic::TStatic(TWindow* parent, unsigned id, const std::string& text, unsigned textLimit)
    : TControl(parent, id), m_text(text), m_textLimit(textLimit) {}

QWidget* TStatic::CreateControl(QWidget* parentWidget) {
  auto* label = new QLabel(ToQt(m_text), parentWidget);
  label->setWordWrap(true);
  return label;
}

void TStatic::SetText(const std::string& text) {
  m_text = text;
  if (auto* label = qobject_cast<QLabel*>(GetWidget()))
    label->setText(ToQt(text));
}

std::string TStatic::GetText() const { return m_text; }

size_t TStatic::Transfer(void* buffer, TTransferDirection direction) {
  // A static without a text limit takes no room in the buffer and leaves it untouched.
  if (m_textLimit == 0)
    return 0;
  auto* field = static_cast<char*>(buffer);
  // Get copies from the control into the buffer, the other direction from the buffer into the
  // control.
  if (direction == TTransferDirection::Get)
    PutText(field, m_textLimit, Codec().Encode(ToQt(m_text)));
  else
    SetText(Codec().Decode(GetField(field, m_textLimit)).toStdString());
  // The full field width counts, however short the text is.
  return m_textLimit;
}

// --- edit

TEdit::TEdit(TWindow* parent, unsigned id, unsigned textLimit, const std::string& label, bool multiline)
    : TControl(parent, id, label), m_textLimit(textLimit), m_multiline(multiline) {
  EnableTransfer();
}

QWidget* TEdit::CreateControl(QWidget* parentWidget) {
  // One place is kept for the terminator: a limit of 13 allows 12 characters. A limit of 0 means
  // the edit has no field size, and 32767 applies.
  const int maxChars = m_textLimit > 0 ? static_cast<int>(m_textLimit) - 1 : 32767;
  if (m_multiline) {
    auto* edit = new QPlainTextEdit(ToQt(m_text), parentWidget);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, edit, maxChars] {
      // QPlainTextEdit has no maximum length of its own, so longer text is cut after the change.
      // setPlainText raises textChanged again, but the text now fits, so the nesting ends there.
      if (edit->toPlainText().size() > maxChars) {
        QString text = edit->toPlainText().left(maxChars);
        edit->setPlainText(text);
        // setPlainText puts the cursor at the start, which would make further typing land before
        // the text.
        edit->moveCursor(QTextCursor::End);
      }
      Notify(EN_CHANGE);
    });
    return edit;
  }
  auto* edit = new QLineEdit(ToQt(m_text), parentWidget);
  edit->setMaxLength(maxChars);
  // textChanged also fires for changes made by the program, so a SetText that alters the text
  // sends EN_CHANGE too.
  QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { Notify(EN_CHANGE); });
  return edit;
}

void TEdit::SetText(const std::string& text) {
  // This copy is the text a widget created later starts with, and GetText's answer while there is
  // none.
  m_text = text;
  if (auto* edit = qobject_cast<QLineEdit*>(GetWidget()))
    edit->setText(ToQt(text));
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget()))
    plain->setPlainText(ToQt(text));
}

std::string TEdit::GetText() const {
  if (auto* edit = qobject_cast<QLineEdit*>(GetWidget()))
    return edit->text().toStdString();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget()))
    return plain->toPlainText().toStdString();
  return m_text;
}

void TEdit::SetSelection(int start, int end) {
  // QLineEdit takes a start and a length: 2 to 5 becomes start 2, length 3.
  if (auto* edit = qobject_cast<QLineEdit*>(GetWidget()))
    edit->setSelection(start, end - start);
}

size_t TEdit::Transfer(void* buffer, TTransferDirection direction) {
  auto* field = static_cast<char*>(buffer);
  // The text is encoded first and cut by PutText afterwards, so the field width counts encoded
  // bytes, not characters.
  if (direction == TTransferDirection::Get)
    PutText(field, m_textLimit, Codec().Encode(ToQt(GetText())));
  else
    SetText(Codec().Decode(GetField(field, m_textLimit)).toStdString());
  return m_textLimit;
}

// --- check box and radio button

TCheckBox::TCheckBox(TWindow* parent, unsigned id, const std::string& text) : TControl(parent, id, text) {
  EnableTransfer();
}

QWidget* TCheckBox::CreateControl(QWidget* parentWidget) {
  auto* box = new QCheckBox(ToQt(GetLabel()), parentWidget);
  box->setTristate(false);
  // clicked, unlike a state-change signal, stays silent when SetCheck alters the box, so only real
  // clicks are reported.
  QObject::connect(box, &QCheckBox::clicked, box, [this] { Notify(BN_CLICKED); });
  return box;
}

QWidget* TRadioButton::CreateControl(QWidget* parentWidget) {
  auto* button = new QRadioButton(ToQt(GetLabel()), parentWidget);
  QObject::connect(button, &QRadioButton::clicked, button, [this] { Notify(BN_CLICKED); });
  return button;
}

void TCheckBox::SetCheck(uint16_t state) {
  m_state = state;
  if (auto* box = qobject_cast<QCheckBox*>(GetWidget())) {
    // The third state is allowed just for BF_GRAYED; setting another state turns it off again, so
    // that clicks alternate between checked and unchecked.
    box->setTristate(state == BF_GRAYED);
    box->setCheckState(state == BF_CHECKED ? Qt::Checked : state == BF_GRAYED ? Qt::PartiallyChecked : Qt::Unchecked);
  } else if (auto* radio = qobject_cast<QRadioButton*>(GetWidget())) {
    // A radio button has two states, so BF_GRAYED shows as unchecked and is read back as
    // BF_UNCHECKED.
    radio->setChecked(state == BF_CHECKED);
  }
}

uint16_t TCheckBox::GetCheck() const {
  if (auto* box = qobject_cast<QCheckBox*>(GetWidget()))
    return box->checkState() == Qt::Checked            ? BF_CHECKED
           : box->checkState() == Qt::PartiallyChecked ? BF_GRAYED
                                                       : BF_UNCHECKED;
  if (auto* radio = qobject_cast<QRadioButton*>(GetWidget()))
    return radio->isChecked() ? BF_CHECKED : BF_UNCHECKED;
  return m_state;
}

size_t TCheckBox::Transfer(void* buffer, TTransferDirection direction) {
  uint16_t state;
  if (direction == TTransferDirection::Get) {
    state = GetCheck();
    // Copied as bytes because the place in the buffer need not be aligned for a uint16_t.
    std::memcpy(buffer, &state, sizeof state);
  } else {
    std::memcpy(&state, buffer, sizeof state);
    SetCheck(state);
  }
  return sizeof state;
}

QWidget* TGroupBox::CreateControl(QWidget* parentWidget) { return new QGroupBox(ToQt(GetLabel()), parentWidget); }

// --- list box

TListBox::TListBox(TWindow* parent, unsigned id, const std::string& label, bool multipleSelection)
    : TControl(parent, id, label), m_multiple(multipleSelection) {
  EnableTransfer();
}

QWidget* TListBox::CreateControl(QWidget* parentWidget) {
  auto* list = new QListWidget(parentWidget);
  list->setSelectionMode(m_multiple ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
  // Strings go in before the selection, which needs existing items. The signals are connected
  // last, so filling the list sends the parent no LBN_SELCHANGE.
  for (const std::string& s : m_pending.Strings)
    list->addItem(ToQt(s));
  for (int i : m_pending.Selected)
    if (i >= 0 && i < list->count())
      list->item(i)->setSelected(true);
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] { Notify(LBN_SELCHANGE); });
  QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { Notify(LBN_DBLCLK); });
  return list;
}

int TListBox::AddString(const std::string& text) {
  // Once the widget exists it alone holds the strings, and m_pending is no longer added to. Either
  // way the result is the new string's index.
  if (auto* list = qobject_cast<QListWidget*>(GetWidget())) {
    list->addItem(ToQt(text));
    return list->count() - 1;
  }
  m_pending.Strings.push_back(text);
  return static_cast<int>(m_pending.Strings.size()) - 1;
}

bool TListBox::DeleteString(int index) {
  if (auto* list = qobject_cast<QListWidget*>(GetWidget())) {
    if (index < 0 || index >= list->count())
      return false;
    // takeItem removes the item from the list and hands over its ownership, so it has to be
    // deleted here.
    delete list->takeItem(index);
    return true;
  }
  auto& strings = m_pending.Strings;
  if (index < 0 || index >= static_cast<int>(strings.size()))
    return false;
  strings.erase(strings.begin() + index);
  // Indexes behind the deleted string move down by one: deleting 1 with {0, 1, 3} selected leaves
  // {0, 2}.
  std::vector<int> selected;
  for (const int i : m_pending.Selected)
    if (i != index)
      selected.push_back(i > index ? i - 1 : i);
  m_pending.Selected = selected;
  return true;
}

void TListBox::ClearList() {
  m_pending = {};
  if (auto* list = qobject_cast<QListWidget*>(GetWidget()))
    list->clear();
}

int TListBox::GetCount() const {
  if (auto* list = qobject_cast<QListWidget*>(GetWidget()))
    return list->count();
  return static_cast<int>(m_pending.Strings.size());
}

std::string TListBox::GetString(int index) const {
  if (auto* list = qobject_cast<QListWidget*>(GetWidget()))
    return index >= 0 && index < list->count() ? list->item(index)->text().toStdString() : std::string();
  // An index out of range gives an empty string, the same as with a widget.
  return index >= 0 && index < GetCount() ? m_pending.Strings[static_cast<size_t>(index)] : std::string();
}

std::vector<int> TListBox::GetSelIndexes() const {
  std::vector<int> selected;
  // From the widget the indexes come in ascending order; the stored ones keep the order in which
  // they were selected.
  if (auto* list = qobject_cast<QListWidget*>(GetWidget())) {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->isSelected())
        selected.push_back(i);
    return selected;
  }
  return m_pending.Selected;
}

int TListBox::GetSelIndex() const {
  const std::vector<int> selected = GetSelIndexes();
  // With several selected this is the first of GetSelIndexes, and -1 means none.
  return selected.empty() ? -1 : selected.front();
}

void TListBox::SetSelected(int index, bool selected) {
  if (auto* list = qobject_cast<QListWidget*>(GetWidget())) {
    if (index >= 0 && index < list->count())
      list->item(index)->setSelected(selected);
    return;
  }
  auto& s = m_pending.Selected;
  // Removing the index first serves both cases: it deselects, and it prevents a duplicate when the
  // index is added again.
  s.erase(std::remove(s.begin(), s.end(), index), s.end());
  if (selected)
    s.push_back(index);
}

void TListBox::SetCaretIndex(int index) {
  // NoUpdate moves the current item without touching the selection, which matters in a
  // multiple-selection list.
  if (auto* list = qobject_cast<QListWidget*>(GetWidget()); list && index >= 0 && index < list->count())
    list->selectionModel()->setCurrentIndex(list->model()->index(index, 0), QItemSelectionModel::NoUpdate);
}

int TListBox::GetCaretIndex() const {
  auto* list = qobject_cast<QListWidget*>(GetWidget());
  return list ? list->currentRow() : -1;
}

void TListBox::SetSelIndex(int index) {
  if (auto* list = qobject_cast<QListWidget*>(GetWidget())) {
    // Cleared first, so an index outside the list, such as -1, leaves nothing selected.
    list->clearSelection();
    if (index >= 0 && index < list->count())
      list->setCurrentRow(index);
    return;
  }
  m_pending.Selected = index >= 0 ? std::vector<int>{index} : std::vector<int>{};
}

size_t TListBox::Transfer(void* buffer, TTransferDirection direction) {
  TListBoxData* data;
  // The buffer holds a pointer to a TListBoxData, not the data itself. It is copied out bytewise
  // for alignment, and a null pointer means there is nothing to transfer, though its size still
  // counts.
  std::memcpy(&data, buffer, sizeof data);
  if (data) {
    if (direction == TTransferDirection::Get) {
      // Only the selection is written back; the caller's Strings stay as they were.
      data->Selected = GetSelIndexes();
    } else {
      // The old contents go first, then the strings, then the selection, because a widget's
      // SetSelected ignores indexes that have no item yet.
      ClearList();
      for (const std::string& s : data->Strings)
        AddString(s);
      for (int i : data->Selected)
        SetSelected(i, true);
    }
  }
  return sizeof data;
}

// --- combo box

TComboBox::TComboBox(TWindow* parent, unsigned id, unsigned textLimit, const std::string& label, bool editable)
    : TControl(parent, id, label), m_textLimit(textLimit), m_editable(editable) {
  EnableTransfer();
}

QWidget* TComboBox::CreateControl(QWidget* parentWidget) {
  auto* combo = new QComboBox(parentWidget);
  combo->setEditable(m_editable);
  for (const std::string& s : m_pending.Strings)
    combo->addItem(ToQt(s));
  // QComboBox makes the first item added to an empty box current by itself, so the stored index is
  // set after filling; -1 takes that choice away again. The signals are not connected yet, so the
  // parent hears nothing.
  combo->setCurrentIndex(m_pending.SelIndex);
  // As with edits, one place is left for the terminator: a limit of 13 lets 12 characters be
  // typed.
  if (m_editable && combo->lineEdit() && m_textLimit > 0)
    combo->lineEdit()->setMaxLength(static_cast<int>(m_textLimit) - 1);
  QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this] { Notify(CBN_SELCHANGE); });
  QObject::connect(combo, &QComboBox::editTextChanged, combo, [this] { Notify(CBN_EDITCHANGE); });
  return combo;
}

int TComboBox::AddString(const std::string& text) {
  if (auto* combo = qobject_cast<QComboBox*>(GetWidget())) {
    combo->addItem(ToQt(text));
    return combo->count() - 1;
  }
  m_pending.Strings.push_back(text);
  return static_cast<int>(m_pending.Strings.size()) - 1;
}

void TComboBox::ClearList() {
  m_pending = {};
  if (auto* combo = qobject_cast<QComboBox*>(GetWidget()))
    combo->clear();
}

int TComboBox::GetCount() const {
  if (auto* combo = qobject_cast<QComboBox*>(GetWidget()))
    return combo->count();
  return static_cast<int>(m_pending.Strings.size());
}

int TComboBox::GetSelIndex() const {
  if (auto* combo = qobject_cast<QComboBox*>(GetWidget()))
    return combo->currentIndex();
  return m_pending.SelIndex;
}

void TComboBox::SetSelIndex(int index) {
  // Any index outside the list becomes -1, no choice. Without a widget the index is stored
  // unchecked, as the strings may still follow.
  if (auto* combo = qobject_cast<QComboBox*>(GetWidget()))
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  else
    m_pending.SelIndex = index;
}

std::string TComboBox::GetText() const {
  if (auto* combo = qobject_cast<QComboBox*>(GetWidget()))
    return combo->currentText().toStdString();
  return m_pending.Selection;
}

void TComboBox::SetText(const std::string& text) {
  m_pending.Selection = text;
  if (auto* combo = qobject_cast<QComboBox*>(GetWidget())) {
    // An editable combo takes any text. A fixed one can only choose an item that matches exactly,
    // and findText gives -1 when there is none, which clears the choice.
    if (m_editable)
      combo->setEditText(ToQt(text));
    else
      combo->setCurrentIndex(combo->findText(ToQt(text)));
  }
}

size_t TComboBox::Transfer(void* buffer, TTransferDirection direction) {
  // As in the list box, the buffer holds a pointer to the data, and null skips the transfer.
  TComboBoxData* data;
  std::memcpy(&data, buffer, sizeof data);
  if (data) {
    if (direction == TTransferDirection::Get) {
      data->SelIndex = GetSelIndex();
      data->Selection = GetText();
    } else {
      ClearList();
      for (const std::string& s : data->Strings)
        AddString(s);
      // Set after the strings, both because the index needs its item and to undo the choice Qt
      // makes on the first one added.
      SetSelIndex(data->SelIndex);
      // The index wins over the text: with SelIndex 2 the Selection string is ignored, with -1 a
      // non-empty one is shown or looked up by SetText.
      if (data->SelIndex < 0 && !data->Selection.empty())
        SetText(data->Selection);
    }
  }
  return sizeof data;
}
