#include "player/PlayerExports.h"

#include "player/SongPlayer.h"

#include <memory>

namespace {

// One song at a time per process.
TSongPlayer g_player;

void StopAtExit() {
  if (g_player.IsPlaying())
    g_player.Stop();
}

// Unloading the library stops a running play first, while the player still exists.
struct TUnloadStop {
  ~TUnloadStop() { StopAtExit(); }
} g_unloadStop;

#ifdef QV_WIN16
// A block in the engine's form: the player copies it into its own buffers before the call returns.
std::unique_ptr<TMidiSongEventBuf> Widened(const TMidiSongEventBuf16* block) {
  if (!block)
    return nullptr;
  auto wide = std::make_unique<TMidiSongEventBuf>();
  WidenBlock(*block, *wide);
  return wide;
}
#endif

} // namespace

extern "C" {

#ifdef QV_WIN16
int PLAY(const PlayParams16* params, const TMidiSongEventBuf16* firstBlock) {
  if (!params)
    return 0;
  const PlayParams wide = WidenPlayParams(*params);
  return g_player.Play(&wide, Widened(firstBlock).get());
}
int LOAD(const TMidiSongEventBuf16* block) { return g_player.Load(Widened(block).get()); }
void STOP() { g_player.Stop(); }
int ISPLAYING() { return g_player.IsPlaying() ? 1 : 0; }
int32_t GETSPP() { return g_player.GetSPP(); }

void CONDUCTOR(unsigned, unsigned, DWORD_PTR, DWORD_PTR, DWORD_PTR) { g_player.Conductor(); }

int WEP(int) {
  StopAtExit();
  return 1;
}
#else
int Play(const PlayParams* params, const TMidiSongEventBuf* firstBlock) { return g_player.Play(params, firstBlock); }
int Load(const TMidiSongEventBuf* block) { return g_player.Load(block); }
void Stop() { g_player.Stop(); }
int IsPlaying() { return g_player.IsPlaying() ? 1 : 0; }
int32_t GetSPP() { return g_player.GetSPP(); }

void Conductor(unsigned, unsigned, DWORD_PTR, DWORD_PTR, DWORD_PTR) { g_player.Conductor(); }

int DllEntryPoint(void*, unsigned reason, void*) {
  if (reason == 0)
    StopAtExit();
  return 1;
}
#endif
}
