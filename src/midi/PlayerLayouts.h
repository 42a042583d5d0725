// What crosses between the editor and a player library: for each build of the player the parameter
// block of Play and the event block of Play and Load (little-endian wire formats), the notifications the
// player posts, and the types of the exports the editor binds by name.
#pragma once

#include "ntn/MidiMessage.h"
#include "platform/mmsystem/MmSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The 32-bit player (libqvmidi95): 80 bytes.
struct PlayParams {
  uint32_t hMidiOut[16];    // output device handle of ports 0-15; 0 = port not used
  uint32_t timerPeriod;     // ms; 0 keeps the library's current value
  uint32_t timerResolution; // ms; 0 keeps the library's current value
  uint32_t window;          // receives the notifications; must not be 0
  uint32_t messageOffset;   // must not be 0; notifications are WM_USER + messageOffset
};

static_assert(sizeof(PlayParams) == 80);
static_assert(offsetof(PlayParams, timerPeriod) == 64);
static_assert(offsetof(PlayParams, timerResolution) == 68);
static_assert(offsetof(PlayParams, window) == 72);
static_assert(offsetof(PlayParams, messageOffset) == 76);

// The 32-bit event block is TMidiSongEventBuf: a 32-bit count, then 1024 records (8196 bytes).
static_assert(sizeof(TMidiSongEventBuf) == 8196 && offsetof(TMidiSongEventBuf, records) == 4);

// The 16-bit player: the same fields in 16-bit words, 40 bytes.
struct PlayParams16 {
  uint16_t hMidiOut[16];
  uint16_t timerPeriod;
  uint16_t timerResolution;
  uint16_t window;
  uint16_t messageOffset;
};

static_assert(sizeof(PlayParams16) == 40);
static_assert(offsetof(PlayParams16, timerPeriod) == 0x20);
static_assert(offsetof(PlayParams16, timerResolution) == 0x22);
static_assert(offsetof(PlayParams16, window) == 0x24);
static_assert(offsetof(PlayParams16, messageOffset) == 0x26);

// The 16-bit event block: a 16-bit count, records from offset 2 (8194 bytes). The record is the same 8
// bytes in both builds.
#pragma pack(push, 2)
struct TMidiSongEventBuf16 {
  uint16_t count;
  TMidiMessage records[MidiBlockCapacity];
};
#pragma pack(pop)

static_assert(sizeof(TMidiSongEventBuf16) == 8194);
static_assert(offsetof(TMidiSongEventBuf16, records) == 2);

// Between the two forms. Narrowing keeps a count within 0..capacity and gives 0 for a value that does not
// fit 16 bits (a handle of 0 is a port not used; a window or offset of 0 is refused by Play).
inline uint16_t NarrowWord(uint32_t value) { return value <= 0xFFFFu ? static_cast<uint16_t>(value) : 0; }

inline PlayParams16 NarrowPlayParams(const PlayParams& wide) {
  PlayParams16 narrow{};
  for (int port = 0; port < 16; ++port)
    narrow.hMidiOut[port] = NarrowWord(wide.hMidiOut[port]);
  narrow.timerPeriod = NarrowWord(wide.timerPeriod);
  narrow.timerResolution = NarrowWord(wide.timerResolution);
  narrow.window = NarrowWord(wide.window);
  narrow.messageOffset = NarrowWord(wide.messageOffset);
  return narrow;
}

inline PlayParams WidenPlayParams(const PlayParams16& narrow) {
  PlayParams wide{};
  for (int port = 0; port < 16; ++port)
    wide.hMidiOut[port] = narrow.hMidiOut[port];
  wide.timerPeriod = narrow.timerPeriod;
  wide.timerResolution = narrow.timerResolution;
  wide.window = narrow.window;
  wide.messageOffset = narrow.messageOffset;
  return wide;
}

// Copies the records the count names; a count outside 0..capacity copies none and is passed on as it is
// (clipped to its field), so the receiver refuses the block.
inline void NarrowBlock(const TMidiSongEventBuf& wide, TMidiSongEventBuf16& narrow) {
  const bool valid = wide.count >= 0 && wide.count <= MidiBlockCapacity;
  narrow.count = valid ? static_cast<uint16_t>(wide.count) : uint16_t{0xFFFF};
  // The records sit at offset 2, off their alignment: copied as bytes.
  if (valid)
    std::memcpy(static_cast<void*>(narrow.records), wide.records,
                sizeof(TMidiMessage) * static_cast<size_t>(wide.count));
}

inline void WidenBlock(const TMidiSongEventBuf16& narrow, TMidiSongEventBuf& wide) {
  wide.count = narrow.count;
  const size_t count = narrow.count < MidiBlockCapacity ? narrow.count : MidiBlockCapacity;
  std::memcpy(static_cast<void*>(wide.records), static_cast<const void*>(narrow.records), sizeof(TMidiMessage) * count);
}

// Notifications, posted to the window of PlayParams as WM_USER + messageOffset with lParam 0.
inline constexpr unsigned PlayerNotifyLoadNext = 1; // wants the next block
inline constexpr unsigned PlayerNotifyEnd = 2;      // played to the end; repeated every 60 s until Stop

using TPlayProc = int (*)(const PlayParams*, const TMidiSongEventBuf*);
using TLoadProc = int (*)(const TMidiSongEventBuf*);
using TStopProc = void (*)();
using TIsPlayingProc = int (*)();
using TGetSPPProc = int32_t (*)();
using TConductorProc = void (*)(unsigned, unsigned, DWORD_PTR, DWORD_PTR, DWORD_PTR);
using TDllEntryPointProc = int (*)(void*, unsigned, void*);

// The 16-bit player's exports, named in upper case: PLAY, LOAD, STOP, ISPLAYING, GETSPP, CONDUCTOR and the
// exit procedure WEP.
using TPlayProc16 = int (*)(const PlayParams16*, const TMidiSongEventBuf16*);
using TLoadProc16 = int (*)(const TMidiSongEventBuf16*);
using TWepProc = int (*)(int);
