// TDialog: a dialog on QDialog, modal (Execute) or modeless (Create), with its controls and a transfer
// buffer.
//
// The derived class constructs its controls (Controls.h) in its constructor, each with its id, and lays
// them out in LayoutControls (the default puts labelled controls in a form and the buttons in a row
// below). The transfer buffer is a struct of the controls' fields in the order the controls were created
// (an edit's char array of its text limit, a check box's uint16_t, a list's TListBoxData*, ...); the
// dialog copies it into the controls when it is set up and back when OK closes it. OK (IDOK) first asks
// every control's CanClose, in creation order; the first refusal keeps the dialog open and the buffer
// unchanged. Cancel (IDCANCEL, Escape, the close box) ends the dialog and leaves the buffer unchanged.
#pragma once

#include "platform/owl/Controls.h"
#include "platform/owl/Services.h"

#include <vector>

class QDialog;

class TDialog : public TWindow {
public:
  // resourceId: the dialog's id (its help id too); the caption is the window's title.
  TDialog(TWindow* parent, unsigned resourceId, const std::string& caption = {});
  ~TDialog() override;

  unsigned GetResourceId() const { return m_resourceId; }

  // Runs the dialog modally and returns how it ended (IDOK, IDCANCEL, EndDialog's value); -1 when the
  // dialog could not be created.
  virtual int Execute();
  bool IsModal() const { return m_modal; }
  // Ends a modal dialog with the result; a modeless one is destroyed.
  void EndDialog(int result);

  // The buffer the controls transfer to and from, or none (null).
  template <class T> void SetTransferBuffer(T* buffer) { SetTransferBuffer(buffer, sizeof(T)); }
  void SetTransferBuffer(void* buffer, size_t size);
  // Copies from the controls into the buffer (Get) or from the buffer into the controls (Set). A dialog
  // that keeps its values elsewhere overrides it (and may call it around its own buffer).
  virtual void TransferData(TTransferDirection direction);
  // Where each transferring control's field lies in the buffer, in creation order.
  struct TTransferField {
    TControl* Control;
    size_t Offset;
    size_t Size;
  };
  std::vector<TTransferField> GetTransferFields() const;

  void CmOk();
  void CmCancel();
  // OK: CanClose, then the transfer into the buffer, then the end of the dialog with the value.
  void CloseWindow(int returnValue = IDOK) override;
  // The close box: Cancel.
  void EvClose() override;

  // Adds the standard buttons: OK (the default button), Cancel and Help (IDHELP), as the flags ask.
  enum TButtons : unsigned { ButtonOk = 1, ButtonCancel = 2, ButtonHelp = 4 };
  void AddStandardButtons(unsigned buttons);

  // The control with the id, null when none.
  TControl* GetControl(unsigned id) const;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  bool AutoCreate() const override { return false; }
  bool PaintsItself() const override { return false; }
  // Creates the controls, lays them out, then transfers the buffer into them.
  void SetupWindow() override;
  virtual void LayoutControls(QDialog& dialog);

private:
  unsigned m_resourceId;
  void* m_transferBuffer = nullptr;
  size_t m_transferSize = 0;
  bool m_modal = false;

public:
  DECLARE_RESPONSE_TABLE(TDialog);
};
