// The song player behind the library's exports: two own event buffers, one playing while the other waits
// for the next block, on the shared timing engine (player/engine/PlayEngine.h).
//
// A buffer's count is the handshake with the timer: Load writes the records, then the count; Conductor
// plays a buffer only once it sees a nonzero count and frees it by setting the count back to 0.
#pragma once

#include "midi/PlayerLayouts.h"
#include "ntn/MidiMessage.h"
#include "player/engine/PlayEngine.h"

#include <array>
#include <atomic>
#include <cstdint>

class TSongPlayer : public TPlayEngine {
public:
  TSongPlayer() : TPlayEngine(TPortReset::None) {}
  ~TSongPlayer() override;

  bool Play(const PlayParams* params, const TMidiSongEventBuf* firstBlock);
  bool Load(const TMidiSongEventBuf* block);

private:
  struct TBuffer {
    // Written last by Load and set back to 0 by Conductor when played: nonzero means loaded.
    std::atomic<int32_t> count{0};
    TMidiMessage records[MidiBlockCapacity];
  };

  // A block's count must be 1..capacity to be taken.
  static bool IsValidBlock(const TMidiSongEventBuf* block);
  bool SwitchBuffer() override;

  std::array<TBuffer, 2> m_buffers;
  int m_active = 0;
  int m_pending = 1;
};
