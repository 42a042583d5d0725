// The song buffer: the whole compiled song as an ordered chain of event blocks.
//
// Compilation adds events far from time order (staff by staff, in windows of 384 ticks); the buffer keeps
// them sorted across its blocks by cascading: a full block passes on events that are not earlier than its
// last record and pushes its last record on to make room for an earlier one. Blocks before the last one
// holding records are always full.
#pragma once

#include "ntn/MidiMessage.h"

#include <array>
#include <cstdint>
#include <memory>

class TMidiFileBuf {
public:
  static constexpr int MaxBlocks = 1024;

  TMidiFileBuf();
  ~TMidiFileBuf();
  TMidiFileBuf(const TMidiFileBuf&) = delete;
  TMidiFileBuf& operator=(const TMidiFileBuf&) = delete;

  // Empties every allocated block and clears the flags; the blocks stay allocated.
  void Reset();
  // Deletes every block, then Reset.
  void Free();
  // Free, then allocates up to n blocks (at most MaxBlocks); returns how many were obtained.
  int Allocate(int n);

  bool IsEmpty() const;
  bool IsOverflow() const { return m_overflow; }
  void SetMetaEvents(bool on) { m_metaEvents = on; }
  bool GetMetaEvents() const { return m_metaEvents; }
  void SetStartTime(int32_t tick) { m_startTime = tick; }
  int32_t GetStartTime() const { return m_startTime; }

  // False when the event was stored; true when it was dropped, merged into an earlier event or lost at
  // the end of the buffer.
  bool AddEvent(const TMidiMessage& record);
  // Tempo records go in in both modes; signatures only for a MIDI file, pauses only for playback.
  void AddTempo(int32_t tick, int beatsPerMinute);
  void AddTimeSig(int32_t tick, int numerator, int denominatorCode);
  void AddKeySig(int32_t tick, int sharpsOrFlats, int minor);
  void AddPause(int32_t tick, int holdCount);
  // Clears both arrays (128 words each), then collects over blocks 0..last used.
  void CollectPatchUsage(int port, uint16_t patches[128], uint16_t drumChannels, uint16_t drumKeys[128]) const;

  // The index of the last allocated block and of the highest block an event reached; -1 when none.
  int GetLastAllocated() const { return m_lastAllocated; }
  int GetLastUsed() const { return m_lastUsed; }
  // Block i, or null when i is not an allocated block.
  const TSingleMidiBuf* GetBlock(int i) const;

private:
  std::array<std::unique_ptr<TSingleMidiBuf>, MaxBlocks> m_blocks;
  int32_t m_lastAllocated = -1;
  int32_t m_lastUsed = -1;
  bool m_overflow = false;
  int32_t m_startTime = 0;
  bool m_metaEvents = false;
};
