#include "shell/PropertyDialog.h"

#include "platform/gdi/FontEngine.h"
#include "platform/owl/Keys.h"
#include "platform/win/SystemMetrics.h"
#include "shell/WindowUtil.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstring>

namespace {

// The dialog's margin around the strip and between the strip and the buttons.
constexpr int Margin = 8;
constexpr int ButtonGap = 6;
// The page area of a dialog whose pages are all made on demand (so none can be measured first).
constexpr int MinPageWidth = 320;
constexpr int MinPageHeight = 200;

std::vector<TButton*> ButtonsOf(const TWindow& window) {
  std::vector<TButton*> buttons;
  for (TWindow* child : window.GetChildren())
    if (auto* button = dynamic_cast<TButton*>(child); button && !dynamic_cast<TCheckBox*>(child))
      buttons.push_back(button);
  return buttons;
}

// The character an Alt key stroke stands for, as WM_SYSCHAR gives it; 0 for none.
unsigned SysCharOf(const QKeyEvent& e) {
  if ((e.modifiers() & Qt::AltModifier) == 0 || (e.modifiers() & Qt::ControlModifier))
    return 0;
  if ((e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z) || (e.key() >= Qt::Key_0 && e.key() <= Qt::Key_9))
    return static_cast<unsigned>(e.key());
  const QString text = e.text();
  return text.isEmpty() || !text[0].isPrint() ? 0 : text[0].unicode();
}

} // namespace

// Offers Alt+character strokes inside the dialog to the current page before any control or shortcut
// sees them, as a page's message pre-processing does. Qt asks the focus widget whether it overrides a
// shortcut before it tries shortcuts (label mnemonics among them), so the stroke is taken there, and the
// key press that follows is swallowed.
class TPropertyDialog::TKeyFilter : public QObject {
public:
  explicit TKeyFilter(TPropertyDialog& dialog) : m_dialog(dialog) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
      return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* dialog = m_dialog.GetWidget();
    if (!widget || !dialog || (widget != dialog && !dialog->isAncestorOf(widget)))
      return false;
    if (event->type() == QEvent::KeyPress) {
      const bool swallow = m_swallowNextPress;
      m_swallowNextPress = false;
      return swallow;
    }
    const unsigned character = SysCharOf(*static_cast<QKeyEvent*>(event));
    if (character == 0 || !m_dialog.Tab)
      return false;
    TPropertyPage* page = m_dialog.Tab->GetCurrentPage();
    const bool handled = page ? page->PreProcessMsg(WM_SYSCHAR, character) : m_dialog.Tab->SelectByMnemonic(character);
    if (!handled)
      return false;
    event->accept();
    m_swallowNextPress = true;
    return true;
  }

private:
  TPropertyDialog& m_dialog;
  bool m_swallowNextPress = false;
};

// clang-format off
DEFINE_RESPONSE_TABLE1(TPropertyDialog, TDialog)
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(IDCANCEL, CmCancel),
END_RESPONSE_TABLE;
// clang-format on

TPropertyDialog::TPropertyDialog(TWindow* parent, unsigned resourceId, unsigned tabStyle, const std::string& caption)
    : TDialog(parent, resourceId, caption), Tab(new TPropertyTab(this, tabStyle)) {}

TPropertyDialog::~TPropertyDialog() {
  if (m_keyFilter && QCoreApplication::instance())
    QCoreApplication::instance()->removeEventFilter(m_keyFilter.get());
}

int TPropertyDialog::Execute() { return DoExecute(); }

int TPropertyDialog::DoExecute() { return TDialog::Execute(); }

void TPropertyDialog::Destroy(int returnValue) { EndDialog(returnValue); }

void TPropertyDialog::AddTab(const std::string& title, TPropertyPage* page, bool enabled) {
  Tab->Add(title, page, enabled);
}

void TPropertyDialog::SetTabWidth(int pixels) {
  Tab->SetTabWidth(pixels == 0 ? TPropertyTab::DefaultMinTabWidth : pixels);
}

void TPropertyDialog::SetTabColor(TColor color) { Tab->SetTabColor(color); }

void TPropertyDialog::SelectPage(int index) { Tab->SelectTab(index); }

void TPropertyDialog::CmOk() {
  if (Tab->ValidatePages())
    TDialog::CloseWindow(IDOK);
}

void TPropertyDialog::CmCancel() { Destroy(IDCANCEL); }

bool TPropertyDialog::ForEachPage(const std::function<bool(TPropertyPage&)>& action) {
  bool result = false;
  for (int i = 0; i < Tab->GetCount(); ++i)
    if (TPropertyPage* page = Tab->GetEntry(i).Page)
      result = action(*page);
  return result;
}

TPropertyPage* TPropertyDialog::FirstPageThat(const std::function<bool(TPropertyPage&)>& test) {
  for (int i = 0; i < Tab->GetCount(); ++i)
    if (TPropertyPage* page = Tab->GetEntry(i).Page; page && test(*page))
      return page;
  return nullptr;
}

int TPropertyDialog::ButtonRowHeight() const {
  int height = 0;
  for (TButton* button : ButtonsOf(*this))
    if (button->GetWidget())
      height = std::max(height, button->GetWidget()->sizeHint().height());
  return height > 0 ? height + Margin : 0;
}

void TPropertyDialog::SetupWindow() {
  TDialog::SetupWindow();
  m_keyFilter = std::make_unique<TKeyFilter>(*this);
  QCoreApplication::instance()->installEventFilter(m_keyFilter.get());
  const TRect client = GetClientRect();
  EvSize({client.right - client.left, client.bottom - client.top});
  CenterWindowOnScreen(*GetWidget(), true);
}

void TPropertyDialog::CleanupWindow() {
  if (m_keyFilter && QCoreApplication::instance())
    QCoreApplication::instance()->removeEventFilter(m_keyFilter.get());
  m_keyFilter.reset();
  TDialog::CleanupWindow();
}

void TPropertyDialog::LayoutControls(QDialog& dialog) {
  // The page area holds the largest page that exists now.
  int pageWidth = MinPageWidth;
  int pageHeight = MinPageHeight;
  for (TWindow* child : Tab->GetChildren()) {
    if (auto* page = dynamic_cast<TPropertyPage*>(child); page && page->GetWidget()) {
      const QSize hint = page->GetWidget()->sizeHint();
      pageWidth = std::max(pageWidth, hint.width());
      pageHeight = std::max(pageHeight, hint.height());
    }
  }
  int stripWidth = pageWidth + 3;
  Tab->LayoutTabs(stripWidth);
  if (!(Tab->GetStyle() & PTS_MULTIROW)) {
    // One row: wide enough for all of its tabs.
    int tabs = 0;
    for (int i = 0; i < Tab->GetCount(); ++i)
      if (Tab->IsTabShown(i))
        tabs += Tab->GetEntry(i).Width;
    stripWidth = std::max(stripWidth, tabs + 1);
    Tab->LayoutTabs(stripWidth);
  }
  const int stripHeight = Tab->GetTabHeight() * Tab->GetRowCount() + pageHeight + 3;
  for (TButton* button : ButtonsOf(*this))
    if (QWidget* widget = button->GetWidget())
      widget->resize(widget->sizeHint());
  dialog.resize(stripWidth + 2 * Margin, stripHeight + 2 * Margin + ButtonRowHeight());
}

void TPropertyDialog::EvSize(const TSize& size) {
  if (!Tab || !Tab->GetWidget())
    return;
  const int buttonRow = ButtonRowHeight();
  TRect rect{Margin, Margin, size.cx - Margin, size.cy - Margin - buttonRow};
  AdjustTabRect(rect);
  const TSize strip{std::max(rect.right - rect.left, 1), std::max(rect.bottom - rect.top, 1)};
  Tab->MoveWindow(rect.left, rect.top, strip.cx, strip.cy);
  // Qt holds a hidden window's size change back until it is shown; the strip lays out now.
  Tab->EvSize(strip);
  // The buttons in a row along the bottom, the last one at the right.
  int x = size.cx - Margin;
  const std::vector<TButton*> buttons = ButtonsOf(*this);
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    QWidget* widget = (*it)->GetWidget();
    if (!widget)
      continue;
    x -= widget->width();
    widget->move(x, size.cy - Margin - widget->height());
    x -= ButtonGap;
  }
}

// --- page

// clang-format off
DEFINE_RESPONSE_TABLE1(TPropertyPage, TDialog)
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(IDCANCEL, CmCancel),
END_RESPONSE_TABLE;
// clang-format on

TPropertyPage::TPropertyPage(TPropertyDialog* owner, unsigned resourceId, const std::string& title)
    : TDialog(owner, resourceId, title), m_owner(owner) {}

QWidget* TPropertyPage::CreateWidget(QWidget* parentWidget) {
  // A dialog of its own, but a child window inside the strip rather than a window on the desktop.
  QWidget* widget = TDialog::CreateWidget(parentWidget);
  widget->setParent(parentWidget, Qt::Widget);
  return widget;
}

TPropertyTab* TPropertyPage::Strip() const {
  if (auto* strip = dynamic_cast<TPropertyTab*>(GetParent()))
    return strip;
  return m_owner ? m_owner->Tab : nullptr;
}

bool TPropertyPage::PreProcessMsg(unsigned message, unsigned character) {
  TPropertyTab* strip = Strip();
  return message == WM_SYSCHAR && strip && strip->SelectByMnemonic(character);
}

void TPropertyPage::SaveData() { TransferData(TTransferDirection::Get); }

void TPropertyPage::SelectPage(int index) {
  if (TPropertyTab* strip = Strip())
    strip->SelectTab(index);
}

void TPropertyPage::NextPage() {
  if (TPropertyTab* strip = Strip())
    strip->StepTab(1);
}

void TPropertyPage::PrevPage() {
  if (TPropertyTab* strip = Strip())
    strip->StepTab(-1);
}

void TPropertyPage::EnablePage(int index, bool enabled) {
  if (TPropertyTab* strip = Strip())
    strip->EnableTab(index, enabled);
}

bool TPropertyPage::IsPageEnabled(int index) const {
  const TPropertyTab* strip = Strip();
  return strip && strip->IsTabEnabled(index);
}

void TPropertyPage::CmOk() {
  if (m_owner)
    m_owner->SendMessage(WM_COMMAND, MakeCommandParam(IDOK, 0), 0);
}

void TPropertyPage::CmCancel() {
  if (m_owner)
    m_owner->SendMessage(WM_COMMAND, MakeCommandParam(IDCANCEL, 0), 0);
}

void TPropertyPage::EvChar(unsigned character, unsigned repeatCount, unsigned flags) {
  // Return that no control of the page took is the dialog's OK (a page has no default button of its own).
  if (character == '\r')
    CmOk();
  else
    DefaultProcessing();
}

// --- multi-line edit

QWidget* TPPMultilineEdit::CreateControl(QWidget* parentWidget) {
  // Made here rather than by the plain edit, whose one limit would cut the program's text too.
  auto* edit = new QPlainTextEdit(QString::fromStdString(m_pending), parentWidget);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // What the user adds beyond the typed limit is taken back (a text set by the program may already lie
  // beyond it; then nothing more can be added, but deleting still works). The document may not be changed
  // while it reports a change, so the excess is noted here and removed once the change is done.
  QObject::connect(edit->document(), &QTextDocument::contentsChange, edit,
                   [this, edit](int at, int removed, int added) {
                     if (m_setting || added <= removed)
                       return;
                     const int length = edit->document()->characterCount() - 1;
                     const int before = length - added + removed;
                     const int excess = std::min(added, length - std::max(m_typedLimit, before));
                     if (excess > 0) {
                       m_excessAt = at + added - excess;
                       m_excess = excess;
                     }
                   });
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, edit] {
    if (m_excessAt >= 0) {
      QTextCursor cursor(edit->document());
      cursor.setPosition(m_excessAt);
      cursor.setPosition(m_excessAt + m_excess, QTextCursor::KeepAnchor);
      m_excessAt = -1;
      cursor.removeSelectedText(); // changes the text again: the notification follows from there
      MessageBeep(0);
      return;
    }
    Notify(EN_CHANGE);
  });
  return edit;
}

void TPPMultilineEdit::SetText(const std::string& text) {
  // Cut at a character, never inside a UTF-8 sequence.
  const QString whole = QString::fromStdString(text);
  m_pending = whole.size() > SetLimit ? whole.left(SetLimit).toStdString() : text;
  m_setting = true;
  TEdit::SetText(m_pending);
  m_setting = false;
}

size_t TPPMultilineEdit::Transfer(void* buffer, TTransferDirection direction) {
  if (direction == TTransferDirection::Get)
    return TEdit::Transfer(buffer, direction);
  const auto* field = static_cast<const char*>(buffer);
  SetText(GetTransferTextCodec().Decode(std::string_view(field, strnlen(field, GetTextLimit()))).toStdString());
  return GetTextLimit();
}

void TPPMultilineEdit::GetSelection(int& start, int& end) const {
  start = end = 0;
  if (auto* edit = qobject_cast<QPlainTextEdit*>(GetWidget())) {
    start = edit->textCursor().selectionStart();
    end = edit->textCursor().selectionEnd();
  }
}

void TPPMultilineEdit::SetSelection(int start, int end) {
  auto* edit = qobject_cast<QPlainTextEdit*>(GetWidget());
  if (!edit)
    return;
  const int length = edit->document()->characterCount() - 1;
  QTextCursor cursor = edit->textCursor();
  cursor.setPosition(std::clamp(start, 0, length));
  cursor.setPosition(std::clamp(end, 0, length), QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);
}

void TPPMultilineEdit::EvKeyDown(unsigned key, unsigned repeatCount, unsigned flags) {
  if (key == VK_ESCAPE && GetParent())
    GetParent()->PostMessage(WM_COMMAND, MakeCommandParam(IDCANCEL, 0), 0);
  else
    DefaultProcessing();
}

void TPPMultilineEdit::EvChar(unsigned character, unsigned repeatCount, unsigned flags) {
  if (character != 27) // Escape was taken on its way down
    DefaultProcessing();
}

// --- fonts

void SetDescendantFonts(TWindow& window) {
  const QFont font = TFontEngine::ToQFont(GetStockFont(TStockFont::AnsiVar));
  for (TWindow* child : window.GetChildren()) {
    if (QWidget* widget = child->GetWidget())
      widget->setFont(font);
    SetDescendantFonts(*child);
  }
}
