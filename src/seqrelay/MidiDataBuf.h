// The sorted event buffer of the older play library: up to 1024 records in tick order and the flags that
// tell the engine whether the buffer holds records to play and whether it is playing them.
//
// The layout (8204 bytes) is part of the library's interface:
//   0     8 x 1024  records, sorted by tick
//   8192  4         index of the last record held; NoRecord when none was added since Reset
//   8196  2         index of the last record held (0 after Reset; MakeUsed keeps it for Recycle)
//   8198  2         empty flag
//   8200  2         in-use flag: set while the engine plays this buffer
//   8202  2         ready flag: set when the buffer holds records not yet played
#pragma once

#include "ntn/MidiMessage.h"
#include "seqrelay/Export.h"

#include <cstdint>

namespace seqrelay {

class SEQRELAY_EXPORT TMidiDataBuf {
public:
  static constexpr int Capacity = MidiBlockCapacity;
  static constexpr uint32_t NoRecord = 0xFFFFFFFF;

  TMidiDataBuf() { Reset(); }

  // Empty, not in use, not ready.
  void Reset();
  // False when the buffer is full or in use. Otherwise the record goes behind the last record whose tick
  // is not later (equal ticks keep their arrival order); the first record into an empty buffer makes it
  // ready.
  bool Add(const TMidiMessage& record);
  // Holds the other buffer's records, and nothing else, once it returns. A buffer in use (or the buffer
  // itself) is left alone. While it runs the engine switches to no buffer.
  void Duplicate(const TMidiDataBuf& other);
  // A played buffer: free again (not ready, empty, not in use). Its records stay for Recycle.
  void MakeUsed();
  // Ready again with the records it held, to be played once more; nothing when it never held one.
  void Recycle();

  // Record i (0..1023), null outside that range.
  TMidiMessage* GetData(int i);
  const TMidiMessage* GetData(int i) const;
  int GetItemCount() const { return m_empty ? 0 : m_lastIndex + 1; }
  bool IsEmpty() const { return m_empty != 0; }
  // A buffer that was played and freed counts as empty, not full, whatever it held.
  bool IsFull() const { return !m_empty && m_lastIndex == Capacity - 1; }
  bool IsReady() const { return m_ready != 0; }
  bool IsInUse() const { return m_inUse != 0; }

  // Whether a Duplicate runs anywhere in the process.
  static bool IsDuplicating();

private:
  friend class TRelayEngine; // marks the buffer it plays in use

  TMidiMessage m_records[Capacity];
  uint32_t m_lastRecord;
  uint16_t m_lastIndex;
  uint16_t m_empty;
  uint16_t m_inUse;
  uint16_t m_ready;
};

} // namespace seqrelay
