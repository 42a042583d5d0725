#include "install/ui/InstallDialog.h"

#include "install/ui/Backdrop.h"
#include "platform/owl/Services.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QProcess>
#include <QString>

#include <fstream>
#include <iterator>

void TInstallDialog::SetupWindow() {
  TDialog::SetupWindow();
  GetWidget()->adjustSize();
  CenterWindow(*this);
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

bool OpenWithDesktop(const std::string& path) {
  return QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(path)});
}
