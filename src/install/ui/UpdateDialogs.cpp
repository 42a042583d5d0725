/*
 * Shows the updater's file choice, its confirmation and its modeless progress, and joins the last
 * two to the update procedure through TUpdateWindowHost. A confirmed Cancel is only marked in the
 * progress dialog, and the procedure learns of it from PumpMessages. HideCancel ends the time in
 * which cancelling is possible: the hidden button itself is the state that CmCancelUpdate looks
 * at.
 */
#include "install/ui/UpdateDialogs.h"

#include "platform/owl/Services.h"

#include <QCoreApplication>
#include <QWidget>

// clang-format off
DEFINE_RESPONSE_TABLE1(TUpdateProgressDialog, TInstallDialog)
  EV_COMMAND(IDCANCEL, CmCancelUpdate),
END_RESPONSE_TABLE;
// clang-format on

TUpdateConfirmDialog::TUpdateConfirmDialog(TWindow* parent, const std::string& package, const std::string& description)
    : TInstallDialog(parent, 150, kUpdaterTitle) {
  // No group box is set and there is no response table, so the framework lays this dialog out and
  // handles both buttons. Cancel closes it without a further question, and ConfirmUpdate returns
  // false.
  new TStatic(this, 200,
              "Quavermark Updater upgrades the application directory where the selected update file is located. "
              "You have selected the following update:");
  new TStatic(this, 201, "Selected Update:");
  new TStatic(this, 101, package);
  new TStatic(this, 202, "Update Description:");
  new TStatic(this, 102, description);
  new TStatic(this, 203,
              "It is recommended that you make a backup copy of the application directory before you "
              "apply the update.");
  new TButton(this, IDOK, "&Apply", true);
  new TButton(this, IDCANCEL, "Cancel");
}

TUpdateProgressDialog::TUpdateProgressDialog(TWindow* parent) : TInstallDialog(parent, 500, kUpdaterTitle) {
  SetChangingTexts();
  new TStatic(this, 200, "Updater File:");
  // The statics for the progress fields use the field's value as their id, which is how SetText
  // finds them.
  new TStatic(this, static_cast<unsigned>(TUpdateProgressField::Package), "");
  new TStatic(this, 201, "Working on File:");
  new TStatic(this, static_cast<unsigned>(TUpdateProgressField::WorkingFile), "");
  new TStatic(this, static_cast<unsigned>(TUpdateProgressField::Description), "");
  new TStatic(this, 202, "File Operation:");
  new TStatic(this, static_cast<unsigned>(TUpdateProgressField::Operation), "");
  new TStatic(this, static_cast<unsigned>(TUpdateProgressField::Percent), "0%");
  new TButton(this, IDCANCEL, "Cancel");
}

void TUpdateProgressDialog::SetText(TUpdateProgressField field, const std::string& text) {
  if (auto* control = dynamic_cast<TStatic*>(GetControl(static_cast<unsigned>(field))))
    control->SetText(text);
}

void TUpdateProgressDialog::HideCancel() {
  if (TControl* cancel = GetControl(IDCANCEL); cancel && cancel->GetWidget()) {
    // The focus is cleared before the button is hidden, because Qt hands the focus of a widget
    // being hidden on to the next one.
    cancel->GetWidget()->clearFocus();
    cancel->GetWidget()->hide();
  }
}

void TUpdateProgressDialog::CmCancelUpdate() {
  TControl* cancel = GetControl(IDCANCEL);
  // The command may still arrive by a way other than the button, and then brings neither question
  // nor mark. isHidden() is true for a button hidden by itself, not for one that is merely out of
  // sight because its dialog is not shown.
  if (cancel && cancel->GetWidget() && cancel->GetWidget()->isHidden())
    return; // the files are being put in place
  if (ShowInstallBox(this, kUpdateCancelQuestion, kUpdaterTitle, TBoxButtons::YesNo, TBoxIcon::Question) ==
      TBoxAnswer::Yes)
    m_cancelled = true;
}

std::string ChooseUpdateFile(TWindow* owner) {
  TFileDialogRequest request;
  request.Kind = TFileDialogRequest::Open;
  request.Title = "Open Updater File";
  // The part before the bar is shown to the user and the part after it holds the patterns. Both
  // spellings are listed because file names on Linux differ by case.
  request.Filter = "Updater Files (*.UPG)|*.UPG;*.upg|";
  request.DefaultExtension = "UPG";
  request.FileMustExist = true;
  // An empty result makes the updater's first procedure return 0, which ends the program.
  return GetFileDialogService().Run(owner, request);
}

TUpdateWindowHost::~TUpdateWindowHost() = default;

bool TUpdateWindowHost::ConfirmUpdate(const std::string& package, const std::string& description) {
  return TUpdateConfirmDialog(m_owner, package, description).Execute() == IDOK;
}

void TUpdateWindowHost::HideCancel() {
  // There is no progress dialog before OpenProgress or after CloseProgress, and the call then does
  // nothing.
  if (m_progress)
    m_progress->HideCancel();
}
