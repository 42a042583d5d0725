/*
 * Plays records from two buffers in turn and lets callers fill one while the other plays. Play
 * starts on the first buffer, SwitchBuffer moves to the other, and LoadTarget picks where new
 * records go. All three work through m_activeBuf. The public calls hold m_lock while they touch
 * the engine's state, whereas SwitchBuffer and OnStopped take no lock themselves.
 */
#include "seqrelay/RelayEngine.h"

#include "seqrelay/MidiPlayer.h"

namespace seqrelay {

static_assert(TMidiPlayer::NotifyLoadNext == PlayerNotifyLoadNext && TMidiPlayer::NotifyEnd == PlayerNotifyEnd);

TRelayEngine::TRelayEngine(TMidiDataBuf& buf1, TMidiDataBuf& buf2)
    : TPlayEngine(TPortReset::AfterNoteOffs), m_buf1(buf1), m_buf2(buf2) {}

// Stops here because OnStopped no longer dispatches to this class once the base destructor runs.
TRelayEngine::~TRelayEngine() { Stop(); }

void TRelayEngine::Init() {
  if (IsPlaying()) {
    // Sent, not posted: the window has stopped playing (or chosen not to) when this returns.
    SendMessage(m_notifyWindow, m_notifyMessage, PlayerNotifyEnd, 0);
    if (IsPlaying())
      Stop();
  }
  // Taken only after the notification, so the window's handler does not find the lock held by Init
  // when it calls the engine.
  std::lock_guard lock(m_lock);
  ClearState();
  m_buf1.Reset();
  m_buf2.Reset();
  m_activeBuf.store(nullptr);
}

bool TRelayEngine::Play(HWND window, unsigned messageOffset) {
  std::lock_guard lock(m_lock);
  // Refused while playing too: a second start would run a second timer over the same buffers.
  if (IsPlaying() || window == 0 || messageOffset == 0 || !m_buf1.IsReady() || m_buf1.GetItemCount() == 0)
    return false;
  SetNotifyTarget(window, messageOffset);
  SetRecords(m_buf1.GetData(0), m_buf1.GetItemCount());
  if (!PrepareStart())
    return false;
  // Set before the timer starts, since SwitchBuffer reads it. The old value is kept for a failed
  // start: if loading had moved on to the second buffer, the next Load continues there.
  TMidiDataBuf* const filled = m_activeBuf.exchange(&m_buf1);
  m_buf1.m_inUse = 1;
  if (!StartTimer(&TMidiPlayer::Conductor)) {
    m_buf1.m_inUse = 0;
    m_activeBuf.store(filled);
    return false;
  }
  return true;
}

bool TRelayEngine::PrePlay() {
  std::lock_guard lock(m_lock);
  // The qualified name matters: a plain PrePlay would call this function again.
  return TPlayEngine::PrePlay();
}

TMidiDataBuf* TRelayEngine::LoadTarget() {
  TMidiDataBuf* const active = m_activeBuf.load();
  // Fullness is not tested here while playing; for a single record, Load returns what Add reports.
  if (IsPlaying())
    return Other(active);
  TMidiDataBuf* target = active ? active : &m_buf1;
  if (target == &m_buf1 && m_buf1.IsFull())
    target = &m_buf2;
  if (target->IsFull())
    return nullptr;
  m_activeBuf.store(target);
  return target;
}

bool TRelayEngine::Load(const TMidiMessage& record) {
  std::lock_guard lock(m_lock);
  TMidiDataBuf* target = LoadTarget();
  return target && target->Add(record);
}

bool TRelayEngine::Load(const TMidiDataBuf& buffer) {
  std::lock_guard lock(m_lock);
  TMidiDataBuf* target = LoadTarget();
  if (!target)
    return false;
  target->Duplicate(buffer);
  return true;
}

bool TRelayEngine::SwitchBuffer() {
  TMidiDataBuf* const played = m_activeBuf.load();
  played->MakeUsed();
  TMidiDataBuf* const next = Other(played);
  // On refusal m_activeBuf still names the played buffer, so OnStopped clears the mark on that
  // one.
  if (!next->IsReady() || next->GetItemCount() == 0 || TMidiDataBuf::IsDuplicating())
    return false;
  next->m_inUse = 1;
  m_activeBuf.store(next);
  SetRecords(next->GetData(0), next->GetItemCount());
  return true;
}

void TRelayEngine::OnStopped() {
  if (TMidiDataBuf* active = m_activeBuf.load())
    active->m_inUse = 0;
}

bool TRelayEngine::Send(uint32_t message) {
  std::lock_guard lock(m_lock);
  return SendMidiMessage(message);
}

HMIDIOUT TRelayEngine::GetOutDevice(int port) {
  std::lock_guard lock(m_lock);
  return port >= 0 && port < 16 ? m_devices[port] : 0;
}

void TRelayEngine::SetOutDevice(int port, HMIDIOUT device) {
  std::lock_guard lock(m_lock);
  if (port >= 0 && port < 16)
    SetDevice(port, device);
}

void TRelayEngine::SetTimerData(unsigned period, unsigned resolution) {
  std::lock_guard lock(m_lock);
  TPlayEngine::SetTimerData(period, resolution);
}

void TRelayEngine::GetTimerData(unsigned& period, unsigned& resolution) {
  std::lock_guard lock(m_lock);
  period = GetTimerPeriod();
  resolution = GetTimerResolution();
}

} // namespace seqrelay
