/*
 * Checks the table of system metrics with its overrides, and the routing of MessageBeep to an
 * installed sink.
 */
#include "platform/win/SystemMetrics.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class SystemMetrics : public ::testing::Test {
protected:
  // Overrides outlive the test that sets them, so they are reset here before the next one runs.
  void TearDown() override { ResetSystemMetrics(); }
};

TEST_F(SystemMetrics, Windows95DefaultsAndOverrides) {
  EXPECT_EQ(1, GetSystemMetrics(SM_CXBORDER));
  EXPECT_EQ(16, GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(0, GetSystemMetrics(-1));
  EXPECT_EQ(0, GetSystemMetrics(SM_SYSMETRICCOUNT));
  SetSystemMetric(SM_CXBORDER, 2);
  EXPECT_EQ(2, GetSystemMetrics(SM_CXBORDER));
  ResetSystemMetrics();
  EXPECT_EQ(1, GetSystemMetrics(SM_CXBORDER));
}

TEST_F(SystemMetrics, BeepsGoToTheInstalledSinkFromAnyThread) {
  int beeps = 0;
  // Adds 1 for the expected type and 100 for any other, so the total of 102 at the end means two
  // such beeps and one MessageBeep(0). The two beeps inside the counter's scope must not reach
  // this sink.
  SetBeepSink([&](unsigned type) { beeps += type == 0xFFFFFFFFu ? 1 : 100; });
  MessageBeep(0xFFFFFFFFu);
  std::thread([] { MessageBeep(0xFFFFFFFFu); }).join();
  EXPECT_EQ(2, beeps);

  {
    TBeepCounter counter;
    MessageBeep(0);
    MessageBeep(0);
    EXPECT_EQ(2, counter.Count());
  }
  MessageBeep(0); // the sink before the counter again
  EXPECT_EQ(102, beeps);
}

} // namespace
