// The stem context index that AutoBeam opens must give every index the stem direction that the search
// over all items gives.
#include "ntn/MusicStaff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "StaffFixture.h"
#include "ntn/RestChord.h"

namespace {

// A rest chord whose other voice (when it has one) lasts partCode.
std::unique_ptr<TRestChord> RestChord(TStemSetting stemSetting, int partCode, bool withPart = true) {
  auto chord = std::make_unique<TRestChord>(DurQuarter);
  chord->SetStemSetting(stemSetting);
  if (withPart)
    chord->SetChordPart(std::make_unique<TMusicNote>(2, partCode));
  return chord;
}

std::vector<int> Directions(const TMusicStaff& staff) {
  std::vector<int> found;
  for (int i = 0; i < staff.GetItemCount(); ++i)
    found.push_back(staff.GetGroupStemDirection(i));
  return found;
}

} // namespace

TEST(StemContextScope, GivesTheDirectionsOfTheFullSearch) {
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    auto staff = MakeStaff();
    for (int n = 0; n < 80; ++n) {
      std::unique_ptr<TNotatedItem> item;
      switch (random() % 8) {
      case 0:
        item = Bar();
        break;
      case 1:
        item = Rest(DurEighth);
        break;
      case 2:
        item = RestChord(random() % 2 ? StemUp : StemDown, static_cast<int>(random() % 3) + DurWhole);
        break;
      case 3:
        item = RestChord(StemDown, DurHalf, false);
        break;
      default:
        item = Note(static_cast<int>(random() % 13) - 6, random() % 2 ? DurQuarter : DurEighth);
      }
      Append(*staff, std::move(item));
    }
    const std::vector<int> full = Directions(*staff);
    ASSERT_NE(std::count(full.begin(), full.end(), 0), static_cast<long>(full.size())) << "round " << round;
    TMusicStaff::TStemContextScope scope(*staff);
    EXPECT_EQ(Directions(*staff), full) << "round " << round;
  }
}

TEST(StemContextScope, ItemsChangedInsideTheScopeAreSeen) {
  // 0 bar, 1 rest chord without its other voice, 2 quarter, 3 quarter, 4 closing bar
  auto staff = MakeStaff(RestChord(StemDown, DurHalf, false), Note(-3), Note(-3));
  TMusicStaff::TStemContextScope scope(*staff);
  EXPECT_EQ(staff->GetGroupStemDirection(3), 0);
  static_cast<TRestChord*>(staff->GetItem(1))->SetChordPart(std::make_unique<TMusicNote>(2, DurHalf));
  EXPECT_EQ(staff->GetGroupStemDirection(2), -1) << "the rest chord has become a two-voice item";
  EXPECT_EQ(staff->GetGroupStemDirection(3), -1);
  static_cast<TSongNote*>(staff->GetItem(1))->SetStemSetting(StemUp);
  EXPECT_EQ(staff->GetGroupStemDirection(3), 1) << "its stem setting is read when asked";
}

TEST(StemContextScope, AListForAnotherItemCountIsNotUsed) {
  // 0 bar, 1 quarter, 2 quarter, 3 closing bar
  auto staff = MakeStaff(Note(-3), Note(-3));
  TMusicStaff::TStemContextScope scope(*staff);
  EXPECT_EQ(staff->GetGroupStemDirection(2), 0);
  staff->PutItem(RestChord(StemDown, DurHalf), 1);
  EXPECT_EQ(staff->GetGroupStemDirection(3), -1) << "the inserted two-voice item decides";
}

// Replacing an item keeps the item count but can make a new two-voice item: the scope must see it.
TEST(StemContextScope, AnItemReplacedInsideTheScopeIsSeen) {
  // 0 bar, 1 quarter rest, 2 quarter, 3 quarter, 4 closing bar
  auto staff = MakeStaff(std::make_unique<TRestNote>(DurQuarter), Note(-3), Note(-3));
  int inside = 0;
  {
    TMusicStaff::TStemContextScope scope(*staff);
    EXPECT_EQ(staff->GetGroupStemDirection(3), 0);
    auto note = std::make_unique<TMusicNote>(2, DurHalf);
    note->SetStemSetting(StemDown);
    ASSERT_TRUE(staff->MergeIntoChord(note, 1)); // the rest becomes a rest chord with a half-note voice
    ASSERT_EQ(staff->GetItem(1)->GetItemType(), ItemRestChord);
    ASSERT_EQ(staff->GetItemCount(), 5);
    inside = staff->GetGroupStemDirection(3);
  }
  const int outside = staff->GetGroupStemDirection(3);
  EXPECT_NE(outside, 0) << "the rest chord decides the stem";
  EXPECT_EQ(inside, outside);
}
