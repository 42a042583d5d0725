/*
 * Puts the installer's questions and its copy progress on the screen. TSetupWindowHost runs a
 * modal dialog for each question and turns its result into a bool or an optional, where anything
 * but IDOK means that the user did not go on. The dialogs create their controls in their
 * constructors; texts from files and the proposed target are filled in by SetupWindow, once the
 * widgets exist. Response tables lead the commands to the Cm methods. The modeless progress dialog
 * only records a confirmed Cancel, which the host's PumpMessages passes on to the procedure.
 */
#include "install/ui/SetupDialogs.h"

#include "install/ui/Backdrop.h"
#include "platform/owl/Services.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

// Control ids count within one dialog only: 101 is the edit in three of these dialogs and a check
// box in the options dialog.
constexpr unsigned kTextEdit = 101;
constexpr unsigned kViewButton = 110;
// A licence or message of any length fits.
constexpr unsigned kWholeText = 1u << 24;

// Only an explicit Yes cancels; any other answer, such as closing the box, lets Setup go on.
bool ConfirmCancel(TWindow* owner) {
  return ShowInstallBox(owner, kSetupCancelQuestion, kSetupTitle, TBoxButtons::YesNo, TBoxIcon::Question) ==
         TBoxAnswer::Yes;
}

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TPersonalMessageDialog, TInstallDialog)
  EV_COMMAND(kViewButton, CmView),
END_RESPONSE_TABLE;
DEFINE_RESPONSE_TABLE1(TLicenseDialog, TInstallDialog)
  EV_COMMAND(kViewButton, CmViewReadme),
END_RESPONSE_TABLE;
// Both buttons are taken over, so Proceed and Cancel close the dialog only where CmProceed or
// CmCancelSetup calls EndDialog.
DEFINE_RESPONSE_TABLE1(TSetupTargetDialog, TInstallDialog)
  EV_COMMAND(IDOK, CmProceed),
  EV_COMMAND(IDCANCEL, CmCancelSetup),
END_RESPONSE_TABLE;
// IDOK is left to the base dialog, and only Cancel gets the extra question.
DEFINE_RESPONSE_TABLE1(TSetupOptionsDialog, TInstallDialog)
  EV_COMMAND(IDCANCEL, CmCancelSetup),
END_RESPONSE_TABLE;
DEFINE_RESPONSE_TABLE1(TSetupProgressDialog, TInstallDialog)
  EV_COMMAND(IDCANCEL, CmCancelCopy),
END_RESPONSE_TABLE;
// clang-format on

TPersonalMessageDialog::TPersonalMessageDialog(TWindow* parent, std::string path)
    : TInstallDialog(parent, 110, "A Personal Message From Quavermark Cadenzo"), m_path(std::move(path)) {
  (new TEdit(this, kTextEdit, kWholeText, {}, true))->DisableTransfer();
  // Controls made with new belong to the dialog passed as their parent, so no pointer is kept;
  // later code finds them by id.
  new TButton(this, IDOK, "OK", true);
  // This dialog has no table entry for IDCANCEL, so Cancel closes it without the ConfirmCancel
  // question and ShowPersonalMessage returns false.
  new TButton(this, IDCANCEL, "Cancel Setup");
  new TButton(this, kViewButton, "&View in Window's Notepad");
}

void TPersonalMessageDialog::SetupWindow() {
  // The base call has to come first, because the text goes into the edit's widget. The result of
  // the load is not used: the dialog opens with an empty edit when the file cannot be read.
  TInstallDialog::SetupWindow();
  LoadTextIntoControl(m_path, *this, kTextEdit);
}

void TPersonalMessageDialog::CmView() { OpenWithDesktop(m_path); }

TLicenseDialog::TLicenseDialog(TWindow* parent, std::string licensePath, std::string readmePath)
    : TInstallDialog(parent, 100, "License Agreement"), m_licensePath(std::move(licensePath)),
      m_readmePath(std::move(readmePath)) {
  (new TEdit(this, kTextEdit, kWholeText, {}, true))->DisableTransfer();
  new TButton(this, IDOK, "&Accept", true);
  new TButton(this, IDCANCEL, "&Cancel Setup");
  new TButton(this, kViewButton, "&View Read Me File");
}

void TLicenseDialog::SetupWindow() {
  TInstallDialog::SetupWindow();
  // The base has already centred the dialog at its adjusted size. This size replaces that one, so
  // the position has to be worked out again.
  GetWidget()->resize(560, 420);
  CenterWindow(*this);
  LoadTextIntoControl(m_licensePath, *this, kTextEdit);
}

void TLicenseDialog::CmViewReadme() { OpenWithDesktop(m_readmePath); }

TSetupTargetDialog::TSetupTargetDialog(TWindow* parent, std::string target, TSetupHost::TTargetCheck check)
    : TInstallDialog(parent, 150, kSetupTitle), m_target(std::move(target)), m_check(std::move(check)) {
  new TGroupBox(this, 200, "Installation Directory");
  // With the group box set, LayoutControls puts the explanations and the edit inside it, the edit
  // in one row with its "Copy to:" label.
  SetGroupBox(200);
  new TStatic(this, 201,
              "Setup will install this application into the following folder, which it will create on your hard "
              "disk, if necessary.");
  new TStatic(this, 202,
              "The folder proposed lies in your own home folder (under /opt when Setup runs as the administrator); "
              "you may type another one.");
  new TStatic(this, 203, "Click Proceed to begin the installation.");
  (new TEdit(this, kTextEdit, 257, "Copy to:"))->DisableTransfer();
  new TButton(this, IDOK, "&Proceed", true);
  new TButton(this, IDCANCEL, "Cancel");
}

void TSetupTargetDialog::SetupWindow() {
  TInstallDialog::SetupWindow();
  // The cast relies on the constructor having created a TEdit under this id; CmProceed relies on
  // the same.
  static_cast<TEdit*>(GetControl(kTextEdit))->SetText(m_target);
}

void TSetupTargetDialog::CmProceed() {
  auto* edit = static_cast<TEdit*>(GetControl(kTextEdit));
  // The check's own answer is kept, not the typed text, so the check can hand back the path in
  // another form. Until it accepts one, Target() still gives the proposal.
  if (const auto target = m_check(edit->GetText())) {
    m_target = *target;
    EndDialog(IDOK);
  } else {
    edit->SetFocus();
  }
}

void TSetupTargetDialog::CmCancelSetup() {
  if (ConfirmCancel(this))
    EndDialog(IDCANCEL);
}

TSetupOptionsDialog::TSetupOptionsDialog(TWindow* parent, TSetupOptionsData& data)
    : TInstallDialog(parent, 151, "Quavermark Composer Setup Options") {
  new TGroupBox(this, 200, "Setup Options");
  SetGroupBox(200);
  new TCheckBox(this, 101, "&Associate *.QVR files with this installation of Quavermark Composer");
  new TStatic(this, 111, "Score files open in this installation's editor when you open them on the desktop.");
  new TCheckBox(this, 102, "A&ssociate *.UPG files with this installation of Quavermark Updater");
  new TStatic(this, 112, "Update packages are applied by this installation's updater when you open them.");
  new TCheckBox(this, 103, "&Confirm replacement of existing data files");
  new TStatic(this, 113, "Setup asks before it replaces a sample score or the patch list you may have changed.");
  new TButton(this, IDOK, "Ok", true);
  new TButton(this, IDCANCEL, "Cancel");
  // Transfer goes by the order of the controls, not by their ids: the check boxes 101, 102 and 103
  // match the three fields of TSetupOptionsData in turn. Adding or moving a check box needs the
  // same change in the struct. The caller's `data` has to outlive the dialog.
  SetTransferBuffer(&data);
}

void TSetupOptionsDialog::CmCancelSetup() {
  if (ConfirmCancel(this))
    EndDialog(IDCANCEL);
}

TSetupProgressDialog::TSetupProgressDialog(TWindow* parent) : TInstallDialog(parent, 500, kSetupTitle) {
  SetChangingTexts();
  new TStatic(this, static_cast<unsigned>(TSetupProgressField::Operation), "");
  new TStatic(this, static_cast<unsigned>(TSetupProgressField::Target), "");
  new TStatic(this, static_cast<unsigned>(TSetupProgressField::Description), "");
  new TStatic(this, static_cast<unsigned>(TSetupProgressField::Percent), "0%");
  new TButton(this, IDCANCEL, "Cancel");
}

// The field's value is also the control's id, so no table of controls is needed. A field without a
// static of that id is ignored.
void TSetupProgressDialog::SetText(TSetupProgressField field, const std::string& text) {
  if (auto* control = dynamic_cast<TStatic*>(GetControl(static_cast<unsigned>(field))))
    control->SetText(text);
}

// The dialog stays open after a Yes, because the procedure is still running and may go on setting
// its texts. The mark is not cleared again; a new OpenProgress starts with a new dialog.
void TSetupProgressDialog::CmCancelCopy() {
  if (ConfirmCancel(this))
    m_cancelled = true;
}

TSetupWindowHost::~TSetupWindowHost() = default;

bool TSetupWindowHost::ShowPersonalMessage(const std::string& path) {
  return TPersonalMessageDialog(m_owner, path).Execute() == IDOK;
}

bool TSetupWindowHost::ShowLicense(const std::string& licensePath, const std::string& readmePath) {
  return TLicenseDialog(m_owner, licensePath, readmePath).Execute() == IDOK;
}

std::optional<std::string> TSetupWindowHost::AskTarget(const std::string& target, const TTargetCheck& validate) {
  TSetupTargetDialog dialog(m_owner, target, validate);
  if (dialog.Execute() != IDOK)
    return std::nullopt;
  return dialog.Target();
}

std::optional<TSetupOptions> TSetupWindowHost::AskOptions(const TSetupOptions& options) {
  // Each bool becomes a check state and comes back as one: a true that the user unchecks returns
  // as BF_UNCHECKED and so as false. The changed states are used only after IDOK, so cancelling
  // gives no options at all, not the old ones.
  TSetupOptionsData data{options.associateScores ? BF_CHECKED : BF_UNCHECKED,
                         options.associateUpdates ? BF_CHECKED : BF_UNCHECKED,
                         options.confirmReplacement ? BF_CHECKED : BF_UNCHECKED};
  if (TSetupOptionsDialog(m_owner, data).Execute() != IDOK)
    return std::nullopt;
  return TSetupOptions{data.associateScores == BF_CHECKED, data.associateUpdates == BF_CHECKED,
                       data.confirmReplacement == BF_CHECKED};
}

void TSetupWindowHost::ShowHelp(const std::string& helpFile, unsigned context) {
  // HELP_CONTEXT makes `context` the number of the topic to open in the help file.
  WinHelp(m_owner, helpFile, HELP_CONTEXT, context);
}
