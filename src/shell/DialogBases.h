// The program's dialog bases. TQMXDialog is the root dialog class; TMCTDialog, on it, is what every dialog
// of the editor derives from: it opens centred on the screen (unless run in place), its Help button
// (IDHELP) shows the help of the dialog's id, and the application's idle work keeps running while it is
// open. TQVRPropertyPage gives a page of a property dialog the same Help button.
#pragma once

#include "platform/owl/Dialog.h"
#include "shell/PropertyDialog.h"

class TQMXDialog : public TDialog {
public:
  TQMXDialog(TWindow* parent, unsigned resourceId, const std::string& caption = {})
      : TDialog(parent, resourceId, caption) {}
};

class TMCTDialog : public TQMXDialog {
public:
  TMCTDialog(TWindow* parent, unsigned resourceId, const std::string& caption = {});
  // The main frame as parent.
  explicit TMCTDialog(unsigned resourceId, const std::string& caption = {});

  int Execute() override;
  // Runs the dialog where its layout puts it, not centred.
  static int ExecuteInPlace(TMCTDialog& dialog);
  bool KeepsPosition() const { return m_keepPosition; }

  void CmHelp();
  LRESULT EvEnterIdle(WPARAM source, LPARAM window);

protected:
  void SetupWindow() override;

private:
  bool m_keepPosition = false;

public:
  DECLARE_RESPONSE_TABLE(TMCTDialog);
};

class TQVRPropertyPage : public TPropertyPage {
public:
  TQVRPropertyPage(TPropertyDialog* propertyDialog, unsigned resourceId, const std::string& title = {})
      : TPropertyPage(propertyDialog, resourceId, title) {}
  void CmHelp();

  DECLARE_RESPONSE_TABLE(TQVRPropertyPage);
};
