#include "platform/win/SystemMetrics.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class SystemMetrics : public ::testing::Test {
protected:
  void TearDown() override { ResetSystemMetrics(); }
};

TEST_F(SystemMetrics, Windows95DefaultsAndOverrides) {
  EXPECT_EQ(RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(RGB(128, 128, 128), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(1, GetSystemMetrics(SM_CXBORDER));
  EXPECT_EQ(0u, GetSysColor(-1));
  EXPECT_EQ(0, GetSystemMetrics(SM_SYSMETRICCOUNT));
  SetSysColor(COLOR_BTNFACE, RGB(1, 2, 3));
  SetSystemMetric(SM_CXBORDER, 2);
  EXPECT_EQ(1u, GetRValue(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(3u, GetBValue(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(2, GetSystemMetrics(SM_CXBORDER));
  ResetSystemMetrics();
  EXPECT_EQ(RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE));
}

TEST_F(SystemMetrics, TheVersionChoosesTheLook) {
  EXPECT_TRUE(IsNewShell());
  EXPECT_EQ(4u, GetVersion() & 0xFF);
  SetWindowsVersion(3, 10);
  EXPECT_FALSE(IsNewShell());
  EXPECT_EQ(0x0A03u, GetVersion());
  SetWindowsVersion(4, 0);
  EXPECT_TRUE(IsNewShell());
}

TEST_F(SystemMetrics, BeepsGoToTheInstalledSinkFromAnyThread) {
  int beeps = 0;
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
