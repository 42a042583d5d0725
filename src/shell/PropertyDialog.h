// Tabbed dialogs: TPropertyDialog holds one tab strip (PropertyTab.h) and, through it, pages; each
// TPropertyPage is a dialog of its own shown inside the strip's page area while its tab is selected. OK
// asks the current page, saves every page that has a window, then closes as a dialog does; Enter and
// Escape inside a page reach the dialog; Alt with a tab's mnemonic selects that tab.
//
// A derived dialog constructs its pages (each knowing the dialog) and adds the tabs in its constructor;
// it deletes its pages, or leaves them to the strip, which owns them once the dialog is set up.
#pragma once

#include "platform/owl/Dialog.h"
#include "shell/PropertyTab.h"

#include <functional>
#include <memory>

class QObject;
class TPropertyPage;

inline constexpr unsigned WM_SYSCHAR = 0x0106;

class TPropertyDialog : public TDialog {
public:
  TPropertyDialog(TWindow* parent, unsigned resourceId, unsigned tabStyle, const std::string& caption = {});
  ~TPropertyDialog() override;

  // Runs the dialog modally (DoExecute).
  int Execute() override;
  int DoExecute();
  // Ends the modal run with the value and destroys the window.
  void Destroy(int returnValue);
  using TWindow::Destroy;

  // May change the strip's rectangle (the client area less 8 pixels on each side, less the button row).
  virtual void AdjustTabRect(TRect& rect) {}
  virtual void AddTab(const std::string& title, TPropertyPage* page, bool enabled = true);
  // The minimum tab width; 0 means 64.
  void SetTabWidth(int pixels);
  void SetTabColor(TColor color);
  void SelectPage(int index);
  virtual void CmOk();
  virtual void CmCancel();
  // After every selection change and after the first selection at setup.
  virtual void PageSelected(int index) {}

  // Each tab's page in order; ForEachPage returns the last result, FirstPageThat the first page the test
  // holds for (null when none).
  bool ForEachPage(const std::function<bool(TPropertyPage&)>& action);
  TPropertyPage* FirstPageThat(const std::function<bool(TPropertyPage&)>& test);

  void EvSize(const TSize& size) override;

  TPropertyTab* Tab; // a child window: the dialog deletes it

protected:
  void SetupWindow() override;
  void CleanupWindow() override;
  void LayoutControls(QDialog& dialog) override;

private:
  class TKeyFilter;
  int ButtonRowHeight() const;
  std::unique_ptr<TKeyFilter> m_keyFilter;

public:
  DECLARE_RESPONSE_TABLE(TPropertyDialog);
};

class TPropertyPage : public TDialog {
public:
  TPropertyPage(TPropertyDialog* owner, unsigned resourceId, const std::string& title = {});
  TPropertyDialog* GetOwner() const { return m_owner; }

  // An Alt+character (WM_SYSCHAR) selects the tab with that mnemonic; true when it did, and the key is
  // then consumed. Other keys are not the page's to take.
  virtual bool PreProcessMsg(unsigned message, unsigned character);
  // Each time the page becomes the selected one.
  virtual void PageActivated() {}
  // Moves the controls' values into the transfer buffer; before an on-demand page is destroyed, and for
  // every page with a window on OK.
  virtual void SaveData();

  // Forwarded to the strip.
  void SelectPage(int index);
  void NextPage();
  void PrevPage();
  void EnablePage(int index, bool enabled);
  bool IsPageEnabled(int index) const;

  // Enter and Escape in a page close the whole dialog.
  void CmOk();
  void CmCancel();
  void EvChar(unsigned character, unsigned repeatCount, unsigned flags) override;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;

private:
  TPropertyTab* Strip() const;
  TPropertyDialog* m_owner; // not owned

public:
  DECLARE_RESPONSE_TABLE(TPropertyPage);
};

// The multi-line edit of a page: Escape in it closes the dialog, as it would from any other control. The
// user may type up to typedLimit characters; a text the program sets may be longer, up to SetLimit.
class TPPMultilineEdit : public TEdit {
public:
  static constexpr int SetLimit = 32766;

  TPPMultilineEdit(TWindow* parent, unsigned id, unsigned typedLimit)
      : TEdit(parent, id, SetLimit + 1, {}, true), m_typedLimit(static_cast<int>(typedLimit)) {}
  int GetTypedLimit() const { return m_typedLimit; }
  // The program's text, kept whole up to SetLimit characters whatever the typed limit.
  void SetText(const std::string& text);
  size_t Transfer(void* buffer, TTransferDirection direction) override;
  // The selection as character positions (start before end); (0, 0) without a window.
  void GetSelection(int& start, int& end) const;
  void SetSelection(int start, int end);
  void EvKeyDown(unsigned key, unsigned repeatCount, unsigned flags) override;
  void EvChar(unsigned character, unsigned repeatCount, unsigned flags) override;

protected:
  QWidget* CreateControl(QWidget* parentWidget) override;

private:
  int m_typedLimit;
  std::string m_pending; // the text before the window is made
  bool m_setting = false;
  int m_excessAt = -1; // where typed text ran past the limit, taken back once the change is done
  int m_excess = 0;
};

// Gives every window below the window, at any depth, the stock variable-pitch font.
void SetDescendantFonts(TWindow& window);
