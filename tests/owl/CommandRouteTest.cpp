#include "TestWindows.h"

#include "platform/owl/Menu.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace {

using TLog = std::vector<std::string>;

TEST(CommandRoute, FocusedWindowThenParentsThenFrameThenApplication) {
  TWindowTree tree;
  ASSERT_EQ(tree.Edit, tree.Frame->GetCommandTarget());
  EXPECT_EQ((std::vector<TWindow*>{tree.Edit, tree.Child, tree.Client}), tree.Frame->CommandRoute());

  struct TCase {
    unsigned Id;
    bool Handled;
    TLog Log;
  };
  const TCase cases[] = {
      {1, true, {"edit:1"}},                // the focused window first
      {2, true, {"child:pass", "child:2"}}, // its parent next
      {4, true, {"child:pass", "frame:4"}}, // past the MDI client to the frame
      {5, true, {"child:pass", "app:5"}},   // the application last
      {7, false, {"child:pass"}},           // nobody
  };
  for (const TCase& c : cases) {
    RouteLog.clear();
    EXPECT_EQ(c.Handled, tree.Frame->EvCommand(c.Id)) << c.Id;
    EXPECT_EQ(c.Log, RouteLog) << c.Id;
  }
}

TEST(CommandRoute, WithTheFocusOutsideTheFrameTheActiveChildComesFirst) {
  TWindowTree tree;
  QLineEdit elsewhere; // another top-level window takes the focus
  elsewhere.show();
  QApplication::setActiveWindow(&elsewhere);
  elsewhere.setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(tree.Child, tree.Frame->GetCommandTarget());
  EXPECT_FALSE(tree.Frame->EvCommand(1) && RouteLog == TLog{"edit:1"});
  RouteLog.clear();
  EXPECT_TRUE(tree.Frame->EvCommand(2));
  EXPECT_EQ((TLog{"child:pass", "child:2"}), RouteLog);

  // Without any child the MDI client is the target, so the window commands reach it.
  tree.Child->ShutDownWindow();
  EXPECT_EQ(tree.Client, tree.Frame->GetCommandTarget());
}

TEST(CommandEnable, EnabledExactlyWhenAHandlerIsOnTheRoute) {
  TWindowTree tree;
  struct TCase {
    unsigned Id;
    bool Enabled;
  };
  // 1 edit, 2 child, 4 frame, 5 application; 6 and 7 nobody; 24361 the MDI client's enabler (a child exists)
  const TCase cases[] = {{1, true}, {2, true}, {4, true}, {5, true}, {6, false}, {7, false}, {24361, true}};
  for (const TCase& c : cases) {
    TCommandState ce(c.Id);
    tree.Frame->EvCommandEnable(ce);
    EXPECT_TRUE(ce.GetHandled()) << c.Id;
    EXPECT_EQ(c.Enabled, ce.Enabled) << c.Id;
  }
}

TEST(CommandEnable, TheFirstEnablerThatEnablesEndsTheRoute) {
  TWindowTree tree;
  TCommandState undo(3);
  tree.Frame->EvCommandEnable(undo);
  EXPECT_TRUE(undo.Enabled);
  EXPECT_EQ("&Undo Paste\tCtrl+Z", undo.Text);

  // With no editing window on the route, the application's fallback answers: grey, its own text.
  tree.Child->ShutDownWindow();
  TCommandState fallback(3);
  tree.Frame->EvCommandEnable(fallback);
  EXPECT_FALSE(fallback.Enabled);
  EXPECT_EQ("&Undo\tCtrl+Z", fallback.Text);

  // An enabler that only sets the check leaves the decision to the handler rule (the frame handles 8).
  TWindowTree second;
  TCommandState checked(8);
  second.Frame->EvCommandEnable(checked);
  EXPECT_EQ(TCommandEnabler::Checked, checked.Check);
  EXPECT_TRUE(checked.Enabled);
}

TEST(CommandEnable, MenuPopupRunsTheEnablersWhenItOpens) {
  TWindowTree tree;
  tree.Frame->AssignMenu({MenuPopup("&Edit", {MenuCommand(3, "&Undo\tCtrl+Z"), MenuCommand(7, "&Nothing"),
                                              MenuSeparator(), MenuCommand(8, "&Eight")})});
  QMenu* edit = TMenu(tree.Frame->GetMenuBar(), tree.Frame).GetSubMenu(0);
  ASSERT_NE(nullptr, edit);
  TMenu menu(edit, tree.Frame);
  EXPECT_TRUE(menu.IsCommandEnabled(7)); // nothing has asked yet
  emit edit->aboutToShow();
  EXPECT_TRUE(menu.IsCommandEnabled(3));
  EXPECT_EQ("&Undo Paste\tCtrl+Z", menu.GetMenuString(3)); // SetText reached the item
  EXPECT_FALSE(menu.IsCommandEnabled(7));
  EXPECT_TRUE(menu.IsCommandChecked(8)); // SetCheck reached it too
  // The key text is a label: no action carries a Qt shortcut.
  for (QAction* a : edit->actions())
    EXPECT_TRUE(a->shortcut().isEmpty());
}

TEST(CommandRoute, ChosenMenuItemIsPostedToTheFrameAndRouted) {
  TWindowTree tree;
  tree.Frame->AssignMenu({MenuPopup("&File", {MenuCommand(4, "&Four")})});
  QAction* four = TMenu(tree.Frame->GetMenuBar(), tree.Frame).FindCommand(4);
  ASSERT_NE(nullptr, four);
  four->trigger();
  EXPECT_TRUE(RouteLog.empty()); // posted, not run from inside the menu
  EXPECT_TRUE(RunEventLoopUntil([] { return !RouteLog.empty(); }));
  EXPECT_EQ((TLog{"child:pass", "frame:4"}), RouteLog);
}

TEST(CommandRoute, WhileTheKeysWalkTheMenuBarTheFocusedWindowKeepsItsCommands) {
  TWindowTree tree;
  tree.Frame->AssignMenu({MenuPopup("&Edit", {MenuCommand(3, "&Undo\tCtrl+Z")})});
  QMenuBar* bar = tree.Frame->GetMenuBar();
  ASSERT_NE(nullptr, bar);
  bar->setFocus(Qt::MenuBarFocusReason); // what the menu bar does when Alt or F10 selects it
  QCoreApplication::processEvents();
  ASSERT_EQ(bar, QApplication::focusWidget());
  EXPECT_EQ(tree.Edit, tree.Frame->GetCommandTarget());
  TCommandState undo(3);
  tree.Frame->EvCommandEnable(undo);
  EXPECT_TRUE(undo.Enabled);
  EXPECT_EQ("&Undo Paste\tCtrl+Z", undo.Text);
  EXPECT_TRUE(tree.Frame->EvCommand(1));
  EXPECT_EQ((TLog{"edit:1"}), RouteLog);
}

} // namespace
