/*
 * Exercises posting and sending messages to window handles that a TPostedMessageQueue gives out
 * for registered handlers. PostMessage may run on another thread and only queues; the handler runs
 * later, inside Pump, on the thread that pumps, while SendMessage runs it before returning. Each
 * test builds its own queue and lets lambdas record into local variables, which are then compared
 * with what was posted. The last test calls no Pump itself: a TQtMessagePump ties the queue to the
 * Qt event loop.
 */
#include "platform/win/PostMessage.h"

#include <gtest/gtest.h>

#include "common/QtTestApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <thread>
#include <utility>
#include <vector>

namespace {

struct TReceived {
  unsigned message;
  WPARAM wParam;
  LPARAM lParam;
  std::thread::id thread;
};

TEST(PostMessage, DeliveredInOrderOnThePumpingThread) {
  TPostedMessageQueue queue;
  std::vector<TReceived> received;
  const HWND a = queue.Register([&](unsigned m, WPARAM w, LPARAM l) {
    received.push_back({m, w, l, std::this_thread::get_id()});
  });
  ASSERT_NE(0u, a);

  constexpr int PerThread = 500;
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t)
    posters.emplace_back([a, t] {
      // The message number identifies the poster and wParam counts up within it, so the receiver
      // can check order for each poster without expecting an order between them.
      for (int i = 0; i < PerThread; ++i)
        ASSERT_TRUE(PostMessage(a, WM_USER + t, static_cast<WPARAM>(i), -1));
    });
  for (auto& p : posters)
    p.join();
  EXPECT_TRUE(received.empty()); // nothing arrives before the queue is pumped

  EXPECT_EQ(4 * PerThread, queue.Pump());
  ASSERT_EQ(4u * PerThread, received.size());
  // Each poster's messages arrive in the order posted.
  std::vector<WPARAM> next(4, 0);
  for (const auto& r : received) {
    EXPECT_EQ(std::this_thread::get_id(), r.thread);
    EXPECT_EQ(-1, r.lParam);
    // WM_USER + 2 gives t = 2. A message below WM_USER would wrap to a huge unsigned value, so the
    // single check t < 4 covers both ends before t is used as an index.
    const unsigned t = r.message - WM_USER;
    ASSERT_LT(t, 4u);
    EXPECT_EQ(next[t]++, r.wParam);
  }
  EXPECT_EQ(0, queue.Pump());
}

TEST(PostMessage, UnknownAndUnregisteredWindows) {
  TPostedMessageQueue queue;
  int count = 0;
  const HWND a = queue.Register([&](unsigned, WPARAM, LPARAM) { ++count; });
  // Adds 100 rather than 1 so the total tells the handlers apart: 100 after the pump means b ran
  // once and a not at all.
  const HWND b = queue.Register([&](unsigned, WPARAM, LPARAM) { count += 100; });
  EXPECT_NE(a, b);
  EXPECT_FALSE(PostMessage(0, WM_USER, 0, 0));
  EXPECT_TRUE(PostMessage(a, WM_USER, 0, 0));
  EXPECT_TRUE(PostMessage(b, WM_USER, 0, 0));
  queue.Unregister(a); // its queued message is dropped
  EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
  EXPECT_EQ(1, queue.Pump());
  EXPECT_EQ(100, count);

  HWND gone;
  {
    TPostedMessageQueue shortLived;
    gone = shortLived.Register([](unsigned, WPARAM, LPARAM) {});
    EXPECT_TRUE(PostMessage(gone, WM_USER, 0, 0));
  }
  EXPECT_FALSE(PostMessage(gone, WM_USER, 0, 0));
}

TEST(PostMessage, MessagePostedDuringPumpWaitsForTheNext) {
  TPostedMessageQueue queue;
  std::vector<WPARAM> seen;
  HWND self = 0;
  // The handler needs its own handle, which exists only once Register returns, so self is declared
  // first and captured by reference.
  self = queue.Register([&](unsigned, WPARAM w, LPARAM) {
    seen.push_back(w);
    if (w < 3)
      PostMessage(self, WM_USER, w + 1, 0);
  });
  PostMessage(self, WM_USER, 0, 0);
  // The first pump delivers 0 and queues 1, the second delivers 1 and queues 2. The 2 is still
  // waiting when the test ends.
  EXPECT_EQ(1, queue.Pump());
  EXPECT_EQ(1, queue.Pump());
  EXPECT_EQ((std::vector<WPARAM>{0, 1}), seen);
}

TEST(PostMessage, SendMessageDeliversAtOnceAheadOfThePosted) {
  TPostedMessageQueue queue;
  std::vector<WPARAM> seen;
  const HWND a = queue.Register([&](unsigned m, WPARAM w, LPARAM l) {
    EXPECT_EQ(WM_USER + 2, m);
    EXPECT_EQ(7, l);
    seen.push_back(w);
  });
  ASSERT_TRUE(PostMessage(a, WM_USER + 2, 1, 7));
  ASSERT_TRUE(SendMessage(a, WM_USER + 2, 2, 7));
  EXPECT_EQ((std::vector<WPARAM>{2}), seen); // handled before SendMessage returned; the posted one waits
  EXPECT_EQ(1, queue.Pump());
  EXPECT_EQ((std::vector<WPARAM>{2, 1}), seen);
  EXPECT_FALSE(SendMessage(0, WM_USER, 0, 0));
  queue.Unregister(a);
  EXPECT_FALSE(SendMessage(a, WM_USER + 2, 3, 7));
  EXPECT_EQ(2u, seen.size());
}

TEST(PostMessage, QtEventLoopDeliversFromAnotherThread) {
  QCoreApplication* app = QCoreApplication::instance();
  ASSERT_NE(app, nullptr);
  QObject context;
  TPostedMessageQueue queue;
  // Declared after the queue and the context it is given, so it is destroyed before both.
  TQtMessagePump pump(queue, &context);
  std::vector<std::pair<WPARAM, std::thread::id>> received;
  const HWND w = queue.Register([&](unsigned, WPARAM wParam, LPARAM) {
    received.push_back({wParam, std::this_thread::get_id()});
    if (received.size() == 3)
      app->quit();
  });
  std::thread poster([w] {
    for (WPARAM i = 1; i <= 3; ++i)
      PostMessage(w, WM_USER + 1, i, 0);
  });
  QElapsedTimer guard;
  guard.start();
  while (received.size() < 3 && guard.elapsed() < 5000)
    app->processEvents(QEventLoop::WaitForMoreEvents, 50);
  // Joined before the assertion, because an ASSERT that returned with the thread still joinable
  // would terminate the program.
  poster.join();
  ASSERT_EQ(3u, received.size());
  for (WPARAM i = 0; i < 3; ++i) {
    EXPECT_EQ(i + 1, received[i].first);
    EXPECT_EQ(std::this_thread::get_id(), received[i].second);
  }
}

} // namespace
