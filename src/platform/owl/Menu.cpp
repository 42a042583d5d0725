/*
 * Builds Qt menus from templates, edits their items and reports what the user does in them to a
 * window as messages. FillMenu makes one action per item and keeps a command's id in a property on
 * the action, where searches and enablers read it back. With an owner, a chosen item posts
 * WM_COMMAND by itself; without one, TrackPopupMenu posts it after the menu closes. The handlers
 * for opening, hovering and closing hold the owner's handle instead of a pointer, look the window
 * up when they run, and do nothing when it is gone.
 */
#include "platform/owl/Menu.h"

#include "platform/owl/GadgetWindow.h"
#include "platform/owl/Window.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

namespace {

const char* const CommandProperty = "qvCommand";
const char* const OwnedProperty = "qvOwned"; // the item posts its command itself

// The test is whether the property is there, not its value: a command with id 0 still counts,
// while an item Qt added itself does not.
bool IsCommand(const QAction* action) {
  return !action->isSeparator() && !action->menu() && action->property(CommandProperty).isValid();
}

unsigned CommandOf(const QAction* action) { return action->property(CommandProperty).toUInt(); }

void AddTo(QWidget* menu, QAction* action) { menu->addAction(action); }

const char* const MenuOwnerProperty = "qvMenuOwner";

// The handle is read once, here, and kept on the popup for GetMenuOwner to find later.
void SetMenuOwner(QWidget* popup, const TWindow& owner) {
  popup->setProperty(MenuOwnerProperty, QVariant::fromValue(owner.GetHandle()));
}

// Call it once per popup: each call adds another set of connections, and a second set would send
// every selection twice. The popup is the context object, so the connections end with it.
void ConnectPopup(QMenu* popup, TWindow* owner) {
  if (!owner)
    return;
  SetMenuOwner(popup, *owner);
  const HWND handle = owner->GetHandle();
  QObject::connect(popup, &QMenu::aboutToShow, popup, [popup, handle] {
    if (TWindow* w = TWindow::FromHandle(handle))
      EnableMenuItems(popup, *w);
  });
  // The item under the mouse is the owner's menu selection, so its frame can show the item's hint.
  QObject::connect(popup, &QMenu::hovered, popup, [handle](QAction* action) {
    TWindow* w = TWindow::FromHandle(handle);
    if (!w || action->isSeparator())
      return;
    const bool isPopup = action->menu() != nullptr;
    // An item that opens a popup has no command id, so it reports 0 with MF_POPUP; a command such
    // as 24361 reports its id and no flag.
    const unsigned id = isPopup ? 0 : action->property(CommandProperty).toUInt();
    w->SendMessage(WM_MENUSELECT, MakeCommandParam(id, isPopup ? MF_POPUP : 0), 1);
  });
  QObject::connect(popup, &QMenu::aboutToHide, popup, [handle] {
    if (TWindow* w = TWindow::FromHandle(handle))
      w->SendMessage(WM_MENUSELECT, MakeCommandParam(0, MF_MENUCLOSED), 0);
  });
}

// The menu becomes the action's parent, so it deletes the action along with itself;
// RemoveByPosition goes by that parent to decide what it may delete.
QAction* NewCommand(QWidget* menu, unsigned id, const std::string& text, TWindow* owner) {
  auto* action = new QAction(QString::fromStdString(text), menu);
  action->setProperty(CommandProperty, id);
  // No Qt shortcut: the text after "\t" is only shown.
  action->setShortcutContext(Qt::WidgetShortcut);
  // The mark and the connection belong together. TrackPopupMenu posts the command for an unmarked
  // item, so a connection without the mark would post twice, and a mark without the connection
  // would lose the command.
  if (owner) {
    const HWND handle = owner->GetHandle();
    action->setProperty(OwnedProperty, true);
    QObject::connect(action, &QAction::triggered, action,
                     [handle, id] { ::PostMessage(handle, WM_COMMAND, MakeCommandParam(id, 0), 0); });
  }
  AddTo(menu, action);
  return action;
}

// Swallows the right button's clicks on a popup's items, so only the left button chooses one; a click
// outside the menu still reaches it and closes it.
class TLeftButtonOnly : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
      return false;
    const auto* e = static_cast<QMouseEvent*>(event);
    const auto* menu = qobject_cast<QWidget*>(watched);
    // The position is relative to the menu, so a right click at (-5, 10) lies outside its
    // rectangle and passes through.
    return e->button() == Qt::RightButton && menu && menu->rect().contains(e->position().toPoint());
  }
};

// Searches depth first in item order, so when an id occurs twice the first one met wins, even if
// it sits inside an earlier popup.
QAction* Find(const QWidget* menu, unsigned id) {
  for (QAction* a : menu->actions()) {
    if (IsCommand(a) && CommandOf(a) == id)
      return a;
    if (a->menu())
      if (QAction* found = Find(a->menu(), id))
        return found;
  }
  return nullptr;
}

} // namespace

// "R&D" becomes "R&&D". Apply it once only, since a second pass would double the signs again.
std::string EscapeMenuText(std::string_view name) {
  std::string escaped;
  for (char c : name) {
    escaped += c;
    if (c == '&')
      escaped += '&';
  }
  return escaped;
}

// Adds after the items already there. Nested popups are connected to the owner here, but the menu
// passed in is not, as it can be a menu bar; CreatePopupMenu connects its own top level.
void FillMenu(QWidget* menu, const TMenuTemplate& items, TWindow* owner) {
  for (const TMenuItemTemplate& item : items) {
    switch (item.Kind) {
    case TMenuItemKind::Command:
      NewCommand(menu, item.Id, item.Text, owner);
      break;
    case TMenuItemKind::Separator: {
      auto* separator = new QAction(menu);
      separator->setSeparator(true);
      AddTo(menu, separator);
      break;
    }
    case TMenuItemKind::Popup: {
      auto* popup = new QMenu(QString::fromStdString(item.Text), menu);
      FillMenu(popup, item.Items, owner);
      ConnectPopup(popup, owner);
      AddTo(menu, popup->menuAction());
      break;
    }
    }
  }
}

std::unique_ptr<QMenu> CreatePopupMenu(const TMenuTemplate& items, TWindow* owner) {
  auto menu = std::make_unique<QMenu>();
  FillMenu(menu.get(), items, owner);
  ConnectPopup(menu.get(), owner);
  return menu;
}

// Covers the direct items only. A nested popup built with an owner runs its own enablers when it
// opens.
void EnableMenuItems(QMenu* menu, TWindow& owner) {
  for (QAction* a : menu->actions()) {
    if (!IsCommand(a))
      continue;
    TMenuItemEnabler ce(*a, CommandOf(a));
    owner.EvCommandEnable(ce);
  }
}

// --- TMenu

TMenu::TMenu(QWidget* menu, TWindow* owner) : m_menu(menu), m_owner(owner) {}

// Separators and popups count as positions too: a command, a separator and a popup make three.
int TMenu::GetMenuItemCount() const { return static_cast<int>(m_menu->actions().size()); }

unsigned TMenu::GetMenuItemID(int position) const {
  const auto actions = m_menu->actions();
  if (position < 0 || position >= actions.size())
    return 0;
  const QAction* a = actions[position];
  if (a->menu())
    return static_cast<unsigned>(-1);
  return IsCommand(a) ? CommandOf(a) : 0;
}

std::string TMenu::GetMenuStringByPosition(int position) const {
  const auto actions = m_menu->actions();
  if (position < 0 || position >= actions.size())
    return {};
  return actions[position]->text().toStdString();
}

std::string TMenu::GetMenuString(unsigned id) const {
  const QAction* a = FindCommand(id);
  return a ? a->text().toStdString() : std::string();
}

QMenu* TMenu::GetSubMenu(int position) const {
  const auto actions = m_menu->actions();
  if (position < 0 || position >= actions.size())
    return nullptr;
  return actions[position]->menu();
}

void TMenu::AppendCommand(unsigned id, const std::string& text) { NewCommand(m_menu, id, text, m_owner); }

void TMenu::AppendSeparator() { FillMenu(m_menu, {MenuSeparator()}, m_owner); }

void TMenu::AppendItems(const TMenuTemplate& items) { FillMenu(m_menu, items, m_owner); }

// The items after the removed one move down by one position, so remove several from the highest
// position to the lowest.
bool TMenu::RemoveByPosition(int position) {
  const auto actions = m_menu->actions();
  if (position < 0 || position >= actions.size())
    return false;
  QAction* a = actions[position];
  m_menu->removeAction(a);
  // A popup's action belongs to the popup itself, so it is only taken out of the menu here; the
  // popup lives on until its own parent goes.
  if (a->parent() == m_menu)
    delete a;
  return true;
}

// The item may sit in a nested popup, so it is taken out of the widgets that show it, not just out
// of this menu. A pointer obtained earlier from FindCommand dangles afterwards.
bool TMenu::RemoveCommand(unsigned id) {
  QAction* a = FindCommand(id);
  if (!a)
    return false;
  const auto widgets = a->associatedObjects();
  for (QObject* w : widgets)
    if (auto* widget = qobject_cast<QWidget*>(w))
      widget->removeAction(a);
  delete a;
  return true;
}

bool TMenu::SetText(unsigned id, const std::string& text) {
  QAction* a = FindCommand(id);
  if (a)
    a->setText(QString::fromStdString(text));
  return a != nullptr;
}

bool TMenu::EnableCommand(unsigned id, bool enable) {
  QAction* a = FindCommand(id);
  if (a)
    a->setEnabled(enable);
  return a != nullptr;
}

bool TMenu::CheckCommand(unsigned id, bool check) {
  QAction* a = FindCommand(id);
  if (a) {
    // An action that is not checkable never reads as checked, so this goes first. From then on Qt
    // also flips the mark when the item is chosen, until an enabler or another call sets it.
    a->setCheckable(true);
    a->setChecked(check);
  }
  return a != nullptr;
}

bool TMenu::IsCommandEnabled(unsigned id) const {
  const QAction* a = FindCommand(id);
  return a && a->isEnabled();
}

bool TMenu::IsCommandChecked(unsigned id) const {
  const QAction* a = FindCommand(id);
  return a && a->isChecked();
}

QAction* TMenu::FindCommand(unsigned id) const { return Find(m_menu, id); }

// --- enabler

TMenuItemEnabler::TMenuItemEnabler(QAction& action, unsigned id) : TCommandEnabler(id), m_action(action) {}

void TMenuItemEnabler::Enable(bool enable) {
  TCommandEnabler::Enable(enable);
  m_action.setEnabled(enable);
}

void TMenuItemEnabler::SetText(const std::string& text) { m_action.setText(QString::fromStdString(text)); }

void TMenuItemEnabler::SetCheck(int state) {
  m_action.setCheckable(true);
  m_action.setChecked(state == Checked);
}

// --- popups

TWindow* GetMenuOwner(const QWidget* popup) {
  // The nearest menu with a handle decides, so a submenu's own owner comes before its parent's.
  // The walk stops at the first parent that is not a menu.
  for (const QWidget* w = popup; qobject_cast<const QMenu*>(w); w = w->parentWidget()) {
    const QVariant handle = w->property(MenuOwnerProperty);
    if (handle.isValid())
      return TWindow::FromHandle(handle.value<HWND>());
  }
  return nullptr;
}

// Qt's system menu items carry no system command of their own; each reports as the first of the system
// commands, since the frame only tells a system menu item from the rest.
constexpr unsigned SystemMenuItemId = 0xF000;

void ConnectSystemMenu(QMenu* menu, TWindow& owner) {
  SetMenuOwner(menu, owner);
  const HWND handle = owner.GetHandle();
  QObject::connect(menu, &QMenu::hovered, menu, [handle](QAction* action) {
    if (TWindow* w = TWindow::FromHandle(handle); w && !action->isSeparator())
      w->SendMessage(WM_MENUSELECT, MakeCommandParam(SystemMenuItemId, MF_SYSMENU), 1);
  });
  QObject::connect(menu, &QMenu::aboutToHide, menu, [handle] {
    if (TWindow* w = TWindow::FromHandle(handle))
      w->SendMessage(WM_MENUSELECT, MakeCommandParam(0, MF_MENUCLOSED), 0);
  });
}

unsigned TrackPopupMenu(QMenu& menu, const TPoint& screenPoint, TWindow& owner) {
  SetMenuOwner(&menu, owner);
  bool owned = false;
  // Items built with an owner come from a popup whose enablers run as it opens, so running them
  // here as well would do the work twice.
  for (const QAction* a : menu.actions())
    owned = owned || a->property(OwnedProperty).isValid();
  if (!owned)
    EnableMenuItems(&menu, owner);
  // Blocks until the menu closes and gives null when it was dismissed without a choice.
  QAction* chosen = menu.exec(QPoint(screenPoint.x, screenPoint.y));
  if (!chosen || !IsCommand(chosen))
    return 0;
  // An item built with an owner has posted its command itself.
  if (!chosen->property(OwnedProperty).isValid())
    owner.PostMessage(WM_COMMAND, MakeCommandParam(CommandOf(chosen), 0), 0);
  return CommandOf(chosen);
}

// The menu should have been built with an owner: nobody waits for the choice here, so an item
// without its own posting would do nothing.
QMenu* ShowPopupMenu(std::unique_ptr<QMenu> menu, const TPoint& screenPoint, TPopupButton button) {
  QMenu* shown = menu.release();
  if (button == TPopupButton::Left) {
    auto* filter = new TLeftButtonOnly(shown);
    shown->installEventFilter(filter);
    // Submenus are widgets of their own and get their own mouse events, so each needs the filter.
    // One added after this point would not have it.
    for (QMenu* submenu : shown->findChildren<QMenu*>())
      submenu->installEventFilter(filter);
  }
  // Deleted once the event that closed it is over: a chosen item's command is posted by then.
  QObject::connect(shown, &QMenu::aboutToHide, shown, &QObject::deleteLater);
  shown->popup(QPoint(screenPoint.x, screenPoint.y));
  return shown;
}
