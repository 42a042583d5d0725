/*
 * Exercises a caret object that draws nothing itself but drives the one shared system caret, whose
 * owner, position, size and visibility are read back through GetCaretState. Attach binds the
 * object to a window and Detach or destruction releases it. In between, a hide count decides
 * visibility: the caret shows only at zero, so nested Hide calls need as many Show calls.
 */
#include "shell/Caret.h"

#include "platform/owl/Caret.h"
#include "platform/owl/Window.h"

#include "common/EventLoop.h"
#include "common/QtWidgetsTestApp.h"

#include <gtest/gtest.h>

namespace {

class TCaretTest : public ::testing::Test {
protected:
  // The window must really be created before a test attaches a caret to it.
  void SetUp() override { ASSERT_TRUE(Window.Create()); }
  TWindow Window{nullptr, "caret"};
  // Origin offset (2, 10), a 3 x 12 block.
  TQMXCaret Caret{2, 10, 3, 12};
};

TEST_F(TCaretTest, AttachShowsTheCaretAtThePointLessTheOffsetAndDetachTakesItAway) {
  Caret.SetX(40);
  Caret.SetY(30);
  EXPECT_FALSE(GetCaretState().Owner);
  EXPECT_TRUE(Caret.Attach(Window));
  TCaretState state = GetCaretState();
  EXPECT_EQ(state.Owner, &Window);
  EXPECT_TRUE(state.Shown);
  EXPECT_EQ(state.Position, (TPoint{38, 20}));
  EXPECT_EQ(state.Size, (TSize{3, 12}));
  EXPECT_FALSE(Caret.Detach());
  EXPECT_FALSE(Caret.IsAttached());
  // Detaching leaves a count of 1, the same as in a fresh object, so an unbound caret counts as
  // hidden once.
  EXPECT_EQ(Caret.GetHideCount(), 1);
  EXPECT_FALSE(GetCaretState().Owner);
}

// Hidden twice, the caret keeps its old place (10 - 2, 20 - 10) = (8, 10) through the SetX and the
// first Show. The second Show brings the count to zero and applies the move: 100 - 2 = 98.
TEST_F(TCaretTest, AMoveWhileHiddenWaitsForTheShowThatBringsTheCountToZero) {
  Caret.SetX(10);
  Caret.SetY(20);
  Caret.Attach(Window);
  Caret.Hide();
  Caret.Hide();
  Caret.SetX(100);
  EXPECT_FALSE(GetCaretState().Shown);
  EXPECT_EQ(GetCaretState().Position, (TPoint{8, 10}));
  Caret.Show();
  EXPECT_FALSE(GetCaretState().Shown);
  EXPECT_EQ(GetCaretState().Position, (TPoint{8, 10}));
  Caret.Show();
  EXPECT_TRUE(GetCaretState().Shown);
  EXPECT_EQ(GetCaretState().Position, (TPoint{98, 10}));
}

TEST_F(TCaretTest, ASecondAttachChangesNothing) {
  Caret.Attach(Window);
  TWindow other(nullptr, "other");
  ASSERT_TRUE(other.Create());
  // Attach still reports true although the window passed is not the one bound; the first window
  // remains the owner.
  EXPECT_TRUE(Caret.Attach(other));
  EXPECT_EQ(GetCaretState().Owner, &Window);
  EXPECT_EQ(Caret.GetHideCount(), 0);
}

TEST_F(TCaretTest, HidingUnboundOnlyCountsAndTheCaretGoesWithItsObject) {
  Caret.Hide();
  EXPECT_EQ(Caret.GetHideCount(), 2);
  Caret.Show();
  {
    TQMXCaret bound(0, 0, 2, 2);
    bound.Attach(Window);
    EXPECT_EQ(GetCaretState().Owner, &Window);
  }
  EXPECT_FALSE(GetCaretState().Owner);
}

// The count must stop at zero. If an extra Show took it to -1, the following Hide would only bring
// it back to 0 and the caret would stay visible. The unbound case does the same before Attach,
// which must then also end at 0.
TEST_F(TCaretTest, AShowWithoutItsHideNeverLetsTheNextHideLeaveTheCaretOnScreen) {
  struct TCase {
    const char* Name;
    bool AttachFirst;
  };
  for (const TCase c : {TCase{"bound", true}, TCase{"unbound", false}}) {
    TQMXCaret caret(0, 0, 2, 2);
    if (c.AttachFirst)
      caret.Attach(Window);
    caret.Show(); // extra: no Hide before it
    caret.Show();
    if (!c.AttachFirst)
      caret.Attach(Window);
    EXPECT_EQ(caret.GetHideCount(), 0) << c.Name;
    EXPECT_TRUE(GetCaretState().Shown) << c.Name;
    caret.Hide();
    EXPECT_FALSE(GetCaretState().Shown) << c.Name;
    caret.Show();
    EXPECT_TRUE(GetCaretState().Shown) << c.Name;
    caret.Detach();
    EXPECT_FALSE(GetCaretState().Owner) << c.Name;
  }
}

} // namespace
