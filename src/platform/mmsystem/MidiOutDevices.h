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
  // The device's whole name; midiOutGetDevCaps reports its first 31 characters.
  virtual std::string GetName() const = 0;
  virtual uint16_t GetTechnology() const { return MOD_MIDIPORT; }
  virtual MMRESULT Open() = 0;
  virtual void Close() = 0;
  virtual MMRESULT ShortMsg(uint32_t message) = 0;
  // Note off everywhere: sustain off, then all notes off, on every channel.
  virtual MMRESULT Reset();
};

// The whole name of a device id (-1 the MIDI mapper), which MIDIOUTCAPS may have to cut; false for an id
// that names no device. Port lists keep and compare these names, so a long name matches its device again.
bool GetMidiOutDeviceName(int deviceId, std::string& name);

// Replaces the devices (every open handle becomes invalid). The table owns the drivers; a test may keep
// plain pointers to the fakes it installs.
void InstallMidiOutDrivers(std::vector<std::unique_ptr<TMidiOutDriver>> drivers);
// Back to the machine's devices: the software synthesizer and the ALSA sequencer's output ports, found
// again now.
void InstallSystemMidiOutDrivers();
