#include "platform/mmsystem/MmTimer.h"

#include "platform/mmsystem/MonotonicClock.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace {

std::atomic<TMmTimerService*> g_installed{nullptr};

TMmTimerService& Service() {
  static TSystemMmTimer system;
  TMmTimerService* installed = g_installed.load(std::memory_order_acquire);
  return installed ? *installed : system;
}

constexpr unsigned MaxPeriod = 1000000;
// A sleeping timer thread looks at its stop flag at least this often.
constexpr int64_t StopCheckNanoseconds = 20000000;
// A periodic event that fell further behind than this many ticks drops them.
constexpr int64_t MaxCatchUpTicks = 100;
// The real-time priority asked for: above ordinary real-time helpers, below the kernel's own threads and
// audio servers (which take 80 and more).
constexpr int RealTimePriority = 40;

std::atomic<bool> g_realTimeWanted{true};
std::atomic<bool> g_realTimeInForce{false};

// SCHED_FIFO for the calling thread, at the priority the user's rtprio limit allows (a process with
// CAP_SYS_NICE is not held to it). False, with the thread unchanged, when the system refuses.
bool AskForRealTime() {
  rlimit limit{};
  int priority = RealTimePriority;
  if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > 0)
    priority = std::min<int>(priority, static_cast<int>(limit.rlim_cur));
  priority = std::clamp(priority, sched_get_priority_min(SCHED_FIFO), sched_get_priority_max(SCHED_FIFO));
  sched_param param{};
  param.sched_priority = priority;
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

} // namespace

void SetMmTimerRealTimeWanted(bool wanted) { g_realTimeWanted = wanted; }
bool MmTimerRealTimeInForce() { return g_realTimeInForce; }

TMmTimerService* InstallMmTimerService(TMmTimerService* service) {
  return g_installed.exchange(service, std::memory_order_acq_rel);
}

uint32_t timeGetTime() { return Service().GetTime(); }
MMRESULT timeBeginPeriod(unsigned period) { return Service().BeginPeriod(period); }
MMRESULT timeEndPeriod(unsigned period) { return Service().EndPeriod(period); }
unsigned timeSetEvent(unsigned delay, unsigned resolution, LPTIMECALLBACK callback, DWORD_PTR user, unsigned flags) {
  return Service().SetEvent(delay, resolution, callback, user, flags);
}
MMRESULT timeKillEvent(unsigned timerId) { return Service().KillEvent(timerId); }

// ---- The system timer

struct TSystemMmTimer::TEvent {
  LPTIMECALLBACK callback = nullptr;
  DWORD_PTR user = 0;
  int64_t periodNs = 0;
  bool periodic = false;
  std::atomic<bool> stop{false};
  std::thread thread;
};

struct TSystemMmTimer::TState {
  std::mutex mutex;
  std::map<unsigned, std::shared_ptr<TEvent>> events;
  std::multiset<unsigned> periods;
  unsigned nextId = 0;
};

namespace {

void RunTimerEvent(std::shared_ptr<TSystemMmTimer::TEvent> event, unsigned id, int64_t start) {
  int64_t next = start + event->periodNs;
  while (!event->stop.load(std::memory_order_acquire)) {
    int64_t now = MonotonicNanoseconds();
    if (now < next) {
      SleepUntilMonotonic(std::min(next, now + StopCheckNanoseconds));
      continue;
    }
    event->callback(id, 0, event->user, 0, 0);
    if (!event->periodic)
      return;
    // The next deadline counts from the previous one, not from the wake-up, so lateness does not add up
    // and the event keeps its rate: ticks missed in a short stall follow at once. After a long stall
    // (the process stopped, say) the missed ticks are dropped instead, and the timer stays on its grid.
    next += event->periodNs;
    now = MonotonicNanoseconds();
    if (now - next > MaxCatchUpTicks * event->periodNs)
      next += (now - next) / event->periodNs * event->periodNs;
  }
}

} // namespace

TSystemMmTimer::TSystemMmTimer() : m_state(std::make_unique<TState>()) {}

TSystemMmTimer::~TSystemMmTimer() {
  std::map<unsigned, std::shared_ptr<TEvent>> events;
  {
    std::lock_guard lock(m_state->mutex);
    events.swap(m_state->events);
  }
  for (auto& [id, event] : events) {
    event->stop = true;
    if (event->thread.joinable())
      event->thread.join();
  }
}

uint32_t TSystemMmTimer::GetTime() { return static_cast<uint32_t>(MonotonicNanoseconds() / 1000000); }

MMRESULT TSystemMmTimer::BeginPeriod(unsigned period) {
  if (period < 1 || period > MaxPeriod)
    return TIMERR_NOCANDO;
  std::lock_guard lock(m_state->mutex);
  m_state->periods.insert(period);
  return TIMERR_NOERROR;
}

MMRESULT TSystemMmTimer::EndPeriod(unsigned period) {
  std::lock_guard lock(m_state->mutex);
  auto it = m_state->periods.find(period);
  if (it == m_state->periods.end())
    return TIMERR_NOCANDO;
  m_state->periods.erase(it);
  return TIMERR_NOERROR;
}

unsigned TSystemMmTimer::SetEvent(unsigned delay, unsigned, LPTIMECALLBACK callback, DWORD_PTR user, unsigned flags) {
  if (!callback || delay < 1 || delay > MaxPeriod)
    return 0;
  auto event = std::make_shared<TEvent>();
  event->callback = callback;
  event->user = user;
  event->periodNs = int64_t{delay} * 1000000;
  event->periodic = (flags & TIME_PERIODIC) != 0;

  std::lock_guard lock(m_state->mutex);
  // One-shot events that have fired are reaped here.
  for (auto it = m_state->events.begin(); it != m_state->events.end();) {
    if (!it->second->periodic && it->second->stop.load()) {
      if (it->second->thread.joinable())
        it->second->thread.join();
      it = m_state->events.erase(it);
    } else {
      ++it;
    }
  }
  unsigned id;
  do {
    id = ++m_state->nextId;
  } while (id == 0 || m_state->events.count(id));
  try {
    event->thread = std::thread([event, id, start = MonotonicNanoseconds(), realTime = g_realTimeWanted.load()] {
      g_realTimeInForce = realTime && AskForRealTime();
      RunTimerEvent(event, id, start);
      event->stop = true;
    });
  } catch (const std::system_error&) {
    return 0;
  }
  m_state->events[id] = event;
  return id;
}

MMRESULT TSystemMmTimer::KillEvent(unsigned timerId) {
  std::shared_ptr<TEvent> event;
  {
    std::lock_guard lock(m_state->mutex);
    auto it = m_state->events.find(timerId);
    if (it == m_state->events.end())
      return TIMERR_NOCANDO;
    event = it->second;
    m_state->events.erase(it);
  }
  event->stop = true;
  if (event->thread.get_id() == std::this_thread::get_id())
    event->thread.detach(); // killed from its own callback: the thread ends when the callback returns
  else if (event->thread.joinable())
    event->thread.join();
  return TIMERR_NOERROR;
}

// ---- The manual timer

MMRESULT TManualMmTimer::BeginPeriod(unsigned period) {
  ++m_beginCalls;
  if (period < m_minPeriod || period > m_maxPeriod)
    return TIMERR_NOCANDO;
  m_activePeriods.push_back(period);
  return TIMERR_NOERROR;
}

MMRESULT TManualMmTimer::EndPeriod(unsigned period) {
  auto it = std::find(m_activePeriods.begin(), m_activePeriods.end(), period);
  if (it == m_activePeriods.end())
    return TIMERR_NOCANDO;
  m_activePeriods.erase(it);
  return TIMERR_NOERROR;
}

unsigned TManualMmTimer::SetEvent(unsigned delay, unsigned, LPTIMECALLBACK callback, DWORD_PTR user, unsigned flags) {
  if (m_refuseEvents || !callback || delay < 1 || delay > MaxPeriod)
    return 0;
  unsigned id;
  do {
    id = ++m_nextId;
  } while (id == 0 || m_events.count(id));
  m_events[id] = TEvent{delay, callback, user, (flags & TIME_PERIODIC) != 0, m_now + delay};
  return id;
}

MMRESULT TManualMmTimer::KillEvent(unsigned timerId) {
  return m_events.erase(timerId) ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

unsigned TManualMmTimer::EventDelay(unsigned timerId) const {
  auto it = m_events.find(timerId);
  return it == m_events.end() ? 0 : it->second.delay;
}

void TManualMmTimer::Advance(uint32_t milliseconds) {
  for (uint32_t step = 0; step < milliseconds; ++step) {
    ++m_now;
    std::vector<unsigned> ids;
    for (const auto& [id, event] : m_events)
      ids.push_back(id);
    // A callback may kill or make events: each one is looked up again before it runs.
    for (unsigned id : ids) {
      auto it = m_events.find(id);
      if (it == m_events.end() || static_cast<int32_t>(m_now - it->second.due) < 0)
        continue;
      const TEvent event = it->second;
      if (event.periodic)
        it->second.due += event.delay;
      else
        m_events.erase(it);
      event.callback(id, 0, event.user, 0, 0);
    }
  }
}
