/*
 * Checks menus from their building to the choice of an item. Popups built from templates are read
 * and changed through TMenu, enabling is run by emitting aboutToShow, and choosing is done with
 * mouse events sent to a popup on screen, until the command reaches the owner window. Where a
 * popup has an owner, the owner is declared first and so outlives a popup held by the test.
 */
#include "common/EventLoop.h"
#include "common/QtWidgetsTestApp.h"

#include "platform/owl/Application.h"

#include "platform/owl/FrameWindow.h"
#include "platform/owl/Menu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <vector>

namespace {

TEST(Menus, EscapeMenuTextDoublesAmpersands) {
  EXPECT_EQ("Bass && Drums", EscapeMenuText("Bass & Drums"));
  EXPECT_EQ("&&&&", EscapeMenuText("&&"));
  EXPECT_EQ("plain", EscapeMenuText("plain"));
}

TEST(Menus, BuiltFromATemplateAndChangedByPositionAndCommand) {
  TFrameWindow owner(nullptr, "owner");
  auto popup = CreatePopupMenu({MenuCommand(48, "Zoom &In\tAlt+Plus"), MenuSeparator(),
                                MenuPopup("&More", {MenuCommand(63, "&More Partitions...")})},
                               &owner);
  TMenu menu(popup.get(), &owner);
  ASSERT_EQ(3, menu.GetMenuItemCount());
  EXPECT_EQ(48u, menu.GetMenuItemID(0));
  EXPECT_EQ(0u, menu.GetMenuItemID(1));
  // A popup entry has no command of its own and answers -1, unlike a separator, which answers 0.
  EXPECT_EQ(static_cast<unsigned>(-1), menu.GetMenuItemID(2));
  EXPECT_EQ("Zoom &In\tAlt+Plus", menu.GetMenuStringByPosition(0));
  EXPECT_EQ("&More Partitions...", menu.GetMenuString(63)); // found inside the popup
  ASSERT_NE(nullptr, menu.GetSubMenu(2));

  menu.AppendSeparator();
  menu.AppendCommand(58, "&1 " + EscapeMenuText("A&B"));
  EXPECT_EQ(5, menu.GetMenuItemCount());
  EXPECT_EQ("&1 A&&B", menu.GetMenuString(58));
  EXPECT_TRUE(menu.RemoveCommand(58));
  EXPECT_FALSE(menu.RemoveCommand(58));
  // With 58 gone four items are left, so index 3 is the separator appended above, and removing it
  // restores the first three.
  EXPECT_TRUE(menu.RemoveByPosition(menu.GetMenuItemCount() - 1));
  EXPECT_EQ(3, menu.GetMenuItemCount());
}

TEST(Menus, PopupMenuRunsItsEnablersThroughTheOwner) {
  TFrameWindow owner(nullptr, "owner"); // handles nothing: every command is grey
  auto popup = CreatePopupMenu({MenuCommand(64, "&Score Builder...")}, &owner);
  emit popup->aboutToShow();
  EXPECT_FALSE(TMenu(popup.get(), &owner).IsCommandEnabled(64));
}

// A frame that takes every command and records those that reach it.
class TCommandLog : public TFrameWindow {
public:
  TCommandLog() : TFrameWindow(nullptr, "owner") {}
  bool EvCommand(unsigned id) override {
    Commands.push_back(id);
    return true;
  }
  // Claims every command so that the items are not greyed and a click can choose them.
  bool HandlesCommand(unsigned) const override { return true; }
  std::vector<unsigned> Commands;
};

// Sends a move, a press and a release to the item's centre. The move comes first so that the menu
// has the item under the pointer before the press. It changes no button, and the button counts as
// held only during the press, since Qt leaves the released button out of the held set.
void ClickAction(QMenu* menu, QAction* action, Qt::MouseButton button) {
  const QPointF at = menu->actionGeometry(action).center();
  for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButton pressed = type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent e(type, at, menu->mapToGlobal(at), pressed, type == QEvent::MouseButtonPress ? button : Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &e);
  }
}

TEST(Menus, AShownPopupReturnsAtOnceAndOnlyItsTrackingButtonChooses) {
  // An item of the popup itself (64) and one of its submenu (36).
  struct TCase {
    TPopupButton button;
    unsigned id;
    bool rightChooses;
  } cases[] = {{TPopupButton::Right, 64, true},
               {TPopupButton::Right, 36, true},
               {TPopupButton::Left, 64, false},
               {TPopupButton::Left, 36, false}};
  for (const TCase& c : cases) {
    TCommandLog owner;
    ASSERT_TRUE(owner.Create());
    // The guarded pointer turns null when the menu is destroyed, which lets the test see the end
    // of a menu it does not own.
    QPointer<QMenu> menu = ShowPopupMenu(
        CreatePopupMenu({MenuCommand(64, "&Score Builder..."), MenuPopup("&More", {MenuCommand(36, "&Options...")})},
                        &owner),
        {40, 30}, c.button);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu.data(), QApplication::activePopupWidget());
    EXPECT_EQ(QPoint(40, 30), menu->pos());
    QMenu* holder = menu;
    if (c.id == 36) {
      QAction* more = menu->actions().at(1);
      ClickAction(menu, more, Qt::LeftButton); // opens the submenu
      holder = more->menu();
      // The submenu must be visible before its item's position is used for a click.
      ASSERT_TRUE(RunEventLoopUntil([&] { return holder->isVisible(); }));
    }
    ClickAction(holder, TMenu(holder, &owner).FindCommand(c.id), Qt::RightButton);
    // Gives a wrongly chosen command time to arrive before the check that none did.
    RunEventLoopFor(20);
    if (!c.rightChooses) {
      ASSERT_TRUE(menu && holder->isVisible()) << "a right click on an item leaves the menu open: " << c.id;
      EXPECT_TRUE(owner.Commands.empty());
      ClickAction(holder, TMenu(holder, &owner).FindCommand(c.id), Qt::LeftButton);
    }
    // Waits for both the command and the destruction of the menu, in whichever order they come.
    // The comparison below then also proves that the command came once.
    ASSERT_TRUE(RunEventLoopUntil([&] { return !owner.Commands.empty() && !menu; })) << c.id;
    EXPECT_EQ(std::vector<unsigned>{c.id}, owner.Commands);
  }
}

} // namespace
