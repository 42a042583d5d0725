/*
 * Keeps a fixed array of records sorted by tick, with flags that say whether they are still to be
 * played. Add inserts in order, and Duplicate rebuilds a buffer through Add. MakeUsed and Recycle
 * change just the flags, so a played buffer can be offered again without copying its records.
 */
#include "seqrelay/MidiDataBuf.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace seqrelay {

namespace {

// Duplicates running now, on any thread.
std::atomic<int> g_duplicating{0};

} // namespace

void TMidiDataBuf::Reset() {
  static_assert(sizeof(TMidiDataBuf) == 8204);
  static_assert(offsetof(TMidiDataBuf, m_lastRecord) == 8192);
  static_assert(offsetof(TMidiDataBuf, m_lastIndex) == 8196);
  static_assert(offsetof(TMidiDataBuf, m_empty) == 8198);
  static_assert(offsetof(TMidiDataBuf, m_inUse) == 8200);
  static_assert(offsetof(TMidiDataBuf, m_ready) == 8202);
  m_lastRecord = NoRecord;
  m_lastIndex = 0;
  m_empty = 1;
  m_inUse = 0;
  m_ready = 0;
}

bool TMidiDataBuf::Add(const TMidiMessage& record) {
  if (m_inUse || IsFull())
    return false;
  // After MakeUsed this starts over at record 0, and the records kept for Recycle are given up.
  if (m_empty) {
    m_records[0] = record;
    m_lastIndex = 0;
    m_lastRecord = 0;
    m_empty = 0;
    m_ready = 1;
    return true;
  }
  // With ticks 0, 48, 48, 96, a new 48 goes to index 3 and the 96 moves to index 4. The IsFull
  // test above leaves room for that move.
  TMidiMessage* end = m_records + m_lastIndex + 1;
  TMidiMessage* place =
      std::upper_bound(m_records, end, record.tick, [](int32_t tick, const TMidiMessage& r) { return tick < r.tick; });
  std::copy_backward(place, end, end + 1);
  *place = record;
  ++m_lastIndex;
  m_lastRecord = m_lastIndex;
  return true;
}

void TMidiDataBuf::Duplicate(const TMidiDataBuf& other) {
  if (&other == this || m_inUse)
    return;
  // A counter rather than a flag, since copies on several threads may overlap.
  ++g_duplicating;
  Reset();
  const int count = other.GetItemCount();
  for (int i = 0; i < count; ++i)
    Add(other.m_records[i]);
  --g_duplicating;
}

void TMidiDataBuf::MakeUsed() {
  m_ready = 0;
  m_empty = 1;
  m_inUse = 0;
}

void TMidiDataBuf::Recycle() {
  if (m_lastRecord == NoRecord)
    return; // never held a record: nothing to play again
  m_ready = 1;
  m_empty = 0;
}

// The limit is the capacity, not the item count: with 3 records held, index 10 still gives a
// pointer.
TMidiMessage* TMidiDataBuf::GetData(int i) { return i >= 0 && i < Capacity ? &m_records[i] : nullptr; }

const TMidiMessage* TMidiDataBuf::GetData(int i) const { return i >= 0 && i < Capacity ? &m_records[i] : nullptr; }

bool TMidiDataBuf::IsDuplicating() { return g_duplicating.load() > 0; }

} // namespace seqrelay
