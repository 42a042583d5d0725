// The editing control's popup menus, from "DynamicMenus": popup 0 (Score Builder, Options) on the middle
// button, the insertion popup 1 and the selection popup 2 on the right button and at the caret.
//
// The main frame owns every popup, so a chosen command is posted to it and takes the normal route (the
// focused editing control first) once the menu has closed. A popup is shown without waiting for it: the
// button handler has returned before the user chooses, so nothing of the control is on the call stack
// while the menu is open, and a window that closes meanwhile leaves nothing behind to run.
#include "editor/ScoreEdit.h"

#include "platform/owl/Application.h"
#include "platform/owl/FrameWindow.h"
#include "platform/owl/Menu.h"
#include "resources/Menus.h"
#include "shell/AppOptions.h"
#include "shell/QuavermarkApp.h"

#include <QMenu>

namespace {

// The popups the application loaded at start-up; without the editor's application (tests), the menu
// resource itself.
const TMenuTemplate& PopupMenus() {
  if (const TQuavermarkApp* app = GetQuavermarkApp(); app && !app->GetPopupMenus().empty())
    return app->GetPopupMenus();
  return DynamicMenus();
}

} // namespace

void TScoreEdit::ShowDynamicMenu(int submenu, const TPoint& point, TPopupButton button) {
  const TMenuTemplate& menus = PopupMenus();
  if (submenu < 0 || submenu >= static_cast<int>(menus.size()))
    return;
  TApplication* app = GetApplication();
  TWindow* frame = app ? app->GetMainWindow() : nullptr;
  ShowPopupMenu(CreatePopupMenu(menus[static_cast<size_t>(submenu)].Items, frame ? frame : this), ClientToScreen(point),
                button);
}

void TScoreEdit::EvMButtonDown(unsigned, const TPoint& point) {
  if (!HasFocus())
    SetFocus();
  if (!m_mouseTracking)
    ShowDynamicMenu(0, point, TPopupButton::Left);
}

void TScoreEdit::EvRButtonDown(unsigned, const TPoint& point) {
  if (!HasFocus())
    SetFocus();
  if (m_mouseTracking)
    return;
  // Where the click moves the insertion point the menu opens at the caret, perhaps under the pointer:
  // the release of the right button there must not choose an item.
  const bool setsInsertionPoint = AppOptions[TOption::RtMouseSetsInsPt] != 0;
  const TPopupButton button = setsInsertionPoint ? TPopupButton::Left : TPopupButton::Right;
  if (m_state.HasSelection()) {
    ShowDynamicMenu(2, point, button);
    return;
  }
  TPoint at = point;
  if (setsInsertionPoint) {
    ClickAt(point.x, point.y - m_yOffset);
    at = GetCaretPoint();
  }
  ShowDynamicMenu(1, at, button);
}

void TScoreEdit::PopupMenuAtCaret() {
  EnsureCaretVisible();
  ShowDynamicMenu(m_state.HasSelection() ? 2 : 1, GetCaretPoint(), TPopupButton::Left);
}
