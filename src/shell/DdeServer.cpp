#include "shell/DdeServer.h"

#include "shell/DdeCommand.h"

#include <QTimer>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <utility>

namespace {

uint32_t g_instance = 0;
HSZ g_service = 0;
HSZ g_topic = 0;
TDdeCommandTarget* g_target = nullptr;

void DebugOutput(const char* text) { std::fputs(text, stderr); }

// What the commands ask of the frame runs after the execute's reply has gone out, so that the sender never
// waits on the user (a box the frame shows while opening a file), in the order the commands came, one at a
// time even when a box inside one of them lets more commands arrive. Stopping the server drops what is left.
std::deque<std::function<void()>> g_work;
bool g_working = false;
bool g_refusalQueued = false; // one "refused while playing" notice stands for every refusal until it is shown

void RunWork() {
  if (g_working)
    return;
  g_working = true;
  while (!g_work.empty() && g_target != nullptr) {
    const std::function<void()> work = std::move(g_work.front());
    g_work.pop_front();
    work();
  }
  g_working = false;
}

void AfterReply(std::function<void()> work) {
  g_work.push_back(std::move(work));
  QTimer::singleShot(0, RunWork);
}

void RefuseWhilePlaying() {
  if (std::exchange(g_refusalQueued, true))
    return;
  AfterReply([] {
    g_target->RefuseWhilePlaying();
    g_refusalQueued = false;
  });
}

HDDEDATA Execute(HDDEDATA data) {
  std::string text(DdeGetData(data, nullptr, 0, 0), '\0');
  text.resize(DdeGetData(data, text.data(), static_cast<uint32_t>(text.size()), 0));
  const auto commands = ParseDdeCommands(text);
  if (!commands) {
    DebugOutput("Invalid Execute Command\n");
    return DDE_FNOTPROCESSED;
  }
  if (g_target->IsScorePlaying()) {
    DebugOutput("Execute Command refused while a score is playing\n");
    RefuseWhilePlaying();
    return DDE_FNOTPROCESSED;
  }
  bool test = false;
  for (const TDdeCommand& command : *commands) {
    AfterReply([path = command.path] {
      if (g_target->IsScorePlaying()) // playing began after the reply
        RefuseWhilePlaying();
      else
        g_target->OpenFile(path);
    });
    test = test || command.index == kDdeCommandTest;
  }
  if (test)
    AfterReply([] { g_target->RunExitProcedure(); });
  return DDE_FACK;
}

} // namespace

int InitDdeServer(TDdeCommandTarget& target) {
  g_instance = 0;
  if (DdeInitialize(&g_instance, DdeServerCallback, APPCMD_FILTERINITS, 0) != DMLERR_NO_ERROR) {
    DebugOutput("Unable to Register with DDEML Library\n");
    g_instance = 0;
    return 0;
  }
  g_service = DdeCreateStringHandle(g_instance, kDdeServiceName, CP_WINANSI);
  g_topic = DdeCreateStringHandle(g_instance, kDdeTopicName, CP_WINANSI);
  // A service that cannot be registered (another running editor holds it) leaves no server behind.
  if (g_service == 0 || g_topic == 0 || DdeNameService(g_instance, g_service, 0, DNS_REGISTER) == 0) {
    DebugOutput("Unable to register the DDE service name\n");
    DdeUninitialize(g_instance);
    g_instance = g_service = g_topic = 0;
    return 0;
  }
  g_target = &target;
  return 1;
}

int ExitDdeServer() {
  if (g_instance == 0)
    return 1;
  const bool serviceFreed = g_service == 0 || DdeFreeStringHandle(g_instance, g_service);
  const bool topicFreed = DdeFreeStringHandle(g_instance, g_topic);
  g_service = g_topic = 0;
  g_target = nullptr; // from here no command reaches the frame, even when DDEML stays initialised
  g_work.clear();
  g_refusalQueued = false;
  if (!serviceFreed || !topicFreed) {
    DebugOutput("Unable to free Dde item string handle\n");
    return 0;
  }
  DdeUninitialize(g_instance);
  g_instance = 0;
  return 1;
}

HDDEDATA DdeServerCallback(unsigned type, unsigned format, HCONV conversation, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                           uintptr_t dw1, uintptr_t dw2) {
  switch (type) {
  case XTYP_CONNECT:
    return hsz1 == g_topic && hsz2 == g_service ? 1 : 0;
  case XTYP_EXECUTE:
    return g_target != nullptr ? Execute(data) : DDE_FNOTPROCESSED;
  case XTYP_ERROR:
    DebugOutput("DDEML Error Encountered in CallBack\n");
    return 0;
  default:
    return 0;
  }
}
