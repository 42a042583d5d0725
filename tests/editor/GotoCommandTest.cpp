// Goto over an editing state: the bar proposed, the range offered, and where the insertion point lands.
#include <gtest/gtest.h>

#include "editor/EditFixture.h"
#include "editor/GotoDialog.h"
#include "ntn/BarLineData.h"
#include "ntn/MusicStaff.h"

namespace {

class GotoCommand : public ::testing::Test {
protected:
  // Three bars of one note each: [0 bar] 1 note [2 bar] 3 note [4 bar] 5 note [6 closing bar].
  GotoCommand() : fx(NewScore()) {
    for (int i = 0; i < 3; ++i) {
      if (i > 0)
        fx.entry.DoCommand(CmdInsertBar);
      fx.entry.DoCommand(CmdInsertNote);
    }
  }

  TEditFixture fx;
};

TEST_F(GotoCommand, TheBarChosenPutsTheInsertionPointAfterItsOpeningBarLine) {
  struct TCase {
    int firstBar;
    int value;
    int index;
  };
  const TCase cases[] = {
      {1, 1, 1},      // just after the opening bar line
      {1, 2, 3},      //
      {1, 3, 5},      //
      {1, 4, 6},      // past the last bar: the staff's last insertion point
      {1, 5001, 6},   //
      {10, 11, 3},    // counted from the score's first bar number
      {-5, -5, 1},    //
      {1, 0, 1},      // a value the dialog would refuse is kept within its range
      {1, 999999, 6}, //
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.firstBar * 1000 + c.value);
    fx.score->SetBarNumberStart(c.firstBar);
    fx.state.SetInsertionPoint(6, 2);
    fx.host.gotoValue = c.value;
    ASSERT_TRUE(CmGoto(fx.state, fx.entryState));
    EXPECT_EQ(fx.state.GetInsertionPoint(), c.index);
    EXPECT_FALSE(fx.state.HasSelection());
    EXPECT_EQ(fx.host.gotoAsked.minimum, c.firstBar);
    EXPECT_EQ(fx.host.gotoAsked.maximum, c.firstBar + 5000);
  }
}

TEST_F(GotoCommand, TheBarOfTheInsertionPointIsProposed) {
  struct TCase {
    int firstBar;
    int point;
    int proposed;
  };
  for (const TCase c : {TCase{1, 1, 1}, TCase{1, 2, 1}, TCase{1, 3, 2}, TCase{1, 6, 3}, TCase{10, 5, 12}}) {
    SCOPED_TRACE(c.point);
    fx.score->SetBarNumberStart(c.firstBar);
    fx.state.SetCursor(c.point);
    fx.host.gotoConfirms = false;
    EXPECT_FALSE(CmGoto(fx.state, fx.entryState));
    EXPECT_EQ(fx.host.gotoAsked.preset, c.proposed);
    EXPECT_EQ(fx.state.GetInsertionPoint(), c.point) << "cancelled";
  }
}

TEST(GotoProposal, IsKeptWithinTheRangeTheDialogTakes) {
  TEditFixture fx(NewScore());
  TMusicStaff& staff = fx.Staff();
  while (staff.GetItemCount() < 5200)
    staff.PutItem(std::make_unique<TBarLineData>(BarSingle, 1), 1);
  fx.state.SetCursor(staff.GetLastIndex());
  fx.host.gotoConfirms = false;
  CmGoto(fx.state, fx.entryState);
  EXPECT_EQ(fx.host.gotoAsked.preset, 1 + kGotoBarSpan);
}

} // namespace
