// Lateness of the real timer path, idle and under a load of one busy process per processor, with the
// timer threads at real-time priority (SCHED_FIFO, where the system grants it) and at normal priority:
//  - timer ticks: each periodic callback of a 1 ms timer against its place on the period's grid;
//  - player events: each message the player library sends against its due time, with the library loaded
//    from the bin folder and playing on a device that stamps what it receives, at timer periods of 1 ms
//    and 4 ms (the editor's default).
// Prints median, 99th, 99.9th percentile and maximum in microseconds.
#include "midi/PlayerLayouts.h"
#include "platform/mmsystem/MidiOutDevices.h"
#include "platform/mmsystem/MmTimer.h"
#include "platform/mmsystem/MonotonicClock.h"
#include "platform/win/PostMessage.h"
#include "platform/win/SharedLibrary.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int RunMilliseconds = 3000;
// Player events, one clock step apart: enough for a 99.9th percentile.
constexpr int PlayerEvents = 1000;

// The load of the run, printed in front of each figure with the priority the measured timer thread had.
const char* g_load = "idle";

void Report(const char* what, unsigned period, std::vector<int64_t> latenessNs) {
  // The figure's timer thread is the last one the timer started.
  const char* priority = MmTimerRealTimeInForce() ? "realtime" : "normal";
  std::printf("%-5s %-8s %-14s period %u ms: ", g_load, priority, what, period);
  if (latenessNs.empty()) {
    std::printf("no samples\n");
    return;
  }
  std::sort(latenessNs.begin(), latenessNs.end());
  auto at = [&](double q) { return latenessNs[static_cast<size_t>(q * (latenessNs.size() - 1))] / 1000.0; };
  std::printf("%5zu samples  p50 %8.1f us  p99 %8.1f us  p99.9 %8.1f us  max %8.1f us\n", latenessNs.size(), at(0.5),
              at(0.99), at(0.999), latenessNs.back() / 1000.0);
  std::fflush(stdout);
}

// One process per processor, each spinning at normal priority until Stop.
class TBusyProcesses {
public:
  void Start() {
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    for (long i = 0; i < processors; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        volatile unsigned long spin = 0;
        for (;;)
          spin = spin + 1;
      }
      if (pid > 0)
        m_pids.push_back(pid);
    }
  }
  void Stop() {
    for (pid_t pid : m_pids)
      kill(pid, SIGKILL);
    for (pid_t pid : m_pids)
      waitpid(pid, nullptr, 0);
    m_pids.clear();
  }
  ~TBusyProcesses() { Stop(); }

private:
  std::vector<pid_t> m_pids;
};

struct TTicks {
  std::mutex mutex;
  std::vector<int64_t> times;
};

void OnTick(unsigned, unsigned, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  const int64_t now = MonotonicNanoseconds();
  auto* ticks = reinterpret_cast<TTicks*>(user);
  std::lock_guard lock(ticks->mutex);
  ticks->times.push_back(now);
}

void BenchTimerTicks(unsigned period) {
  TTicks ticks;
  timeBeginPeriod(period);
  const int64_t start = MonotonicNanoseconds();
  const unsigned id = timeSetEvent(period, 1, OnTick, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
  std::this_thread::sleep_for(std::chrono::milliseconds(RunMilliseconds));
  timeKillEvent(id);
  timeEndPeriod(period);
  std::vector<int64_t> lateness;
  // Deadlines are start + k x period; the callback of the k-th tick is compared with its own.
  for (size_t k = 0; k < ticks.times.size(); ++k)
    lateness.push_back(ticks.times[k] - (start + int64_t(k + 1) * period * 1000000));
  Report("timer ticks", period, lateness);
}

// A device that stamps every message on the monotonic clock.
class TStampingDriver : public TMidiOutDriver {
public:
  std::string GetName() const override { return "Stamping Device"; }
  MMRESULT Open() override { return MMSYSERR_NOERROR; }
  void Close() override {}
  MMRESULT ShortMsg(uint32_t message) override {
    const int64_t now = MonotonicNanoseconds();
    std::lock_guard lock(m_mutex);
    m_stamps.push_back({message, now});
    return MMSYSERR_NOERROR;
  }
  std::vector<std::pair<uint32_t, int64_t>> Take() {
    std::lock_guard lock(m_mutex);
    return std::move(m_stamps);
  }

private:
  std::mutex m_mutex;
  std::vector<std::pair<uint32_t, int64_t>> m_stamps;
};

// Milliseconds from the first step to a tick at a fixed tempo, as the player computes due times.
uint32_t DueMs(uint32_t tempo, uint32_t ticks) { return (tempo / 192 * ticks + (tempo % 192) * ticks / 192) / 1000; }

void BenchPlayer(TSharedLibrary& library, TStampingDriver& device, HMIDIOUT handle, unsigned period) {
  auto play = library.Find<TPlayProc>("Play");
  auto stop = library.Find<TStopProc>("Stop");
  // At 2000 bpm (30000 us a quarter) one event every 48 ticks, 7.5 ms apart: one clock step each, so
  // every timer period keeps up with them.
  constexpr uint32_t Tempo = 30000;
  constexpr int Spacing = 48;
  auto block = std::make_unique<TMidiSongEventBuf>();
  const int events = std::min(MidiBlockCapacity - 1, PlayerEvents);
  block->records[0].tick = 0;
  block->records[0].message = TRawEventTempo().Init(2000);
  for (int i = 0; i < events; ++i) {
    TMidiMessage& m = block->records[i + 1];
    m.tick = i * Spacing;
    m.message.Init(i % 2 ? MidiNoteOff : MidiNoteOn, 0, 0, i & 127, 64);
  }
  block->count = events + 1;

  TPostedMessageQueue queue;
  PlayParams params{};
  params.hMidiOut[0] = handle;
  params.timerPeriod = period;
  params.timerResolution = 1;
  params.window = queue.Register([](unsigned, WPARAM, LPARAM) {});
  params.messageOffset = 101;
  device.Take();
  const uint32_t before = timeGetTime();
  if (!play(&params, block.get())) {
    std::printf("player events  period %u ms: Play refused\n", period);
    return;
  }
  const uint32_t base = before + 550;
  std::this_thread::sleep_for(std::chrono::milliseconds(550 + DueMs(Tempo, events * Spacing) + 50));
  stop();
  const auto stamps = device.Take();
  std::vector<int64_t> lateness;
  for (size_t i = 0; i < stamps.size() && i < static_cast<size_t>(events); ++i) {
    const uint32_t dueMs = base + DueMs(Tempo, static_cast<uint32_t>(i) * Spacing);
    // On the timeGetTime scale (the same clock in whole milliseconds), wrap-safe.
    const auto nowMs = static_cast<uint32_t>(stamps[i].second / 1000000);
    const int64_t subMs = stamps[i].second % 1000000;
    lateness.push_back(int64_t(static_cast<int32_t>(nowMs - dueMs)) * 1000000 + subMs);
  }
  Report("player events", period, lateness);
}

// Every figure under the current load, with the timer threads at real-time and at normal priority.
void BenchAll(TSharedLibrary& library, TStampingDriver& device, HMIDIOUT handle) {
  for (bool realTime : {true, false}) {
    SetMmTimerRealTimeWanted(realTime);
    BenchTimerTicks(1);
    for (unsigned period : {1u, 4u})
      BenchPlayer(library, device, handle, period);
  }
  SetMmTimerRealTimeWanted(true);
}

} // namespace

int main() {
  auto device = std::make_unique<TStampingDriver>();
  TStampingDriver* stamping = device.get();
  std::vector<std::unique_ptr<TMidiOutDriver>> drivers;
  drivers.push_back(std::move(device));
  InstallMidiOutDrivers(std::move(drivers));
  HMIDIOUT handle = 0;
  midiOutOpen(&handle, 0);
  TSharedLibrary library(std::string(QV_BIN_DIR) + "/libqvmidi95.so");
  if (!library.IsLoaded()) {
    std::printf("player library not loaded: %s\n", library.GetError().c_str());
    return 1;
  }
  std::printf("# load  priority figure                      samples, lateness\n");
  BenchAll(library, *stamping, handle);
  TBusyProcesses busy;
  busy.Start();
  g_load = "busy";
  BenchAll(library, *stamping, handle);
  busy.Stop();
  midiOutClose(handle);
  return 0;
}
