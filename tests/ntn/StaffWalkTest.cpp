// The staff walk driver: the order of the three calls per step, the visiting rule of each walk mode, the
// step limit and the guard, and resuming a walk window by window.
#include "ntn/StaffWalk.h"

#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TLog = std::vector<std::string>;

// An item that takes time, jumps where it is told, and logs what the walk asks of it.
class TProbeItem : public TNotatedItem {
public:
  TProbeItem(std::string name, TLog* log, int ticks = 0) : m_name(std::move(name)), m_log(log), m_ticks(ticks) {}

  TItemType GetItemType() const override { return ItemController; }
  int NextPlayIndex(TMusicRunningData& running, TMusicStaff&, int index) override {
    if (m_log)
      m_log->push_back("next " + m_name + " t=" + std::to_string(running.GetTime()));
    if (m_jumpsLeft != 0) {
      if (m_jumpsLeft > 0)
        --m_jumpsLeft;
      if (m_wander)
        Wander(running);
      return m_jumpTo;
    }
    return index + 1;
  }
  void AdvanceTime(TMusicRunningData& running) override {
    if (m_log)
      m_log->push_back("advance " + m_name);
    running.AddTime(m_ticks);
  }

  // Jumps to the index that many times (-1: forever), then goes on.
  void JumpTo(int index, int times) {
    m_jumpTo = index;
    m_jumpsLeft = times;
  }
  // Changes the control state at every jump, so that the walk never comes back to a state it has been in.
  void SetWander() { m_wander = true; }

private:
  static void Wander(TMusicRunningData& running) {
    if (running.GetLocalPass() < 0xFFFF) {
      running.NextLocalPass();
      return;
    }
    running.SetLocalPass(1);
    if (running.GetMasterPass() < 0xFF) {
      running.NextMasterPass();
      return;
    }
    running.SetMasterPass(1);
    running.SetMasterCount((running.GetMasterCount() + 1) % 256);
  }

  std::string m_name;
  TLog* m_log;
  int m_ticks;
  int m_jumpTo = 0;
  int m_jumpsLeft = 0;
  bool m_wander = false;
};

// A staff of bar line, the probes, bar line.
struct TStaffFixture {
  TMusicStaff staff;
  TMusicRunningData running;
  std::vector<TProbeItem*> probes;

  TStaffFixture(int count, TLog* log, int ticks = 0) {
    for (int i = 0; i < count; ++i) {
      auto probe = std::make_unique<TProbeItem>("p" + std::to_string(i + 1), log, ticks);
      probes.push_back(probe.get());
      EXPECT_TRUE(staff.PutItem(std::move(probe), i + 1));
    }
  }
};

std::vector<int> ActedIndexes(TStaffWalk& walk) {
  std::vector<int> acted;
  walk.Run([&](TNotatedItem&, int index) { acted.push_back(index); });
  return acted;
}

} // namespace

TEST(StaffWalk, ActsThenAsksTheNextIndexThenAdvances) {
  TLog log;
  TStaffFixture f(2, &log, 96);
  TStaffWalk walk(f.staff, f.running);
  EXPECT_EQ(walk.Run([&](TNotatedItem& item, int index) {
    if (index == 1 || index == 2)
      log.push_back("act " + std::to_string(index) + " t=" + std::to_string(f.running.GetTime()));
  }),
            TWalkEnd::Finished);
  // The acting operation and NextPlayIndex see the state from before the item's AdvanceTime.
  const TLog want = {"act 1 t=0", "next p1 t=0", "advance p1", "act 2 t=96", "next p2 t=96", "advance p2"};
  EXPECT_EQ(log, want);
  EXPECT_EQ(f.running.GetTime(), 192);
  EXPECT_EQ(walk.GetStepCount(), 4u); // the two bar lines as well
}

// A passage walked twice: playback acts on both passes, a tool walk only on the first, but both walks go
// through the repeat, so the running state counts the passage twice.
TEST(StaffWalk, PlaybackActsOnEveryVisitToolWalksOnTheFirst) {
  struct TCase {
    bool audit;
    std::vector<int> acted;
  };
  const TCase cases[] = {
      {false, {0, 1, 2, 3, 1, 2, 3, 4}},
      {true, {0, 1, 2, 3, 4}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.audit ? "audit" : "playback");
    TStaffFixture f(3, nullptr, 48);
    f.probes[2]->JumpTo(1, 1);
    if (c.audit)
      f.running.SetAuditMode();
    TStaffWalk walk(f.staff, f.running);
    EXPECT_EQ(ActedIndexes(walk), c.acted);
    EXPECT_EQ(f.running.GetTime(), 6 * 48);
    EXPECT_EQ(walk.GetEnd(), TWalkEnd::Finished);
  }
}

// A jump forward over items and back to them: an index below the highest one visited counts as visited.
TEST(StaffWalk, FirstVisitMeansAboveEveryIndexVisited) {
  TStaffFixture f(4, nullptr);
  f.probes[0]->JumpTo(4, 1); // item 1 jumps to item 4
  f.probes[3]->JumpTo(2, 1); // item 4 jumps back to item 2
  f.running.SetAuditMode();
  TStaffWalk walk(f.staff, f.running);
  EXPECT_EQ(ActedIndexes(walk), (std::vector<int>{0, 1, 4, 5}));
}

// A jump back to where the walk was, with the same passes and flags, repeats for ever: the walk ends at
// once. With a guard, the guard is asked first; told to go on, the walk runs to its step limit.
TEST(StaffWalk, AWalkThatComesBackToAControlStateEndsAtOnce) {
  TStaffFixture f(3, nullptr, 12);
  f.probes[2]->JumpTo(1, -1);
  TStaffWalk walk(f.staff, f.running);
  EXPECT_EQ(walk.Run(), TWalkEnd::Looped);
  EXPECT_LT(walk.GetStepCount(), 20u);
  EXPECT_FALSE(walk.Step());

  for (bool stop : {true, false}) {
    TStaffWalk guarded(f.staff, f.running);
    int asked = 0;
    guarded.SetGuard([&] { return ++asked, stop; }, 100);
    guarded.SetStepLimit(1000);
    EXPECT_EQ(guarded.Run(), stop ? TWalkEnd::Aborted : TWalkEnd::StepLimit);
    // Told to go on, the guard is still asked at its intervals, but not again for the loop.
    EXPECT_EQ(asked, stop ? 1 : 1 + 9) << stop;
  }
}

// A pass counted up at every jump back is a new state each time; the step limit ends such a walk.
TEST(StaffWalk, StepLimitEndsAWalkThatLoops) {
  TStaffFixture f(2, nullptr, 12);
  f.probes[1]->JumpTo(1, -1);
  f.probes[1]->SetWander();
  TStaffWalk walk(f.staff, f.running);
  walk.SetStepLimit(1000);
  EXPECT_EQ(walk.Run(), TWalkEnd::StepLimit);
  EXPECT_EQ(walk.GetStepCount(), 1000u);
  EXPECT_TRUE(walk.HasEnded());
  EXPECT_FALSE(walk.Step());
}

TEST(StaffWalk, DefaultStepLimitEndsAnEndlessWalk) {
  TStaffFixture f(1, nullptr);
  f.probes[0]->JumpTo(1, -1);
  f.probes[0]->SetWander();
  TStaffWalk walk(f.staff, f.running);
  EXPECT_EQ(walk.Run(), TWalkEnd::StepLimit);
  EXPECT_EQ(walk.GetStepCount(), TStaffWalk::kDefaultStepLimit);
}

TEST(StaffWalk, GuardIsAskedAtEachIntervalAndMayStop) {
  TStaffFixture f(2, nullptr);
  f.probes[1]->JumpTo(1, -1);
  f.probes[1]->SetWander();
  int asked = 0;
  TStaffWalk walk(f.staff, f.running);
  walk.SetGuard([&] { return ++asked == 3; }, 100);
  EXPECT_EQ(walk.Run(), TWalkEnd::Aborted);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(walk.GetStepCount(), 300u);

  // Answering "go on" every time still ends at the step limit.
  TStaffWalk stubborn(f.staff, f.running);
  stubborn.SetGuard([&] { return false; }, 100);
  stubborn.SetStepLimit(1050);
  EXPECT_EQ(stubborn.Run(), TWalkEnd::StepLimit);
}

// The compilation walks each staff in windows of time and picks the walk up where it stopped.
TEST(StaffWalk, ResumesWhereItStopped) {
  TStaffFixture f(10, nullptr, 96);
  TStaffWalk walk(f.staff, f.running);
  std::vector<int> acted;
  auto act = [&](TNotatedItem&, int index) { acted.push_back(index); };
  int windows = 0;
  for (int64_t windowEnd = 384; !walk.HasEnded(); windowEnd += 384, ++windows) {
    EXPECT_NE(walk.RunWhile([&] { return f.running.GetTime() < windowEnd; }, act), TWalkEnd::StepLimit);
    if (!walk.HasEnded()) {
      EXPECT_EQ(f.running.GetTime(), windowEnd);
    }
  }
  EXPECT_EQ(windows, 3);
  std::vector<int> all;
  for (int i = 0; i < 12; ++i)
    all.push_back(i);
  EXPECT_EQ(acted, all);
}

// An index outside the staff, below 0 (as a Fine answers) or past the end, ends the walk.
TEST(StaffWalk, AnIndexOutsideTheStaffEndsTheWalk) {
  for (int target : {-1, 50}) {
    SCOPED_TRACE(target);
    TStaffFixture f(3, nullptr);
    f.probes[1]->JumpTo(target, 1);
    TStaffWalk walk(f.staff, f.running);
    EXPECT_EQ(ActedIndexes(walk), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(walk.GetEnd(), TWalkEnd::Finished);
  }
}

// An action that takes its own item out of the staff ends the walk instead of asking a freed item.
TEST(StaffWalk, AnActionThatRemovesItsItemEndsTheWalk) {
  TStaffFixture f(3, nullptr);
  TStaffWalk walk(f.staff, f.running);
  std::vector<int> acted;
  walk.Run([&](TNotatedItem&, int index) {
    acted.push_back(index);
    if (index == 2)
      f.staff.DetachItem(index);
  });
  EXPECT_EQ(acted, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(walk.GetEnd(), TWalkEnd::Finished);
}

// The acting operation can find its own place in the staff through the running state, and only while it
// runs: NextPlayIndex, AdvanceTime and anything after the walk see no place.
TEST(StaffWalk, TheActionSeesWhereTheWalkStands) {
  TStaffFixture f(2, nullptr);
  TStaffWalk walk(f.staff, f.running);
  std::vector<int> places;
  walk.Run([&](TNotatedItem&, int index) {
    EXPECT_EQ(f.running.GetWalkStaff(), &f.staff);
    places.push_back(f.running.GetWalkIndex());
    EXPECT_EQ(f.running.GetWalkIndex(), index);
  });
  EXPECT_EQ(places, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(f.running.GetWalkStaff(), nullptr);
  EXPECT_EQ(f.running.GetWalkIndex(), -1);
}
