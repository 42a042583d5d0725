/*
 * Checks gadget bars, the message bar and the help topics. Probe gadgets of fixed sizes write the
 * calls they get into GadgetLog, and the tests call the bar's event methods directly with chosen
 * points, so whole call sequences can be compared. With the bar fixture, gadgets are inserted
 * first and Create comes after, because it makes the window and does the layout that positions and
 * mouse hits depend on. The help tests work without a bar and look up topics in the program's own
 * resources.
 */
#include "common/EventLoop.h"

#include "platform/gdi/QtDC.h"
#include "platform/owl/FrameWindow.h"
#include "platform/owl/MessageBar.h"
#include "platform/owl/PaintHelpers.h"
#include "platform/owl/Services.h"
#include "platform/win/SystemMetrics.h"

#include <QApplication>

#include <QFile>
#include <QTextBrowser>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by all probes in the order of their calls, each entry being the gadget's id and the
// event, such as "1:enter". The fixture empties it before each test.
std::vector<std::string> GadgetLog;

// A gadget of a fixed size that records what reaches it.
class TProbeGadget : public TGadget {
public:
  // With track false the probe gets no enter, move or leave, which the mouse test uses for a
  // gadget that stays silent.
  TProbeGadget(int id, TSize size, bool track = true) : TGadget(id, None), m_size(size) { SetTrackMouse(track); }
  void GetDesiredSize(TSize& size) override {
    // The probe's size is added to what the base class asks for. That is nothing here: a {20, 10}
    // probe is laid out 20 by 10.
    TGadget::GetDesiredSize(size);
    size.cx += m_size.cx;
    size.cy += m_size.cy;
  }
  void MouseEnter(unsigned, const TPoint&) override { Log("enter"); }
  void MouseLeave(unsigned, const TPoint&) override { Log("leave"); }
  void MouseMove(unsigned, const TPoint& p) override { Log("move"); }
  void LButtonDown(unsigned keys, const TPoint& p) override {
    TGadget::LButtonDown(keys, p);
    Log("down");
  }
  void LButtonUp(unsigned keys, const TPoint& p) override {
    TGadget::LButtonUp(keys, p);
    Log("up");
  }
  void CommandEnable() override { Log("enable"); }

private:
  void Log(const char* what) { GadgetLog.push_back(std::to_string(GetId()) + ":" + what); }
  TSize m_size;
};

// A frame that records the menu selections its bars send it.
class TMenuSelectFrame : public TFrameWindow {
public:
  TMenuSelectFrame() : TFrameWindow(nullptr, "frame") {}
  LRESULT EvMenuSelect(WPARAM wParam, LPARAM lParam) {
    // The menu value is kept as it came, since the hint test tells a shown hint from a cleared one
    // by whether it is 0.
    Selections.push_back({LoWord(wParam), HiWord(wParam), lParam});
    return 0;
  }
  struct TSelection {
    unsigned Item;
    unsigned Flags;
    LPARAM Menu;
  };
  std::vector<TSelection> Selections;
  DECLARE_RESPONSE_TABLE(TMenuSelectFrame);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(TMenuSelectFrame, TFrameWindow)
  EV_MESSAGE(WM_MENUSELECT, EvMenuSelect),
END_RESPONSE_TABLE;
// clang-format on

// A bar in a top-level window of a known size.
struct TBarFixture : ::testing::Test {
  void SetUp() override {
    // The metrics are shared by the whole process and the margin test changes the border sizes, so
    // each test starts from the defaults.
    ResetSystemMetrics();
    GadgetLog.clear();
    Host = std::make_unique<TWindow>(nullptr);
    Bar = new TGadgetWindow(Host.get());
    // The order is left, right, top, bottom: the first gadget starts at x 3 and y 2, and 5 and 4
    // pixels stay free at the far sides.
    Bar->SetMargins(TMargins(TMargins::Pixels, 3, 5, 2, 4));
  }
  void Create(int width = 300, int height = 30) {
    ASSERT_TRUE(Host->Create());
    Bar->MoveWindow(0, 0, width, height);
    // Asked for directly, so the gadgets have their bounds without an event loop running.
    Bar->LayoutSession();
  }
  std::unique_ptr<TWindow> Host;
  TGadgetWindow* Bar = nullptr; // owned by the host
};

using GadgetLayout = TBarFixture;

TEST_F(GadgetLayout, InsertsBeforeAndAfterSiblings) {
  auto* a = new TProbeGadget(1, {10, 10});
  auto* b = new TProbeGadget(2, {10, 10});
  auto* c = new TProbeGadget(3, {10, 10});
  auto* d = new TProbeGadget(4, {10, 10});
  Bar->Insert(*a);
  Bar->Insert(*b);
  Bar->Insert(*c, Before, b);
  // Without a sibling, Before means the front of the bar. The order goes from 1, 2 to 1, 3, 2 and
  // then to 4, 1, 3, 2.
  Bar->Insert(*d, Before);
  std::vector<int> ids;
  for (TGadget* g = Bar->FirstGadget(); g; g = Bar->NextGadget(*g))
    ids.push_back(g->GetId());
  EXPECT_EQ((std::vector<int>{4, 1, 3, 2}), ids);
  EXPECT_EQ(c, Bar->GadgetWithId(3));
  EXPECT_EQ(c, Bar->Remove(*c));
  EXPECT_EQ(nullptr, c->GetGadgetWindow());
  EXPECT_EQ(3u, Bar->NumGadgets());
  // Removing a gadget hands it back to the caller, who has to delete it.
  delete c;
}

TEST_F(GadgetLayout, TilesFromTheMarginAndGivesTheRestToWideGadgets) {
  auto* fixed = new TProbeGadget(1, {20, 10});
  auto* wide = new TProbeGadget(2, {5, 10});
  wide->WideAsPossible = true;
  auto* separator = new TSeparatorGadget(6);
  auto* deep = new TProbeGadget(3, {10, 16});
  deep->ShrinkWrapHeight = false;
  Bar->Insert(*fixed);
  Bar->Insert(*wide);
  Bar->Insert(*separator);
  Bar->Insert(*deep);
  Create(300, 30);

  EXPECT_EQ((TRect{3, 2, 23, 12}), fixed->GetBounds());
  // 300 - 3 - 5 (margins) - 20 - 6 - 10 = 256 for the wide gadget.
  EXPECT_EQ((TRect{23, 2, 279, 12}), wide->GetBounds());
  // The separator takes its 6 pixels of width but asks for no height, so its top and bottom are
  // both 2.
  EXPECT_EQ((TRect{279, 2, 285, 2}), separator->GetBounds());
  // Not shrink-wrapped: as deep as the row (30 - 2 - 4).
  EXPECT_EQ((TRect{285, 2, 295, 26}), deep->GetBounds());

  TSize desired;
  Bar->GetDesiredSize(desired);
  // The wide gadget counts with the 5 pixels it asked for, not the 256 it was given, and the
  // height comes from the deepest gadget: 49 by 22 in all.
  EXPECT_EQ((TSize{3 + 20 + 5 + 6 + 10 + 5, 2 + 16 + 4}), desired);
}

TEST_F(GadgetLayout, MarginsInLayoutAndBorderUnits) {
  SetSystemMetric(SM_CXBORDER, 2);
  SetSystemMetric(SM_CYBORDER, 3);
  // Margins are given as left, right, top, bottom but come back as left, top, right, bottom.
  // Horizontal units count 2 pixels and vertical ones 3, so 1, 2, 1, 2 becomes 2, 3, 4, 6.
  EXPECT_EQ((TBorders{2, 3, 4, 6}), TMargins(TMargins::BorderUnits, 1, 2, 1, 2).InPixels(16));
  // A layout unit is an eighth of the font's height.
  EXPECT_EQ((TBorders{2, 4, 6, 8}), TMargins(TMargins::LayoutUnits, 1, 3, 2, 4).InPixels(16));
}

using GadgetMouse = TBarFixture;

TEST_F(GadgetMouse, EnterAndLeaveFollowThePointerAndTheCaptureKeepsTheMoves) {
  auto* first = new TProbeGadget(1, {20, 10});
  auto* second = new TProbeGadget(2, {20, 10});
  auto* quiet = new TProbeGadget(3, {20, 10}, false);
  Bar->Insert(*first);
  Bar->Insert(*second);
  Bar->Insert(*quiet);
  Create();

  // After the left margin of 3 the gadgets cover x 3 to 23, 23 to 43 and 43 to 63, so 5, 30 and 50
  // hit one each.
  Bar->EvMouseMove(0, {5, 5});
  Bar->EvMouseMove(0, {30, 5});
  Bar->EvMouseMove(0, {50, 5}); // over the gadget that does not track the mouse
  EXPECT_EQ((std::vector<std::string>{"1:enter", "1:move", "1:leave", "2:enter", "2:move", "2:leave"}), GadgetLog);

  GadgetLog.clear();
  Bar->EvMouseMove(0, {5, 5});
  Bar->EvLButtonDown(MK_LBUTTON, {5, 5});
  EXPECT_EQ(first, Bar->GetCapturedGadget());
  EXPECT_EQ(Bar, TWindow::GetCapture());
  // While captured, moves over another gadget still go to the first, and nobody enters or leaves.
  Bar->EvMouseMove(MK_LBUTTON, {30, 5});
  Bar->EvMouseLeave();
  // The first gadget gets the release although x 30 lies over the second. Only when the capture
  // has ended does the pointer's place count again, which gives the late "1:leave" and "2:enter".
  Bar->EvLButtonUp(0, {30, 5});
  EXPECT_EQ(nullptr, Bar->GetCapturedGadget());
  EXPECT_EQ(nullptr, TWindow::GetCapture());
  EXPECT_EQ((std::vector<std::string>{"1:enter", "1:move", "1:down", "1:move", "1:up", "1:leave", "2:enter"}),
            GadgetLog);

  GadgetLog.clear();
  Bar->EvMouseLeave();
  EXPECT_EQ((std::vector<std::string>{"2:leave"}), GadgetLog);
}

TEST_F(GadgetMouse, ADisabledGadgetGetsNoClicks) {
  auto* g = new TProbeGadget(1, {20, 10});
  Bar->Insert(*g);
  Create();
  g->SetEnabled(false);
  Bar->EvLButtonDown(MK_LBUTTON, {5, 5});
  EXPECT_EQ(nullptr, Bar->GetCapturedGadget());
  EXPECT_TRUE(GadgetLog.empty());
}

TEST_F(GadgetMouse, RemovingTheCapturedGadgetReleasesTheMouse) {
  auto* g = new TProbeGadget(1, {20, 10});
  Bar->Insert(*g);
  Create();
  Bar->EvLButtonDown(MK_LBUTTON, {5, 5});
  ASSERT_EQ(Bar, TWindow::GetCapture());
  // The bar has to let go of the gadget and the mouse here, or it would go on sending moves to a
  // deleted object.
  delete Bar->Remove(*g);
  EXPECT_EQ(nullptr, Bar->GetCapturedGadget());
  EXPECT_EQ(nullptr, TWindow::GetCapture());
}

TEST_F(GadgetMouse, GadgetsAreEnabledAtTheFirstIdleCallOnly) {
  Bar->Insert(*new TProbeGadget(1, {20, 10}));
  Bar->Insert(*new TProbeGadget(2, {20, 10}));
  Create();
  Host->IdleAction(0);
  // Only a call with count 0 enables the gadgets, so further idle calls in the same quiet spell do
  // not repeat the work.
  Host->IdleAction(1);
  EXPECT_EQ((std::vector<std::string>{"1:enable", "2:enable"}), GadgetLog);
}

TEST(GadgetHints, TheHintCommandReachesTheFramesMenuSelection) {
  TMenuSelectFrame frame;
  auto* bar = new TControlBar(&frame);
  bar->SetHintCommand(2);
  // -1 takes the hint away, and the frame sees that as a menu being closed.
  bar->SetHintCommand(-1);
  ASSERT_EQ(2u, frame.Selections.size());
  EXPECT_EQ(2u, frame.Selections[0].Item);
  EXPECT_EQ(0u, frame.Selections[0].Flags);
  EXPECT_NE(0, frame.Selections[0].Menu);
  EXPECT_EQ(MF_MENUCLOSED, frame.Selections[1].Flags);
  EXPECT_EQ(0, frame.Selections[1].Menu);
}

TEST(MessageBar, AHintCoversTheGadgetsUntilItIsCleared) {
  ResetSystemMetrics();
  TWindow host(nullptr);
  auto* bar = new TMessageBar(&host);
  ASSERT_TRUE(host.Create());
  bar->MoveWindow(0, 0, 200, 24);
  bar->LayoutSession();
  bar->SetText("Message");
  bar->SetHintText("Hint");
  EXPECT_TRUE(bar->HasHintText());
  // The hint is kept apart from the bar's own text, which is there again once the hint is cleared.
  EXPECT_EQ("Message", bar->GetText());
  bar->SetHintText(nullptr);
  EXPECT_FALSE(bar->HasHintText());

  // The highlight line along the top, then the face.
  TImageDC dc(200, 24);
  bar->Paint(dc, true, {0, 0, 200, 24});
  EXPECT_EQ(qRgb(255, 255, 255), dc.Image().pixel(100, 0));
  // The last pixel of the 200 by 24 image, so the face colour must fill the bar right to its
  // corner.
  EXPECT_EQ(qRgb(192, 192, 192), dc.Image().pixel(199, 23));
}

TEST(HelpTopics, EveryContextTheProgramCallsHasATopic) {
  // Contexts of the Help menu and of the status bar's mapping.
  for (uint32_t context :
       {0x1100u, 0x1102u, 0x1103u, 0x1104u, 0x1105u, 0x1107u, 0x1108u, 0x1109u, 0x110Bu, 2u,   4u,   8u,   9u,
        10u,     11u,     16u,     36u,     37u,     38u,     63u,     64u,     66u,     144u, 158u, 192u, 20304u}) {
    // Topics are named by the decimal context, so 0x1102 gives 4354.html. The folder in the path
    // plays no part in the result.
    const std::string url = HelpTopicUrl("/nowhere/QVR.HLP", HELP_CONTEXT, context);
    EXPECT_EQ("qrc:/help/" + std::to_string(context) + ".html", url) << context;
  }
  EXPECT_EQ("qrc:/help/contents.html", HelpTopicUrl("/nowhere/QVR.HLP", HELP_CONTENTS, 0));
  EXPECT_EQ("qrc:/help/index.html", HelpTopicUrl("/nowhere/QVR.HLP", HELP_PARTIALKEY, 0));
  // An unknown context gives an empty address, and WinHelp returns false for the same number in
  // the next test.
  EXPECT_EQ("", HelpTopicUrl("/nowhere/QVR.HLP", HELP_CONTEXT, 99999));
}

TEST(HelpTopics, TheHelpWindowOpensTheTopicInProcess) {
  ASSERT_TRUE(WinHelp(nullptr, "/nowhere/QVR.HLP", HELP_CONTEXT, 0x1102));
  QTextBrowser* viewer = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QTextBrowser*>(w); b && b->isVisible())
      viewer = b;
  ASSERT_NE(nullptr, viewer);
  EXPECT_EQ("qrc:/help/4354.html", viewer->source().toString().toStdString());
  EXPECT_TRUE(viewer->toPlainText().contains("Getting started"));
  EXPECT_FALSE(WinHelp(nullptr, "/nowhere/QVR.HLP", HELP_CONTEXT, 99999));
  EXPECT_TRUE(WinHelp(nullptr, "/nowhere/QVR.HLP", HELP_QUIT, 0));
  // Objects given to deleteLater normally wait for an event loop, and none runs here. Sending
  // those events by hand keeps a closed help window from lasting into later tests.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
