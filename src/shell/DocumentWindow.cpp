/*
 * Keeps the window's flags in step with its size and activation messages, and guards its closing:
 * CanClose puts the question of SaveConfirmationText for a modified document and lets the window
 * go only when the answer, and then the base class, allow it.
 */
#include "shell/DocumentWindow.h"

#include "platform/owl/Services.h"

namespace {
constexpr size_t MaxTitle = 259;
}

std::string SaveConfirmationText(const std::string& path) {
  return "File " + path + ":\n\nThis file has changed.\nDo you wish to save it?";
}

TQMXMDIChild::TQMXMDIChild(TMDIClient& client, const std::string& title) : TMDIChild(client, title) {}

std::string TQMXMDIChild::GetTitle() const { return GetCaption().substr(0, MaxTitle); }

bool TQMXMDIChild::CanClose() {
  if (!m_modified)
    return TMDIChild::CanClose();
  switch (MessageBox(SaveConfirmationText(GetFilePath()), "Save Confirmation", MB_YESNOCANCEL | MB_ICONQUESTION)) {
  case IDCANCEL:
    return false;
  case IDNO:
    return TMDIChild::CanClose();
  default:
    // The save comes first: when it returns false, the window stays and the base class is not
    // asked.
    return (m_untitled ? SaveAs() : Save()) && TMDIChild::CanClose();
  }
}

void TQMXMDIChild::EvMDISize(unsigned sizeType, const TSize& size) {
  TMDIChild::EvMDISize(sizeType, size);
  m_minimized = sizeType == SIZE_MINIMIZED;
  m_maximized = sizeType == SIZE_MAXIMIZED;
  if (IsDocumentWindow()) {
    const std::string title = GetTitle();
    // Only a caption that differs from the title is set again.
    if (title != GetCaption())
      SetCaption(title);
  }
}

void TQMXMDIChild::EvMDIActivate(TWindow* activated, TWindow* deactivated) {
  TMDIChild::EvMDIActivate(activated, deactivated);
  m_active = activated == this;
}
