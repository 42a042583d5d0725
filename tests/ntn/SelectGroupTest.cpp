// A score shows one partition: its staves, in staff order, until the view's height is reached or it is full.
#include <gtest/gtest.h>
#include <vector>

#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/VisibleStaves.h"

namespace {

// Visible staves of a fixed height each, up to a maximum.
class TStackedStaves : public TVisibleStaves {
public:
  TStackedStaves(int staffHeight, int maximum) : m_staffHeight(staffHeight), m_maximum(maximum) {}
  void ClearStaves() override { m_staves.clear(); }
  void AddStaff(int index) override {
    if (!IsFull())
      m_staves.push_back(index);
  }
  int GetVisibleCount() const override { return static_cast<int>(m_staves.size()); }
  int GetTotalHeight() const override { return GetVisibleCount() * m_staffHeight; }
  bool IsFull() const override { return GetVisibleCount() >= m_maximum; }
  std::vector<int> m_staves;

private:
  int m_staffHeight;
  int m_maximum;
};

class SelectGroupTest : public ::testing::Test {
protected:
  SelectGroupTest() : m_score(TSongInfo{}) {
    for (const char* partition : {"Strings", "Winds", "Strings", "Strings", "Winds"}) {
      auto staff = std::make_unique<TMusicStaff>();
      staff->SetPartition(partition);
      m_score.AddStaff(std::move(staff));
    }
  }
  TMusicScore m_score;
};

TEST_F(SelectGroupTest, TakesThePartitionsStavesInOrder) {
  TStackedStaves view(100, 32);
  view.AddStaff(4);
  EXPECT_TRUE(m_score.SelectGroup(view, "Strings", 25000));
  EXPECT_EQ(view.m_staves, (std::vector<int>{0, 2, 3}));
  EXPECT_TRUE(m_score.SelectGroup(view, "Winds", 25000));
  EXPECT_EQ(view.m_staves, (std::vector<int>{1, 4}));
}

TEST_F(SelectGroupTest, StopsAtTheHeightAndWhenFull) {
  TStackedStaves tall(100, 32);
  // The staff that reaches the height is still taken.
  EXPECT_TRUE(m_score.SelectGroup(tall, "Strings", 150));
  EXPECT_EQ(tall.m_staves, (std::vector<int>{0, 2}));
  TStackedStaves small(100, 1);
  EXPECT_TRUE(m_score.SelectGroup(small, "Strings", 25000));
  EXPECT_EQ(small.m_staves, (std::vector<int>{0}));
}

TEST_F(SelectGroupTest, UnknownPartitionTakesNothing) {
  TStackedStaves view(100, 32);
  view.AddStaff(1);
  EXPECT_FALSE(m_score.SelectGroup(view, "strings", 25000)) << "names match with case";
  EXPECT_TRUE(view.m_staves.empty());
}

} // namespace
