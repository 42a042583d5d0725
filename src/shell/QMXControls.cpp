#include "shell/QMXControls.h"

#include "platform/owl/Keys.h"
#include "platform/owl/Services.h"
#include "platform/win/SystemMetrics.h"
#include "shell/SpinButton.h"
#include "shell/TextUtil.h"

#include <QEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned Backspace = 8;
constexpr unsigned LineFeed = 10;
constexpr unsigned Return = 13;
constexpr unsigned Escape = 27;
constexpr unsigned DefaultBeep = 0xFFFFFFFF;

bool IsDigit(unsigned c) { return c >= '0' && c <= '9'; }

// Keeps a spin button beside its edit: the edit's moves and size changes place it, the edit's showing,
// hiding and enabling go to it. The spin button is found by its handle at each event, as the edit's widget
// may outlive it: a dialog's widgets are deleted after the dialog object, on the event loop.
class TBuddyWatcher : public QObject {
public:
  TBuddyWatcher(const TSpinButton& spin, QObject* parent) : QObject(parent), m_spin(spin.GetHandle()) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* spin = dynamic_cast<TSpinButton*>(TWindow::FromHandle(m_spin));
    QWidget* spinWidget = spin ? spin->GetWidget() : nullptr;
    auto* edit = qobject_cast<QWidget*>(watched);
    if (!spinWidget || !edit)
      return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
      spin->PlaceBesideBuddy();
      break;
    case QEvent::ShowToParent:
      spinWidget->show();
      spin->PlaceBesideBuddy();
      break;
    case QEvent::HideToParent:
      spinWidget->hide();
      break;
    case QEvent::EnabledChange:
      spinWidget->setEnabled(edit->isEnabled());
      spinWidget->update();
      break;
    default:
      break;
    }
    return false;
  }

private:
  HWND m_spin;
};

// A value's transfer: getting stores what get() reads, setting hands the stored value to set().
template <class TValue, class TGet, class TSet>
size_t TransferValue(void* buffer, TTransferDirection direction, TGet get, TSet set) {
  TValue value;
  if (direction == TTransferDirection::Get) {
    value = get();
    std::memcpy(buffer, &value, sizeof value);
  } else {
    std::memcpy(&value, buffer, sizeof value);
    set(value);
  }
  return sizeof value;
}

QLineEdit* LineEditOf(const TWindow& window) { return qobject_cast<QLineEdit*>(window.GetWidget()); }

} // namespace

// --- static

TQMXStatic::TQMXStatic(TWindow* parent, unsigned id, unsigned textLimit) : TStatic(parent, id, {}, textLimit) {}

void TQMXStatic::SetTextF(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  SetText(text);
}

// --- combo box

TQMXComboBox::TQMXComboBox(TWindow* parent, unsigned id, unsigned textLimit, const char* nameList)
    : TComboBox(parent, id, textLimit), m_listMode(nameList ? 1 : 0), m_nameList(nameList) {}

void TQMXComboBox::SetupWindow() {
  TComboBox::SetupWindow();
  // The drop-down list's extended keyboard interface (arrow keys move through the list while it is
  // closed) is how Qt's combo boxes behave already.
  if (!m_nameList)
    return;
  ClearList();
  for (const char* name = m_nameList; *name; name += std::strlen(name) + 1)
    AddString(name);
}

void TQMXComboBox::AddNumbers(int first, int last, int step) {
  char text[24];
  for (long long n = first; n <= last; n += std::max(step, 1)) {
    std::snprintf(text, sizeof text, "%lld", n);
    AddString(text);
    if (step < 1)
      break;
  }
}

int TQMXComboBox::GetNumber() const { return std::atoi(GetText().substr(0, 9).c_str()); }

size_t TQMXComboBox::TransferSize() const { return m_listMode == 1 ? sizeof(int32_t) : TComboBox::TransferSize(); }

size_t TQMXComboBox::TransferAlignment() const {
  return m_listMode == 1 ? alignof(int32_t) : TComboBox::TransferAlignment();
}

size_t TQMXComboBox::Transfer(void* buffer, TTransferDirection direction) {
  if (m_listMode != 1)
    return TComboBox::Transfer(buffer, direction);
  // An index from outside (an edited ini file) may lie past the list; it is clamped into it, and the
  // index handed back is never -1.
  return TransferValue<int32_t>(
      buffer, direction, [this] { return std::max(GetSelIndex(), 0); },
      [this](int32_t index) {
        if (GetCount() > 0)
          SetSelIndex(std::clamp<int32_t>(index, 0, GetCount() - 1));
      });
}

// --- edits

TQMXEdit::TQMXEdit(TWindow* parent, unsigned id, unsigned textLimit) : TEdit(parent, id, textLimit) {}

void TQMXEdit::GetSelection(int& start, int& end) const {
  start = end = 0;
  if (QLineEdit* edit = LineEditOf(*this); edit && edit->hasSelectedText()) {
    start = edit->selectionStart();
    end = edit->selectionEnd();
  } else if (edit) {
    start = end = edit->cursorPosition();
  }
}

TQMXEditValue::TQMXEditValue(TWindow* parent, unsigned id, unsigned textLimit)
    : TQMXEdit(parent, id, textLimit), m_spin(new TSpinButton(this)) {}

QWidget* TQMXEditValue::CreateControl(QWidget* parentWidget) {
  QWidget* edit = TQMXEdit::CreateControl(parentWidget);
  // A number field is as wide as a few digits, so the spin button beside it stays inside its row.
  edit->setFixedWidth(std::max(edit->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 8, 48));
  m_buddyWatcher = new TBuddyWatcher(*m_spin, edit);
  edit->installEventFilter(m_buddyWatcher);
  return edit;
}

TQMXEditValue::~TQMXEditValue() { delete m_buddyWatcher; }

void TQMXEditValue::CleanupWindow() {
  delete m_buddyWatcher;
  TQMXEdit::CleanupWindow();
}

void TQMXEditValue::SetupWindow() {
  TQMXEdit::SetupWindow();
  m_spin->PlaceBesideBuddy();
}

void TQMXEditValue::EvSize(const TSize& size) { m_spin->PlaceBesideBuddy(); }

void TQMXEditValue::ReportOutOfRange(int selectEnd) {
  TWindow* owner = GetParent() ? GetParent() : this;
  owner->MessageBox("Value is out of range", GetCaption(), MB_ICONEXCLAMATION | MB_OK);
  SetSelection(0, std::min<int>(selectEnd, static_cast<int>(GetText().size())));
  SetFocus();
}

bool TQMXEditValue::IsDialogKey(unsigned character) {
  return character == '\t' || character == Return || character == Escape;
}

// --- whole numbers

// The edit limits count the terminating zero, as the transfer fields of text edits do; a number edit
// takes 7 characters, a real number edit 20.

TEditNumber::TEditNumber(TWindow* parent, unsigned id, int32_t minimum, int32_t maximum)
    : TQMXEditValue(parent, id, 7 + 1), m_minimum(minimum), m_maximum(maximum) {}

int32_t TEditNumber::GetValue() const { return std::atoi(GetText().substr(0, 9).c_str()); }

void TEditNumber::SetValue(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", std::clamp(value, m_minimum, m_maximum));
  SetText(text);
  SetSelection(0, 0);
}

void TEditNumber::Spin(int direction) {
  SetValue(static_cast<int32_t>(
      std::clamp<long long>(static_cast<long long>(GetValue()) + direction, INT32_MIN, INT32_MAX)));
}

size_t TEditNumber::Transfer(void* buffer, TTransferDirection direction) {
  return TransferValue<int32_t>(
      buffer, direction, [this] { return GetValue(); }, [this](int32_t value) { SetValue(value); });
}

bool TEditNumber::CanClose() {
  // A disabled field, or one not on the screen (a page not made yet), holds nothing to check.
  if (!IsCreated() || !IsWindowEnabled())
    return true;
  const std::string text = GetText().substr(0, 9);
  if (IsNumericText(text, false)) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value >= m_minimum && value <= m_maximum)
      return TQMXEditValue::CanClose();
  }
  ReportOutOfRange(10);
  return false;
}

void TEditNumber::EvChar(unsigned character, unsigned repeatCount, unsigned flags) {
  if (character == Backspace || character == '+' || character == '-' || IsDigit(character) || IsDialogKey(character))
    DefaultProcessing();
  else
    MessageBeep(DefaultBeep);
}

// --- real numbers

TEditRealNumber::TEditRealNumber(TWindow* parent, unsigned id, float minimum, float maximum, float step)
    : TQMXEditValue(parent, id, 20 + 1), m_minimum(minimum), m_maximum(maximum), m_step(step) {}

float TEditRealNumber::GetValue() const { return std::strtof(GetText().substr(0, 19).c_str(), nullptr); }

void TEditRealNumber::SetValue(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%01.3f", static_cast<double>(std::clamp(value, m_minimum, m_maximum)));
  SetText(text);
  SetSelection(0, 0);
}

void TEditRealNumber::Spin(int direction) { SetValue(GetValue() + static_cast<float>(direction) * m_step); }

size_t TEditRealNumber::Transfer(void* buffer, TTransferDirection direction) {
  return TransferValue<float>(
      buffer, direction, [this] { return GetValue(); }, [this](float value) { SetValue(value); });
}

bool TEditRealNumber::CanClose() {
  if (!IsCreated() || !IsWindowEnabled())
    return true;
  const std::string text = GetText().substr(0, 19);
  if (IsNumericText(text, true)) {
    const float value = std::strtof(text.c_str(), nullptr);
    if (value >= m_minimum && value <= m_maximum)
      return TQMXEditValue::CanClose();
  }
  ReportOutOfRange(20);
  return false;
}

void TEditRealNumber::EvChar(unsigned character, unsigned repeatCount, unsigned flags) {
  if (character == Backspace || character == '\t' || character == LineFeed || character == Return ||
      character == Escape || IsDigit(character)) {
    DefaultProcessing();
  } else if (character == '+' || character == '-') {
    SetValue(GetValue() + (character == '+' ? m_step : -m_step));
  } else if (character == '.') {
    // A second point only where it replaces the selected one.
    int start = 0;
    int end = 0;
    GetSelection(start, end);
    const std::string text = GetText();
    const std::string outside = text.substr(0, static_cast<size_t>(start)) + text.substr(static_cast<size_t>(end));
    if (outside.find('.') == std::string::npos)
      DefaultProcessing();
    else
      MessageBeep(DefaultBeep);
  } else {
    MessageBeep(DefaultBeep);
  }
}
