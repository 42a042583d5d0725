// The multimedia timer behind timeGetTime, timeBeginPeriod, timeEndPeriod, timeSetEvent and timeKillEvent,
// and its test seam.
//
// The system timer runs each event on its own thread, which sleeps to absolute deadlines on the monotonic
// clock, so a late wake-up does not push the following ones back. A test installs a TManualMmTimer instead
// and moves time by hand; the callbacks then run on the test's thread.
#pragma once

#include "platform/mmsystem/MmSystem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class TMmTimerService {
public:
  virtual ~TMmTimerService() = default;
  virtual uint32_t GetTime() = 0;
  virtual MMRESULT BeginPeriod(unsigned period) = 0;
  virtual MMRESULT EndPeriod(unsigned period) = 0;
  virtual unsigned SetEvent(unsigned delay, unsigned resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                            unsigned flags) = 0;
  virtual MMRESULT KillEvent(unsigned timerId) = 0;
};

// Installs a service for the time calls; null puts the system timer back. The caller keeps ownership and
// keeps the service alive while it is installed. Returns the service that was installed before (null for
// the system timer).
TMmTimerService* InstallMmTimerService(TMmTimerService* service);

// Each event thread of the real timer asks for real-time scheduling (SCHED_FIFO) when it starts, where the
// system allows it (the process has CAP_SYS_NICE, or the user's RLIMIT_RTPRIO is above 0: a limits entry
// "rtprio"), and stays at the normal priority otherwise, without a word. Under a full processor load a
// normal thread wakes several milliseconds late; a real-time one does not wait for the busy processes.
// Wanted unless switched off (the benchmark measures both); applies to events made afterwards.
void SetMmTimerRealTimeWanted(bool wanted);
// Whether the last event thread of the real timer that started got SCHED_FIFO.
bool MmTimerRealTimeInForce();

// The real timer, on CLOCK_MONOTONIC.
class TSystemMmTimer : public TMmTimerService {
public:
  TSystemMmTimer();
  ~TSystemMmTimer() override;
  uint32_t GetTime() override;
  // Accepts periods of 1 to 1000000 ms; the deadlines are absolute, so the period only has to be known.
  MMRESULT BeginPeriod(unsigned period) override;
  MMRESULT EndPeriod(unsigned period) override;
  unsigned SetEvent(unsigned delay, unsigned resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                    unsigned flags) override;
  // Waits for the event's thread to end, unless called from inside that event's own callback.
  MMRESULT KillEvent(unsigned timerId) override;

  struct TEvent;

private:
  struct TState;
  std::unique_ptr<TState> m_state;
};

// A timer whose time moves only when a test says so. Periods it refuses and events it cannot make are
// set by the test.
class TManualMmTimer : public TMmTimerService {
public:
  explicit TManualMmTimer(uint32_t now = 1000) : m_now(now) {}

  uint32_t GetTime() override { return m_now; }
  MMRESULT BeginPeriod(unsigned period) override;
  MMRESULT EndPeriod(unsigned period) override;
  unsigned SetEvent(unsigned delay, unsigned resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                    unsigned flags) override;
  MMRESULT KillEvent(unsigned timerId) override;

  // Moves time on one millisecond at a time, running every event that falls due on the way.
  void Advance(uint32_t milliseconds);
  void SetTime(uint32_t now) { m_now = now; }

  // Periods below minimum or above maximum are refused.
  void SetPeriodRange(unsigned minimum, unsigned maximum) {
    m_minPeriod = minimum;
    m_maxPeriod = maximum;
  }
  void SetRefuseEvents(bool refuse) { m_refuseEvents = refuse; }

  // Periods begun and not yet ended (one entry per Begin).
  const std::vector<unsigned>& ActivePeriods() const { return m_activePeriods; }
  int BeginCalls() const { return m_beginCalls; }
  size_t EventCount() const { return m_events.size(); }
  // The delay of a live event, 0 when there is none with that id.
  unsigned EventDelay(unsigned timerId) const;

private:
  struct TEvent {
    unsigned delay;
    LPTIMECALLBACK callback;
    DWORD_PTR user;
    bool periodic;
    uint32_t due;
  };
  uint32_t m_now;
  unsigned m_minPeriod = 1;
  unsigned m_maxPeriod = 1000000;
  bool m_refuseEvents = false;
  int m_beginCalls = 0;
  std::vector<unsigned> m_activePeriods;
  std::map<unsigned, TEvent> m_events;
  unsigned m_nextId = 0;
};
