// The older play library's front on the shared timing engine: it plays TMidiPlayer::Buf1, then whichever
// buffer is ready next, and fills the buffer that is not playing. Every operation takes the engine's lock,
// so a buffer switch never meets a Load halfway.
#pragma once

#include "player/engine/PlayEngine.h"
#include "seqrelay/MidiDataBuf.h"

#include <array>
#include <atomic>

namespace seqrelay {

class TRelayEngine : public TPlayEngine {
public:
  TRelayEngine(TMidiDataBuf& buf1, TMidiDataBuf& buf2);
  ~TRelayEngine() override;

  // When playing, sends the window the end notification and stops if it is still playing; then clears
  // the state and resets both buffers.
  void Init();
  // Refused when the window or the offset is 0, when Buf1 is not ready, or while playing.
  bool Play(HWND window, unsigned messageOffset);
  bool PrePlay();
  bool Load(const TMidiMessage& record);
  bool Load(const TMidiDataBuf& buffer);
  bool Send(uint32_t message);

  HMIDIOUT GetOutDevice(int port);
  void SetOutDevice(int port, HMIDIOUT device);
  void SetTimerData(unsigned period, unsigned resolution);
  void GetTimerData(unsigned& period, unsigned& resolution);

  // What TMidiPlayer's static data members show.
  const std::atomic<bool>& PlayingFlag() const { return m_playing; }
  const std::atomic<uint32_t>& Tempo() const { return m_tempo; }
  const std::atomic<int32_t>& SongPosition() const { return m_songPosition; }
  const std::atomic<int32_t>& NextEventTick() const { return m_nextEventTick; }
  const std::atomic<const TMidiMessage*>& Cursor() const { return m_cursor; }
  const std::atomic<TMidiDataBuf*>& ActiveBuffer() const { return m_activeBuf; }
  const std::array<HMIDIOUT, 16>& Devices() const { return m_devices; }
  const unsigned& TimerId() const { return m_timerId; }
  const unsigned& NotifyMessage() const { return m_notifyMessage; }
  const HWND& NotifyWindow() const { return m_notifyWindow; }

private:
  bool SwitchBuffer() override;
  void OnStopped() override;
  // While playing the buffer that is not active; while stopped the active buffer (Buf1 when none), Buf2
  // once Buf1 is full; null when that one is full too.
  TMidiDataBuf* LoadTarget();
  TMidiDataBuf* Other(const TMidiDataBuf* buffer) { return buffer == &m_buf1 ? &m_buf2 : &m_buf1; }

  TMidiDataBuf& m_buf1;
  TMidiDataBuf& m_buf2;
  // The buffer being played, or filled while stopped; null before the first Load.
  std::atomic<TMidiDataBuf*> m_activeBuf{nullptr};
};

// The one engine of the library.
TRelayEngine& TheRelayEngine();

} // namespace seqrelay
