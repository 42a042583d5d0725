/*
 * Checks the score as the owner of its staves and of the song information and page settings.
 * Staves are built by MakeStaff and handed over as unique pointers. The tests then look them up by
 * index, name, port, channel or partition, take them out again, or destroy the score and watch
 * what goes with it. Several cases use a score without staves, where there is no last staff to
 * start from.
 */
#include "ntn/MusicScore.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ntn/NotatedItem.h"

namespace {

std::unique_ptr<TMusicStaff> MakeStaff(const std::string& name, int port = 0, int channel = 0,
                                       const std::string& partition = "Standard") {
  auto staff = std::make_unique<TMusicStaff>();
  staff->SetName(name);
  staff->SetPort(port);
  staff->SetChannel(channel);
  staff->SetPartition(partition);
  return staff;
}

// An item that notes its own destruction.
class TProbeItem : public TNotatedItem {
public:
  TProbeItem(std::vector<int>& log, int id) : m_log(log), m_id(id) {}
  ~TProbeItem() override { m_log.push_back(m_id); }
  TItemType GetItemType() const override { return ItemTextExpression; }

private:
  std::vector<int>& m_log;
  int m_id;
};

TSongInfo SongInfo(const char* title) {
  TSongInfo info{};
  // At most size - 1 characters are copied into a block that starts out as zeros, so the title
  // stays terminated even when it is cut short.
  std::strncpy(info.title, title, sizeof info.title - 1);
  return info;
}

} // namespace

TEST(MusicScore, NewScoreHasDefaultsAndItsSongInformation) {
  TMusicScore score(SongInfo("Air"));
  EXPECT_STREQ(score.GetSongInfo().title, "Air");
  EXPECT_EQ(score.GetStaffCount(), 0);
  // The last index is one less than the count, so an empty score gives -1.
  EXPECT_EQ(score.GetLastStaffIndex(), -1);
  EXPECT_FALSE(score.IsOlderFormat());
  EXPECT_EQ(score.GetBarNumberStyle(), 0);
  EXPECT_EQ(score.GetBarNumberStart(), 1);
  EXPECT_FLOAT_EQ(score.GetMargins().top, 0.5f);
  EXPECT_FLOAT_EQ(score.GetMargins().inside, 0.5f);
  EXPECT_FLOAT_EQ(score.GetMargins().outside, 0.5f);
  EXPECT_FLOAT_EQ(score.GetMargins().bottom, 0.5f);
  EXPECT_FALSE(score.GetMirrorMargins());
  EXPECT_EQ(score.GetScreenNotationSize(), 8);
  EXPECT_EQ(score.GetPrintNotationSize(), 12);
  EXPECT_TRUE(score.GetTitlePage());
  EXPECT_EQ(score.GetFirstPageNumber(), 0);
  EXPECT_EQ(score.GetStaffLabelStyle(), 0);
}

TEST(MusicScore, SongInformationFieldsAreTerminatedWhateverTheBlockHolds) {
  TSongInfo info;
  // No field in this block has a terminator. The score has to write one into the last byte of each
  // field in its own copy, which is why the lengths come out as the size less one.
  std::memset(&info, 'x', sizeof info);
  TMusicScore score(info);
  EXPECT_EQ(std::strlen(score.GetSongInfo().title), sizeof info.title - 1);
  EXPECT_EQ(std::strlen(score.GetSongInfo().author), sizeof info.author - 1);
  EXPECT_EQ(std::strlen(score.GetSongInfo().copyright1), sizeof info.copyright1 - 1);
  EXPECT_EQ(std::strlen(score.GetSongInfo().copyright2), sizeof info.copyright2 - 1);
  EXPECT_EQ(std::strlen(score.GetSongInfo().comments), sizeof info.comments - 1);
}

TEST(MusicScore, StaffListOperations) {
  TMusicScore score(SongInfo(""));
  // The list grows as B, then A B, then A B D, and finally A B C D. The index 99 is past the end
  // and is treated as an append.
  score.AddStaff(MakeStaff("B"));
  score.InsertStaff(MakeStaff("A"), 0);
  score.InsertStaff(MakeStaff("D"), 99); // past the end appends
  score.InsertStaff(MakeStaff("C"), 2);
  ASSERT_EQ(score.GetStaffCount(), 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(score.GetStaff(i)->GetName(), std::string(1, char('A' + i)));
  EXPECT_EQ(score.GetStaff(-1), nullptr);
  EXPECT_EQ(score.GetStaff(4), nullptr);

  TMusicStaff* c = score.GetStaff(2);
  EXPECT_EQ(score.IndexOfStaff(c), 2);
  // Detaching hands ownership to the caller without deleting the staff, so the plain pointer c
  // stays valid for the checks that follow.
  std::unique_ptr<TMusicStaff> detached = score.DetachStaff(2);
  EXPECT_EQ(detached.get(), c);
  EXPECT_EQ(score.IndexOfStaff(c), -1);
  EXPECT_EQ(score.GetStaffCount(), 3);
  // A bad index yields a null pointer and leaves the list as it is.
  EXPECT_EQ(score.DetachStaff(3), nullptr);
  EXPECT_EQ(score.DetachStaff(-1), nullptr);
  EXPECT_EQ(score.GetStaffCount(), 3);
}

TEST(MusicScore, FindStaffIsExactAndCaseSensitive) {
  TMusicScore score(SongInfo(""));
  score.AddStaff(MakeStaff("Piano"));
  score.AddStaff(MakeStaff("Violin"));
  score.AddStaff(MakeStaff("Violin"));
  // Two staves may share a name; the first one is found.
  EXPECT_EQ(score.FindStaff("Violin"), 1);
  EXPECT_EQ(score.FindStaff("violin"), -1);
  EXPECT_EQ(score.FindStaff("Pian"), -1);
}

TEST(MusicScore, MakeUniqueStaffNameTakesTheFirstFreeNumber) {
  TMusicScore score(SongInfo(""));
  EXPECT_EQ(score.MakeUniqueStaffName(), "Unnamed-000");
  score.AddStaff(MakeStaff("Unnamed-000"));
  score.AddStaff(MakeStaff("Unnamed-001"));
  EXPECT_EQ(score.MakeUniqueStaffName(), "Unnamed-002");
  // Renaming staff 0 frees number 000, which is taken again even though 001 is still in use: the
  // search starts from the lowest number each time.
  score.GetStaff(0)->SetName("Flute");
  EXPECT_EQ(score.MakeUniqueStaffName(), "Unnamed-000");
}

TEST(MusicScore, ChannelsAndPorts) {
  TMusicScore score(SongInfo(""));
  // A score without staves: nothing to read from a last staff.
  EXPECT_EQ(score.GetLastStaffPort(), 0);
  EXPECT_EQ(score.NextFreeChannel(0), 0);
  EXPECT_EQ(score.CountStavesOnChannel(0, 0), 0);

  score.AddStaff(MakeStaff("a", 0, 3));
  score.AddStaff(MakeStaff("b", 1, 4));
  score.AddStaff(MakeStaff("c", 0, 4));
  // A channel is counted per port. Staves b and c both use channel 4 but on different ports, so
  // each port has one.
  EXPECT_EQ(score.CountStavesOnChannel(0, 4), 1);
  EXPECT_EQ(score.CountStavesOnChannel(1, 4), 1);
  EXPECT_EQ(score.GetLastStaffPort(), 0);
  // The search starts one above the channel of the last staff, here 4, and takes the first channel
  // unused on the given port.
  EXPECT_EQ(score.NextFreeChannel(0), 5);
  EXPECT_EQ(score.NextFreeChannel(1), 5);
  score.AddStaff(MakeStaff("d", 0, 5));
  EXPECT_EQ(score.NextFreeChannel(0), 6);
}

TEST(MusicScore, NextFreeChannelWrapsAfterChannel15AndFallsBackWhenAllAreUsed) {
  TMusicScore score(SongInfo(""));
  score.AddStaff(MakeStaff("a", 0, 1));
  score.AddStaff(MakeStaff("b", 0, 15));
  // After 15 the search goes on at 0, although channels 2 to 14 are free as well.
  EXPECT_EQ(score.NextFreeChannel(0), 0);

  TMusicScore full(SongInfo(""));
  for (int channel = 0; channel < 16; ++channel)
    full.AddStaff(MakeStaff("s", 2, (channel + 7) % 16));
  EXPECT_EQ(full.GetStaff(15)->GetChannel(), 6);
  // With no channel free on port 2, the last staff's own channel is returned. Port 3 has no
  // staves, yet its search also starts after channel 6, because the last staff counts whatever its
  // port.
  EXPECT_EQ(full.NextFreeChannel(2), 6);
  EXPECT_EQ(full.NextFreeChannel(3), 7);
}

TEST(MusicScore, GroupListHoldsEachPartitionOnceInStaffOrder) {
  TMusicScore score(SongInfo(""));
  EXPECT_TRUE(score.FillGroupList().empty());
  score.AddStaff(MakeStaff("1", 0, 0, "Strings"));
  score.AddStaff(MakeStaff("2", 0, 0, "Winds"));
  score.AddStaff(MakeStaff("3", 0, 0, "Strings"));
  score.AddStaff(MakeStaff("4", 0, 0, "Standard"));
  // A partition takes its place from the first staff that uses it; "Strings" on the third staff
  // adds nothing.
  EXPECT_EQ(score.FillGroupList(), (std::vector<std::string>{"Strings", "Winds", "Standard"}));
}

TEST(MusicScore, StaffStylesInCodeOrder) {
  EXPECT_EQ(TMusicScore::FillStaffStyles(),
            (std::vector<std::string>{"Standard", "Upper Grand Staff", "Lower Grand Staff", "Orchestral"}));
}

TEST(MusicScore, DestroyingAScoreDeletesItsStavesLastFirstWithTheirItems) {
  // The log is declared before the score so that it is still there when the items are destroyed.
  std::vector<int> destroyed;
  auto score = std::make_unique<TMusicScore>(SongInfo(""));
  for (int i = 0; i < 4; ++i) {
    auto staff = MakeStaff("s");
    ASSERT_TRUE(staff->PutItem(std::make_unique<TProbeItem>(destroyed, i), 1));
    score->AddStaff(std::move(staff));
  }
  score.reset();
  // Each staff holds one item with the staff's own number, so the log shows the order in which the
  // staves went.
  EXPECT_EQ(destroyed, (std::vector<int>{3, 2, 1, 0}));
}
