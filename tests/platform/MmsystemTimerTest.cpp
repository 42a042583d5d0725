/*
 * Checks the multimedia timer functions twice: against a manual clock, where a test moves time
 * itself and can expect exact call times, and against real time, where it sleeps and allows some
 * slack. Callbacks get a pointer to the test's own record as their user value and write into it,
 * possibly from another thread, so that record must outlive its event. The timer service and the
 * real-time setting are shared by the whole process, and tests that change them put them back.
 */
#include "platform/mmsystem/MmTimer.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct TFired {
  // Guards the two lists. The id to kill is atomic instead, because a test sets it when the event
  // may already be firing. Its 0 means none, as timeSetEvent returns 0 only when it fails.
  std::mutex mutex;
  std::vector<uint32_t> times;
  std::vector<unsigned> ids;
  std::atomic<unsigned> killFromInside{0};
};

void Record(unsigned id, unsigned, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* fired = reinterpret_cast<TFired*>(user);
  {
    // Held for the inner block only, so the event below is killed without the mutex held.
    std::lock_guard lock(fired->mutex);
    fired->times.push_back(timeGetTime());
    fired->ids.push_back(id);
  }
  if (fired->killFromInside == id)
    timeKillEvent(id);
}

// Installs a manual timer for the test and puts the system timer back afterwards.
class ManualTimer : public ::testing::Test {
protected:
  void SetUp() override { InstallMmTimerService(&m_timer); }
  void TearDown() override { InstallMmTimerService(nullptr); }
  // The clock starts 16 ms before its 32 bits wrap to 0.
  TManualMmTimer m_timer{0xFFFFFFF0u};
  TFired m_fired;
};

TEST_F(ManualTimer, PeriodicEventsFireOnTheirGridAcrossTheWrap) {
  const unsigned id = timeSetEvent(5, 1, Record, reinterpret_cast<DWORD_PTR>(&m_fired), TIME_PERIODIC);
  ASSERT_NE(0u, id);
  m_timer.Advance(30);
  // 0xFFFFFFFF plus 5 wraps to 4. The sixth call, at 14, falls exactly on the end of the 30 ms and
  // still counts. Each call sees its own due time, not the time the advance ends at.
  EXPECT_EQ((std::vector<uint32_t>{0xFFFFFFF5u, 0xFFFFFFFAu, 0xFFFFFFFFu, 4, 9, 14}), m_fired.times);
  EXPECT_EQ(TIMERR_NOERROR, timeKillEvent(id));
  EXPECT_EQ(TIMERR_NOCANDO, timeKillEvent(id));
  m_timer.Advance(30);
  EXPECT_EQ(6u, m_fired.times.size());
}

TEST_F(ManualTimer, OneShotAndKillFromInside) {
  const unsigned once = timeSetEvent(3, 1, Record, reinterpret_cast<DWORD_PTR>(&m_fired), TIME_ONESHOT);
  const unsigned periodic = timeSetEvent(4, 1, Record, reinterpret_cast<DWORD_PTR>(&m_fired), TIME_PERIODIC);
  // Nothing fires before Advance, so the id is in place for the first call. The one-shot comes at
  // 3 and the periodic event at 4, where it kills itself, so nothing follows at 8 or later.
  m_fired.killFromInside = periodic;
  m_timer.Advance(20);
  EXPECT_EQ((std::vector<unsigned>{once, periodic}), m_fired.ids);
  EXPECT_EQ(0u, m_timer.EventCount());
}

TEST_F(ManualTimer, RefusedPeriodsAndEvents) {
  m_timer.SetPeriodRange(6, 50);
  EXPECT_EQ(TIMERR_NOCANDO, timeBeginPeriod(4));
  EXPECT_EQ(TIMERR_NOERROR, timeBeginPeriod(6));
  // Ending a period whose begin was refused is refused too.
  EXPECT_EQ(TIMERR_NOCANDO, timeEndPeriod(4));
  EXPECT_EQ(TIMERR_NOERROR, timeEndPeriod(6));
  m_timer.SetRefuseEvents(true);
  // The null user value does no harm here, because the event is refused and Record never runs.
  EXPECT_EQ(0u, timeSetEvent(2, 1, Record, 0, TIME_PERIODIC));
}

TEST(RealTimeTimer, PeriodsAndBadArguments) {
  EXPECT_EQ(TIMERR_NOCANDO, timeBeginPeriod(0));
  EXPECT_EQ(TIMERR_NOERROR, timeBeginPeriod(2));
  EXPECT_EQ(TIMERR_NOERROR, timeEndPeriod(2));
  EXPECT_EQ(TIMERR_NOCANDO, timeEndPeriod(2));
  EXPECT_EQ(0u, timeSetEvent(0, 1, Record, 0, TIME_PERIODIC));
  EXPECT_EQ(0u, timeSetEvent(2, 1, nullptr, 0, TIME_PERIODIC));
  EXPECT_EQ(TIMERR_NOCANDO, timeKillEvent(0));
}

TEST(RealTimeTimer, TimeFollowsTheMonotonicClock) {
  const uint32_t t0 = timeGetTime();
  const auto s0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Subtracting unsigned values gives the right distance even if the clock wraps in between.
  const auto elapsed = static_cast<int32_t>(timeGetTime() - t0);
  const auto steady =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s0).count();
  EXPECT_GE(elapsed, 50);
  // The slack covers rounding to whole milliseconds and the gap between reading the two clocks.
  EXPECT_LE(std::abs(elapsed - steady), 2);
}

TEST(RealTimeTimer, PeriodicEventKeepsItsGridAndStopsOnKill) {
  TFired fired;
  const uint32_t start = timeGetTime();
  const unsigned id = timeSetEvent(2, 1, Record, reinterpret_cast<DWORD_PTR>(&fired), TIME_PERIODIC);
  ASSERT_NE(0u, id);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(TIMERR_NOERROR, timeKillEvent(id));
  const uint32_t elapsed = timeGetTime() - start;
  size_t count;
  {
    // Released before the sleep below, so that a late call could still add its entry and be
    // noticed.
    std::lock_guard lock(fired.mutex);
    count = fired.times.size();
  }
  // Absolute deadlines: about one call per 2 ms, not fewer as lateness would add up (some slack for a
  // loaded machine, which may skip a stalled tick).
  EXPECT_GE(count, elapsed / 2 * 8 / 10);
  // For 200 ms elapsed the bounds are 80 and 101 calls.
  EXPECT_LE(count, elapsed / 2 + 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::lock_guard lock(fired.mutex);
  EXPECT_EQ(count, fired.times.size()); // nothing after the kill returned
  EXPECT_GE(static_cast<int32_t>(fired.times.front() - start), 2);
}

TEST(RealTimeTimer, OneShotAndKillFromInside) {
  TFired once, periodic;
  timeSetEvent(5, 1, Record, reinterpret_cast<DWORD_PTR>(&once), TIME_ONESHOT);
  const unsigned id = timeSetEvent(3, 1, Record, reinterpret_cast<DWORD_PTR>(&periodic), TIME_PERIODIC);
  periodic.killFromInside = id;
  // Long enough for the one-shot, due after 5 ms, to be over before its record goes out of scope,
  // and for a periodic event that was not killed to show up again.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  std::lock_guard lock1(once.mutex), lock2(periodic.mutex);
  EXPECT_EQ(1u, once.times.size());
  EXPECT_EQ(1u, periodic.times.size());
  // The callback has already killed this event, so its id is no longer known.
  EXPECT_EQ(TIMERR_NOCANDO, timeKillEvent(id));
}

// The scheduling policy the callback ran under.
void RecordPolicy(unsigned, unsigned, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  int policy = -1;
  sched_param param{};
  pthread_getschedparam(pthread_self(), &policy, &param);
  reinterpret_cast<std::atomic<int>*>(user)->store(policy);
}

int PolicyOfAnEvent() {
  // The start value -2 means the callback has not run, which stays distinct from the -1 it stores
  // if the policy cannot be read.
  std::atomic<int> policy{-2};
  const unsigned id = timeSetEvent(1, 1, RecordPolicy, reinterpret_cast<DWORD_PTR>(&policy), TIME_ONESHOT);
  EXPECT_NE(0u, id);
  // Waits in steps of a millisecond, 500 at most, and goes on as soon as the callback has stored a
  // policy.
  for (int i = 0; i < 500 && policy == -2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return policy;
}

TEST(RealTimeTimer, EventThreadsRunRealTimeWhereTheSystemAllowsIt) {
  // Whether this process may take SCHED_FIFO at all, tried on a thread of its own.
  bool allowed = false;
  // A separate thread leaves the test's own scheduling unchanged, and the join makes the result
  // ready to read.
  std::thread([&] {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    allowed = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
  }).join();

  EXPECT_EQ(allowed ? SCHED_FIFO : SCHED_OTHER, PolicyOfAnEvent());
  EXPECT_EQ(allowed, MmTimerRealTimeInForce());
  // Applies to events set from here on, which must run under the normal policy even where real
  // time is allowed.
  SetMmTimerRealTimeWanted(false);
  EXPECT_EQ(SCHED_OTHER, PolicyOfAnEvent());
  EXPECT_FALSE(MmTimerRealTimeInForce());
  SetMmTimerRealTimeWanted(true);
}

} // namespace
