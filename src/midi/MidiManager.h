// The editor's MIDI output ports: up to 16 device names from the ini file ("QVR.INI", section "MIDI Out
// Ports", keys "0", "1", ...), the devices opened for them as a group, their reset, patch caching, and the
// name lists of the options page and the staff dialog.
//
// Names are whole device names as the device table reports them (an ALSA port is "client:port" and often
// longer than the 31 characters of MIDIOUTCAPS), compared exactly. The MIDI mapper (id -1) is a device
// like the others.
#pragma once

#include "midi/MidiOutDevice.h"
#include "platform/mmsystem/MmSystem.h"

#include <array>
#include <cstdint>
#include <string>

class TMidiFileBuf;
class TMidiNameList;

class TMidiManager {
public:
  static constexpr int MaxPorts = 16;
  static constexpr const char* IniFile = "QVR.INI";
  static constexpr const char* IniSection = "MIDI Out Ports";
  static constexpr const char* UnavailablePort = "<Unavailable>";

  // No port, inactive; then the ports of the ini file.
  TMidiManager();
  // Closes the devices.
  ~TMidiManager();
  TMidiManager(const TMidiManager&) = delete;
  TMidiManager& operator=(const TMidiManager&) = delete;

  // The first device id from -1 to midiOutGetNumDevs() - 1 whose capabilities can be read and whose
  // name equals name.
  static bool FindDevice(const std::string& name, int& deviceId);

  // Opens (on) or closes (off) every configured port's device. Switching on when already on reopens all
  // of them only when one of them is closed, to retry it. A port whose device is missing or does not
  // open stays closed; it is reported once on the error stream with its name until the port list changes.
  void SetActive(bool on);
  bool IsActive() const { return m_active; }
  // Bit i for every configured port i whose device does not open; 0 when all open.
  unsigned TestPorts();
  // The reset sweep on every configured port, when active.
  void ResetPorts();

  void ReadSettings();
  void WriteSettings() const;

  // For the options page: bit i for every item i (at most 16) whose device does not open.
  unsigned TestPortList(const TMidiNameList& list);
  // The list's item texts (at most 16) become the port names.
  void SetPortsFromList(const TMidiNameList& list);
  // Every device not configured as a port into available, in id order; the port names into selected.
  void FillDeviceLists(TMidiNameList& available, TMidiNameList& selected) const;
  // 16 items: each port's name, "<Unavailable>" past the configured ones.
  void FillPortNames(TMidiNameList& control) const;
  // Patch caching on every configured port, when active.
  void CachePatches(const TMidiFileBuf& song);
  // When active: handles[i] = port i's device handle (0 when closed) for every configured port; the
  // other entries are left alone.
  void GetPortHandles(uint32_t handles[MaxPorts]) const;

  int GetCount() const { return m_count; }
  // Port i's device name, empty past the configured ports.
  const std::string& GetPortName(int port) const;
  const TMidiOutDevice& GetDevice(int port) const { return m_devices.at(port); }

private:
  void CloseAll();
  void SetNames(const std::array<std::string, MaxPorts>& names, int count);
  bool IsConfigured(const std::string& name) const;

  int m_count = 0;
  std::array<std::string, MaxPorts> m_names;
  std::array<TMidiOutDevice, MaxPorts> m_devices;
  bool m_active = false;
  std::array<bool, MaxPorts> m_reported{}; // a failure of the port was reported
};
