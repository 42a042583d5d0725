/*
 * Checks the history of undo and redo steps: how many it keeps, and which stream each move hands
 * back. Each step pushed here stores its own id as its content, so reading a restored stream tells
 * which step it belongs to. All moves work on one shared history, so the order of calls within a
 * test matters.
 */
#include <gtest/gtest.h>

#include "editor/UndoActionMgr.h"
#include "ntn/QMXStream.h"

namespace {

void PushStep(TUndoActionMgr& undo, int id) { undo.Push(UndoInsertion, id).WriteShort(id); }

// A null stream reads as -1, so a missing step fails the comparison with an id instead of
// crashing.
int ReadStep(TQMXStream* stream) { return stream ? stream->ReadShort() : -1; }

} // namespace

TEST(UndoActionMgr, LevelsAreKeptWithinTwoToHundred) {
  const struct {
    int asked;
    int kept;
  } cases[] = {{0, 2}, {1, 2}, {-5, 2}, {2, 2}, {20, 20}, {100, 100}, {101, 100}, {100000, 100}};
  for (const auto& c : cases) {
    TUndoActionMgr undo(c.asked);
    EXPECT_EQ(undo.GetLevels(), c.kept) << c.asked;
  }
}

TEST(UndoActionMgr, TwoLevelsKeepTheLastTwoOfThreeSteps) {
  TUndoActionMgr undo(2);
  PushStep(undo, 128);
  PushStep(undo, 129);
  PushStep(undo, 131);
  // Step 128 was the oldest and gave way to 131. Index 0 is the newest step, and an index past the
  // count gives type 0.
  ASSERT_EQ(undo.GetUndoCount(), 2);
  EXPECT_EQ(undo.PeekUndo(0).id, 131);
  EXPECT_EQ(undo.PeekUndo(1).id, 129);
  EXPECT_EQ(undo.PeekUndo(2).type, 0);
  EXPECT_EQ(ReadStep(undo.Undo().restore), 131);
  EXPECT_EQ(ReadStep(undo.Undo().restore), 129);
  EXPECT_EQ(undo.Undo().restore, nullptr);
}

TEST(UndoActionMgr, UndoHandsTheMirrorSlotToRedo) {
  TUndoActionMgr undo(5);
  PushStep(undo, 128);
  PushStep(undo, 129);
  TUndoActionMgr::TStreams streams = undo.Undo();
  ASSERT_NE(streams.save, nullptr);
  EXPECT_EQ(ReadStep(streams.restore), 129);
  // 7129 differs from the 129 that was pushed, so reading it back from Redo proves that redo
  // restores what was saved during the undo.
  streams.save->WriteShort(7129);
  EXPECT_EQ(undo.GetUndoCount(), 1);
  EXPECT_EQ(undo.GetRedoCount(), 1);
  EXPECT_EQ(undo.PeekRedo().id, 129);

  streams = undo.Redo();
  EXPECT_EQ(ReadStep(streams.restore), 7129);
  streams.save->WriteShort(129);
  EXPECT_EQ(undo.PeekUndo().id, 129);
  EXPECT_EQ(ReadStep(undo.Undo().restore), 129);
}

TEST(UndoActionMgr, ANewStepForgetsRedo) {
  TUndoActionMgr undo(5);
  PushStep(undo, 128);
  PushStep(undo, 129);
  undo.Undo();
  undo.Undo();
  ASSERT_EQ(undo.GetRedoCount(), 2);
  PushStep(undo, 131);
  EXPECT_EQ(undo.GetRedoCount(), 0);
  EXPECT_EQ(undo.Redo().restore, nullptr);
  EXPECT_EQ(undo.PeekUndo().id, 131);
}

TEST(UndoActionMgr, RevertPutsAFailedStepBackWhole) {
  TUndoActionMgr undo(3);
  PushStep(undo, 128);
  PushStep(undo, 129);
  undo.Undo();
  // Undo has already moved 129 to the redo side; the revert brings it back with its stored bytes
  // still readable.
  undo.RevertUndo();
  EXPECT_EQ(undo.GetUndoCount(), 2);
  EXPECT_EQ(undo.GetRedoCount(), 0);
  EXPECT_EQ(ReadStep(undo.Undo().restore), 129);
  undo.Redo();
  undo.RevertRedo();
  EXPECT_EQ(undo.GetUndoCount(), 1);
  EXPECT_EQ(undo.GetRedoCount(), 1);
  EXPECT_EQ(undo.PeekRedo().id, 129);
}

TEST(UndoActionMgr, ClearAndDropLast) {
  TUndoActionMgr undo(3);
  PushStep(undo, 128);
  PushStep(undo, 129);
  undo.DropLast();
  EXPECT_EQ(undo.PeekUndo().id, 128);
  undo.Clear();
  EXPECT_EQ(undo.GetUndoCount(), 0);
  EXPECT_EQ(undo.Undo().restore, nullptr);
}
