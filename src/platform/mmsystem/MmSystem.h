// The multimedia services the editor and the player libraries call: MIDI output devices and the
// multimedia timer, under their Windows names and with their Windows results.
//
// Devices: an in-process FluidSynth synthesizer that is always device 0, then every ALSA sequencer port
// that accepts output. Device id -1 is the MIDI mapper, which plays on device 0. One device table lives in
// libqvplatform.so, so a handle the editor opens is valid inside a player library.
//
// Handles are 32-bit numbers, never 0 for an open device, so that they fit the player's parameter block.
#pragma once

#include <cstdint>

using MMRESULT = uint32_t;
using HMIDIOUT = uint32_t;
using DWORD_PTR = uintptr_t;

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_NOMEM = 7;
inline constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT MIDIERR_NOTREADY = 67;
inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;

inline constexpr int MIDI_MAPPER = -1;

// MIDIOUTCAPS technologies and support flags.
inline constexpr uint16_t MOD_MIDIPORT = 1;
inline constexpr uint16_t MOD_SYNTH = 2;
inline constexpr uint16_t MOD_MAPPER = 5;
inline constexpr uint16_t MOD_SWSYNTH = 7;
inline constexpr uint32_t MIDICAPS_VOLUME = 0x0001;
inline constexpr uint32_t MIDICAPS_LRVOLUME = 0x0002;
inline constexpr uint32_t MIDICAPS_CACHE = 0x0004;

struct MIDIOUTCAPS {
  uint16_t wMid = 0;
  uint16_t wPid = 0;
  uint32_t vDriverVersion = 0;
  char szPname[32] = {};
  uint16_t wTechnology = 0;
  uint16_t wVoices = 0;
  uint16_t wNotes = 0;
  uint16_t wChannelMask = 0;
  uint32_t dwSupport = 0;
};

// Patch caching flags and a bank's patch array (one 16-bit channel mask per patch).
inline constexpr unsigned MIDI_CACHE_ALL = 1;
inline constexpr unsigned MIDI_CACHE_BESTFIT = 2;
inline constexpr unsigned MIDI_CACHE_QUERY = 3;
inline constexpr unsigned MIDI_UNCACHE = 4;
using PATCHARRAY = uint16_t[128];
using KEYARRAY = uint16_t[128];

unsigned midiOutGetNumDevs();
MMRESULT midiOutGetDevCaps(int deviceId, MIDIOUTCAPS* caps, unsigned capsSize);
// No callback form is supported: callback, instance and flags must be 0.
MMRESULT midiOutOpen(HMIDIOUT* handle, int deviceId, DWORD_PTR callback = 0, DWORD_PTR instance = 0,
                     uint32_t flags = 0);
MMRESULT midiOutClose(HMIDIOUT handle);
// The device looks at the low three bytes: status, data1, data2. MIDIERR_NOTREADY when the device cannot
// take the message now; the caller may retry.
MMRESULT midiOutShortMsg(HMIDIOUT handle, uint32_t message);
// Note off for every sounding note and the controllers back to their defaults.
MMRESULT midiOutReset(HMIDIOUT handle);
MMRESULT midiOutGetID(HMIDIOUT handle, int* deviceId);
// None of our devices caches patches (none reports MIDICAPS_CACHE): both calls answer not supported.
MMRESULT midiOutCachePatches(HMIDIOUT handle, unsigned bank, uint16_t* patches, unsigned flags);
MMRESULT midiOutCacheDrumPatches(HMIDIOUT handle, unsigned patch, uint16_t* keys, unsigned flags);

// The multimedia timer. The callback of a timer event runs on the timer's own thread.
using LPTIMECALLBACK = void (*)(unsigned timerId, unsigned message, DWORD_PTR user, DWORD_PTR reserved1,
                                DWORD_PTR reserved2);
inline constexpr unsigned TIME_ONESHOT = 0;
inline constexpr unsigned TIME_PERIODIC = 1;

// Milliseconds on a monotonic clock; wraps every 49.7 days, so compare times by their difference.
uint32_t timeGetTime();
MMRESULT timeBeginPeriod(unsigned period);
MMRESULT timeEndPeriod(unsigned period);
// Returns the event's id, 0 when no event could be made.
unsigned timeSetEvent(unsigned delay, unsigned resolution, LPTIMECALLBACK callback, DWORD_PTR user, unsigned flags);
MMRESULT timeKillEvent(unsigned timerId);
