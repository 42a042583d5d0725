// The song player behind the library's exports: two own event buffers, one playing while the other waits
// for the next block, driven by a periodic multimedia timer.
//
// Time runs in steps of at most 48 ticks. Each step's due time counts from a base point (the start, the
// last tempo record, the last pause step), so rounding never accumulates: tick t is due at
// base time + (t - base tick) x tempo / 192 / 1000 ms.
//
// Threads: Play, Load, Stop, IsPlaying and GetSPP run on the editor's thread; Conductor on the timer's.
// One lock guards the state both sides touch; it is held only for bounded work (one block copy, one
// timer step), and Stop never holds it while it waits for the timer to end.
#pragma once

#include "midi/PlayerLayouts.h"
#include "ntn/MidiMessage.h"
#include "platform/mmsystem/MmSystem.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

class TSongPlayer {
public:
  static constexpr uint32_t PreRollMilliseconds = 550;
  static constexpr int PreRollAttempts = 20;
  static constexpr unsigned MaxTimerPeriod = 50;
  static constexpr int32_t StepTicks = 48;
  static constexpr uint32_t EndRepeatMilliseconds = 60000;
  static constexpr uint32_t RebaseMilliseconds = 300000;
  // Note offs at Stop that meet a device that is not ready are tried this often before the port is given up.
  static constexpr int NoteOffAttempts = 1000;

  TSongPlayer() = default;
  ~TSongPlayer();
  TSongPlayer(const TSongPlayer&) = delete;
  TSongPlayer& operator=(const TSongPlayer&) = delete;

  bool Play(const PlayParams* params, const TMidiSongEventBuf* firstBlock);
  bool Load(const TMidiSongEventBuf* block);
  void Stop();
  bool IsPlaying() const { return m_playing.load(std::memory_order_acquire); }
  int32_t GetSPP() const { return m_songPosition.load(std::memory_order_relaxed); }
  void Conductor();

  unsigned GetTimerPeriod() const { return m_timerPeriod; }

private:
  struct TBuffer {
    // Written last by Load and set back to 0 by Conductor when played: nonzero means loaded.
    std::atomic<int32_t> count{0};
    TMidiMessage records[MidiBlockCapacity];
  };

  // A block's count must be 1..capacity to be taken.
  static bool IsValidBlock(const TMidiSongEventBuf* block);
  // Sends one record's message to its port and tracks its notes; false when the device is not ready.
  bool SendMidiMessage(uint32_t message);
  bool PrePlay();
  void Notify(unsigned what);
  const TMidiMessage& CursorRecord() const { return m_buffers[m_active].records[m_cursor]; }

  std::mutex m_lock;
  std::atomic<bool> m_playing{false};
  std::atomic<int32_t> m_songPosition{0};
  int32_t m_nextEventTick = 0;
  unsigned m_timerPeriod = 2;
  unsigned m_timerResolution = 1;
  int32_t m_clockTick = 0;
  uint32_t m_dueTime = 0;
  uint32_t m_baseTime = 0;
  int32_t m_baseTick = 0;
  int m_pauseCounter = 0;
  uint32_t m_tempo = 500000;
  int m_cursor = 0;
  int m_end = 0;
  std::array<TBuffer, 2> m_buffers;
  int m_active = 0;
  int m_pending = 1;
  std::array<HMIDIOUT, 16> m_devices{};
  unsigned m_timerId = 0;
  unsigned m_notifyMessage = 0;
  uint32_t m_notifyWindow = 0;
  // [port][note]: bit n set while the note sounds on channel n.
  uint16_t m_soundingNotes[16][128] = {};
};
