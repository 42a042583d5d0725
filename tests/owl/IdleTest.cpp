#include "common/EventLoop.h"
#include "common/QtWidgetsTestApp.h"

#include "platform/owl/Application.h"

#include "platform/owl/Dialog.h"
#include "platform/owl/FrameWindow.h"

#include <QDialog>

#include <ctime>
#include <vector>

namespace {

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The main window's idle work: records the counts it is called with and wants more while Busy.
class TIdleFrame : public TFrameWindow {
public:
  TIdleFrame() : TFrameWindow(nullptr, "idle") {}
  bool IdleAction(long idleCount) override {
    Counts.push_back(idleCount);
    return Busy || idleCount < WorkPasses;
  }
  std::vector<long> Counts;
  long WorkPasses = 0;
  bool Busy = false;
};

struct TIdleApp {
  TIdleApp() {
    auto frame = std::make_unique<TIdleFrame>();
    Frame = frame.get();
    App.SetMainWindow(std::move(frame));
    Frame->Create();
    Frame->Show(SW_SHOW);
    RunEventLoopFor(50); // start-up's own events settle
    Frame->Counts.clear();
  }
  TApplication App{"idle"};
  TIdleFrame* Frame;
};

// Splits the recorded counts into rounds, each starting at 0 and counting up by one.
std::vector<std::vector<long>> Rounds(const std::vector<long>& counts) {
  std::vector<std::vector<long>> rounds;
  for (long c : counts) {
    if (c == 0 || rounds.empty())
      rounds.emplace_back();
    rounds.back().push_back(c);
  }
  return rounds;
}

TEST(RealTimeIdle, CountsUpWhileThereIsWorkThenWaitsForTheNextEvent) {
  TIdleApp t;
  t.Frame->WorkPasses = 3;
  t.Frame->PostMessage(WM_USER, 0, 0); // any event starts a new round at 0
  RunEventLoopFor(150);
  const auto rounds = Rounds(t.Frame->Counts);
  ASSERT_FALSE(rounds.empty());
  // A round runs 0, 1, 2, 3 (the last call returns false), unless an event starts the next one early.
  EXPECT_EQ((std::vector<long>{0, 1, 2, 3}), rounds.back());
  for (const auto& round : rounds)
    for (size_t i = 0; i < round.size(); ++i)
      EXPECT_EQ(static_cast<long>(i), round[i]);
  // The message and the loop's own timers are the only events: a few rounds, not a busy loop.
  EXPECT_LE(rounds.size(), 4u);

  // With nothing happening, nothing more is asked (the quitting timer of the loop is one event).
  const size_t before = rounds.size();
  RunEventLoopFor(100);
  EXPECT_LE(Rounds(t.Frame->Counts).size(), before + 1);
}

TEST(RealTimeIdle, AnIdleApplicationUsesNoProcessor) {
  TIdleApp t;
  const double before = ProcessCpuSeconds();
  RunEventLoopFor(400);
  const double used = ProcessCpuSeconds() - before;
  EXPECT_LT(used, 0.05) << "cpu seconds in 0.4 s of idle";
  EXPECT_LE(t.Frame->Counts.size(), 3u);
}

TEST(RealTimeIdle, WorkThatNeverEndsIsRepeatedWithoutSpinning) {
  TIdleApp t;
  t.Frame->Busy = true; // like the play highlight while a score plays
  t.Frame->PostMessage(WM_USER, 0, 0);
  const double before = ProcessCpuSeconds();
  RunEventLoopFor(400);
  const double used = ProcessCpuSeconds() - before;
  // Repeated every 10 ms: tens of calls, not millions, and far below one processor.
  EXPECT_GE(t.Frame->Counts.size(), 10u);
  EXPECT_LE(t.Frame->Counts.size(), 80u);
  EXPECT_LT(used, 0.2) << "cpu seconds in 0.4 s of busy idle";
}

// A dialog whose enter-idle handler counts, as the program's dialog base runs the idle work from it.
class TIdleDialog : public TDialog {
public:
  explicit TIdleDialog(TWindow* parent) : TDialog(parent, 500) {}
  LRESULT EvEnterIdle(WPARAM source, LPARAM) {
    if (source == MSGF_DIALOGBOX)
      ++EnterIdle;
    if (EnterIdle == 3)
      EndDialog(IDOK);
    else
      PostMessage(WM_USER, 0, 0); // new work, so the loop goes idle again
    return 0;
  }
  int EnterIdle = 0;
  DECLARE_RESPONSE_TABLE(TIdleDialog);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(TIdleDialog, TDialog)
  EV_MESSAGE(WM_ENTERIDLE, EvEnterIdle),
END_RESPONSE_TABLE;
// clang-format on

TEST(Idle, ModalDialogGetsEnterIdleAndTheMainIdleWaits) {
  TIdleApp t;
  t.Frame->Busy = true;
  TIdleDialog dialog(t.Frame);
  EXPECT_EQ(IDOK, dialog.Execute());
  EXPECT_EQ(3, dialog.EnterIdle);
  EXPECT_TRUE(t.Frame->Counts.empty()); // the main idle work is the dialog's handler's to call
}

} // namespace
