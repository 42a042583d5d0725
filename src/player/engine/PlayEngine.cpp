#include "player/engine/PlayEngine.h"

#include <algorithm>
#include <cstring>

void TPlayEngine::SetNotifyTarget(HWND window, unsigned messageOffset) {
  m_notifyMessage = WM_USER + messageOffset;
  m_notifyWindow = window;
}

void TPlayEngine::SetTimerData(unsigned period, unsigned resolution) {
  m_timerPeriod = period;
  m_timerResolution = resolution;
}

void TPlayEngine::SetRecords(const TMidiMessage* records, int count) {
  SetCursor(records);
  m_last = records + (count - 1);
}

void TPlayEngine::SetCursor(const TMidiMessage* record) {
  m_cursor.store(record, std::memory_order_relaxed);
  m_nextEventTick.store(record->tick, std::memory_order_relaxed);
}

bool TPlayEngine::SendMidiMessage(uint32_t message) {
  const int port = (message >> 24) & 15;
  const HMIDIOUT device = m_devices[port];
  if (!device)
    return true; // a port without a device plays silently
  if (midiOutShortMsg(device, message) == MIDIERR_NOTREADY)
    return false;
  const int channel = message & 15;
  const int note = (message >> 8) & 127;
  const int data2 = (message >> 16) & 0xFF;
  const auto bit = static_cast<uint16_t>(1u << channel);
  switch ((message >> 4) & 7) {
  case MidiNoteOff:
    m_soundingNotes[port][note] &= static_cast<uint16_t>(~bit);
    break;
  case MidiNoteOn:
    if (data2 != 0)
      m_soundingNotes[port][note] |= bit;
    else
      m_soundingNotes[port][note] &= static_cast<uint16_t>(~bit);
    break;
  default:
    break;
  }
  return true;
}

void TPlayEngine::Notify(unsigned what) const { PostMessage(m_notifyWindow, m_notifyMessage, what, 0); }

bool TPlayEngine::PrePlay() {
  if (!m_cursor.load(std::memory_order_relaxed))
    return false; // nothing was ever set to play
  for (int attempt = 0; attempt < PreRollAttempts; ++attempt) {
    bool notReady = false;
    while (m_cursor.load(std::memory_order_relaxed) < m_last) {
      const TRawEventMidi& m = CursorRecord().message;
      if (m.GetClass() != MidiClassChannel || m.GetCommand() == MidiNoteOn)
        return true;
      if (!SendMidiMessage(m.GetValue())) {
        notReady = true;
        break;
      }
      SetCursor(&CursorRecord() + 1);
    }
    if (!notReady)
      return true;
  }
  return false;
}

bool TPlayEngine::PrepareStart() {
  std::memset(m_soundingNotes, 0, sizeof m_soundingNotes);
  unsigned period = m_timerPeriod;
  while (timeBeginPeriod(period) != TIMERR_NOERROR) {
    if (period + 1 > MaxTimerPeriod)
      return false;
    ++period;
  }
  // The period that worked stays in force for this and later plays.
  m_timerPeriod = m_periodInForce = period;

  m_baseTime = m_dueTime = timeGetTime() + PreRollMilliseconds;
  m_baseTick = m_clockTick = 0;
  m_pauseCounter = 0;
  m_songPosition.store(0, std::memory_order_relaxed);
  m_tempo.store(StartTempo, std::memory_order_relaxed);
  if (!PrePlay()) {
    timeEndPeriod(m_periodInForce);
    return false;
  }
  return true;
}

bool TPlayEngine::StartTimer(LPTIMECALLBACK conductor) {
  // The timer's thread takes the lock before it looks at anything, so it sees everything set before.
  m_playing.store(true, std::memory_order_release);
  m_timerId = timeSetEvent(m_timerPeriod, m_timerResolution, conductor, 0, TIME_PERIODIC);
  if (m_timerId)
    return true;
  // No timer, no play: the engine stays stopped and the period is ended again.
  m_playing.store(false, std::memory_order_release);
  timeEndPeriod(m_periodInForce);
  return false;
}

void TPlayEngine::ClearState() {
  m_songPosition.store(0, std::memory_order_relaxed);
  m_nextEventTick.store(0, std::memory_order_relaxed);
  m_cursor.store(nullptr, std::memory_order_relaxed);
  m_last = nullptr;
  m_timerId = 0;
  m_notifyMessage = 0;
  m_notifyWindow = 0;
}

void TPlayEngine::Conductor() {
  std::lock_guard lock(m_lock);
  if (!m_playing.load(std::memory_order_acquire))
    return;
  const uint32_t now = timeGetTime();
  // Compared by difference, so that the 32-bit millisecond wrap does not stall the song.
  if (static_cast<int32_t>(now - m_dueTime) < 0)
    return;
  const int32_t position = m_clockTick;
  m_songPosition.store(position, std::memory_order_relaxed);

  if (position >= m_nextEventTick.load(std::memory_order_relaxed)) {
    for (;;) {
      const TMidiMessage& record = CursorRecord();
      switch (record.message.GetClass()) {
      case MidiClassChannel:
        if (!SendMidiMessage(record.message.GetValue()))
          return; // due time has passed: the next timer tick retries this record
        break;
      case MidiClassTempo:
        m_tempo.store(TRawEventTempo(record.message).GetQNoteMicrosecs(), std::memory_order_relaxed);
        m_baseTick = record.tick;
        m_baseTime = m_dueTime;
        break;
      case MidiClassPause:
        m_baseTick = record.tick;
        m_baseTime = m_dueTime;
        m_pauseCounter = m_pauseCounter == 0 ? TRawEventPause(record.message).GetHoldCount() : m_pauseCounter - 1;
        break;
      default:
        break; // signatures
      }
      if (m_pauseCounter != 0)
        break; // the cursor stays on the pause

      if (&record >= m_last) {
        if (!SwitchBuffer()) {
          Notify(PlayerNotifyEnd);
          m_dueTime = now + EndRepeatMilliseconds;
          return;
        }
        Notify(PlayerNotifyLoadNext);
      } else {
        SetCursor(&record + 1);
      }
      if (m_nextEventTick.load(std::memory_order_relaxed) > position)
        break;
    }
  }

  uint32_t dt;
  if (m_pauseCounter != 0) {
    dt = StepTicks;
  } else {
    const int32_t next = m_nextEventTick.load(std::memory_order_relaxed);
    m_clockTick = std::min(m_clockTick + StepTicks, std::max(next, m_clockTick));
    dt = static_cast<uint32_t>(m_clockTick - m_baseTick);
  }
  // Tempo split by 192 first, as the step arithmetic has always done it; 64 bits keep it exact for any
  // tempo and step.
  const uint64_t tempo = m_tempo.load(std::memory_order_relaxed);
  const auto ms = static_cast<uint32_t>((tempo / 192 * dt + (tempo % 192) * dt / 192) / 1000);
  m_dueTime = m_baseTime + ms;
  if (ms > RebaseMilliseconds) {
    m_baseTime = m_dueTime;
    m_baseTick = m_clockTick;
  }
}

void TPlayEngine::Stop() {
  unsigned timerId;
  {
    std::lock_guard lock(m_lock);
    if (!m_playing.load(std::memory_order_acquire))
      return;
    m_playing.store(false, std::memory_order_release);
    m_notifyWindow = 0;
    timerId = m_timerId;
    m_timerId = 0;
  }
  // The timer ends (its thread joined) before the note offs go out, so no note on can follow them. The
  // lock is not held here: a timer step waiting for it must be able to finish.
  if (timerId) {
    timeKillEvent(timerId);
    timeEndPeriod(m_periodInForce);
  }
  std::lock_guard lock(m_lock);
  OnStopped();
  for (uint32_t port = 0; port < 16; ++port) {
    bool portStuck = false;
    for (uint32_t note = 0; note < 128 && !portStuck; ++note) {
      for (uint32_t channel = 0; channel < 16 && !portStuck; ++channel) {
        if (!(m_soundingNotes[port][note] & (1u << channel)))
          continue;
        const uint32_t noteOff = (0x80 + channel) | (note << 8) | (64u << 16) | (port << 24);
        int attempt = 0;
        while (!SendMidiMessage(noteOff) && ++attempt < NoteOffAttempts) {
        }
        portStuck = attempt == NoteOffAttempts; // a device that stays not ready gets no more
      }
    }
    if (m_portReset == TPortReset::AfterNoteOffs && m_devices[port])
      midiOutReset(m_devices[port]);
  }
}
