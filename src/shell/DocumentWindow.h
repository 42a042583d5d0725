// The base of the program's document windows, the MDI children of the main frame: the untitled and
// modified flags, whether the window is the active child and whether it is minimized or maximized, a
// caption that follows the document's title, the save question when a modified document is closed, and the
// document operations (title, path, save, save as) through which the frame reaches any document window.
#pragma once

#include "platform/owl/MdiWindows.h"

#include <string>

class TQMXMDIChild : public TMDIChild {
public:
  // All flags clear.
  TQMXMDIChild(TMDIClient& client, const std::string& title);

  // --- document operations a document class overrides
  // False here; a document class says true.
  virtual bool IsDocumentWindow() const { return false; }
  // The window's text, at most 259 characters.
  virtual std::string GetTitle() const;
  // The base gives the window's whole text: a path is never cut.
  virtual std::string GetFilePath() const { return GetCaption(); }
  virtual void SetModified(bool modified = true) { m_modified = modified; }
  // Each document saves itself: true only when the document is on disk (then it clears the modified
  // flag, and Save As also the untitled flag). There is no base version that could report a save that
  // never happened.
  virtual bool SaveAs() = 0;
  virtual bool Save() = 0;

  // A modified document asks "Save Confirmation": Cancel keeps the window, No drops the changes, Yes
  // saves (Save As while untitled) and keeps the window when that fails.
  bool CanClose() override;

  bool IsModified() const { return m_modified; }
  bool IsUntitled() const { return m_untitled; }
  void SetUntitled(bool untitled) { m_untitled = untitled; }
  bool IsActiveChild() const { return m_active; }
  bool WasMinimized() const { return m_minimized; }
  bool WasMaximized() const { return m_maximized; }

  // Size: the two flags from the size type; a document window's caption becomes its title.
  void EvMDISize(unsigned sizeType, const TSize& size) override;
  void EvMDIActivate(TWindow* activated, TWindow* deactivated) override;
  // A press into an inactive document window only activates it.
  LRESULT EvNCHitTest() override { return m_active ? HTCLIENT : HTBORDER; }

private:
  bool m_untitled = false;
  bool m_modified = false;
  bool m_active = false;
  bool m_minimized = false;
  bool m_maximized = false;
};

// The text of the save question for a document's path.
std::string SaveConfirmationText(const std::string& path);
