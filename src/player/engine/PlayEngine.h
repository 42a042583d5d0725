// The timing engine that both play libraries share: the song clock, the records due at each step of a
// periodic multimedia timer, the pre-roll, note tracking and the note offs at Stop. A front (the player
// library's TSongPlayer, the older library's class interface) owns the buffers and decides what happens when
// the active one has been played to its end.
//
// Time runs in steps of at most 48 ticks. Each step's due time counts from a base point (the start, the
// last tempo record, the last pause step), so rounding never accumulates: tick t is due at
// base time + (t - base tick) x tempo / 192 / 1000 ms.
//
// Threads: a front's Play, Load and Stop run on its caller's thread, Conductor on the timer's. One lock
// guards the state both sides touch; it is held only for bounded work (one block copy, one timer step), and
// Stop never holds it while it waits for the timer to end. What a caller may read while a song plays (the
// playing flag, the song position, the tempo, the cursor) is atomic.
#pragma once

#include "midi/PlayerLayouts.h"
#include "ntn/MidiMessage.h"
#include "platform/mmsystem/MmSystem.h"
#include "platform/win/PostMessage.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

class TPlayEngine {
public:
  static constexpr uint32_t PreRollMilliseconds = 550;
  static constexpr int PreRollAttempts = 20;
  static constexpr unsigned MaxTimerPeriod = 50;
  static constexpr int32_t StepTicks = 48;
  static constexpr uint32_t EndRepeatMilliseconds = 60000;
  static constexpr uint32_t RebaseMilliseconds = 300000;
  static constexpr uint32_t StartTempo = 500000; // 120 beats per minute
  // Note offs at Stop that meet a device that is not ready are tried this often before the port is given up.
  static constexpr int NoteOffAttempts = 1000;

  TPlayEngine(const TPlayEngine&) = delete;
  TPlayEngine& operator=(const TPlayEngine&) = delete;

  bool IsPlaying() const { return m_playing.load(std::memory_order_acquire); }
  int32_t GetSPP() const { return m_songPosition.load(std::memory_order_relaxed); }
  unsigned GetTimerPeriod() const { return m_timerPeriod; }
  unsigned GetTimerResolution() const { return m_timerResolution; }

  // One step of the periodic timer: the records that are due, then the next due time.
  void Conductor();
  // Nothing when not playing. Otherwise the timer ends, then every sounding note gets its note off.
  void Stop();

protected:
  // Whether Stop resets each port's device after its note offs.
  enum class TPortReset { None, AfterNoteOffs };

  explicit TPlayEngine(TPortReset portReset) : m_portReset(portReset) {}
  // A front stops in its own destructor, while its hooks still exist.
  virtual ~TPlayEngine() = default;

  // Called from Conductor with the lock held, when the last record of the active buffer has been played.
  // The front releases that buffer and, when another one is loaded, makes it active with SetRecords and
  // returns true; false means the song has run out (the engine then stays on the last record and asks
  // again at the next step, 60 seconds later).
  virtual bool SwitchBuffer() = 0;
  // Called from Stop with the lock held, once the timer has ended and before the note offs.
  virtual void OnStopped() {}

  // What a front's Play sets up, with the lock held.
  void SetNotifyTarget(HWND window, unsigned messageOffset);
  void SetTimerData(unsigned period, unsigned resolution);
  void SetDevice(int port, HMIDIOUT device) { m_devices[port] = device; }
  // The records the cursor walks; count is at least 1.
  void SetRecords(const TMidiMessage* records, int count);
  // Begins the timer period (raised 1 ms at a time until the system accepts it, at most 50 ms), sets the
  // clock to start 550 ms from now at tick 0 and 120 beats per minute on the records set, and sends the
  // leading settings (PrePlay). False, with the period ended again, when either fails.
  bool PrepareStart();
  // Marks the engine playing and starts the periodic timer with the given callback. False, with the
  // engine stopped and the period ended again, when the system gives no timer.
  bool StartTimer(LPTIMECALLBACK conductor);
  // From the cursor on, sends every channel record that is not a note on, up to the first note on or other
  // record; the last record is left to the timer. False when the device stayed not ready for 20 attempts.
  bool PrePlay();
  // Back to the state after loading: the song position, the cursor, the timer id and the notification
  // target cleared. Only while stopped.
  void ClearState();

  // Sends one message to its port and tracks its notes; false when the device is not ready.
  bool SendMidiMessage(uint32_t message);
  void Notify(unsigned what) const;

  std::mutex m_lock;

  // What the fronts show their callers.
  std::atomic<bool> m_playing{false};
  std::atomic<int32_t> m_songPosition{0};
  std::atomic<int32_t> m_nextEventTick{0};
  std::atomic<uint32_t> m_tempo{StartTempo};
  // The record under the cursor; null before the first play.
  std::atomic<const TMidiMessage*> m_cursor{nullptr};
  std::array<HMIDIOUT, 16> m_devices{};
  unsigned m_timerId = 0;
  unsigned m_notifyMessage = 0;
  HWND m_notifyWindow = 0;

private:
  const TMidiMessage& CursorRecord() const { return *m_cursor.load(std::memory_order_relaxed); }
  void SetCursor(const TMidiMessage* record);

  const TPortReset m_portReset;
  unsigned m_timerPeriod = 2;
  unsigned m_timerResolution = 1;
  // The period begun by the play that runs: a new SetTimerData meanwhile does not change what Stop ends.
  unsigned m_periodInForce = 0;
  int32_t m_clockTick = 0;
  uint32_t m_dueTime = 0;
  uint32_t m_baseTime = 0;
  int32_t m_baseTick = 0;
  int m_pauseCounter = 0;
  const TMidiMessage* m_last = nullptr;
  // [port][note]: bit n set while the note sounds on channel n.
  uint16_t m_soundingNotes[16][128] = {};
};
