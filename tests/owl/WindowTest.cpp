/*
 * Tests how windows close, receive posted messages, run timers, create their children and follow
 * the focus, driven by Qt's event loop. The close tests read one shared log for the order in which
 * children are asked, destroyed and deleted. The message and timer tests use a window that stores
 * what reaches it, and posted messages wait there until a helper runs the loop. Waits therefore
 * run the loop until a condition holds, and short fixed runs show that nothing more arrives.
 */
#include "common/EventLoop.h"
#include "common/QtWidgetsTestApp.h"

#include "platform/owl/Application.h"

#include "platform/owl/FrameWindow.h"
#include "platform/owl/MdiWindows.h"
#include "platform/owl/Menu.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Kept outside the windows because the last entry is written by a destructor, when the window's
// own members can no longer be read.
std::vector<std::string> CloseLog;

class TClosable : public TMDIChild {
public:
  // The base is initialised before the members, so it reads the name before the move into m_name
  // empties it.
  TClosable(TMDIClient& client, std::string name, bool agrees)
      : TMDIChild(client, name), m_name(std::move(name)), m_agrees(agrees) {}
  ~TClosable() override { CloseLog.push_back("deleted:" + m_name); }
  bool CanClose() override {
    CloseLog.push_back("asked:" + m_name);
    return m_agrees;
  }
  void CleanupWindow() override { CloseLog.push_back("destroyed:" + m_name); }
  bool m_agreesLater = true;

private:
  std::string m_name;
  bool m_agrees;
};

struct TMdiApp {
  TMdiApp() {
    Client = new TMDIClient;
    auto frame = std::make_unique<TMDIFrame>("frame", Client);
    // The plain pointer is taken before ownership of the frame moves to App.
    Frame = frame.get();
    App.SetMainWindow(std::move(frame));
    Frame->Create();
    CloseLog.clear();
  }
  ~TMdiApp() {
    // processEvents alone does not carry out deferred deletions, so these are sent explicitly. The
    // body runs before the members are destroyed, so App still exists while the windows go.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TApplication App{"mdi"};
  TMDIFrame* Frame;
  TMDIClient* Client;
};

TEST(CloseChain, NothingIsDestroyedUntilEveryWindowAskedHasAgreed) {
  TMdiApp t;
  for (auto [name, agrees] : {std::pair{"a", true}, std::pair{"b", false}, std::pair{"c", true}})
    (new TClosable(*t.Client, name, agrees))->Create();
  t.Client->SendMessage(WM_COMMAND, MakeCommandParam(CM_CLOSECHILDREN, 0), 0);
  // a agreed, b refused: c was not asked and nothing was destroyed.
  EXPECT_EQ((std::vector<std::string>{"asked:a", "asked:b"}), CloseLog);
  EXPECT_EQ(3u, t.Client->GetMDIChildren().size());

  CloseLog.clear();
  // Closing the frame puts the same question to the children, and b's refusal keeps the frame open
  // as well.
  t.Frame->SendMessage(WM_CLOSE);
  EXPECT_EQ((std::vector<std::string>{"asked:a", "asked:b"}), CloseLog);
  EXPECT_TRUE(t.Frame->IsCreated());
}

TEST(CloseChain, AChildThatAgreesIsDestroyedThenDeleted) {
  TMdiApp t;
  auto* child = new TClosable(*t.Client, "a", true);
  child->Create();
  // Asking and destroying happen inside close(), but the deletion waits for the event loop: the
  // log has two entries here and gets its third only once the loop runs.
  child->GetWidget()->close(); // the child's close box
  EXPECT_EQ((std::vector<std::string>{"asked:a", "destroyed:a"}), CloseLog);
  EXPECT_TRUE(t.Client->GetMDIChildren().empty());
  EXPECT_TRUE(RunEventLoopUntil([] { return CloseLog.size() == 3; }));
  EXPECT_EQ("deleted:a", CloseLog.back());
}

// A window that records the posted messages it receives and the thread they arrive on.
class TReceiver : public TWindow {
public:
  TReceiver() : TWindow(nullptr) {}
  LRESULT EvNotify(WPARAM w, LPARAM l) {
    Received.push_back(static_cast<int>(w));
    Threads.push_back(std::this_thread::get_id());
    return 0;
  }
  void EvTimer(unsigned id) override {
    Timers.push_back(id);
    // Kills the timer while its own firing is still being handled. The default of 0 matches no
    // timer id used in these tests.
    if (id == KillInHandler)
      KilledInHandler = KillTimer(id);
  }
  unsigned KillInHandler = 0;
  bool KilledInHandler = false;
  // Takes each command itself: it returns true and does not call the base.
  bool EvCommand(unsigned id) override {
    Commands.push_back(id);
    return true;
  }
  std::vector<int> Received;
  std::vector<std::thread::id> Threads;
  std::vector<unsigned> Timers;
  std::vector<unsigned> Commands;
  DECLARE_RESPONSE_TABLE(TReceiver);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(TReceiver, TWindow)
  EV_MESSAGE(WM_USER + 101, EvNotify),
END_RESPONSE_TABLE;
// clang-format on

TEST(PostedMessages, FromAnotherThreadTheyArriveInOrderOnTheUiThread) {
  TReceiver receiver;
  // The handle is fetched on this thread and captured by value, so the other thread never touches
  // the window object.
  const HWND handle = receiver.GetHandle();
  std::thread player([handle] {
    for (int i = 0; i < 100; ++i)
      PostMessage(handle, WM_USER + 101, static_cast<WPARAM>(i), 0);
    // Posted last, so with order kept its arrival means that the 100 numbered messages have
    // already come. The wait below relies on this.
    PostMessage(handle, WM_COMMAND, MakeCommandParam(81, 0), 0);
  });
  // Joining first puts all 101 messages in the queue before the loop handles any, and leaves no
  // other thread running while the logs are read.
  player.join();
  EXPECT_TRUE(receiver.Received.empty()); // not before the loop runs
  ASSERT_TRUE(RunEventLoopUntil([&] { return !receiver.Commands.empty(); }));
  ASSERT_EQ(100u, receiver.Received.size());
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(i, receiver.Received[static_cast<size_t>(i)]);
  for (auto id : receiver.Threads)
    EXPECT_EQ(std::this_thread::get_id(), id);
  EXPECT_EQ((std::vector<unsigned>{81}), receiver.Commands);
  EXPECT_EQ(&receiver, TWindow::FromHandle(handle));
}

TEST(PostedMessages, AMessageForADeletedWindowIsDropped) {
  auto* receiver = new TReceiver;
  const HWND handle = receiver->GetHandle();
  EXPECT_TRUE(PostMessage(handle, WM_USER + 101, 1, 0));
  // The first message is still queued at this point. From here on the handle names no window, so a
  // new post is refused at once.
  delete receiver;
  EXPECT_FALSE(PostMessage(handle, WM_USER + 101, 2, 0));
  RunEventLoopFor(20); // the queued one finds no window, and nothing crashes
  EXPECT_EQ(nullptr, TWindow::FromHandle(handle));
}

TEST(RealTimeWindowTimers, EachIdFiresUntilItIsKilled) {
  TReceiver receiver;
  receiver.SetTimer(1, 10);
  receiver.SetTimer(2, 25);
  // The second firing of timer 2 is due at about 50 ms, when timer 1 has had about five periods.
  // Asking for just two firings of timer 1 leaves room for a slow machine.
  ASSERT_TRUE(RunEventLoopUntil([&] { return std::count(receiver.Timers.begin(), receiver.Timers.end(), 2u) >= 2; }));
  EXPECT_GE(std::count(receiver.Timers.begin(), receiver.Timers.end(), 1u), 2);
  EXPECT_TRUE(receiver.KillTimer(1));
  EXPECT_FALSE(receiver.KillTimer(1));
  receiver.Timers.clear();
  // Timer 2 goes on; by its second firing timer 1, every 10 ms before, would have fired too.
  ASSERT_TRUE(RunEventLoopUntil([&] { return std::count(receiver.Timers.begin(), receiver.Timers.end(), 2u) >= 2; }));
  EXPECT_EQ(0, std::count(receiver.Timers.begin(), receiver.Timers.end(), 1u));
}

TEST(RealTimeWindowTimers, ATimerKilledInItsOwnHandlerStopsAndCanBeSetAgain) {
  TReceiver receiver;
  receiver.KillInHandler = 3;
  receiver.SetTimer(3, 5);
  ASSERT_TRUE(RunEventLoopUntil([&] { return !receiver.Timers.empty(); }));
  EXPECT_TRUE(receiver.KilledInHandler);
  // Eight periods of 5 ms: a timer that had survived its handler would have added more entries by
  // now.
  RunEventLoopFor(40);
  EXPECT_EQ((std::vector<unsigned>{3}), receiver.Timers);
  EXPECT_FALSE(receiver.KillTimer(3)); // already stopped
  // KillInHandler is still 3, so the timer set again also stops at its first firing, and the count
  // stays at 2.
  receiver.SetTimer(3, 5);
  ASSERT_TRUE(RunEventLoopUntil([&] { return receiver.Timers.size() == 2; }));
  RunEventLoopFor(40);
  EXPECT_EQ(2u, receiver.Timers.size());
}

TEST(Windows, ChildrenAreCreatedWithTheParentAndFoundFromTheirWidgets) {
  TWindow parent(nullptr, "parent");
  auto* a = new TWindow(&parent);
  a->SetId(7);
  auto* b = new TWindow(a);
  EXPECT_FALSE(b->IsCreated());
  // One call creates the whole tree: b is a child of a, not of the parent itself.
  ASSERT_TRUE(parent.Create());
  EXPECT_TRUE(a->IsCreated());
  EXPECT_TRUE(b->IsCreated());
  EXPECT_EQ(a->GetWidget(), b->GetWidget()->parentWidget());
  // A widget on the stack must go before its Qt parent, which would otherwise delete it. Declared
  // after the parent window, inner is destroyed first.
  QWidget inner(b->GetWidget()); // a Qt widget inside a window belongs to that window
  EXPECT_EQ(b, TWindow::FromWidget(&inner));
  EXPECT_EQ(a, parent.ChildWithId(7));
  EXPECT_EQ("parent", parent.GetWidget()->windowTitle().toStdString());
}

// The focus as the window hears of it: a menu opened over it leaves the focus with it; a control of
// another window that takes the focus takes it away.
TEST(Windows, AnOpenMenuLeavesTheFocusWhereItWas) {
  class TFocusLog : public TWindow {
  public:
    TFocusLog() : TWindow(nullptr, "focus") {}
    void EvSetFocus() override { Log.push_back("set"); }
    void EvKillFocus() override { Log.push_back("kill"); }
    std::vector<std::string> Log;

  protected:
    void SetupWindow() override {
      TWindow::SetupWindow();
      GetWidget()->setFocusPolicy(Qt::StrongFocus);
    }
  };
  TFocusLog window;
  ASSERT_TRUE(window.Create());
  window.GetWidget()->show();
  // A widget has the keyboard focus only while its window is the active one, so activation comes
  // before setFocus.
  QApplication::setActiveWindow(window.GetWidget());
  window.GetWidget()->setFocus();
  ASSERT_TRUE(RunEventLoopUntil([&] { return window.GetWidget()->hasFocus(); }));
  EXPECT_EQ(std::vector<std::string>{"set"}, window.Log);

  // The QPointer becomes null when the menu is deleted, which is how the wait after close() knows
  // that it is gone.
  QPointer<QMenu> menu =
      ShowPopupMenu(CreatePopupMenu({MenuCommand(64, "&Score Builder...")}, &window), {40, 30}, TPopupButton::Right);
  ASSERT_TRUE(RunEventLoopUntil([&] { return menu && menu->isVisible(); }));
  // Gives a late focus change time to reach the log before it is checked.
  RunEventLoopFor(20);
  EXPECT_EQ(std::vector<std::string>{"set"}, window.Log) << "the open menu took the focus";
  menu->close();
  ASSERT_TRUE(RunEventLoopUntil([&] { return !menu; }));
  EXPECT_EQ(std::vector<std::string>{"set"}, window.Log) << "the menu came and went unheard";

  QLineEdit elsewhere;
  elsewhere.show();
  QApplication::setActiveWindow(&elsewhere);
  elsewhere.setFocus();
  ASSERT_TRUE(RunEventLoopUntil([&] { return window.Log.size() == 2; }));
  EXPECT_EQ((std::vector<std::string>{"set", "kill"}), window.Log);
}

} // namespace
