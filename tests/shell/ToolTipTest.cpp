/*
 * Checks where a tool tip is placed, when it appears and disappears, and how it is painted.
 * PlaceToolTip is tested alone with plain numbers; the other tests drive a TToolTip over a fake
 * desktop whose cursor, clock, capture and screen they set. SetText starts the timer, the first
 * tick shows the tip, and later ticks poll whether the mouse is still over the tool. The tests
 * call EvTimer themselves, so none of them waits for real time.
 */
#include "shell/ToolTip.h"

#include "platform/gdi/QtDC.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Version.h"

#include "FakeDesktop.h"

#include <QDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(ToolTipPlacement, BelowTheToolUnlessTheScreenEdgeIsInTheWay) {
  const TSize screen{640, 480};
  const TSize tip{50, 17};
  // Cursor height 32 and border 1: a third of the cursor (10) and two borders below the tool.
  struct TCase {
    TRect Tool;
    // The tip's top left corner. Below the tool it is 62 + 10 + 2 = 74; above, 455 - 17 = 438;
    // with right edges lined up, 636 - 50 = 586. In the last case 451 + 12 + 17 = 480, exactly the
    // screen height, so one pixel more would send the tip above.
    TPoint At;
  } cases[] = {
      {{100, 40, 126, 62}, {100, 74}},    // below the button, left-aligned
      {{100, 455, 126, 477}, {100, 438}}, // at the bottom of the screen: above it
      {{610, 40, 636, 62}, {586, 74}},    // at the right edge: right edges line up
      {{610, 455, 636, 477}, {586, 438}}, // both
      {{100, 448, 126, 451}, {100, 463}}, // just fits: its bottom is the screen's
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.At, PlaceToolTip(c.Tool, nullptr, tip, screen, 32, 1)) << c.Tool.left << "," << c.Tool.top;
  const TRect placement{300, 200, 400, 220};
  // A given placement overrides the tool, which would have led to (586, 438): the tip starts one
  // pixel left of the placement's left edge, at its top.
  EXPECT_EQ((TPoint{299, 200}), PlaceToolTip({610, 455, 636, 477}, &placement, tip, screen, 32, 1));
}

struct ToolTip : ::testing::Test {
  void SetUp() override {
    ResetSystemMetrics();
    auto desktop = std::make_unique<TFakeDesktop>();
    // The pointer is taken before the move, which leaves the local one empty.
    Desktop = desktop.get();
    Tip = std::make_unique<TToolTip>(std::move(desktop));
    // Inside the tool set below; otherwise the first tick would find the mouse elsewhere.
    Desktop->Cursor = {110, 50};
    Tip->SetTool({100, 40, 126, 62});
  }
  void TearDown() override {
    ResetSystemMetrics();
    SetVersion(Windows95Version);
  }
  TFakeDesktop* Desktop = nullptr; // owned by the tip
  std::unique_ptr<TToolTip> Tip;
};

TEST_F(ToolTip, ShowsAfterTheDelayPollsAndHidesWhenTheMouseLeaves) {
  EXPECT_EQ(Tip.get(), GetToolTip());
  EXPECT_FALSE(Tip->IsShown());
  Tip->SetText("New File");
  EXPECT_EQ(TToolTip::ShowDelay, Tip->GetTimerDelay());
  EXPECT_FALSE(Tip->IsShown());

  Tip->EvTimer(TToolTip::TimerId);
  EXPECT_TRUE(Tip->IsShown());
  EXPECT_EQ(TToolTip::PollInterval, Tip->GetTimerDelay());
  const TRect shown = Tip->GetWindowRect();
  EXPECT_EQ(100, shown.left);
  EXPECT_EQ(62 + 32 / 3 + 2, shown.top);

  Tip->EvTimer(TToolTip::TimerId); // still over the tool: keeps polling
  EXPECT_TRUE(Tip->IsShown());
  // The tool covers x from 100 to 125, so 126 is the first position that counts as having left it.
  Desktop->Cursor = {126, 50}; // the right edge is outside
  Tip->EvTimer(TToolTip::TimerId);
  EXPECT_FALSE(Tip->IsShown());
  EXPECT_EQ(0u, Tip->GetTimerDelay());
  // Hiding also forgets the text, so the same text set again counts as a change and starts the
  // timer.
  EXPECT_EQ("", Tip->GetText());
}

TEST_F(ToolTip, TheNextTipComesQuicklyWithinTheDelayOfTheLastHide) {
  Tip->SetText("New File");
  Tip->EvTimer(TToolTip::TimerId);
  ASSERT_TRUE(Tip->IsShown());
  Tip->SetText("Open File"); // hides the shown tip at tick 100000
  EXPECT_FALSE(Tip->IsShown());
  EXPECT_EQ(TToolTip::QuickShowDelay, Tip->GetTimerDelay());

  // Drops the waiting text while the clock still stands at the tick of the hide.
  Tip->SetText(nullptr);
  Desktop->Ticks += 601;
  Tip->SetText("Save File");
  EXPECT_EQ(TToolTip::ShowDelay, Tip->GetTimerDelay());
}

TEST_F(ToolTip, TheSameTextChangesNothingAndTheEmptyTextStartsNoTimer) {
  Tip->SetText("New File");
  Tip->EvTimer(TToolTip::TimerId);
  ASSERT_TRUE(Tip->IsShown());
  // Must neither hide the tip nor go back to the show delay.
  Tip->SetText("New File");
  EXPECT_TRUE(Tip->IsShown());
  EXPECT_EQ(TToolTip::PollInterval, Tip->GetTimerDelay());
  Tip->SetText("");
  EXPECT_FALSE(Tip->IsShown());
  EXPECT_EQ(0u, Tip->GetTimerDelay());
  Tip->EvTimer(TToolTip::TimerId); // a late tick of the stopped timer does nothing
  EXPECT_FALSE(Tip->IsShown());
}

TEST_F(ToolTip, ACapturedMouseHidesTheTipAtTheNextTick) {
  Tip->SetText("New File");
  // Captured before the first tick, so the tip never appears although the cursor is over the tool,
  // and the timer stops.
  Desktop->Captured = true;
  Tip->EvTimer(TToolTip::TimerId);
  EXPECT_FALSE(Tip->IsShown());
  EXPECT_EQ(0u, Tip->GetTimerDelay());
}

TEST_F(ToolTip, AtTheScreensCornerTheTipGoesAboveAndLinesUpOnTheRight) {
  Desktop->Screen = {640, 480};
  Desktop->Cursor = {620, 460};
  Tip->SetTool({610, 455, 636, 477});
  Tip->SetText("Play from the insertion point");
  Tip->EvTimer(TToolTip::TimerId);
  const TRect r = Tip->GetWindowRect();
  // The tip's size depends on its text, so only the edges that line up with the tool are checked.
  EXPECT_EQ(636, r.right) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  EXPECT_EQ(455, r.bottom);
}

TEST_F(ToolTip, NeverTakesTheMouseOrTheFocus) {
  // Hit tests pass through to the window beneath; the widget attributes below ask the same of Qt.
  EXPECT_EQ(HTTRANSPARENT, Tip->SendMessage(WM_NCHITTEST, 0, 0));
  QWidget* w = Tip->GetWidget();
  ASSERT_NE(nullptr, w);
  EXPECT_TRUE(w->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(ToolTip, ColoursOfBothLooks) {
  struct TLook {
    uint32_t Version;
    QRgb Background;
    const char* Name;
  } looks[] = {{Windows95Version, qRgb(255, 255, 225), "tool-tip-new-shell"},
               {Windows31Version, qRgb(255, 255, 128), "tool-tip-old-shell"}};
  for (const TLook& look : looks) {
    SetVersion(look.Version);
    Tip->SetText(look.Name);
    Tip->EvTimer(TToolTip::TimerId);
    ASSERT_TRUE(Tip->IsShown());
    const TRect r = Tip->GetClientRect();
    TImageDC dc(r.right, r.bottom);
    Tip->Paint(dc, true, r);
    const QImage& image = dc.Image();
    QDir().mkpath(QV_TEST_OUTPUT_DIR);
    // The picture is only there to look at; a failed save does not fail the test.
    image.save(QString(QV_TEST_OUTPUT_DIR) + "/" + look.Name + ".png");
    EXPECT_EQ(qRgb(255, 255, 255), image.pixel(0, 0)) << look.Name;
    EXPECT_EQ(qRgb(0, 0, 0), image.pixel(r.right - 1, r.bottom - 1)) << look.Name;
    EXPECT_EQ(look.Background, image.pixel(1, 1)) << look.Name;
    // The border is one pixel wide, white at the top left and black at the bottom right, with the
    // background starting right inside it.
    EXPECT_EQ(look.Background, image.pixel(r.right - 2, r.bottom - 2)) << look.Name;
    // Looks for a dark pixel as proof that text was drawn. The search leaves out the outermost
    // pixels, since the black border would satisfy it by itself.
    bool dark = false;
    for (int y = 1; y < r.bottom - 1; ++y)
      for (int x = 1; x < r.right - 1; ++x)
        dark = dark || qGray(image.pixel(x, y)) < 64;
    EXPECT_TRUE(dark) << look.Name;
    Tip->SetText(nullptr);
  }
}

} // namespace
