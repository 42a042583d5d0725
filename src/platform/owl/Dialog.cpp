/*
 * Runs a dialog over a QDialog: it lays out the child controls, copies data between them and a
 * caller's buffer, and ends with a result. SetupWindow fills the controls from the buffer, and
 * CloseWindow reads them back before EndDialog. Cancelling skips the reading, so the buffer keeps
 * its old contents. Modal and modeless use share this path and differ only in how EndDialog
 * finishes.
 */
#include "platform/owl/Dialog.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cassert>

namespace {

// Escape, and Enter without a default button, end the dialog through the dialog's own commands.
class TDialogWidget : public QDialog {
public:
  TDialogWidget(TDialog& dialog, QWidget* parent) : QDialog(parent), m_dialog(dialog) {}
  // Replaces QDialog's own closing, so the dialog ends only through the command handlers. They
  // finish with done(), which does not call reject() or accept() again.
  void reject() override { m_dialog.SendMessage(WM_COMMAND, MakeCommandParam(IDCANCEL, 0), 0); }
  void accept() override { m_dialog.SendMessage(WM_COMMAND, MakeCommandParam(IDOK, 0), 0); }

private:
  TDialog& m_dialog;
};

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TDialog, TWindow)
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(IDCANCEL, CmCancel),
END_RESPONSE_TABLE;
// clang-format on

TDialog::TDialog(TWindow* parent, unsigned resourceId, const std::string& caption)
    : TWindow(parent, caption), m_resourceId(resourceId) {}

TDialog::~TDialog() = default;

QWidget* TDialog::CreateWidget(QWidget* parentWidget) {
  // The parent's top-level window becomes the owner, even when the parent is a nested widget.
  auto* dialog = new TDialogWidget(*this, parentWidget ? parentWidget->window() : nullptr);
  dialog->setObjectName(QStringLiteral("dialog%1").arg(m_resourceId));
  return dialog;
}

void TDialog::SetupWindow() {
  TWindow::SetupWindow();
  LayoutControls(*static_cast<QDialog*>(GetWidget()));
  // Comes last, when the controls are laid out and can take their values.
  TransferData(TTransferDirection::Set);
}

void TDialog::LayoutControls(QDialog& dialog) {
  auto* outer = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  outer->addLayout(form);
  outer->addLayout(buttons);
  for (TWindow* child : GetChildren()) {
    auto* control = dynamic_cast<TControl*>(child);
    if (!control || !control->GetWidget())
      continue;
    // Push buttons go in the bottom row, other controls in the form, both in child order. Check
    // boxes, radio buttons and group boxes show their own text, so they get no separate label.
    if (dynamic_cast<TButton*>(control) && !dynamic_cast<TCheckBox*>(control)) {
      buttons->addWidget(control->GetWidget());
    } else if (!control->GetLabel().empty() && !dynamic_cast<TCheckBox*>(control) &&
               !dynamic_cast<TGroupBox*>(control)) {
      auto* label = new QLabel(QString::fromStdString(control->GetLabel()), &dialog);
      label->setBuddy(control->GetWidget());
      form->addRow(label, control->GetWidget());
    } else {
      form->addRow(control->GetWidget());
    }
  }
}

void TDialog::SetTransferBuffer(void* buffer, size_t size) {
  // Only the pointer is kept, so the buffer must outlive every transfer. Null turns transfer off.
  m_transferBuffer = buffer;
  m_transferSize = buffer ? size : 0;
}

std::vector<TDialog::TTransferField> TDialog::GetTransferFields() const {
  std::vector<TTransferField> fields;
  size_t offset = 0;
  for (TWindow* child : GetChildren()) {
    auto* control = dynamic_cast<TControl*>(child);
    if (!control || !control->IsTransferEnabled())
      continue;
    // Fields lie where the compiler puts the members of a struct declared in the same order.
    const size_t align = control->TransferAlignment();
    // Rounds up to the next multiple of align: after a 5-byte edit, a check box with alignment 2
    // starts at (5 + 1) / 2 * 2 = 6 and ends at 8.
    offset = (offset + align - 1) / align * align;
    fields.push_back({control, offset, control->TransferSize()});
    offset += control->TransferSize();
  }
  return fields;
}

void TDialog::TransferData(TTransferDirection direction) {
  if (!m_transferBuffer)
    return;
  auto* base = static_cast<unsigned char*>(m_transferBuffer);
  for (const TTransferField& field : GetTransferFields()) {
    // Checked field by field, so the fields before the one that does not fit have already been
    // copied.
    if (field.Offset + field.Size > m_transferSize) {
      // A buffer that does not match its dialog's controls: nothing is written past it.
      assert(!"transfer buffer smaller than the controls' fields");
      return;
    }
    field.Control->Transfer(base + field.Offset, direction);
  }
}

// Returns -1 when the dialog cannot be created, otherwise the value given to EndDialog. The
// widgets are gone on return, so results are read from the transfer buffer.
int TDialog::Execute() {
  if (!IsCreated() && !Create())
    return -1;
  m_modal = true;
  auto* dialog = static_cast<QDialog*>(GetWidget());
  const int result = dialog->exec();
  m_modal = false;
  Destroy();
  return result;
}

void TDialog::EndDialog(int result) {
  // Inside exec(), done() only ends the loop and Execute destroys the window afterwards; a
  // modeless dialog is destroyed at once.
  if (m_modal && GetWidget())
    static_cast<QDialog*>(GetWidget())->done(result);
  else
    Destroy();
}

void TDialog::CmOk() { CloseWindow(IDOK); }

void TDialog::CmCancel() { EndDialog(IDCANCEL); }

void TDialog::CloseWindow(int returnValue) {
  // A refusal leaves the dialog open and the buffer unchanged.
  if (!CanClose())
    return;
  TransferData(TTransferDirection::Get);
  EndDialog(returnValue);
}

void TDialog::EvClose() { CmCancel(); }

// Takes a bit mask; the order is OK, Cancel, Help whatever the combination. Call it before the
// dialog is created, because SetupWindow does the layout.
void TDialog::AddStandardButtons(unsigned buttons) {
  if (buttons & ButtonOk)
    new TButton(this, IDOK, "OK", true);
  if (buttons & ButtonCancel)
    new TButton(this, IDCANCEL, "Cancel");
  if (buttons & ButtonHelp)
    new TButton(this, IDHELP, "&Help");
}

// Null when no child has the id or the child is not a control.
TControl* TDialog::GetControl(unsigned id) const { return dynamic_cast<TControl*>(ChildWithId(id)); }
