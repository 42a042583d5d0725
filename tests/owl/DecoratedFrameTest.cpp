/*
 * Checks how a decorated MDI frame stacks bars around its client area and how it reports menu
 * selections. The fixture hands the application a frame with a client and a small menu. The layout
 * test inserts bars of known depth, shows the frame, lets the event loop run and compares the
 * widgets' edges. The menu test emits Qt's menu signals by hand and reads back the messages that
 * the frame recorded.
 */
#include "platform/owl/DecoratedFrame.h"
#include "platform/owl/Application.h"
#include "platform/owl/CommandEnabler.h"
#include "platform/owl/GadgetWindow.h"
#include "platform/owl/Menu.h"

#include "common/EventLoop.h"
#include "common/QtWidgetsTestApp.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A bar that asks for a fixed depth across its side.
class TDepthBar : public TGadgetWindow {
public:
  TDepthBar(int depth, unsigned id) : TGadgetWindow(nullptr), m_depth(depth) { SetId(id); }
  // The same number goes into both dimensions, so the bar has this depth on whichever side it is
  // inserted.
  void GetDesiredSize(TSize& size) override { size = {m_depth, m_depth}; }

private:
  int m_depth;
};

class TMenuFrame : public TDecoratedMDIFrame {
public:
  TMenuFrame(TMDIClient* client) : TDecoratedMDIFrame("frame", client, true) {}
  LRESULT EvMenuSelect(WPARAM wParam, LPARAM lParam) {
    // The low word carries the item and the high word its flags.
    Selections.push_back({LoWord(wParam), HiWord(wParam)});
    return 0;
  }
  std::vector<std::pair<unsigned, unsigned>> Selections;
  DECLARE_RESPONSE_TABLE(TMenuFrame);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(TMenuFrame, TDecoratedMDIFrame)
  EV_MESSAGE(WM_MENUSELECT, EvMenuSelect),
END_RESPONSE_TABLE;
// clang-format on

class TDecoratedFrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    Client = new TMDIClient;
    auto owner = std::make_unique<TMenuFrame>(Client);
    // The plain pointer is taken before the owning one is moved into the application below.
    Frame = owner.get();
    Frame->AssignMenu({MenuPopup("&File", {MenuCommand(1, "&New"), MenuPopup("&More", {MenuCommand(2, "&Two")})})});
    App.SetMainWindow(std::move(owner));
  }
  // QRect::right() and bottom() name the last pixel inside, one less than the edge a TRect holds,
  // so the edges are worked out from the width and height.
  TRect InArea(TWindow& w) const {
    const QRect r = w.GetWidget()->geometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
  TApplication App{"test"};
  TMDIClient* Client = nullptr;
  TMenuFrame* Frame = nullptr;
};

TEST_F(TDecoratedFrameTest, BarsStackOnTheirSidesAroundTheClient) {
  auto* outerTop = new TDepthBar(20, 0);
  auto* innerTop = new TDepthBar(30, 0);
  auto* bottom = new TDepthBar(16, 500);
  auto* left = new TDepthBar(24, 0);
  Frame->Insert(*outerTop, TDecoratedMDIFrame::Top);
  Frame->Insert(*innerTop, TDecoratedMDIFrame::Top);
  Frame->Insert(*bottom, TDecoratedMDIFrame::Bottom);
  ASSERT_TRUE(Frame->Create());
  Frame->MoveWindow(0, 0, 640, 480);
  Frame->Show(SW_SHOW);
  Frame->Insert(*left, TDecoratedMDIFrame::Left); // after creation: placed at once
  RunEventLoopFor(20);
  const TRect client = Frame->GetClientArea();
  EXPECT_EQ(InArea(*outerTop).top, 0);
  EXPECT_EQ((InArea(*outerTop).bottom - InArea(*outerTop).top), 20);
  EXPECT_EQ(InArea(*innerTop).top, 20);
  // The two top bars add up: 20 + 30 = 50.
  EXPECT_EQ(client.top, 50);
  EXPECT_EQ((InArea(*left).right - InArea(*left).left), 24);
  EXPECT_EQ(client.left, 24);
  EXPECT_EQ(InArea(*bottom).top, client.bottom);
  EXPECT_EQ((InArea(*bottom).bottom - InArea(*bottom).top), 16);
  TDecoratedMDIFrame::TLocation where{};
  ASSERT_TRUE(Frame->GetLocation(*left, where));
  EXPECT_EQ(where, TDecoratedMDIFrame::Left);
  // The client is not a bar, so it has no location.
  EXPECT_FALSE(Frame->GetLocation(*Client, where));

  // The bar's id is its show/hide command.
  TCommandState shown(500);
  Frame->EvCommandEnable(shown);
  EXPECT_EQ(shown.Check, TCommandEnabler::Checked);
  EXPECT_TRUE(Frame->EvCommand(500));
  // Hiding the bar changes the layout, and the event loop gets time to carry that out before the
  // client is measured again.
  RunEventLoopFor(20);
  EXPECT_FALSE(Frame->IsDecorationShown(500));
  EXPECT_EQ(Frame->GetClientArea().bottom, client.bottom + 16); // the client takes the room
  EXPECT_TRUE(Frame->EvCommand(500));
  EXPECT_TRUE(Frame->IsDecorationShown(500));
}

TEST_F(TDecoratedFrameTest, TheItemUnderTheMouseIsTheOwnersMenuSelection) {
  ASSERT_TRUE(Frame->Create());
  QMenu* file = TMenu(Frame->GetMenuBar(), Frame).GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  emit file->hovered(file->actions().at(0));
  emit file->hovered(file->actions().at(1)); // the popup "&More"
  emit file->aboutToHide();
  // A command item reports its id without flags. The popup has no command id and reports 0 with
  // MF_POPUP, and closing the menu reports 0 with MF_MENUCLOSED.
  EXPECT_EQ(Frame->Selections, (std::vector<std::pair<unsigned, unsigned>>{{1, 0}, {0, MF_POPUP}, {0, MF_MENUCLOSED}}));
}

} // namespace
