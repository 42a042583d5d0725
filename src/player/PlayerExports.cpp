#include "player/PlayerExports.h"

#include "player/SongPlayer.h"

namespace {

// One song at a time per process.
TSongPlayer g_player;

// Unloading the library stops a running play first, while the player still exists.
struct TUnloadStop {
  ~TUnloadStop() { DllEntryPoint(nullptr, 0, nullptr); }
} g_unloadStop;

} // namespace

extern "C" {

int Play(const PlayParams* params, const TMidiSongEventBuf* firstBlock) { return g_player.Play(params, firstBlock); }
int Load(const TMidiSongEventBuf* block) { return g_player.Load(block); }
void Stop() { g_player.Stop(); }
int IsPlaying() { return g_player.IsPlaying() ? 1 : 0; }
int32_t GetSPP() { return g_player.GetSPP(); }

void Conductor(unsigned, unsigned, DWORD_PTR, DWORD_PTR, DWORD_PTR) { g_player.Conductor(); }

int DllEntryPoint(void*, unsigned reason, void*) {
  if (reason == 0 && g_player.IsPlaying())
    g_player.Stop();
  return 1;
}
}
