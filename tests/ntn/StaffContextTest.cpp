// A context search that resumes its walk answers what a fresh walk to each index answers, also on staves
// whose play order jumps back and forward.
#include <gtest/gtest.h>
#include <memory>
#include <random>

#include "StaffFixture.h"
#include "ntn/ClefData.h"
#include "ntn/FlowDirection.h"
#include "ntn/KeyData.h"
#include "ntn/SpecialEnding.h"
#include "ntn/StaffContext.h"
#include "ntn/TimeSignatureData.h"

namespace {

std::unique_ptr<TNotatedItem> Ending(uint32_t mask) {
  auto ending = std::make_unique<TSpecialEnding>();
  ending->SetEndings(mask);
  return ending;
}

// Clefs, keys and time signatures inside repeats, endings and a D.S. al Coda.
std::unique_ptr<TMusicStaff> JumpingStaff() {
  auto staff = MakeStaff(std::make_unique<TClefData>(ClefBass), Note(0), Bar(BarMasterRepeatOpen),
                         std::make_unique<TKeyData>(uint16_t(1u << 5), uint16_t(0)), Note(1),
                         std::make_unique<TFlowDirection>(FlowSegno), Ending(1), std::make_unique<TClefData>(ClefAlto),
                         Note(2), Bar(BarMasterRepeatClose), Ending(2), std::make_unique<TTimeSignatureData>(3, 2),
                         Note(3), std::make_unique<TFlowDirection>(FlowToCoda), Bar(), Note(4),
                         std::make_unique<TFlowDirection>(FlowDalSegnoAlCoda), Bar(),
                         std::make_unique<TFlowDirection>(FlowCoda), std::make_unique<TKeyData>(), Note(5));
  staff->Audit();
  return staff;
}

struct TContext {
  int clef, timeSig, key;
  friend bool operator==(const TContext&, const TContext&) = default;
};

TContext Fresh(const TMusicStaff& staff, int index) {
  TContext c{};
  staff.FindContextItems(index, c.clef, c.timeSig, c.key);
  return c;
}

TEST(StaffContextSearch, ResumedAnswersEqualFreshOnes) {
  const auto staff = JumpingStaff();
  TStaffContextSearch search(*staff);
  std::vector<int> order;
  for (int i = 0; i <= staff->GetLastIndex() + 1; ++i)
    order.push_back(i);
  std::mt19937 random(7);
  for (int pass = 0; pass < 4; ++pass) {
    for (int index : order) {
      TContext c{};
      search.Find(index, c.clef, c.timeSig, c.key);
      EXPECT_EQ(c, Fresh(*staff, index)) << "pass " << pass << " index " << index;
    }
    std::shuffle(order.begin(), order.end(), random);
  }
}

TEST(StaffContextSearch, FindsTheSignsInForce) {
  const auto staff = JumpingStaff();
  // Before the master repeat's close, the clef is the alto clef of the first ending.
  const int close = staff->FindType(0, ItemFlowDirection, 1) + 4;
  ASSERT_EQ(staff->GetItem(close)->GetItemType(), ItemBarLine);
  const TContext c = Fresh(*staff, close);
  EXPECT_EQ(c.clef, 8);
  EXPECT_EQ(c.key, 4);
  EXPECT_EQ(c.timeSig, -1);
}

} // namespace
