#include "ntn/MidiFileBuf.h"

#include <algorithm>
#include <new>

TMidiFileBuf::TMidiFileBuf() { Reset(); }

TMidiFileBuf::~TMidiFileBuf() { Free(); }

void TMidiFileBuf::Reset() {
  for (auto& block : m_blocks)
    if (block)
      block->count = 0;
  m_lastUsed = -1;
  m_overflow = false;
  m_metaEvents = false;
  m_startTime = 0;
}

void TMidiFileBuf::Free() {
  for (auto& block : m_blocks)
    block.reset();
  m_lastAllocated = -1;
  Reset();
}

int TMidiFileBuf::Allocate(int n) {
  Free();
  n = std::clamp(n, 0, MaxBlocks);
  for (int i = 0; i < n; ++i) {
    // Blocks come one by one, so that a partial allocation can still be used.
    m_blocks[i].reset(new (std::nothrow) TSingleMidiBuf());
    if (!m_blocks[i])
      return i;
    m_lastAllocated = i;
  }
  return n;
}

bool TMidiFileBuf::IsEmpty() const { return !m_blocks[0] || m_blocks[0]->count == 0; }

const TSingleMidiBuf* TMidiFileBuf::GetBlock(int i) const {
  if (i < 0 || i > m_lastAllocated)
    return nullptr;
  return m_blocks[i].get();
}

bool TMidiFileBuf::AddEvent(const TMidiMessage& record) {
  TMidiMessage event = record;
  if (m_startTime != 0) {
    // Everything before the start point collapses onto tick 0: state changes survive, one per kind and
    // the last one added winning; notes before the start point vanish.
    if (event.tick > m_startTime) {
      event.tick -= m_startTime;
    } else {
      const bool exactlyAtStart = event.tick == m_startTime;
      event.tick = 0;
      if (event.message.IsNoteOn() || event.message.IsNoteOff()) {
        if (!exactlyAtStart)
          return true;
      } else if (m_blocks[0] && m_blocks[0]->ReplaceSameEvent(event)) {
        return true;
      }
    }
  }
  // The blocks before the first one that is not full are full and in tick order, so each block whose last
  // record is not later than the event would only pass it on: start at the first block that takes it.
  int first = 0;
  for (int count = m_lastAllocated + 1; count > 0;) {
    const int half = count / 2;
    const TSingleMidiBuf& block = *m_blocks[first + half];
    if (block.IsFull() && event.tick >= block.records[MidiBlockCapacity - 1].tick) {
      first += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  for (int i = first; i <= m_lastAllocated; ++i) {
    const bool passed = m_blocks[i]->AddOrPass(event);
    m_lastUsed = std::max(m_lastUsed, i);
    if (!passed)
      return false;
  }
  m_overflow = true;
  return true;
}

void TMidiFileBuf::AddTempo(int32_t tick, int beatsPerMinute) {
  TMidiMessage m;
  m.tick = tick;
  m.message = TRawEventTempo().Init(beatsPerMinute);
  AddEvent(m);
}

void TMidiFileBuf::AddTimeSig(int32_t tick, int numerator, int denominatorCode) {
  if (!m_metaEvents)
    return;
  TMidiMessage m;
  m.tick = tick;
  m.message = TRawEventTimeSig().Init(numerator, denominatorCode);
  AddEvent(m);
}

void TMidiFileBuf::AddKeySig(int32_t tick, int sharpsOrFlats, int minor) {
  if (!m_metaEvents)
    return;
  TMidiMessage m;
  m.tick = tick;
  m.message = TRawEventKeySig().Init(sharpsOrFlats, minor ? 1 : 0);
  AddEvent(m);
}

void TMidiFileBuf::AddPause(int32_t tick, int holdCount) {
  if (m_metaEvents)
    return;
  TMidiMessage m;
  m.tick = tick;
  m.message = TRawEventPause().Init(holdCount);
  AddEvent(m);
}

void TMidiFileBuf::CollectPatchUsage(int port, uint16_t patches[128], uint16_t drumChannels,
                                     uint16_t drumKeys[128]) const {
  std::fill(patches, patches + 128, uint16_t{0});
  std::fill(drumKeys, drumKeys + 128, uint16_t{0});
  for (int i = 0; i <= m_lastUsed && i <= m_lastAllocated; ++i)
    m_blocks[i]->CollectPatchUsage(port, patches, drumChannels, drumKeys);
}
