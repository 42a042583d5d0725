/*
 * Keeps the undo history by moving two counts over a row of reusable slots, without copying a
 * snapshot. Push hands out a stream for the state before an edit; Undo and Redo hand out one
 * stream to read and one to fill, and have already moved the counts when they return. A caller
 * whose restore fails must therefore call the matching Revert before any other change to the
 * history. The streams stay owned by the slots, and SetLevels destroys them.
 */
#include "editor/UndoActionMgr.h"

#include <algorithm>

#include "ntn/QMXStream.h"

TEditUndoAction::TEditUndoAction(uint16_t blockSize) : m_stream(std::make_unique<TQMXSegRamStream>(blockSize)) {}

TEditUndoAction::~TEditUndoAction() = default;

// The upper limit lets the size fit the 16-bit value that SetLevels casts it to.
TUndoActionMgr::TUndoActionMgr(int levels, int blockSize) : m_blockSize(std::clamp(blockSize, 16, 0xFFFF)) {
  SetLevels(levels);
}

TUndoActionMgr::~TUndoActionMgr() = default;

void TUndoActionMgr::SetLevels(int levels) {
  levels = std::clamp(levels, kMinLevels, kMaxLevels);
  m_slots.clear();
  m_slotCount = levels + 1;
  for (int i = 0; i < m_slotCount; ++i)
    m_slots.push_back(std::make_unique<TEditUndoAction>(static_cast<uint16_t>(m_blockSize)));
  m_undoCount = 0;
  m_redoCount = 0;
}

void TUndoActionMgr::Clear() {
  m_undoCount = 0;
  m_redoCount = 0;
  for (auto& slot : m_slots)
    slot->GetStream().Truncate();
}

TQMXStream& TUndoActionMgr::Push(int type, int id) {
  // With 3 levels and slots A, B, C and a spare, a fourth step turns the first three into B, C, A;
  // A is then emptied and written again, while the spare stays last.
  if (m_undoCount < GetLevels()) {
    ++m_undoCount;
  } else {
    // The oldest step's slot moves to the newest place and is reused.
    std::rotate(m_slots.begin(), m_slots.begin() + 1, m_slots.begin() + m_undoCount);
  }
  m_redoCount = 0;
  TEditUndoAction& step = Slot(m_undoCount - 1);
  step.header = {type, id};
  step.GetStream().Truncate();
  step.GetStream().ClearError();
  return step.GetStream();
}

// Lowers the count alone; the slot's old contents stay until it is used again.
void TUndoActionMgr::DropLast() {
  if (m_undoCount > 0)
    --m_undoCount;
}

TUndoHeader TUndoActionMgr::PeekUndo(int n) const {
  if (n < 0 || n >= m_undoCount)
    return {};
  return m_slots[static_cast<size_t>(m_undoCount - n - 1)]->header;
}

TUndoHeader TUndoActionMgr::PeekRedo(int n) const {
  if (n < 0 || n >= m_redoCount)
    return {};
  // The extra 1 skips the spare slot between the undo and redo steps.
  return m_slots[static_cast<size_t>(m_undoCount + n + 1)]->header;
}

TUndoActionMgr::TStreams TUndoActionMgr::Undo() {
  if (m_undoCount == 0)
    return {};
  // With 3 steps to undo, slot 2 is read and slot 3 filled. Afterwards the counts are 2 and 1:
  // slot 3 is the redo step and slot 2, once read, is the new spare.
  TEditUndoAction& newest = Slot(m_undoCount - 1);
  TEditUndoAction& spare = Slot(m_undoCount);
  spare.header = newest.header;
  newest.GetStream().ClearError();
  newest.GetStream().Rewind();
  spare.GetStream().Truncate();
  spare.GetStream().ClearError();
  --m_undoCount;
  ++m_redoCount;
  return {&newest.GetStream(), &spare.GetStream()};
}

TUndoActionMgr::TStreams TUndoActionMgr::Redo() {
  if (m_redoCount == 0)
    return {};
  // Continuing that example, slot 3 is read and slot 2 filled, and the counts return to 3 and 0.
  TEditUndoAction& mirror = Slot(m_undoCount);
  TEditUndoAction& next = Slot(m_undoCount + 1);
  mirror.header = next.header;
  mirror.GetStream().Truncate();
  mirror.GetStream().ClearError();
  next.GetStream().ClearError();
  next.GetStream().Rewind();
  ++m_undoCount;
  --m_redoCount;
  return {&next.GetStream(), &mirror.GetStream()};
}

void TUndoActionMgr::RevertUndo() {
  // The step's own slot was only read; the spare that took the mirror is a spare again.
  if (m_redoCount > 0) {
    ++m_undoCount;
    --m_redoCount;
  }
}

void TUndoActionMgr::RevertRedo() {
  if (m_undoCount > 0) {
    --m_undoCount;
    ++m_redoCount;
  }
}
