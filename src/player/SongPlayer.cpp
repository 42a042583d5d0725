#include "player/SongPlayer.h"

#include "platform/win/PostMessage.h"
#include "player/PlayerExports.h"

#include <algorithm>
#include <cstring>

TSongPlayer::~TSongPlayer() { Stop(); }

bool TSongPlayer::IsValidBlock(const TMidiSongEventBuf* block) {
  return block && block->count > 0 && block->count <= MidiBlockCapacity;
}

bool TSongPlayer::SendMidiMessage(uint32_t message) {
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

void TSongPlayer::Notify(unsigned what) { PostMessage(m_notifyWindow, m_notifyMessage, what, 0); }

// Sends the leading channel messages (programs, controllers) at once, up to the first note on or other
// record; the last record is left to the timer.
bool TSongPlayer::PrePlay() {
  for (int attempt = 0; attempt < PreRollAttempts; ++attempt) {
    bool notReady = false;
    while (m_cursor < m_end) {
      const TRawEventMidi& m = CursorRecord().message;
      if (m.GetClass() != MidiClassChannel || m.GetCommand() == MidiNoteOn)
        return true;
      if (!SendMidiMessage(m.GetValue())) {
        notReady = true;
        break;
      }
      ++m_cursor;
      m_nextEventTick = CursorRecord().tick;
    }
    if (!notReady)
      return true;
  }
  return false;
}

bool TSongPlayer::Play(const PlayParams* params, const TMidiSongEventBuf* firstBlock) {
  std::lock_guard lock(m_lock);
  if (m_playing || !params || !IsValidBlock(firstBlock) || params->window == 0 || params->messageOffset == 0)
    return false;
  m_notifyMessage = WM_USER + params->messageOffset;
  m_notifyWindow = params->window;
  if (params->timerPeriod)
    m_timerPeriod = params->timerPeriod;
  if (params->timerResolution)
    m_timerResolution = params->timerResolution;
  std::memset(m_soundingNotes, 0, sizeof m_soundingNotes);

  unsigned period = m_timerPeriod;
  while (timeBeginPeriod(period) != TIMERR_NOERROR) {
    if (period + 1 > MaxTimerPeriod)
      return false;
    ++period;
  }
  m_timerPeriod = period;

  std::copy(std::begin(params->hMidiOut), std::end(params->hMidiOut), m_devices.begin());
  m_baseTime = m_dueTime = timeGetTime() + PreRollMilliseconds;
  m_baseTick = m_clockTick = 0;
  m_pauseCounter = 0;

  TBuffer& a = m_buffers[0];
  std::copy(firstBlock->records, firstBlock->records + firstBlock->count, a.records);
  a.count.store(firstBlock->count, std::memory_order_release);
  m_buffers[1].count.store(0, std::memory_order_release);
  m_active = 0;
  m_pending = 1;
  m_cursor = 0;
  m_end = firstBlock->count - 1;

  m_songPosition = 0;
  m_nextEventTick = a.records[0].tick;
  m_tempo = 500000;

  if (!PrePlay()) {
    timeEndPeriod(m_timerPeriod);
    return false;
  }
  // The timer's thread takes the lock before it looks at anything, so it sees all of the above.
  m_playing.store(true, std::memory_order_release);
  m_timerId = timeSetEvent(m_timerPeriod, m_timerResolution, ::Conductor, 0, TIME_PERIODIC);
  if (!m_timerId) {
    // No timer, no play: the library stays stopped and the period is ended again.
    m_playing.store(false, std::memory_order_release);
    timeEndPeriod(m_timerPeriod);
    return false;
  }
  Notify(PlayerNotifyLoadNext);
  return true;
}

bool TSongPlayer::Load(const TMidiSongEventBuf* block) {
  std::lock_guard lock(m_lock);
  TBuffer& pending = m_buffers[m_pending];
  if (!m_playing || pending.count.load(std::memory_order_acquire) != 0 || !IsValidBlock(block))
    return false;
  std::copy(block->records, block->records + block->count, pending.records);
  // The count goes last: a nonzero count is what tells Conductor the buffer is loaded.
  pending.count.store(block->count, std::memory_order_release);
  return true;
}

void TSongPlayer::Conductor() {
  std::lock_guard lock(m_lock);
  if (!m_playing.load(std::memory_order_acquire))
    return;
  const uint32_t now = timeGetTime();
  // Compared by difference, so that the 32-bit millisecond wrap does not stall the song.
  if (static_cast<int32_t>(now - m_dueTime) < 0)
    return;
  const int32_t position = m_clockTick;
  m_songPosition.store(position, std::memory_order_relaxed);

  if (position >= m_nextEventTick) {
    for (;;) {
      const TMidiMessage& record = CursorRecord();
      switch (record.message.GetClass()) {
      case MidiClassChannel:
        if (!SendMidiMessage(record.message.GetValue()))
          return; // due time has passed: the next timer tick retries this record
        break;
      case MidiClassTempo:
        m_tempo = TRawEventTempo(record.message).GetQNoteMicrosecs();
        m_baseTick = m_nextEventTick;
        m_baseTime = m_dueTime;
        break;
      case MidiClassPause:
        m_baseTick = m_nextEventTick;
        m_baseTime = m_dueTime;
        m_pauseCounter = m_pauseCounter == 0 ? TRawEventPause(record.message).GetHoldCount() : m_pauseCounter - 1;
        break;
      default:
        break; // signatures
      }
      if (m_pauseCounter != 0)
        break; // the cursor stays on the pause

      if (m_cursor >= m_end) {
        m_buffers[m_active].count.store(0, std::memory_order_release); // played: free for the next Load
        if (m_buffers[m_pending].count.load(std::memory_order_acquire) == 0) {
          Notify(PlayerNotifyEnd);
          m_dueTime = now + EndRepeatMilliseconds;
          return;
        }
        std::swap(m_active, m_pending);
        Notify(PlayerNotifyLoadNext);
        m_cursor = 0;
        m_end = m_buffers[m_active].count.load(std::memory_order_relaxed) - 1;
      } else {
        ++m_cursor;
      }
      m_nextEventTick = CursorRecord().tick;
      if (m_nextEventTick > position)
        break;
    }
  }

  uint32_t dt;
  if (m_pauseCounter != 0) {
    dt = StepTicks;
  } else {
    m_clockTick = std::min(m_clockTick + StepTicks, std::max(m_nextEventTick, m_clockTick));
    dt = static_cast<uint32_t>(m_clockTick - m_baseTick);
  }
  // Tempo split by 192 first, as the step arithmetic has always done it; 64 bits keep it exact for any
  // tempo and step.
  const uint64_t tempo = m_tempo;
  const auto ms = static_cast<uint32_t>((tempo / 192 * dt + (tempo % 192) * dt / 192) / 1000);
  m_dueTime = m_baseTime + ms;
  if (ms > RebaseMilliseconds) {
    m_baseTime = m_dueTime;
    m_baseTick = m_clockTick;
  }
}

void TSongPlayer::Stop() {
  unsigned timerId;
  unsigned period;
  {
    std::lock_guard lock(m_lock);
    if (!m_playing.load(std::memory_order_acquire))
      return;
    m_playing.store(false, std::memory_order_release);
    m_notifyWindow = 0;
    timerId = m_timerId;
    period = m_timerPeriod;
    m_timerId = 0;
  }
  // The timer ends (its thread joined) before the note offs go out, so no note on can follow them. The
  // lock is not held here: a timer step waiting for it must be able to finish.
  if (timerId) {
    timeKillEvent(timerId);
    timeEndPeriod(period);
  }
  std::lock_guard lock(m_lock);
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
  }
}
