/*
 * Keeps a list of MIDI output ports by device name and opens the matching system devices while
 * active. Index i ties together the name, the device and the reported flag of one port, and only
 * the first m_count are in use. Devices are looked up by name each time they are opened, so a
 * stored setting does not depend on system device numbers. Changing the list means closing the
 * ports, replacing the names and restoring the earlier active state.
 */
#include "midi/MidiManager.h"

#include "midi/MidiNameList.h"
#include "ntn/ModelHost.h"
#include "platform/mmsystem/MidiOutDevices.h"
#include "platform/win/Profile.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Long enough for any device name a system gives; a longer ini value is taken as it comes.
constexpr int NameBufferSize = 1024;

// The device's whole name, when its capabilities can be read.
bool ReadableDeviceName(int deviceId, std::string& name) {
  MIDIOUTCAPS caps;
  return midiOutGetDevCaps(deviceId, &caps, sizeof caps) == MMSYSERR_NOERROR && GetMidiOutDeviceName(deviceId, name);
}

// Lets GetPortName return a reference that stays valid for a port outside the list.
const std::string NoName;

} // namespace

TMidiManager::TMidiManager() { ReadSettings(); }

TMidiManager::~TMidiManager() {
  if (m_active)
    SetActive(false);
}

bool TMidiManager::FindDevice(const std::string& name, int& deviceId) {
  const int count = static_cast<int>(midiOutGetNumDevs());
  std::string deviceName;
  // MIDI_MAPPER is -1, so the mapper is tried before the numbered devices. The count must be
  // signed: against an unsigned one, -1 would compare as the largest value and the loop would not
  // run. Of equal names the first wins, and deviceId is left alone when none matches.
  for (int id = MIDI_MAPPER; id < count; ++id) {
    if (ReadableDeviceName(id, deviceName) && deviceName == name) {
      deviceId = id;
      return true;
    }
  }
  return false;
}

void TMidiManager::CloseAll() {
  for (TMidiOutDevice& device : m_devices)
    device.Close();
}

// Switching on while already active retries: if any port is closed, all are closed and opened
// again. The manager counts as active even when some ports fail to open.
void TMidiManager::SetActive(bool on) {
  if (on == m_active) {
    if (!on)
      return;
    bool allOpen = true;
    for (int i = 0; i < m_count; ++i)
      allOpen = allOpen && m_devices[i].IsOpen();
    if (allOpen)
      return;
  }
  CloseAll();
  m_active = on;
  if (!on)
    return;
  for (int i = 0; i < m_count; ++i) {
    int id = 0;
    const bool found = FindDevice(m_names[i], id);
    if (found && m_devices[i].Open(id))
      continue;
    // Each failing port is reported once, until SetNames installs a new list.
    if (!m_reported[i]) {
      std::fprintf(stderr, "MIDI port %d: the device \"%s\" %s; the port stays silent.\n", i + 1, m_names[i].c_str(),
                   found ? "does not open" : "is not on this system");
      m_reported[i] = true;
    }
  }
}

// Returns one bit per port that is not open: failures on ports 0 and 2 give 1 + 4 = 5.
unsigned TMidiManager::TestPorts() {
  const bool wasActive = m_active;
  SetActive(true);
  unsigned mask = 0;
  for (int i = 0; i < m_count; ++i)
    if (!m_devices[i].IsOpen())
      mask |= 1u << i;
  SetActive(wasActive);
  return mask;
}

void TMidiManager::ResetPorts() {
  if (!m_active)
    return;
  TModelWaitCursor wait;
  for (int i = 0; i < m_count; ++i)
    m_devices[i].Reset();
}

// Callers close the ports first, because open devices would otherwise no longer match the names at
// their index.
void TMidiManager::SetNames(const std::array<std::string, MaxPorts>& names, int count) {
  m_names = names;
  m_count = count;
  m_reported.fill(false);
}

void TMidiManager::ReadSettings() {
  const bool wasActive = m_active;
  SetActive(false);
  std::array<std::string, MaxPorts> names;
  int count = 0;
  std::vector<char> buffer(NameBufferSize);
  for (; count < MaxPorts; ++count) {
    const std::string key = std::to_string(count);
    const int length = GetPrivateProfileString(IniSection, key.c_str(), "", buffer.data(), NameBufferSize, IniFile);
    // The first missing or empty key ends the list, so ports are numbered from 0 without gaps.
    if (length <= 0)
      break;
    names[count].assign(buffer.data(), std::min(length, NameBufferSize - 1));
  }
  SetNames(names, count);
  SetActive(wasActive);
}

void TMidiManager::WriteSettings() const {
  // A null key removes the whole section, so entries of a formerly longer list do not survive.
  WritePrivateProfileString(IniSection, nullptr, nullptr, IniFile);
  // Keeps the section present even with no ports; ReadSettings takes the empty value as the end of
  // the list. With ports, the loop overwrites it.
  WritePrivateProfileString(IniSection, "0", "", IniFile);
  for (int i = 0; i < m_count; ++i)
    WritePrivateProfileString(IniSection, std::to_string(i).c_str(), m_names[i].c_str(), IniFile);
}

// Tries a list without adopting it, borrowing the manager's own devices while the ports are
// closed. Devices opened here stay open until the loop ends, so the list is tested as a set in
// simultaneous use. The configured names are untouched, and SetActive reopens them if they were in
// use.
unsigned TMidiManager::TestPortList(const TMidiNameList& list) {
  const bool wasActive = m_active;
  SetActive(false);
  unsigned mask = 0;
  const int items = std::min(list.GetCount(), MaxPorts);
  for (int i = 0; i < items; ++i) {
    int id = 0;
    if (!FindDevice(list.GetString(i), id) || !m_devices[i].Open(id))
      mask |= 1u << i;
  }
  CloseAll();
  SetActive(wasActive);
  return mask;
}

void TMidiManager::SetPortsFromList(const TMidiNameList& list) {
  const bool wasActive = m_active;
  SetActive(false);
  std::array<std::string, MaxPorts> names;
  const int count = std::clamp(list.GetCount(), 0, MaxPorts);
  for (int i = 0; i < count; ++i)
    names[i] = list.GetString(i);
  SetNames(names, count);
  SetActive(wasActive);
}

bool TMidiManager::IsConfigured(const std::string& name) const {
  // The search stops at m_count, because unused slots hold empty names that are not ports.
  return std::find(m_names.begin(), m_names.begin() + m_count, name) != m_names.begin() + m_count;
}

void TMidiManager::FillDeviceLists(TMidiNameList& available, TMidiNameList& selected) const {
  available.ClearList();
  selected.ClearList();
  const int count = static_cast<int>(midiOutGetNumDevs());
  std::string name;
  for (int id = MIDI_MAPPER; id < count; ++id)
    if (ReadableDeviceName(id, name) && !IsConfigured(name))
      available.AddString(name);
  // Configured names are listed even when their device is absent, so a disconnected port is not
  // lost from the selection.
  for (int i = 0; i < m_count; ++i)
    selected.AddString(m_names[i]);
}

void TMidiManager::FillPortNames(TMidiNameList& control) const {
  for (int i = 0; i < MaxPorts; ++i)
    control.AddString(i < m_count ? m_names[i] : std::string(UnavailablePort));
}

void TMidiManager::CachePatches(const TMidiFileBuf& song) {
  if (!m_active)
    return;
  for (int i = 0; i < m_count; ++i)
    m_devices[i].CachePatches(i, song);
}

// Writes nothing while inactive and nothing beyond m_count, so the caller has to initialise the
// array.
void TMidiManager::GetPortHandles(uint32_t handles[MaxPorts]) const {
  if (!m_active)
    return;
  for (int i = 0; i < m_count; ++i)
    handles[i] = m_devices[i].GetHandle();
}

const std::string& TMidiManager::GetPortName(int port) const {
  return port >= 0 && port < m_count ? m_names[port] : NoName;
}
