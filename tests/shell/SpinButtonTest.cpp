/*
 * Checks the spin button beside a number edit: its place, its arrow halves, the repeat while an
 * arrow is held, its drawing and its lifetime. The repeat tests run on a clock moved by hand: a
 * press sets a due time, advancing the clock fires the timer, and the buddy records each spin with
 * its time. The window tests create a real dialog, in which the edit brings its own spin button
 * along. The last test lets a widget outlive the button object it belonged to.
 */
#include "shell/SpinButton.h"

#include "platform/gdi/QtDC.h"
#include "platform/owl/Dialog.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Version.h"
#include "shell/QMXControls.h"

#include "common/QtWidgetsTestApp.h"

#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A buddy that records when it was spun and which way.
class TCountingEdit : public TQMXEditValue {
public:
  explicit TCountingEdit(TWindow* parent) : TQMXEditValue(parent, 101, 8) {}
  // The time is 0 until a clock has been linked, which the fixture does in SetUp.
  void Spin(int direction) override { Spins.emplace_back(Clock ? *Clock : 0, direction); }
  std::vector<std::pair<int, int>> Spins; // (time, direction)
  const int* Clock = nullptr;
};

// A spin button on a clock of the test's own: its timer fires when the test moves the clock past it.
class TClockedSpin : public TSpinButton {
public:
  explicit TClockedSpin(TQMXEditValue* buddy) : TSpinButton(buddy) {}
  // Fires the timer at every due time up to the given one, in order. After a press at 0, moving to
  // 420 fires at 300, 350 and 400 and leaves 450 pending.
  void AdvanceTo(int time) {
    while (Due >= 0 && Due <= time) {
      // The clock stands at the due time while the handler runs, so recorded times and the next
      // due time are exact however far the test jumps.
      Now = Due;
      // Cleared before the call, because the handler may set a new time; clearing it afterwards
      // would lose the repeat.
      Due = -1;
      EvTimer(RepeatTimer);
    }
    Now = time;
  }
  int Now = 0;
  // Negative means that no timer is running. There is one slot, so setting the timer again
  // replaces the earlier time.
  int Due = -1;
  bool ButtonDown = true;

protected:
  void SetRepeatTimer(unsigned milliseconds) override { Due = Now + static_cast<int>(milliseconds); }
  void KillRepeatTimer() override { Due = -1; }
  bool IsLeftButtonDown() const override { return ButtonDown; }
  // A fixed size lets the arrows be hit without any widget behind the button.
  TSize ClientSize() const override { return {13, 21}; }
};

// In a height of 21, rows 0 to 9 are the up arrow, row 10 is the dividing line and rows 11 to 20
// are the down arrow.
constexpr TPoint OnUp{5, 3};
constexpr TPoint OnDown{5, 15};
constexpr TPoint Outside{5, 40};

class SpinRepeat : public ::testing::Test {
protected:
  void SetUp() override { m_edit->Clock = &m_spin->Now; }
  // The order of these members counts: the edit needs the dialog and the button needs the edit.
  // The dialog is not created as a window, so these tests work on the objects alone.
  TDialog m_dialog{nullptr, 500};
  TCountingEdit* m_edit = new TCountingEdit(&m_dialog);
  TClockedSpin* m_spin = new TClockedSpin(m_edit);
  void At(int time) { m_spin->AdvanceTo(time); }
};

} // namespace

TEST(SpinButtonGeometry, PlacedBesideTheBuddyWithAnOddHeight) {
  struct TCase {
    TRect buddy;
    int bx, by;
    TRect spin;
  };
  // The button starts three border widths right of the buddy and one border height above it. The
  // height must come out odd, so that one middle row is left between equal halves. 21 + 1 gives 22
  // and is raised to 23, while 20 + 1 and 21 + 2 are odd already.
  const TCase cases[] = {
      {{10, 20, 90, 41}, 1, 1, {93, 19, 106, 42}}, // 21 + 1 is even: one more
      {{10, 20, 90, 40}, 1, 1, {93, 19, 106, 40}}, // 20 + 1 is odd
      {{10, 20, 90, 41}, 2, 2, {96, 18, 112, 41}}, // thicker borders
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SpinButtonRectBesideBuddy(c.buddy, c.bx, c.by), c.spin);
}

TEST(SpinButtonGeometry, ArrowHalves) {
  // 1 is up, -1 is down and 0 is neither. The right and bottom edges lie outside the area, so x =
  // 13 and y = 21 hit nothing.
  const std::pair<TPoint, int> cases[] = {{{5, 0}, 1},   {{5, 9}, 1},  {{5, 10}, 0}, {{5, 11}, -1},
                                          {{5, 20}, -1}, {{13, 5}, 0}, {{-1, 5}, 0}, {{5, 21}, 0}};
  for (const auto& [point, arrow] : cases)
    EXPECT_EQ(SpinArrowAt({13, 21}, point), arrow) << point.x << "," << point.y;
}

TEST_F(SpinRepeat, HoldingAnArrowRepeatsAfter300ThenEvery50Milliseconds) {
  // The press itself spins once at time 0; the timer takes over from 300.
  m_spin->EvLButtonDown(MK_LBUTTON, OnDown);
  EXPECT_TRUE(m_spin->IsCaptured());
  EXPECT_EQ(m_spin->GetActiveArrow(), -1);
  At(420);
  // The timer keeps ticking while the mouse is away, only without spinning: 450 and 500 pass
  // unused. The first spin after the return at 520 therefore comes at 550, not at 570.
  m_spin->EvMouseMove(MK_LBUTTON, Outside); // off the arrows: the repeat pauses
  EXPECT_EQ(m_spin->GetActiveArrow(), 0);
  At(520);
  m_spin->EvMouseMove(MK_LBUTTON, OnDown); // back: it resumes
  At(610);
  m_spin->EvLButtonUp(0, OnDown);
  EXPECT_FALSE(m_spin->IsCaptured());
  EXPECT_EQ(m_spin->GetActiveArrow(), 0);
  EXPECT_EQ(m_spin->Due, -1);
  // Goes far beyond the next tick to show that the release really ended the repeat.
  At(2000);
  const std::vector<std::pair<int, int>> expected = {{0, -1}, {300, -1}, {350, -1}, {400, -1}, {550, -1}, {600, -1}};
  EXPECT_EQ(m_edit->Spins, expected);
}

TEST_F(SpinRepeat, MovingOntoTheOtherArrowSpinsThatWay) {
  m_spin->EvLButtonDown(MK_LBUTTON, OnUp);
  At(320);
  // Changing arrows does not spin at once. The tick already due at 350 comes on time and goes the
  // new way.
  m_spin->EvMouseMove(MK_LBUTTON, OnDown);
  At(360);
  const std::vector<std::pair<int, int>> expected = {{0, 1}, {300, 1}, {350, -1}};
  EXPECT_EQ(m_edit->Spins, expected);
}

TEST_F(SpinRepeat, AQuickSecondClickIsOneMorePress) {
  m_spin->EvLButtonDown(MK_LBUTTON, OnUp);
  m_spin->EvLButtonUp(0, OnUp);
  // Windows reports the second press of a quick pair as a double click in place of a button down;
  // without handling it every other fast click would be lost.
  m_spin->EvLButtonDblClk(MK_LBUTTON, OnUp);
  m_spin->EvLButtonUp(0, OnUp);
  const std::vector<std::pair<int, int>> expected = {{0, 1}, {0, 1}};
  EXPECT_EQ(m_edit->Spins, expected);
}

TEST_F(SpinRepeat, APressOutsideTheArrowsDoesNothing) {
  m_spin->EvLButtonDown(MK_LBUTTON, {5, 10}); // the middle line
  EXPECT_FALSE(m_spin->IsCaptured());
  EXPECT_EQ(m_spin->Due, -1);
  EXPECT_TRUE(m_edit->Spins.empty());
}

TEST_F(SpinRepeat, ALostReleaseStopsTheRepeat) {
  m_spin->EvLButtonDown(MK_LBUTTON, OnUp);
  At(330);
  m_spin->ButtonDown = false; // released while another window had the mouse
  // The tick at 350 finds the button up: it gives back the capture and stops the timer instead of
  // spinning, so 300 stays the last spin.
  At(2000);
  EXPECT_FALSE(m_spin->IsCaptured());
  EXPECT_EQ(m_spin->Due, -1);
  const std::vector<std::pair<int, int>> expected = {{0, 1}, {300, 1}};
  EXPECT_EQ(m_edit->Spins, expected);
}

class SpinButtonWindow : public ::testing::Test {
protected:
  void SetUp() override {
    ResetSystemMetrics();
    m_real = new TEditRealNumber(&m_dialog, 102, 0.0f, 10.0f, 0.125f);
    ASSERT_TRUE(m_dialog.Create());
    m_dialog.GetWidget()->show();
    m_spin = m_real->GetSpinButton();
  }
  void TearDown() override {
    m_dialog.Destroy();
    ResetSystemMetrics();
  }
  TDialog m_dialog{nullptr, 500};
  TEditRealNumber* m_real = nullptr;
  TSpinButton* m_spin = nullptr;
};

TEST_F(SpinButtonWindow, OneClickOnTheUpArrowStepsARealNumber) {
  m_real->SetValue(1.0f);
  // No time passes between press and release, so only the immediate step counts: 1.000 + 0.125 =
  // 1.125.
  m_spin->EvLButtonDown(MK_LBUTTON, {5, 3});
  m_spin->EvLButtonUp(0, {5, 3});
  EXPECT_EQ(m_real->GetText(), "1.125");
  EXPECT_EQ(m_dialog.GetWidget()->focusWidget(), m_real->GetWidget()); // the buddy has the focus
}

TEST_F(SpinButtonWindow, SitsBesideItsBuddy) {
  const QRect edit = m_real->GetWidget()->geometry();
  const QRect spin = m_spin->GetWidget()->geometry();
  // Written as left plus width because QRect::right() is one less than that. The gap of 3 and the
  // one pixel above are those of the table for borders of 1.
  EXPECT_EQ(spin.left(), edit.left() + edit.width() + 3);
  EXPECT_EQ(spin.top(), edit.top() - 1);
  EXPECT_EQ(spin.width(), 13);
  EXPECT_EQ(spin.height() % 2, 1);
  m_real->Show(SW_HIDE);
  EXPECT_FALSE(m_spin->GetWidget()->isVisibleTo(m_dialog.GetWidget()));
  m_real->Show(SW_SHOW);
  EXPECT_TRUE(m_spin->GetWidget()->isVisibleTo(m_dialog.GetWidget()));
}

TEST_F(SpinButtonWindow, HidingOrDisablingEndsAPress) {
  m_spin->EvLButtonDown(MK_LBUTTON, {5, 3});
  ASSERT_TRUE(m_spin->IsCaptured());
  // First the button itself is hidden, then, after a second press, its buddy is disabled. Either
  // must give back the capture, or the mouse would stay with a button that cannot be used.
  m_spin->Show(SW_HIDE);
  EXPECT_FALSE(m_spin->IsCaptured());
  m_spin->Show(SW_SHOW);
  m_spin->EvLButtonDown(MK_LBUTTON, {5, 3});
  ASSERT_TRUE(m_spin->IsCaptured());
  m_real->EnableWindow(false);
  EXPECT_FALSE(m_spin->IsCaptured());
  EXPECT_EQ(m_spin->GetActiveArrow(), 0);
}

TEST_F(SpinButtonWindow, PixelsInBothLooks) {
  // Paints one state into an image of its own. Afterwards the press is cancelled and the edit
  // enabled again, so that the next picture starts from the same state.
  const auto paint = [this](unsigned major, bool enabled, bool pressUp) {
    SetWindowsVersion(major, 0);
    m_real->EnableWindow(enabled);
    if (pressUp)
      m_spin->EvLButtonDown(MK_LBUTTON, {5, 3});
    TImageDC dc(13, 21);
    m_spin->PaintArea(dc, {13, 21});
    m_spin->CancelCapture();
    m_real->EnableWindow(true);
    // The device context ends with this function, so the caller gets a copy of the pixels.
    return dc.Image().copy();
  };
  const QImage enabled = paint(4, true, false);
  const QImage disabled = paint(4, false, false);
  const QImage pressed = paint(4, true, true);
  // The button must look the same under both major versions; the pixel checks below then hold for
  // either.
  EXPECT_EQ(paint(3, true, false), enabled);
  EXPECT_EQ(paint(3, false, false), disabled);
  const QDir out(QV_TEST_OUTPUT_DIR);
  // Enlarged ten times for looking at; the checks use the images in their original size.
  enabled.scaled(130, 210).save(out.filePath("spin-enabled.png"));
  disabled.scaled(130, 210).save(out.filePath("spin-disabled.png"));
  pressed.scaled(130, 210).save(out.filePath("spin-pressed.png"));

  const QColor white(255, 255, 255), black(0, 0, 0), dark(128, 128, 128), light(192, 192, 192);
  // The middle line, the raised frames of both halves, light grey between.
  EXPECT_EQ(enabled.pixelColor(6, 10), black);
  EXPECT_EQ(enabled.pixelColor(0, 10), light);
  EXPECT_EQ(enabled.pixelColor(0, 0), white);
  EXPECT_EQ(enabled.pixelColor(0, 11), white);
  EXPECT_EQ(enabled.pixelColor(12, 5), dark);
  EXPECT_EQ(enabled.pixelColor(6, 9), dark);
  EXPECT_EQ(enabled.pixelColor(6, 20), dark);
  EXPECT_EQ(enabled.pixelColor(2, 2), light);
  // The arrows: up points up (its tip at the top), down points down.
  EXPECT_EQ(enabled.pixelColor(6, 5), black);
  EXPECT_EQ(enabled.pixelColor(3, 6), black);
  EXPECT_EQ(enabled.pixelColor(3, 3), light);
  EXPECT_EQ(enabled.pixelColor(6, 15), black);
  EXPECT_EQ(enabled.pixelColor(3, 14), black);
  EXPECT_EQ(enabled.pixelColor(3, 17), light);
  // Disabled: grey arrows outlined in white.
  EXPECT_EQ(disabled.pixelColor(6, 5), dark);
  EXPECT_EQ(disabled.pixelColor(3, 6), white);
  // Pressed on the up arrow: its half inverted, the other half as it was.
  EXPECT_EQ(pressed.pixelColor(0, 0), black);
  EXPECT_EQ(pressed.pixelColor(6, 5), white);
  // Inverting takes each channel from 255: light grey 192 becomes 63, and the black arrow turns
  // white.
  EXPECT_EQ(pressed.pixelColor(2, 2), QColor(63, 63, 63));
  EXPECT_EQ(pressed.pixelColor(6, 15), black);
  EXPECT_EQ(pressed.pixelColor(6, 10), black);
}

namespace {

// A dialog that has closed hands its widgets to a later deletion; its spin button goes with the dialog
// object at once. Disabling the window beneath (as a print job does) reaches the waiting widget, which
// must not call its gone button.
TEST(SpinButtonLifetime, WidgetWaitingForDeletionOutlivesItsButton) {
  TDialog outer(nullptr, 900, "Outer");
  ASSERT_TRUE(outer.Create());
  QPointer<QWidget> spin;
  {
    TDialog inner(&outer, 901, "Inner");
    new TEditNumber(&inner, 100, 1, 10);
    // Runs inside the loop of Execute. The widget has to be looked up here, while the inner dialog
    // still exists; its name carries the edit's id, 100.
    QTimer::singleShot(0, [&] {
      spin = inner.GetWidget()->findChild<QWidget*>("spin100");
      inner.EndDialog(IDCANCEL);
    });
    inner.Execute();
  }
  ASSERT_TRUE(spin) << "the widget is still waiting for its deletion";
  // Qt passes the enabled state of a widget on to its children, which is how the change gets to
  // the widget waiting below.
  outer.GetWidget()->setEnabled(false);
  outer.GetWidget()->setEnabled(true);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(spin);
}

} // namespace
