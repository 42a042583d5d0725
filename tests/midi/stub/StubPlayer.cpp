/*
 * Play, Load and Stop record into one static log, the queries answer from it, and StubPlayerLog
 * hands the test a pointer to it.
 */
#include "StubPlayer.h"

#define QV_STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
TStubPlayerLog g_log;
}

QV_STUB_EXPORT TStubPlayerLog* StubPlayerLog() { return &g_log; }

QV_STUB_EXPORT int IsPlaying() { return g_log.isPlaying; }
QV_STUB_EXPORT int32_t GetSPP() { return g_log.songPosition; }

#ifndef QV_STUB_PARTIAL
QV_STUB_EXPORT int Play(const PlayParams* params, const TMidiSongEventBuf* firstBlock) {
  ++g_log.playCalls;
  g_log.lastParams = *params;
  g_log.lastPlayBlock = firstBlock;
  return g_log.playResult;
}

QV_STUB_EXPORT int Load(const TMidiSongEventBuf* block) {
  // Blocks beyond the array's 64 are not kept, though their calls still count.
  if (g_log.loadCalls < 64)
    g_log.loaded[g_log.loadCalls] = block;
  ++g_log.loadCalls;
  return g_log.loadResult;
}

// Clears isPlaying, which Play does not set.
QV_STUB_EXPORT void Stop() {
  ++g_log.stopCalls;
  g_log.isPlaying = 0;
}
#endif
