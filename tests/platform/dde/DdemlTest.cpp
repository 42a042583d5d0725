/*
 * Exercises the DDE calls between a server instance on the test's thread and clients on threads of
 * their own. TRecordingServer registers a service and topic and records what its callback
 * receives; TClient connects, sends executes and returns the outcome of each. The callback depends
 * on the event loop of the test's thread, so client work goes through RunClient while that loop
 * serves it, and the results are checked afterwards. The last tests look at the socket file
 * itself: who owns the name, who may connect, and which directory it lies in.
 */
#include "platform/dde/Ddeml.h"

#include "platform/dde/DdeSocket.h"

// Stands before the includes below because a macro only reaches headers that are read after it.
#define QV_TEST_APPLICATION QCoreApplication
#include "common/DdeTestSupport.h"
#include "common/QtTestApp.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A server of one service and topic on the test's thread, recording what reaches its callback.
class TRecordingServer {
public:
  explicit TRecordingServer(const char* service = "QVTEST", const char* topic = "System") {
    // The callback captures this, so the server must stay at one address while its instance lives.
    auto callback = [this](unsigned type, unsigned, HCONV conversation, HSZ hsz1, HSZ hsz2, HDDEDATA data, uintptr_t,
                           uintptr_t) -> HDDEDATA {
      switch (type) {
      case XTYP_CONNECT:
        // Compares handles, not text. A client may ask for "qvtest" in place of "QVTEST", so names
        // that differ only in case must give equal handles for the connection to be accepted.
        return hsz1 == m_topic && hsz2 == m_service ? 1 : 0;
      case XTYP_CONNECT_CONFIRM:
        conversations.push_back(conversation);
        return 0;
      case XTYP_EXECUTE: {
        // The first call has no buffer and only returns the size; the second copies that many
        // bytes. The length comes from the data, so a NUL inside the text is kept.
        std::string text(DdeGetData(data, nullptr, 0, 0), '\0');
        DdeGetData(data, text.data(), static_cast<uint32_t>(text.size()), 0);
        executes.push_back(text);
        // Raised before the nested event loop and lowered after it, so a second execute that got
        // in meanwhile would push maxInside to 2.
        ++inside;
        maxInside = std::max(maxInside, inside.load());
        if (modalMs > 0) { // a modal box: the event loop runs inside the callback
          QEventLoop loop;
          QTimer::singleShot(modalMs, &loop, &QEventLoop::quit);
          loop.exec();
        }
        --inside;
        return answer;
      }
      case XTYP_DISCONNECT:
        ++disconnects;
        return 0;
      default:
        return 0;
      }
    };
    EXPECT_EQ(DdeInitialize(&m_instance, callback, APPCMD_FILTERINITS, 0), DMLERR_NO_ERROR);
    m_service = DdeCreateStringHandle(m_instance, service, CP_WINANSI);
    m_topic = DdeCreateStringHandle(m_instance, topic, CP_WINANSI);
    // Stays false when the name could not be registered, for example because another server
    // already holds it.
    registered = DdeNameService(m_instance, m_service, 0, DNS_REGISTER) != 0;
  }
  // Ends the instance in the destructor body, while the members its callback writes to still
  // exist.
  ~TRecordingServer() { DdeUninitialize(m_instance); }

  bool registered = false;
  HDDEDATA answer = DDE_FACK;
  int modalMs = 0;
  std::vector<HCONV> conversations;
  std::vector<std::string> executes;
  std::atomic<int> inside{0};
  int maxInside = 0;
  int disconnects = 0;

private:
  uint32_t m_instance = 0;
  HSZ m_service = 0, m_topic = 0;
};

// A client instance on the calling thread.
class TClient {
public:
  TClient() {
    auto callback = [this](unsigned type, unsigned, HCONV, HSZ, HSZ, HDDEDATA, uintptr_t, uintptr_t) -> HDDEDATA {
      if (type == XTYP_DISCONNECT)
        ++disconnects;
      return 0;
    };
    DdeInitialize(&instance, callback, APPCMD_CLIENTONLY, 0);
  }
  ~TClient() { DdeUninitialize(instance); }

  HCONV Connect(const char* service, const char* topic) {
    // Gives 0 when no server accepts this service and topic.
    return DdeConnect(instance, DdeCreateStringHandle(instance, service, CP_WINANSI),
                      DdeCreateStringHandle(instance, topic, CP_WINANSI), nullptr);
  }
  // The transaction's result, its flags and the error it left.
  struct TOutcome {
    bool done;
    uint32_t flags;
    unsigned error;
  };
  // Generous: the sanitizer build on a loaded machine can take seconds where a plain build takes milliseconds.
  TOutcome Execute(HCONV conversation, const std::string& data, uint32_t timeout = 20000) {
    // Starts with a value that no test expects, so flags left unset by the transaction cannot pass
    // for an answer.
    uint32_t flags = 0xFFFF;
    const bool done = DdeClientTransaction(data.data(), static_cast<uint32_t>(data.size()), conversation, 0, CF_TEXT,
                                           XTYP_EXECUTE, timeout, &flags) != 0;
    // The error is read straight after the transaction, before another call on this instance can
    // replace it.
    return {done, flags, DdeGetLastError(instance)};
  }

  uint32_t instance = 0;
  std::atomic<int> disconnects{0};
};

// Sends each text as an execute on one conversation from a client thread, then disconnects; nothing when
// no conversation could be made.
std::vector<TClient::TOutcome> ExecuteAll(const std::vector<std::string>& texts, const char* service = "QVTEST",
                                          const char* topic = "System") {
  // Filled on the client thread and read by the caller only after RunClient has returned.
  std::vector<TClient::TOutcome> outcomes;
  EXPECT_TRUE(RunClient([&] {
    TClient client;
    const HCONV conversation = client.Connect(service, topic);
    if (conversation == 0)
      return;
    for (const std::string& text : texts)
      outcomes.push_back(client.Execute(conversation, text));
    EXPECT_TRUE(DdeDisconnect(conversation));
  }));
  return outcomes;
}

class DdemlTest : public TDdeRuntimeDir {};

TEST_F(DdemlTest, ExecutesReachTheServerAndAreAcknowledged) {
  TRecordingServer server;
  ASSERT_TRUE(server.registered);
  // Names ignore letter case.
  const auto outcomes = ExecuteAll({std::string("[Open(a)]\0", 10), "second"}, "qvtest", "SYSTEM");
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_TRUE(outcomes[0].done);
  EXPECT_EQ(outcomes[0].flags, DDE_FACK);
  EXPECT_TRUE(outcomes[1].done);
  EXPECT_EQ(server.executes, (std::vector<std::string>{std::string("[Open(a)]\0", 10), "second"}));
  // The server hears of the disconnect through its event loop, which may happen after the client
  // is done, so events are processed until it arrives.
  EXPECT_TRUE(ProcessEventsUntil([&] { return server.disconnects == 1; }));
}

TEST_F(DdemlTest, RefusalsComeBackAsRefusals) {
  TRecordingServer server;
  ASSERT_TRUE(server.registered);
  server.answer = DDE_FNOTPROCESSED;
  // Both start at 1, so a 0 afterwards shows that the connection was tried and turned down.
  HCONV wrongTopic = 1, wrongService = 1;
  TClient::TOutcome refused{};
  ASSERT_TRUE(RunClient([&] {
    TClient client;
    wrongTopic = client.Connect("QVTEST", "Other");
    wrongService = client.Connect("NOSUCH", "System");
    const HCONV conversation = client.Connect("QVTEST", "System");
    ASSERT_NE(conversation, 0u);
    refused = client.Execute(conversation, "[Print(a)]");
  }));
  EXPECT_EQ(wrongTopic, 0u);
  EXPECT_EQ(wrongService, 0u);
  EXPECT_FALSE(refused.done);
  EXPECT_EQ(refused.flags, 0u);
  EXPECT_EQ(refused.error, DMLERR_NOTPROCESSED);
}

TEST_F(DdemlTest, TooLongAMessageIsRefusedWithAReplyAndTheConversationGoesOn) {
  TRecordingServer server;
  ASSERT_TRUE(server.registered);
  const auto outcomes = ExecuteAll({std::string(DDE_MAX_MESSAGE + 1, 'x'), "after"});
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_FALSE(outcomes[0].done);
  EXPECT_EQ(outcomes[0].error, DMLERR_NOTPROCESSED); // answered, not timed out
  EXPECT_TRUE(outcomes[1].done);
  // Only the second text was recorded, so the long one was turned down before it reached the
  // callback.
  EXPECT_EQ(server.executes, std::vector<std::string>{"after"});
}

TEST_F(DdemlTest, OneTransactionAtATimeEvenWhenACallbackRunsAModalLoop) {
  TRecordingServer server;
  ASSERT_TRUE(server.registered);
  // Each callback stays in its nested loop for 150 ms, which gives the other client time to send.
  // Six executes one after another take about 900 ms, far below the 20000 ms timeout.
  server.modalMs = 150;
  // Atomic because both client threads add to it.
  std::atomic<int> acknowledged{0};
  auto client = [&] {
    // Each thread makes its own TClient, as an instance belongs to the thread that created it.
    TClient one;
    const HCONV conversation = one.Connect("QVTEST", "System");
    for (int i = 0; i < 3 && conversation != 0; ++i)
      acknowledged += one.Execute(conversation, "x" + std::to_string(i)).done ? 1 : 0;
  };
  // Both clients run beside this thread, whose event loop serves them until the last one is done.
  ASSERT_TRUE(RunClient([&] {
    QThread* other = QThread::create(client);
    other->start();
    client();
    // Waits for the second client before the lambda ends, so that the counts are complete when
    // RunClient returns.
    EXPECT_TRUE(other->wait(30000));
    delete other;
  }));
  EXPECT_EQ(acknowledged, 6);
  EXPECT_EQ(server.executes.size(), 6u);
  EXPECT_EQ(server.maxInside, 1);
}

TEST_F(DdemlTest, ConversationEndedByTheServerIsForgottenBeforeTheNextCommand) {
  TRecordingServer server;
  ASSERT_TRUE(server.registered);
  // The two semaphores fix the order: the client connects and releases connected, the timer on the
  // server's thread then disconnects and releases dropped, and only then does the client send.
  std::binary_semaphore connected(0), dropped(0);
  TClient::TOutcome stale{}, fresh{};
  int disconnectsSeen = 0;
  // The server ends the conversation as soon as it is set up.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The conversation is checked first so that the single permit is not used up too early.
    // try_acquire does not block, which keeps this thread's event loop running, and it succeeds
    // only once, so there is one disconnect.
    if (!server.conversations.empty() && connected.try_acquire()) {
      EXPECT_TRUE(DdeDisconnect(server.conversations.front()));
      dropped.release();
    }
  });
  poll.start(5);
  ASSERT_TRUE(RunClient([&] {
    TClient client;
    const HCONV conversation = client.Connect("QVTEST", "System");
    ASSERT_NE(conversation, 0u);
    connected.release();
    dropped.acquire();
    // Leaves time for the end of the conversation to reach the client before it sends.
    QThread::msleep(50);
    stale = client.Execute(conversation, "lost?");
    // Copied out here because the client is destroyed when the lambda ends.
    disconnectsSeen = client.disconnects;
    const HCONV again = client.Connect("QVTEST", "System");
    fresh = client.Execute(again, "again");
  }));
  EXPECT_FALSE(stale.done);
  EXPECT_EQ(stale.error, DMLERR_NO_CONV_ESTABLISHED);
  EXPECT_EQ(disconnectsSeen, 1);
  EXPECT_TRUE(fresh.done);
  EXPECT_EQ(server.executes, std::vector<std::string>{"again"});
}

TEST_F(DdemlTest, ARunningServiceIsNotTakenOverButALeftOverSocketIs) {
  {
    // Both servers live only in this block, so the name is free again before the leftover socket
    // is made.
    TRecordingServer first;
    ASSERT_TRUE(first.registered);
    TRecordingServer second;
    EXPECT_FALSE(second.registered);
  }
  // A socket file that no server listens on any more, as a crashed program leaves it.
  const auto path = DdeServiceSocketPath("QVTEST");
  ASSERT_TRUE(path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path->c_str());
  // bind alone creates the socket file and close does not remove it. As listen was never called,
  // nobody can connect to it.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  TRecordingServer after;
  EXPECT_TRUE(after.registered);
}

TEST_F(DdemlTest, TheSocketIsTheOwnersAloneAndAnotherUserIsRefused) {
  TRecordingServer server;
  ASSERT_TRUE(server.registered);
  const auto path = DdeServiceSocketPath("QVTEST");
  ASSERT_TRUE(path);
  struct stat info;
  ASSERT_EQ(::stat(path->c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  // The mask 077 picks out the bits for group and others, and all of them must be clear.
  EXPECT_EQ(info.st_mode & 077, 0u);
  ASSERT_EQ(::stat(std::filesystem::path(*path).parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to run a client as another user";

  // Even with the directory and the socket opened up, the server refuses another user's connection.
  for (const std::string& opened : {std::filesystem::path(*path).parent_path().string(), *path})
    ASSERT_EQ(::chmod(opened.c_str(), 0777), 0);
  // Without this the other user might be stopped by the outer directory, and the test would show
  // nothing about the server's own check.
  std::filesystem::permissions(m_runtime, std::filesystem::perms::all);
  // Built before the fork, so the child can manage with little more than system calls. It leaves
  // through _exit, which skips the exit handlers it inherited from the parent.
  const std::string connect = DdeMessage(kDdeConnectMessage, std::string("QVTEST") + '\0' + "System");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The group changes before the user, because setgid would fail once root rights are gone. Exit
  // code 3 means that this switch did not work.
  if (child == 0) {
    // As "nobody": 0 when the server closed without answering, 1 when it answered, 2 when no connection.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0)
      ::_exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path->c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      ::_exit(2);
    if (::write(fd, connect.data(), connect.size()) < 0) // refused at once: the write may find it closed
      ::_exit(0);
    char reply[16];
    ::_exit(::read(fd, reply, sizeof reply) > 0 ? 1 : 0);
  }
  int status = -1;
  // The server runs on this thread, so a blocking waitpid would keep it from ever handling the
  // child's connection. WNOHANG polls between events instead.
  ASSERT_TRUE(ProcessEventsUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(server.conversations.empty());
}

TEST_F(DdemlTest, TheDirectoryFallsBackWhenTheRuntimeDirectoryIsNotPrivate) {
  std::filesystem::permissions(m_runtime, std::filesystem::perms::all);
  ::setenv("TMPDIR", m_runtime.c_str(), 1);
  // TMPDIR names the same directory as the rejected one, so the result is told apart by its last
  // part: the fallback adds the user id, as in "quavermark-dde-1000" for user 1000.
  const auto dir = DdeRuntimeDirectory();
  ::unsetenv("TMPDIR");
  ASSERT_TRUE(dir);
  EXPECT_EQ(*dir, (m_runtime / ("quavermark-dde-" + std::to_string(::geteuid()))).string());

  std::filesystem::permissions(m_runtime, std::filesystem::perms::owner_all);
  EXPECT_EQ(DdeRuntimeDirectory(), (m_runtime / "quavermark-dde").string());
  // A service name never leaves the directory.
  EXPECT_EQ(DdeServiceSocketPath("../QVR95"), (m_runtime / "quavermark-dde" / "%2E%2E%2Fqvr95").string());
}

} // namespace
