/*
 * Runs the DDE server and its clients in one test process: clients send execute commands or hand
 * over file names inside RunClient, and a recording frame logs what the server asks of it. The
 * fixture starts the server before the test body and stops it afterwards. An acknowledged command
 * is carried out later than its reply, so a test has to run the event loop, with Settle or
 * ProcessEventsUntil, before it reads the log. The last test works without the fixture, to see the
 * hand-over when there is no server.
 */
#include "shell/DdeServer.h"

#include "platform/dde/Ddeml.h"
#include "shell/DdeHandOver.h"

#include "common/DdeTestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The frame as the server sees it: what it was asked to do, in order.
class TRecordingFrame : public TDdeCommandTarget {
public:
  bool IsScorePlaying() const override { return playing; }
  void OpenFile(const std::string& path) override { Box("open " + path); }
  void RefuseWhilePlaying() override { Box("refused while playing"); }
  void RunExitProcedure() override { log.push_back("exit procedure"); }

  // Records the step; with boxMs, shows a "box" for that long (the event loop runs inside it).
  void Box(const std::string& step) {
    // The step is logged before the nested loop starts, so the log shows a box that is still open.
    // Whoever needs it closed must also wait for inside to return to 0.
    log.push_back(step);
    ++inside;
    deepest = std::max(deepest, inside);
    if (boxMs > 0) {
      QEventLoop loop;
      QTimer::singleShot(boxMs, &loop, &QEventLoop::quit);
      loop.exec();
    }
    --inside;
  }

  bool playing = false;
  int boxMs = 0;
  // inside counts the Box calls that have not returned yet, deepest is the highest count reached.
  // A step begun from the nested loop of another would raise deepest to 2.
  int inside = 0, deepest = 0;
  std::vector<std::string> log;
};

struct TReply {
  bool acknowledged;
  unsigned error;
};

// Sends each text as one execute on one conversation with the given service and topic; nothing when the
// server refuses the conversation.
std::vector<TReply> SendExecutes(const std::vector<std::string>& texts, const char* service = "QVR95",
                                 const char* topic = "System", qint64* answeredMs = nullptr) {
  std::vector<TReply> replies;
  QElapsedTimer clock;
  clock.start();
  // An ASSERT in the lambda leaves the lambda alone, so replies then stays empty and the size
  // checks of the callers fail.
  EXPECT_TRUE(RunClient([&] {
    uint32_t instance = 0;
    ASSERT_EQ(DdeInitialize(&instance, nullptr, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
    const HCONV conversation = DdeConnect(instance, DdeCreateStringHandle(instance, service, CP_WINANSI),
                                          DdeCreateStringHandle(instance, topic, CP_WINANSI), nullptr);
    for (const std::string& text : texts) {
      if (conversation == 0)
        break;
      // The size counts the closing null character as well. The transaction waits up to 5000 ms,
      // and a result of 0 is taken as not acknowledged.
      const bool acknowledged = DdeClientTransaction(text.c_str(), static_cast<uint32_t>(text.size() + 1), conversation,
                                                     0, CF_TEXT, XTYP_EXECUTE, 5000, nullptr) != 0;
      // The error is read right after its own transaction, before the next one can set another.
      replies.push_back({acknowledged, DdeGetLastError(instance)});
    }
    if (answeredMs != nullptr)
      *answeredMs = clock.elapsed();
    DdeUninitialize(instance);
  }));
  return replies;
}

class DdeServerTest : public TDdeRuntimeDir {
protected:
  void SetUp() override {
    TDdeRuntimeDir::SetUp();
    // The base is set up before the server starts and torn down after it ends, so the server runs
    // only between the two.
    ASSERT_EQ(InitDdeServer(m_frame), 1);
  }
  void TearDown() override {
    // Expects a running server: a test that stops it must start it again before it ends.
    EXPECT_EQ(ExitDdeServer(), 1);
    TDdeRuntimeDir::TearDown();
  }
  // Lets the work the server leaves for after its replies run.
  void Settle() {
    for (int i = 0; i < 3; ++i)
      QCoreApplication::processEvents();
  }

  TRecordingFrame m_frame;
};

TEST_F(DdeServerTest, EveryExecuteIsAnsweredAndGoodOnesAreCarriedOut) {
  // In turn: a path with parentheses of its own, two commands in one text with the second in lower
  // case, an unknown command, a missing closing bracket, and a path of more than 200 characters.
  const auto replies = SendExecutes({"[Open(/s/a (1).qvr)]", "[Open(/s/b.qvr)][open(/s/c.qvr)]", "[Print(/s/d.qvr)]",
                                     "[Open(/s/e.qvr)", "[Open(/s/" + std::string(200, 'f') + ".qvr)]"});
  ASSERT_EQ(replies.size(), 5u);
  EXPECT_TRUE(replies[0].acknowledged);
  EXPECT_TRUE(replies[1].acknowledged);
  EXPECT_FALSE(replies[2].acknowledged);
  EXPECT_EQ(replies[2].error, DMLERR_NOTPROCESSED);
  EXPECT_FALSE(replies[3].acknowledged);
  EXPECT_TRUE(replies[4].acknowledged);
  Settle();
  // The five texts give 1 + 2 + 0 + 0 + 1 opens; the refused ones leave no trace.
  EXPECT_EQ(m_frame.log, (std::vector<std::string>{"open /s/a (1).qvr", "open /s/b.qvr", "open /s/c.qvr",
                                                   "open /s/" + std::string(200, 'f') + ".qvr"}));
}

TEST_F(DdeServerTest, ABoxWhileOpeningKeepsNeitherTheSenderWaitingNorTheOrder) {
  m_frame.boxMs = 600;
  qint64 answeredMs = 0;
  const auto replies = SendExecutes({"[Open(a)]", "[Open(b)]", "[Open(c)]"}, "QVR95", "System", &answeredMs);
  ASSERT_EQ(replies.size(), 3u);
  for (const TReply& reply : replies)
    EXPECT_TRUE(reply.acknowledged);
  // Three boxes in a row last at least 3 x 600 = 1800 ms, so a time below 1500 shows that the
  // replies did not wait for them.
  EXPECT_LT(answeredMs, 1500); // waiting on three boxes of 600 ms would take longer
  // Three log entries alone would already be there while the third box is still open.
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_frame.log.size() == 3 && m_frame.inside == 0; }));
  EXPECT_EQ(m_frame.log, (std::vector<std::string>{"open a", "open b", "open c"}));
  EXPECT_EQ(m_frame.deepest, 1);
}

TEST_F(DdeServerTest, OnlyTheServiceAndTopicOfTheEditorAreAccepted) {
  EXPECT_TRUE(SendExecutes({"[Open(a)]"}, "QVR95", "Other").empty());
  EXPECT_TRUE(SendExecutes({"[Open(a)]"}, "QVR", "System").empty());
  // Service and topic are matched without regard to case. One reply shows that the conversation
  // came about, and the log below shows that its command ran.
  EXPECT_EQ(SendExecutes({"[Open(a)]"}, "qvr95", "SYSTEM").size(), 1u);
  Settle();
  EXPECT_EQ(m_frame.log, std::vector<std::string>{"open a"});
}

TEST_F(DdeServerTest, AnOpenWhilePlayingIsRefusedAndTheUserTold) {
  m_frame.playing = true;
  m_frame.boxMs = 300; // the notice is a box: refusals while it is up need no second one
  const auto replies = SendExecutes({"[Open(/s/a.qvr)]", "[Test(/s/b.qvr)]"});
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_FALSE(replies[0].acknowledged);
  EXPECT_FALSE(replies[1].acknowledged);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !m_frame.log.empty() && m_frame.inside == 0; }));
  // Gives a second notice the chance to appear after the first has closed; the log must still hold
  // one.
  Settle();
  EXPECT_EQ(m_frame.log, std::vector<std::string>{"refused while playing"});
}

TEST_F(DdeServerTest, TestOpensThenRunsTheExitProcedureAfterItsReply) {
  const auto replies = SendExecutes({"[Test(/s/t.qvr)]"});
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].acknowledged);
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_frame.log.size() == 2; }));
  EXPECT_EQ(m_frame.log, (std::vector<std::string>{"open /s/t.qvr", "exit procedure"}));
}

TEST_F(DdeServerTest, InitFailsWhenAnotherServerHoldsTheService) {
  // Frees the service name so that another instance can register it. That one uses lower case,
  // which must count as the same name.
  ASSERT_EQ(ExitDdeServer(), 1);
  uint32_t other = 0;
  ASSERT_EQ(DdeInitialize(&other, nullptr, APPCMD_FILTERINITS, 0), DMLERR_NO_ERROR);
  ASSERT_NE(DdeNameService(other, DdeCreateStringHandle(other, "qvr95", CP_WINANSI), 0, DNS_REGISTER), 0u);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(InitDdeServer(m_frame), 0);
  EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
  DdeUninitialize(other);
  // With the other instance gone the name is free again, and TearDown needs a running server.
  EXPECT_EQ(InitDdeServer(m_frame), 1);
}

TEST_F(DdeServerTest, ASecondStartHandsItsFilesOverLastFirst) {
  const std::filesystem::path cwd = std::filesystem::current_path();
  // The relative name first.qvr is to be resolved against this directory, which the expected path
  // below shows. The old directory is put back before the checks.
  std::filesystem::current_path(m_runtime);
  THandOverResult result = THandOverResult::NoRunningProgram;
  // The empty name is skipped, and the remaining two arrive in reverse order.
  EXPECT_TRUE(RunClient([&] { result = HandOverFiles({"first.qvr", "", "/s/Second (2).qvr"}); }));
  std::filesystem::current_path(cwd);
  EXPECT_EQ(result, THandOverResult::HandedOver);
  Settle();
  EXPECT_EQ(m_frame.log,
            (std::vector<std::string>{"open /s/Second (2).qvr", "open " + (m_runtime / "first.qvr").string()}));
}

TEST_F(DdeServerTest, APathTheCommandCannotCarryIsNotSent) {
  THandOverResult result = THandOverResult::NoRunningProgram;
  ::testing::internal::CaptureStderr();
  // The first path contains the two characters that close a command. It is reported on stderr by
  // name, and the other file is still opened.
  EXPECT_TRUE(RunClient([&] { result = HandOverFiles({"/s/odd)]name.qvr", "/s/ok.qvr"}); }));
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, THandOverResult::SomeRefused);
  Settle();
  EXPECT_EQ(m_frame.log, std::vector<std::string>{"open /s/ok.qvr"});
  EXPECT_NE(errors.find("/s/odd)]name.qvr"), std::string::npos);
}

TEST_F(DdeServerTest, HandOverRefusedWhilePlaying) {
  m_frame.playing = true;
  THandOverResult result = THandOverResult::NoRunningProgram;
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(RunClient([&] { result = HandOverFiles({"/s/a.qvr"}); }));
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, THandOverResult::SomeRefused);
}

TEST(DdeHandOver, WithoutARunningProgramOrWithoutFilesNothingIsHandedOver) {
  // mkdtemp replaces the X characters in place, so from then on pattern holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "qv-dde-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  ::setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
  EXPECT_EQ(HandOverFiles({"/s/a.qvr"}), THandOverResult::NoRunningProgram);
  // An empty list, or one with nothing but an empty name, gives the same result as finding no
  // program.
  EXPECT_EQ(HandOverFiles({}), THandOverResult::NoRunningProgram);
  EXPECT_EQ(HandOverFiles({""}), THandOverResult::NoRunningProgram);
  ::unsetenv("XDG_RUNTIME_DIR");
  std::filesystem::remove_all(pattern);
}

} // namespace
