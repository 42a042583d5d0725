/*
 * Checks that the Window menu of an MDI frame lists the open children, marks the active one and
 * activates the one chosen. The list is brought up to date when the menu emits aboutToShow, so the
 * test emits that signal itself before each reading instead of opening the menu.
 */
#include "platform/owl/Application.h"
#include "platform/owl/MdiWindows.h"
#include "platform/owl/Menu.h"

#include "common/EventLoop.h"
#include "common/QtWidgetsTestApp.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct TListed {
  std::string Text;
  bool Checked;
  bool operator==(const TListed&) const = default;
};

std::vector<TListed> Items(QMenu& menu) {
  std::vector<TListed> items;
  for (QAction* a : menu.actions())
    items.push_back({a->isSeparator() ? "-" : a->text().toStdString(), a->isChecked()});
  return items;
}

TEST(MdiWindowMenu, TheWindowMenuListsTheChildrenAndChoosingOneActivatesIt) {
  TApplication app("test");
  auto* client = new TMDIClient;
  auto owner = std::make_unique<TMDIFrame>("frame", client);
  TMDIFrame* frame = owner.get();
  frame->AssignMenu({MenuPopup("&File", {MenuCommand(1, "&New")}),
                     MenuPopup("&Window", {MenuCommand(CM_CASCADECHILDREN, "&Cascade")})});
  app.SetMainWindow(std::move(owner));
  ASSERT_TRUE(frame->Create());
  frame->Show(SW_SHOW);
  // Index 1 is the second popup of the menu bar, &Window.
  QMenu* window = TMenu(frame->GetMenuBar(), frame).GetSubMenu(1);
  ASSERT_NE(window, nullptr);

  emit window->aboutToShow();
  EXPECT_EQ(Items(*window), (std::vector<TListed>{{"&Cascade", false}}));

  auto* one = new TMDIChild(*client, "one");
  auto* two = new TMDIChild(*client, "R&B");
  one->Create();
  two->Create();
  client->SetActiveMDIChild(two);
  emit window->aboutToShow();
  // Numbers follow the order of creation, and the ampersand in R&B is doubled so that it shows as
  // a character instead of marking a mnemonic.
  EXPECT_EQ(Items(*window),
            (std::vector<TListed>{{"&Cascade", false}, {"-", false}, {"&1 one", false}, {"&2 R&&B", true}}));

  // Position 2 is the first child, after &Cascade at 0 and the separator at 1.
  window->actions().at(2)->trigger();
  EXPECT_EQ(client->GetActiveMDIChild(), one);
  emit window->aboutToShow(); // written anew, not added twice
  EXPECT_EQ(Items(*window),
            (std::vector<TListed>{{"&Cascade", false}, {"-", false}, {"&1 one", true}, {"&2 R&&B", false}}));
}

} // namespace
