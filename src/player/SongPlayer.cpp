/*
 * Copies the caller's event blocks into two alternating buffers and feeds them to the timing
 * engine. Play fills buffer 0 and starts the timer, Load fills the waiting buffer, and the
 * engine's timer step calls SwitchBuffer at the end of the active one. All three run under m_lock.
 */
#include "player/SongPlayer.h"

#include "player/PlayerExports.h"

#include <algorithm>

namespace {

// The timer callback is the library's exported one, named as its variant names it.
#ifdef QV_WIN16
constexpr LPTIMECALLBACK TimerCallback = ::CONDUCTOR;
#else
constexpr LPTIMECALLBACK TimerCallback = ::Conductor;
#endif

} // namespace

TSongPlayer::~TSongPlayer() { Stop(); }

bool TSongPlayer::IsValidBlock(const TMidiSongEventBuf* block) {
  return block && block->count > 0 && block->count <= MidiBlockCapacity;
}

bool TSongPlayer::Play(const PlayParams* params, const TMidiSongEventBuf* firstBlock) {
  std::lock_guard lock(m_lock);
  if (IsPlaying() || !params || !IsValidBlock(firstBlock) || params->window == 0 || params->messageOffset == 0)
    return false;
  SetNotifyTarget(params->window, params->messageOffset);
  // A zero keeps the value in force, including a period that an earlier start had to raise: after
  // 2 ms became 4, a 0 here means 4.
  SetTimerData(params->timerPeriod ? params->timerPeriod : GetTimerPeriod(),
               params->timerResolution ? params->timerResolution : GetTimerResolution());
  for (int port = 0; port < 16; ++port)
    SetDevice(port, params->hMidiOut[port]);

  TBuffer& a = m_buffers[0];
  std::copy(firstBlock->records, firstBlock->records + firstBlock->count, a.records);
  a.count.store(firstBlock->count, std::memory_order_release);
  m_buffers[1].count.store(0, std::memory_order_release);
  m_active = 0;
  m_pending = 1;
  SetRecords(a.records, firstBlock->count);

  if (!PrepareStart() || !StartTimer(TimerCallback))
    return false;
  // Posted after the start because Load refuses blocks while nothing plays.
  Notify(PlayerNotifyLoadNext);
  return true;
}

bool TSongPlayer::Load(const TMidiSongEventBuf* block) {
  std::lock_guard lock(m_lock);
  TBuffer& pending = m_buffers[m_pending];
  // A nonzero count means a block is still waiting, so a second Load before the switch is refused
  // rather than overwriting it.
  if (!IsPlaying() || pending.count.load(std::memory_order_acquire) != 0 || !IsValidBlock(block))
    return false;
  std::copy(block->records, block->records + block->count, pending.records);
  // The count goes last: a nonzero count is what tells Conductor the buffer is loaded.
  pending.count.store(block->count, std::memory_order_release);
  return true;
}

bool TSongPlayer::SwitchBuffer() {
  m_buffers[m_active].count.store(0, std::memory_order_release); // played: free for the next Load
  TBuffer& next = m_buffers[m_pending];
  const int32_t count = next.count.load(std::memory_order_acquire);
  // The indexes stay unswapped here, so a late Load still fills m_pending and the engine's next
  // try finds it.
  if (count == 0)
    return false;
  std::swap(m_active, m_pending);
  SetRecords(next.records, count);
  return true;
}
