// The MIDI output device table behind midiOutGetNumDevs and the other midiOut calls, and its test seam.
//
// A driver is one output device. The table opens a driver when its first handle opens and closes it when
// its last handle closes, so two ports may name the same device. All calls are safe from any thread; the
// player's timer thread sends while the editor's thread opens and closes.
#pragma once

#include "platform/mmsystem/MmSystem.h"

#include <memory>
#include <string>
#include <vector>

class TMidiOutDriver {
public:
  virtual ~TMidiOutDriver() = default;
  // At most 31 characters are reported.
  virtual std::string GetName() const = 0;
  virtual uint16_t GetTechnology() const { return MOD_MIDIPORT; }
  virtual MMRESULT Open() = 0;
  virtual void Close() = 0;
  virtual MMRESULT ShortMsg(uint32_t message) = 0;
  // Note off everywhere: sustain off, then all notes off, on every channel.
  virtual MMRESULT Reset();
};

// Replaces the devices (every open handle becomes invalid). The table owns the drivers; a test may keep
// plain pointers to the fakes it installs.
void InstallMidiOutDrivers(std::vector<std::unique_ptr<TMidiOutDriver>> drivers);
// Back to the machine's devices: the software synthesizer and the ALSA sequencer's output ports, found
// again now.
void InstallSystemMidiOutDrivers();
