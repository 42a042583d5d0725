/*
 * Holds one MIDI output handle, 0 while closed, and sends packed short messages through it. A
 * closed device takes messages silently and counts them as sent. Reset sends through Send, which
 * waits out a busy device by repeating TrySend; CachePatches passes the handle to the patch calls
 * directly.
 */
#include "midi/MidiOutDevice.h"

#include "ntn/MidiFileBuf.h"
#include "ntn/ModelHost.h"

#include <thread>

namespace {

// Status in the low byte, then the data bytes, each cut to 7 bits: (0xB0, 7, 127) gives 0x7F07B0.
uint32_t ShortMessage(uint32_t status, uint32_t data1, uint32_t data2) {
  return status | ((data1 & 0x7F) << 8) | ((data2 & 0x7F) << 16);
}

} // namespace

bool TMidiOutDevice::Open(int deviceId) {
  Close();
  // A local handle, so m_handle stays 0 when the open fails.
  HMIDIOUT handle = 0;
  if (midiOutOpen(&handle, deviceId) != MMSYSERR_NOERROR)
    return false;
  m_handle = handle;
  return true;
}

void TMidiOutDevice::Close() {
  if (m_handle)
    midiOutClose(m_handle);
  m_handle = 0;
}

int TMidiOutDevice::GetDeviceId() const {
  int id = 0;
  // 0 is also a real device id, so only IsOpen tells a closed device from the first one.
  if (!m_handle || midiOutGetID(m_handle, &id) != MMSYSERR_NOERROR)
    return 0;
  return id;
}

bool TMidiOutDevice::TrySend(uint32_t message) {
  return !m_handle || midiOutShortMsg(m_handle, message) != MIDIERR_NOTREADY;
}

bool TMidiOutDevice::Send(uint32_t message) {
  // Giving up takes 999 waits of 100 microseconds, at least about 0.1 s.
  for (int attempt = 0; attempt < SendAttempts; ++attempt) {
    if (attempt > 0)
      std::this_thread::sleep_for(RetryWait); // a not-ready device needs time, not more calls
    if (TrySend(message))
      return true;
  }
  return false;
}

void TMidiOutDevice::Reset() {
  if (!m_handle)
    return;
  TModelWaitCursor wait;
  for (uint32_t channel = 0; channel < 16; ++channel) {
    const uint32_t control = 0xB0 | channel;
    // A full sweep is 16 * (4 + 128) = 2112 messages. Bend data 0, 64 means 64 << 7 = 8192, the
    // centre.
    if (!Send(ShortMessage(control, 64, 0)) || !Send(ShortMessage(control, 7, 127)) ||
        !Send(ShortMessage(control, 10, 64)) || !Send(ShortMessage(0xE0 | channel, 0, 64)))
      return;
    for (uint32_t note = 0; note < 128; ++note)
      if (!Send(ShortMessage(0x80 | channel, note, 0)))
        return;
  }
}

void TMidiOutDevice::CachePatches(int port, const TMidiFileBuf& song) {
  if (!m_handle)
    return;
  const int deviceId = GetDeviceId();
  MIDIOUTCAPS caps;
  if (midiOutGetDevCaps(deviceId, &caps, sizeof caps) != MMSYSERR_NOERROR || !(caps.dwSupport & MIDICAPS_CACHE))
    return;

  // The query fills the arrays with what is cached now, which is what the uncache call then
  // releases.
  uint16_t patches[128] = {};
  uint16_t keys[128] = {};
  midiOutCachePatches(m_handle, 0, patches, MIDI_CACHE_QUERY);
  midiOutCachePatches(m_handle, 0, patches, MIDI_UNCACHE);
  midiOutCacheDrumPatches(m_handle, 0, keys, MIDI_CACHE_QUERY);
  midiOutCacheDrumPatches(m_handle, 0, keys, MIDI_UNCACHE);

  constexpr uint16_t DrumChannels = 1 << 9; // channel 10
  song.CollectPatchUsage(port, patches, DrumChannels, keys);
  if (midiOutCachePatches(m_handle, 0, patches, MIDI_CACHE_BESTFIT) != MMSYSERR_NOERROR && deviceId != MIDI_MAPPER)
    GetModelHost().ShowInformation("Patch Cache", "An attempt to cache patches failed");
  midiOutCacheDrumPatches(m_handle, 0, keys, MIDI_CACHE_BESTFIT);
}
