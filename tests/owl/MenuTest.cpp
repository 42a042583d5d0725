#include "common/EventLoop.h"
#include "common/QtWidgetsTestApp.h"

#include "platform/owl/Application.h"

#include "platform/owl/FrameWindow.h"
#include "platform/owl/Menu.h"

#include <QAction>
#include <QMenu>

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
  EXPECT_TRUE(menu.RemoveByPosition(menu.GetMenuItemCount() - 1));
  EXPECT_EQ(3, menu.GetMenuItemCount());
}

TEST(Menus, PopupMenuRunsItsEnablersThroughTheOwner) {
  TFrameWindow owner(nullptr, "owner"); // handles nothing: every command is grey
  auto popup = CreatePopupMenu({MenuCommand(64, "&Score Builder...")}, &owner);
  emit popup->aboutToShow();
  EXPECT_FALSE(TMenu(popup.get(), &owner).IsCommandEnabled(64));
}

} // namespace
