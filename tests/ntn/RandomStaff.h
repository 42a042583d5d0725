// The base of the random staves of the property tests: seeded small choices, and a staff of a random
// number of items that the derived generator makes one by one.
#pragma once

#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"

#include <memory>
#include <random>

class TRandomStaffMaker {
public:
  explicit TRandomStaffMaker(unsigned seed) : m_random(seed) {}
  virtual ~TRandomStaffMaker() = default;

  // A staff of low to high items of MakeItem before its closing bar line.
  std::unique_ptr<TMusicStaff> MakeStaff(int low, int high) {
    auto staff = std::make_unique<TMusicStaff>();
    const int count = Pick(low, high);
    for (int i = 0; i < count; ++i)
      staff->PutItem(MakeItem(), staff->GetLastIndex());
    return staff;
  }

protected:
  virtual std::unique_ptr<TNotatedItem> MakeItem() = 0;
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
  bool Chance(int percent) { return Pick(0, 99) < percent; }

private:
  std::mt19937 m_random;
};
