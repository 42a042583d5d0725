/*
 * Checks a scroll bar control against the Qt widget behind it, with a dialog that moves the range
 * and position through a transfer buffer and logs the position at each notified move.
 */
#include "platform/owl/ScrollBar.h"
#include "platform/owl/Dialog.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A dialog that records its scroll bar's notifications.
class TScrollDialog : public TDialog {
public:
  explicit TScrollDialog(TScrollBarData& data) : TDialog(nullptr, 549) {
    Bar = new TScrollBar(this, 130);
    // The dialog holds on to this address: TransferData(Get) later writes through it, so the data
    // must outlive the dialog.
    SetTransferBuffer(&data);
  }
  bool EvChildNotify(unsigned id, unsigned code) override {
    if (code == SBN_POSITION)
      Positions.push_back(Bar->GetPosition());
    return TDialog::EvChildNotify(id, code);
  }
  TScrollBar* Bar;
  std::vector<int> Positions;
};

TEST(ScrollBar, TransfersItsRangeAndPositionAndTellsItsParentOfMoves) {
  TScrollBarData data{1, 240, 120};
  TScrollDialog dialog(data);
  ASSERT_TRUE(dialog.Create());
  auto* bar = qobject_cast<QScrollBar*>(dialog.Bar->GetWidget());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->minimum(), 1);
  EXPECT_EQ(bar->maximum(), 240);
  EXPECT_EQ(bar->value(), 120);

  // Drops anything reported during creation, so that the next check sees the one move alone.
  dialog.Positions.clear();
  bar->setValue(200); // as the user's drag does
  EXPECT_EQ(dialog.Positions, std::vector<int>{200});
  dialog.Bar->SetPosition(500);
  EXPECT_EQ(dialog.Bar->GetPosition(), 240) << "kept inside the range";

  dialog.TransferData(TTransferDirection::Get);
  EXPECT_EQ(data.LowValue, 1);
  EXPECT_EQ(data.HighValue, 240);
  EXPECT_EQ(data.Position, 240);
}

TEST(ScrollBar, ARangeTheWrongWayRoundIsTurnedAndThePositionFollows) {
  TScrollBar bar(nullptr, 130);
  bar.SetPosition(50);
  // The ends are swapped to 64..127, and the position 50, now below the low end, is raised to 64.
  bar.SetRange(127, 64);
  int32_t low = 0;
  int32_t high = 0;
  bar.GetRange(low, high);
  EXPECT_EQ(low, 64);
  EXPECT_EQ(high, 127);
  EXPECT_EQ(bar.GetPosition(), 64);
}

} // namespace
