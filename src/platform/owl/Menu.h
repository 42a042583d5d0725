// Menus over Qt menus: building them from templates, reading and changing items by position or command,
// the menu item enabler, and popup menus.
//
// Every command item is a QAction whose data is the command id; it has no Qt shortcut, so a key reaches
// its command only through the accelerator table, once. Choosing an item posts WM_COMMAND to the menu's
// owner window, so the command takes the normal route after the menu has closed. When a popup opens, the
// enabler of each of its command items is run through the owner's route (see FrameWindow.h).
#pragma once

#include "platform/owl/CommandEnabler.h"
#include "platform/owl/MenuTemplate.h"

#include "platform/gdi/GdiObjects.h"

#include <memory>
#include <string>
#include <string_view>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class TWindow;

// A name shown in a menu, with each "&" doubled so it shows as itself.
std::string EscapeMenuText(std::string_view name);

// Fills a menu bar or a popup (a QMenuBar or a QMenu) with the items; commands go to the owner.
void FillMenu(QWidget* menu, const TMenuTemplate& items, TWindow* owner);
// A popup of its own (for a popup menu resource), owned by the caller.
std::unique_ptr<QMenu> CreatePopupMenu(const TMenuTemplate& items, TWindow* owner);
// Runs the enablers of the popup's command items through the owner's route; done each time it opens.
void EnableMenuItems(QMenu* menu, TWindow& owner);

// The window a popup reports to while it is open: its item selections (WM_MENUSELECT) and its idle time
// (WM_ENTERIDLE, see Application.h). It is the owner the popup was filled or tracked for, else that of the
// menu it opens from; null for a popup of no window of ours (a combo box's list).
TWindow* GetMenuOwner(const QWidget* popup);
// A window's system menu (the MDI child's, which Qt builds): its items report to the window as items of a
// system menu (MF_SYSMENU), so the frame shows no hint of ours for them, and its idle time goes to the
// window.
void ConnectSystemMenu(QMenu* menu, TWindow& owner);

// The items of one menu bar or popup, by position (0 first) or by command id.
class TMenu {
public:
  // menu: a QMenuBar or a QMenu, not owned; owner: the window its commands go to.
  TMenu(QWidget* menu, TWindow* owner);

  int GetMenuItemCount() const;
  // The command id at the position; 0 for a separator, -1 (as unsigned) for a popup, 0 past the end.
  unsigned GetMenuItemID(int position) const;
  // The text (with its "&" and "\t") of the item at the position or with the command; empty when none.
  std::string GetMenuStringByPosition(int position) const;
  std::string GetMenuString(unsigned id) const;
  // The popup at the position; null when the item there is not a popup.
  QMenu* GetSubMenu(int position) const;

  void AppendCommand(unsigned id, const std::string& text);
  void AppendSeparator();
  void AppendItems(const TMenuTemplate& items);
  // Removes the item at the position or the command's item (searched in popups too); false when none.
  bool RemoveByPosition(int position);
  bool RemoveCommand(unsigned id);
  bool SetText(unsigned id, const std::string& text);
  bool EnableCommand(unsigned id, bool enable);
  bool CheckCommand(unsigned id, bool check);
  // Whether the command's item is enabled / checked; false when there is no such item.
  bool IsCommandEnabled(unsigned id) const;
  bool IsCommandChecked(unsigned id) const;

  // The command's item in this menu or its popups, null when none.
  QAction* FindCommand(unsigned id) const;

private:
  QWidget* m_menu;
  TWindow* m_owner;
};

// The enabler of one menu item: sets its enabled state, check mark and text.
class TMenuItemEnabler : public TCommandEnabler {
public:
  TMenuItemEnabler(QAction& action, unsigned id);
  void Enable(bool enable = true) override;
  void SetText(const std::string& text) override;
  // A menu item has no third state: Indeterminate shows as unchecked.
  void SetCheck(int state) override;

private:
  QAction& m_action;
};

// Shows the popup at the point (screen coordinates) until an item is chosen or the menu is dismissed. A
// chosen command is posted to the owner; returns it, or 0.
unsigned TrackPopupMenu(QMenu& menu, const TPoint& screenPoint, TWindow& owner);

// Which mouse button chooses the items of a popup: Right lets either button choose (a menu opened by a
// right click chooses on the release of that button); Left lets only the left button choose, and a right
// click on an item does nothing.
enum class TPopupButton { Left, Right };

// Shows a popup built with an owner (CreatePopupMenu) at the point (screen coordinates) and returns at
// once, so the caller's handler ends and nothing runs inside it while the menu is open: a chosen item
// posts its command to the owner, and the menu deletes itself when it closes. Returns the menu shown,
// valid until it closes.
QMenu* ShowPopupMenu(std::unique_ptr<QMenu> menu, const TPoint& screenPoint, TPopupButton button);
