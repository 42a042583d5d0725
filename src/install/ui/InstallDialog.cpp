/*
 * Sizes, lays out and centres the dialogs derived from TInstallDialog, and gives the installation
 * programs their helpers for text files, message boxes, pending events and opening a file on the
 * desktop. A dialog calls SetGroupBox or SetChangingTexts in its constructor, because
 * LayoutControls and SetupWindow read those settings later, while the window is set up.
 * ShowInstallBox turns the button and icon kinds into MB_ flags and the returned ID back into a
 * TBoxAnswer.
 */
#include "install/ui/InstallDialog.h"

#include "install/ui/Backdrop.h"
#include "platform/owl/Services.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QString>
#include <QVBoxLayout>

#include <fstream>
#include <iterator>

// Centring comes last because it depends on the size that adjustSize gives. A derived class that
// resizes the dialog afterwards, as TLicenseDialog does, has to centre it again.
void TInstallDialog::SetupWindow() {
  TDialog::SetupWindow();
  if (m_changingTexts) {
    GetWidget()->setMinimumWidth(480);
    // This constraint keeps the window from being smaller than its layout needs, so a longer text
    // set later widens or heightens it instead of being cut off.
    if (QLayout* layout = GetWidget()->layout())
      layout->setSizeConstraint(QLayout::SetMinimumSize);
  }
  GetWidget()->adjustSize();
  CenterWindow(*this);
}

void TInstallDialog::LayoutControls(QDialog& dialog) {
  // With id 0, or a group box that has no widget, the framework lays the dialog out and nothing
  // here has been touched yet.
  TControl* group = m_groupBox ? GetControl(m_groupBox) : nullptr;
  if (!group || !group->GetWidget()) {
    TDialog::LayoutControls(dialog);
    return;
  }
  dialog.setMinimumWidth(480); // room for the explanations to wrap in a few lines
  auto* outer = new QVBoxLayout(&dialog);
  auto* inside = new QFormLayout(group->GetWidget());
  auto* buttons = new QHBoxLayout;
  outer->addWidget(group->GetWidget());
  outer->addLayout(buttons);
  buttons->addStretch();
  for (TWindow* child : GetChildren()) {
    auto* control = dynamic_cast<TControl*>(child);
    if (!control || control == group || !control->GetWidget())
      continue;
    // A check box stays in the group box even if it also passes as a TButton. In
    // TSetupOptionsDialog the boxes 101 to 103 go inside, while IDOK and IDCANCEL go to the row
    // below, pushed right by the stretch.
    if (dynamic_cast<TButton*>(control) && !dynamic_cast<TCheckBox*>(control))
      buttons->addWidget(control->GetWidget());
    else if (dynamic_cast<TEdit*>(control) && !control->GetLabel().empty())
      inside->addRow(new QLabel(QString::fromStdString(control->GetLabel()), group->GetWidget()), control->GetWidget());
    else
      inside->addRow(control->GetWidget());
  }
}

bool LoadTextIntoControl(const std::string& path, TDialog& dialog, unsigned control) {
  auto* edit = dynamic_cast<TEdit*>(dialog.GetControl(control));
  if (!edit)
    return false;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  const bool ok = static_cast<bool>(in) || in.eof();
  // The texts of a distribution are plain text in UTF-8 or in the Windows code page of old.
  QString text = QString::fromUtf8(bytes);
  // Bytes that are not valid UTF-8 decode to the replacement character. One of them is enough to
  // decode the whole text again as Latin-1, where a lone byte E9 becomes an e with an acute
  // accent.
  if (text.contains(QChar::ReplacementCharacter))
    text = QString::fromLatin1(bytes);
  if (auto* widget = qobject_cast<QPlainTextEdit*>(edit->GetWidget())) {
    widget->setPlainText(text);
    widget->setReadOnly(true);
    QTextCursor cursor = widget->textCursor();
    cursor.movePosition(QTextCursor::Start);
    widget->setTextCursor(cursor);
  } else {
    edit->SetText(text.toStdString());
    edit->SetSelection(0, 0);
  }
  edit->SetFocus();
  return ok && in.is_open();
}

TBoxAnswer ShowInstallBox(TWindow* owner, const std::string& text, const std::string& title, TBoxButtons buttons,
                          TBoxIcon icon) {
  unsigned style = MB_OK;
  switch (buttons) {
  case TBoxButtons::Ok:
    style = MB_OK;
    break;
  case TBoxButtons::OkCancel:
    style = MB_OKCANCEL;
    break;
  case TBoxButtons::YesNo:
    style = MB_YESNO;
    break;
  case TBoxButtons::YesNoCancel:
    style = MB_YESNOCANCEL;
    break;
  case TBoxButtons::AbortRetryIgnore:
    style = MB_ABORTRETRYIGNORE;
    break;
  }
  switch (icon) {
  case TBoxIcon::Information:
    style |= MB_ICONINFORMATION;
    break;
  case TBoxIcon::Question:
    style |= MB_ICONQUESTION;
    break;
  case TBoxIcon::Warning:
    style |= MB_ICONEXCLAMATION;
    break;
  case TBoxIcon::Error:
    style |= MB_ICONSTOP;
    break;
  }
  // Any result not listed, IDCANCEL among them, counts as Cancel.
  switch (GetMessageBoxService().Show(owner, text, title, style | MB_TASKMODAL)) {
  case IDOK:
    return TBoxAnswer::Ok;
  case IDYES:
    return TBoxAnswer::Yes;
  case IDNO:
    return TBoxAnswer::No;
  case IDABORT:
    return TBoxAnswer::Abort;
  case IDRETRY:
    return TBoxAnswer::Retry;
  case IDIGNORE:
    return TBoxAnswer::Ignore;
  default:
    return TBoxAnswer::Cancel;
  }
}

// Lets a progress dialog repaint and receive its Cancel click while a procedure is still busy and
// has not returned to the event loop.
void PumpPendingMessages() { QCoreApplication::processEvents(); }

bool OpenWithDesktop(const std::string& path) {
  // The result tells only whether xdg-open was started. It runs detached, so a later failure of
  // its own is not reported here.
  return QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(path)});
}
