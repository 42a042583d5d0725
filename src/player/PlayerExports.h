// The exports of the player library: libqvmidi95.so, or libqvmidi.so when built with QV_WIN16 (the 16-bit
// variant: upper-case names, the 40-byte PlayParams16, blocks with a 16-bit count, the exit procedure
// WEP). The editor binds them by name with GetProcAddress, through the function types of PlayerLayouts.h.
#pragma once

#include "midi/PlayerLayouts.h"
#include "platform/mmsystem/MmSystem.h"

#include <cstdint>

#define QV_PLAYER_EXPORT __attribute__((visibility("default")))

extern "C" {
#ifdef QV_WIN16
// 1 started, 0 refused.
QV_PLAYER_EXPORT int PLAY(const PlayParams16* params, const TMidiSongEventBuf16* firstBlock);
// 1 taken, 0 refused.
QV_PLAYER_EXPORT int LOAD(const TMidiSongEventBuf16* block);
QV_PLAYER_EXPORT void STOP();
QV_PLAYER_EXPORT int ISPLAYING();
// The song position in ticks.
QV_PLAYER_EXPORT int32_t GETSPP();
// The multimedia timer's callback; the editor never calls it.
QV_PLAYER_EXPORT void CONDUCTOR(unsigned timerId, unsigned message, DWORD_PTR user, DWORD_PTR reserved1,
                                DWORD_PTR reserved2);
// Always 1; a running play is stopped, as at unloading.
QV_PLAYER_EXPORT int WEP(int exitType);
#else
// 1 started, 0 refused.
QV_PLAYER_EXPORT int Play(const PlayParams* params, const TMidiSongEventBuf* firstBlock);
// 1 taken, 0 refused.
QV_PLAYER_EXPORT int Load(const TMidiSongEventBuf* block);
QV_PLAYER_EXPORT void Stop();
QV_PLAYER_EXPORT int IsPlaying();
// The song position in ticks.
QV_PLAYER_EXPORT int32_t GetSPP();
// The multimedia timer's callback; the editor never calls it.
QV_PLAYER_EXPORT void Conductor(unsigned timerId, unsigned message, DWORD_PTR user, DWORD_PTR reserved1,
                                DWORD_PTR reserved2);
// Always 1; at process detach (reason 0) a running play is stopped. Unloading the library does the same.
QV_PLAYER_EXPORT int DllEntryPoint(void* module, unsigned reason, void* reserved);
#endif
}
