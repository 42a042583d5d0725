/*
 * Keeps one process-wide table of MIDI output drivers and routes the midiOut calls through it. An
 * open call turns a device id into a numeric handle, and later calls look that handle up to reach
 * the driver. Several handles can share one device, so a count per device decides when its driver
 * is really opened and closed. One mutex is held across both the table lookups and the driver
 * calls made through them. The table fills itself on first use unless drivers were installed
 * earlier.
 */
#include "platform/mmsystem/MidiOutDevices.h"

#include "platform/mmsystem/AlsaSeqDevice.h"
#include "platform/mmsystem/FluidSynthDevice.h"

#include <cstring>
#include <map>
#include <mutex>

// A refused message does not stop the loop, so the remaining channels still get theirs; the last
// failure is what the caller sees. Data2 stays 0: for channel 2 and controller 64 the message is
// 0x0040B2.
MMRESULT TMidiOutDriver::Reset() {
  MMRESULT result = MMSYSERR_NOERROR;
  for (uint32_t channel = 0; channel < 16; ++channel) {
    for (uint32_t controller : {64u, 123u}) {
      const MMRESULT r = ShortMsg(0xB0 | channel | (controller << 8));
      if (r != MMSYSERR_NOERROR)
        result = r;
    }
  }
  return result;
}

namespace {

constexpr const char* MapperName = "MIDI Mapper";

class TMidiDeviceTable {
public:
  static TMidiDeviceTable& Instance() {
    static TMidiDeviceTable table;
    return table;
  }

  // Locks m_mutex directly instead of through Loaded(), because Loaded() can itself lead here and
  // would re-enter its own call_once. The old drivers must be closed while their counts still
  // exist, before both vectors are replaced. m_nextHandle carries on, so a stale handle does not
  // at once match a new one.
  void Install(std::vector<std::unique_ptr<TMidiOutDriver>> drivers) {
    std::lock_guard lock(m_mutex);
    CloseAll();
    m_drivers = std::move(drivers);
    m_openCounts.assign(m_drivers.size(), 0);
    m_loaded = true;
  }

  // The synthesizer goes in first because Open sends the mapper to index 0. Enumeration finishes
  // before Install takes the lock.
  void InstallSystem() {
    std::vector<std::unique_ptr<TMidiOutDriver>> drivers;
    drivers.push_back(std::make_unique<TFluidSynthDriver>());
    for (auto& d : EnumerateAlsaSeqDrivers())
      drivers.push_back(std::move(d));
    Install(std::move(drivers));
  }

  unsigned Count() {
    std::lock_guard lock(Loaded());
    return static_cast<unsigned>(m_drivers.size());
  }

  MMRESULT GetCaps(int deviceId, MIDIOUTCAPS* caps, unsigned capsSize) {
    if (!caps || capsSize < sizeof(MIDIOUTCAPS))
      return MMSYSERR_INVALPARAM;
    std::lock_guard lock(Loaded());
    *caps = MIDIOUTCAPS{};
    caps->vDriverVersion = 0x0100;
    caps->wChannelMask = 0xFFFF;
    std::string name;
    if (deviceId == MIDI_MAPPER) {
      if (m_drivers.empty())
        return MMSYSERR_NODRIVER;
      name = MapperName;
      caps->wTechnology = MOD_MAPPER;
    } else if (deviceId < 0 || static_cast<size_t>(deviceId) >= m_drivers.size()) {
      return MMSYSERR_BADDEVICEID;
    } else {
      name = m_drivers[deviceId]->GetName();
      caps->wTechnology = m_drivers[deviceId]->GetTechnology();
    }
    // The struct was zeroed above, so copying at most 31 characters leaves the last byte as the
    // terminator.
    std::strncpy(caps->szPname, name.c_str(), sizeof caps->szPname - 1);
    return MMSYSERR_NOERROR;
  }

  bool GetName(int deviceId, std::string& name) {
    std::lock_guard lock(Loaded());
    if (deviceId == MIDI_MAPPER && !m_drivers.empty())
      name = MapperName;
    else if (deviceId >= 0 && static_cast<size_t>(deviceId) < m_drivers.size())
      name = m_drivers[deviceId]->GetName();
    else
      return false;
    return true;
  }

  MMRESULT Open(HMIDIOUT* handle, int deviceId, DWORD_PTR callback, DWORD_PTR instance, uint32_t flags) {
    if (!handle)
      return MMSYSERR_INVALPARAM;
    *handle = 0;
    if (callback || instance || flags)
      return MMSYSERR_NOTSUPPORTED;
    std::lock_guard lock(Loaded());
    if (deviceId == MIDI_MAPPER) {
      if (m_drivers.empty())
        return MMSYSERR_NODRIVER;
      deviceId = 0; // the mapper plays on the synthesizer
    }
    if (deviceId < 0 || static_cast<size_t>(deviceId) >= m_drivers.size())
      return MMSYSERR_BADDEVICEID;
    // Only the first handle opens the driver. If that fails, the count stays 0 and no handle is
    // made, so a later call tries again.
    if (m_openCounts[deviceId] == 0) {
      const MMRESULT r = m_drivers[deviceId]->Open();
      if (r != MMSYSERR_NOERROR)
        return r;
    }
    ++m_openCounts[deviceId];
    // After the 32-bit counter wraps, this skips 0 and numbers still in use.
    do {
      ++m_nextHandle;
    } while (m_nextHandle == 0 || m_handles.count(m_nextHandle));
    m_handles[m_nextHandle] = static_cast<size_t>(deviceId);
    *handle = m_nextHandle;
    return MMSYSERR_NOERROR;
  }

  MMRESULT Close(HMIDIOUT handle) {
    std::lock_guard lock(Loaded());
    auto it = m_handles.find(handle);
    if (it == m_handles.end())
      return MMSYSERR_INVALHANDLE;
    const size_t device = it->second;
    m_handles.erase(it);
    // With two handles on one device, the first close takes the count from 2 to 1 and the driver
    // stays open.
    if (--m_openCounts[device] == 0)
      m_drivers[device]->Close();
    return MMSYSERR_NOERROR;
  }

  MMRESULT ShortMsg(HMIDIOUT handle, uint32_t message) {
    std::lock_guard lock(Loaded());
    TMidiOutDriver* driver = Find(handle);
    // The mask clears the unused top byte: 0x7F403C90 reaches the driver as 0x00403C90.
    return driver ? driver->ShortMsg(message & 0x00FFFFFF) : MMSYSERR_INVALHANDLE;
  }

  MMRESULT Reset(HMIDIOUT handle) {
    std::lock_guard lock(Loaded());
    TMidiOutDriver* driver = Find(handle);
    return driver ? driver->Reset() : MMSYSERR_INVALHANDLE;
  }

  // Reports the index stored at opening, so a handle opened through the mapper gives 0, not -1.
  MMRESULT GetId(HMIDIOUT handle, int* deviceId) {
    if (!deviceId)
      return MMSYSERR_INVALPARAM;
    std::lock_guard lock(Loaded());
    auto it = m_handles.find(handle);
    if (it == m_handles.end())
      return MMSYSERR_INVALHANDLE;
    *deviceId = static_cast<int>(it->second);
    return MMSYSERR_NOERROR;
  }

  bool IsHandle(HMIDIOUT handle) {
    std::lock_guard lock(Loaded());
    return m_handles.count(handle) != 0;
  }

private:
  // The machine's devices are found on first use, unless a test installed its own before.
  std::mutex& Loaded() {
    // Returns the mutex unlocked; the caller locks it. The inner lock must end before
    // InstallSystem runs, since Install takes the same non-recursive mutex.
    std::call_once(m_systemOnce, [this] {
      bool loaded;
      {
        std::lock_guard lock(m_mutex);
        loaded = m_loaded;
      }
      if (!loaded)
        InstallSystem();
    });
    return m_mutex;
  }

  // Call with m_mutex held, and use the pointer only while it is held: Install destroys the
  // drivers.
  TMidiOutDriver* Find(HMIDIOUT handle) {
    auto it = m_handles.find(handle);
    return it == m_handles.end() ? nullptr : m_drivers[it->second].get();
  }

  // Closes each open device once, however many handles it has. The counts are left as they were,
  // so the caller must reset them.
  void CloseAll() {
    for (size_t i = 0; i < m_drivers.size(); ++i)
      if (m_openCounts[i] > 0)
        m_drivers[i]->Close();
    m_handles.clear();
  }

  std::mutex m_mutex;
  std::once_flag m_systemOnce;
  bool m_loaded = false;
  std::vector<std::unique_ptr<TMidiOutDriver>> m_drivers;
  // Handles per device, indexed like m_drivers; the two must always have the same size.
  std::vector<int> m_openCounts;
  std::map<HMIDIOUT, size_t> m_handles;
  HMIDIOUT m_nextHandle = 0;
};

} // namespace

void InstallMidiOutDrivers(std::vector<std::unique_ptr<TMidiOutDriver>> drivers) {
  TMidiDeviceTable::Instance().Install(std::move(drivers));
}

bool GetMidiOutDeviceName(int deviceId, std::string& name) {
  return TMidiDeviceTable::Instance().GetName(deviceId, name);
}

void InstallSystemMidiOutDrivers() { TMidiDeviceTable::Instance().InstallSystem(); }

unsigned midiOutGetNumDevs() { return TMidiDeviceTable::Instance().Count(); }

MMRESULT midiOutGetDevCaps(int deviceId, MIDIOUTCAPS* caps, unsigned capsSize) {
  return TMidiDeviceTable::Instance().GetCaps(deviceId, caps, capsSize);
}

MMRESULT midiOutOpen(HMIDIOUT* handle, int deviceId, DWORD_PTR callback, DWORD_PTR instance, uint32_t flags) {
  return TMidiDeviceTable::Instance().Open(handle, deviceId, callback, instance, flags);
}

MMRESULT midiOutClose(HMIDIOUT handle) { return TMidiDeviceTable::Instance().Close(handle); }

MMRESULT midiOutShortMsg(HMIDIOUT handle, uint32_t message) {
  return TMidiDeviceTable::Instance().ShortMsg(handle, message);
}

MMRESULT midiOutReset(HMIDIOUT handle) { return TMidiDeviceTable::Instance().Reset(handle); }

MMRESULT midiOutGetID(HMIDIOUT handle, int* deviceId) { return TMidiDeviceTable::Instance().GetId(handle, deviceId); }

// The handle is checked first, so a closed one is reported as invalid rather than as unsupported.
MMRESULT midiOutCachePatches(HMIDIOUT handle, unsigned, uint16_t*, unsigned) {
  return TMidiDeviceTable::Instance().IsHandle(handle) ? MMSYSERR_NOTSUPPORTED : MMSYSERR_INVALHANDLE;
}

MMRESULT midiOutCacheDrumPatches(HMIDIOUT handle, unsigned, uint16_t*, unsigned) {
  return TMidiDeviceTable::Instance().IsHandle(handle) ? MMSYSERR_NOTSUPPORTED : MMSYSERR_INVALHANDLE;
}
