// "Toolbar List": the frame's tool bars by title, each checked while it is shown; OK shows the checked
// ones that are hidden and hides the unchecked ones that are shown.
//
// How the frame uses it (CmToolbars, command 20304): RunToolbarDialog(frame, toolbars), where toolbars
// lists the frame's tool bars in creation order ("File", "Notes").
#pragma once

#include "shell/DialogBases.h"

#include <string>

class TQMXMultiSelListBox;

// The tool bars as the dialog sees them. Hidden is the tool bar's hidden style bit (0x20); SetHidden sets
// or clears it, which hides or shows the bar.
class TToolbarSet {
public:
  virtual ~TToolbarSet() = default;
  virtual int GetCount() const = 0;
  virtual std::string GetTitle(int index) const = 0;
  virtual bool IsHidden(int index) const = 0;
  virtual void SetHidden(int index, bool hidden) = 0;
};

class TToolbarDlg : public TMCTDialog {
public:
  static constexpr unsigned ResourceId = 546;
  TToolbarDlg(TWindow* parent, TToolbarSet& toolbars);
  void TransferData(TTransferDirection direction) override;
  TQMXMultiSelListBox* GetList() const { return m_list; }

protected:
  void LayoutControls(QDialog& dialog) override;

private:
  TToolbarSet& m_toolbars;
  TQMXMultiSelListBox* m_list;
};

// Runs the dialog modally; returns how it ended (IDOK, IDCANCEL).
int RunToolbarDialog(TWindow* parent, TToolbarSet& toolbars);
