// One open MIDI output device of the port manager: a handle of the device table, 0 when closed.
#pragma once

#include "platform/mmsystem/MmSystem.h"

#include <chrono>
#include <cstdint>

class TMidiFileBuf;

class TMidiOutDevice {
public:
  // Send gives a device that is not ready this many tries, waiting RetryWait before each retry.
  static constexpr int SendAttempts = 1000;
  static constexpr std::chrono::microseconds RetryWait{100};

  TMidiOutDevice() = default;
  ~TMidiOutDevice() { Close(); }
  TMidiOutDevice(const TMidiOutDevice&) = delete;
  TMidiOutDevice& operator=(const TMidiOutDevice&) = delete;

  // Closes first; true when the device opened.
  bool Open(int deviceId);
  void Close();
  bool IsOpen() const { return m_handle != 0; }
  HMIDIOUT GetHandle() const { return m_handle; }
  // The device id of the open handle; 0 when closed or when the table does not know the handle.
  int GetDeviceId() const;

  // False only when the device is open and answers "not ready"; any other result counts as sent.
  bool TrySend(uint32_t message);
  // TrySend up to SendAttempts times, with a short wait between tries, until the device takes the
  // message; false when it gave up.
  bool Send(uint32_t message);
  // For each channel: sustain off, volume 127, pan centre, pitch bend centre, then note off for all 128
  // notes. A device that stays not ready ends the sweep: every further message would wait as long.
  void Reset();
  // Patch caching for what the song plays on this port. No device here reports MIDICAPS_CACHE, so this
  // returns at its first check; the calls stay for a device that would.
  void CachePatches(int port, const TMidiFileBuf& song);

private:
  HMIDIOUT m_handle = 0;
};
