// A player library for the binding's tests: it exports the player's entry points, records every call
// and answers as the test tells it. Built twice: libqvstubplayer.so with every export and
// libqvstubplayer-partial.so with only IsPlaying and GetSPP.
#pragma once

#include "midi/PlayerLayouts.h"

#include <cstdint>

struct TStubPlayerLog {
  int playCalls = 0;
  int loadCalls = 0;
  int stopCalls = 0;
  PlayParams lastParams{};
  const TMidiSongEventBuf* lastPlayBlock = nullptr;
  const TMidiSongEventBuf* loaded[64] = {}; // the block of each Load call, in order
  // Answers.
  int playResult = 1;
  int loadResult = 1;
  int isPlaying = 0;
  int32_t songPosition = 0;
};

// The library's one log, reset by the test.
using TStubPlayerLogProc = TStubPlayerLog* (*)();
