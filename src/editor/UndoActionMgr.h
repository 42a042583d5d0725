// The undo history of one score window: a bounded list of steps, each a snapshot of what one edit is about
// to change, written into a memory stream before the change.
//
// The slots hold levels + 1 steps. Slots 0 to undo count - 1 are the steps that can be undone, the newest
// last; the slot at undo count is a spare; the slots after it are the steps that can be redone, the next
// one first. Undoing restores the newest step and writes the present state into the spare, which then is
// the next redo step; redoing does the reverse, so both directions run through one restore.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TQMXStream;
class TQMXSegRamStream;

// Step types.
enum TUndoType : int {
  UndoInsertion = 1, // the id is the command id
  UndoStaffWide = 2, // the id is the command id
  UndoInPlace = 3,   // deletion or change in place; the id is one of the codes below
};

// Codes of the in-place steps.
enum TUndoCode : int {
  UndoBackspace = 1,
  UndoDelete = 2,
  UndoChordMemberRemoval = 3,
  UndoChangeSelection = 4,
};

struct TUndoHeader {
  int type = 0;
  int id = 0;
};

// One step: its header and its snapshot.
class TEditUndoAction {
public:
  explicit TEditUndoAction(uint16_t blockSize);
  TEditUndoAction(const TEditUndoAction&) = delete;
  TEditUndoAction& operator=(const TEditUndoAction&) = delete;
  ~TEditUndoAction();

  TUndoHeader header;
  TQMXSegRamStream& GetStream() { return *m_stream; }

private:
  std::unique_ptr<TQMXSegRamStream> m_stream;
};

class TUndoActionMgr {
public:
  // The levels a history can have; a setting outside is brought inside.
  static constexpr int kMinLevels = 2;
  static constexpr int kMaxLevels = 100;
  static constexpr int kDefaultBlockSize = 1000;

  // The streams of one undo or redo: the snapshot to restore, and the stream that receives its mirror.
  // Both null when there is no step.
  struct TStreams {
    TQMXStream* restore = nullptr;
    TQMXStream* save = nullptr;
  };

  TUndoActionMgr(int levels, int blockSize = kDefaultBlockSize);
  TUndoActionMgr(const TUndoActionMgr&) = delete;
  TUndoActionMgr& operator=(const TUndoActionMgr&) = delete;
  ~TUndoActionMgr();

  // Makes levels + 1 new empty steps (levels brought within kMinLevels..kMaxLevels); the whole history is
  // lost.
  void SetLevels(int levels);
  int GetLevels() const { return m_slotCount - 1; }
  // Both counts 0 and every snapshot emptied.
  void Clear();
  // A new step: the stream to write its snapshot into. When the history is full the oldest step is
  // dropped and its slot reused; every redo step is forgotten.
  TQMXStream& Push(int type, int id);
  // Forgets the newest step.
  void DropLast();
  // Ends the step being recorded (nothing to do: the stream holds it all).
  void EndAction() {}

  int GetUndoCount() const { return m_undoCount; }
  int GetRedoCount() const { return m_redoCount; }
  // The header of the n-th step to undo (0: the next one) or to redo; type 0 when there is none.
  TUndoHeader PeekUndo(int n = 0) const;
  TUndoHeader PeekRedo(int n = 0) const;

  TStreams Undo();
  TStreams Redo();
  // Take back the last Undo or Redo when its restore failed and changed nothing: the step is where it
  // was, with its snapshot whole, and can be tried again.
  void RevertUndo();
  void RevertRedo();

private:
  TEditUndoAction& Slot(int index) { return *m_slots[static_cast<size_t>(index)]; }

  std::vector<std::unique_ptr<TEditUndoAction>> m_slots;
  int m_slotCount = 0;
  int m_blockSize;
  int m_undoCount = 0;
  int m_redoCount = 0;
};
