// The staff tools over an editing state: each tool's undo step brings the staff back and redoes it, Audit
// Staff leaves no step, and Transpose Staff with its playback transposition and its conflict warning.
#include <gtest/gtest.h>

#include "editor/Clipboard.h"
#include "editor/EditCommands.h"
#include "editor/EditFixture.h"
#include "editor/EditUndo.h"
#include "editor/StaffToolCommands.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicStaff.h"
#include "ntn/SongNote.h"
#include "platform/owl/Clipboard.h"

namespace {

class StaffToolCommands : public ::testing::Test {
protected:
  StaffToolCommands() : fx(NewScore()), commands(fx.state, fx.entryState) {}

  bool Do(int command) { return fx.entry.DoCommand(command); }
  void NoteAt(int position) {
    fx.state.SetCaretPosition(position);
    ASSERT_TRUE(Do(CmdInsertNote));
  }
  // A chord of E, F and G flat before the insertion point: two minor seconds in a row, which
  // transposition may spell wrongly.
  void ConflictChord() {
    NoteAt(4);
    fx.state.SetCaretPosition(3);
    ASSERT_TRUE(Do(CmdInsertChordMember));
    Do(CmdFlat);
    fx.state.SetCaretPosition(2);
    ASSERT_TRUE(Do(CmdInsertChordMember));
  }
  TSongNote* SongNote(int index) { return AsSongNote(fx.Staff().GetItem(index)); }

  TEditFixture fx;
  TEditCommands commands;
};

TEST_F(StaffToolCommands, EveryToolButAuditStaffIsUndoneAndRedoneWhole) {
  Do(CmdWhole + 3); // eighths, unbeamed and without bar lines
  for (const int position : {3, 3, 1, 2, 0, -1, 3, 4, 5})
    NoteAt(position);
  for (const int command : {CmdAutoBeam, CmdForceAccidentals, CmdAuditBarLines, CmdAuditAccidentals, CmdAuditStems}) {
    SCOPED_TRACE(command);
    const std::vector<uint8_t> before = EditScoreBytes(*fx.score);
    const int steps = fx.undo.GetUndoCount();
    ASSERT_TRUE(commands.DoCommand(command));
    EXPECT_EQ(fx.undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(fx.undo.PeekUndo().type, UndoStaffWide);
    EXPECT_EQ(fx.undo.PeekUndo().id, command);
    const std::vector<uint8_t> after = EditScoreBytes(*fx.score);
    ASSERT_TRUE(CmUndo(fx.state));
    EXPECT_TRUE(EditScoreBytes(*fx.score) == before);
    ASSERT_TRUE(CmRedo(fx.state));
    EXPECT_TRUE(EditScoreBytes(*fx.score) == after);
    fx.undo.Clear();
  }
}

TEST_F(StaffToolCommands, TheToolsChangeTheStaffAsNamed) {
  Do(CmdWhole + 3);
  for (const int position : {1, 2, 1, 2})
    NoteAt(position);
  ASSERT_TRUE(commands.DoCommand(CmdAutoBeam));
  EXPECT_EQ(SongNote(1)->GetBeamState(), 1);
  EXPECT_EQ(SongNote(2)->GetBeamState(), 3);
  ASSERT_TRUE(commands.DoCommand(CmdAuditBarLines));
  // The half bar of eighths is filled with rests up to its closing bar line.
  EXPECT_GT(fx.Staff().GetItemCount(), 6);
}

TEST_F(StaffToolCommands, ASelectionBeyondWhatAToolTookAwayComesBackInsideTheStaff) {
  // Bar lines where none is due, which the bar line audit takes away.
  NoteAt(0);
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(Do(CmdInsertBar));
  NoteAt(0);
  ASSERT_EQ(fx.Staff().GetLastIndex(), 7);
  fx.state.SetInsertionPoint(7, 5);
  fx.entry.UpdateEntryState();
  ASSERT_TRUE(commands.DoCommand(CmdAuditBarLines));
  const int last = fx.Staff().GetLastIndex();
  ASSERT_LT(last, 5);
  EXPECT_LE(fx.state.GetInsertionPoint(), last);
  EXPECT_LE(fx.state.GetAnchor(), last);
  EXPECT_LE(fx.state.GetSelection().GetLast(), last - 1);
  // What the selection names can be copied.
  TMemoryClipboard clipboard;
  EXPECT_EQ(Copy(fx.state), fx.state.HasSelection());
}

TEST_F(StaffToolCommands, AuditStaffRepairsWithoutAStep) {
  NoteAt(0);
  fx.state.SetModified(false);
  const int steps = fx.undo.GetUndoCount();
  ASSERT_TRUE(commands.DoCommand(CmdAuditStaff));
  EXPECT_EQ(fx.undo.GetUndoCount(), steps);
  EXPECT_FALSE(fx.state.IsModified());
  // The undoable tools' pattern takes no other command.
  for (const int command : {int(CmdAuditStaff), int(CmdTranspose), 69, int(CmdCopy)})
    EXPECT_FALSE(RunStaffTool(fx.state, fx.entryState, command)) << command;
  EXPECT_EQ(fx.undo.GetUndoCount(), steps);
}

TEST_F(StaffToolCommands, TransposeWithUpdateLowersThePlaybackTranspositionAndOneUndoRestoresBoth) {
  struct TCase {
    int transposition;
    int semitones;
    uint16_t update;
    int expected;
  };
  const TCase cases[] = {
      {0, 2, 1, -2},    // sounds as before
      {0, 2, 0, 0},     // sounds two semitones higher
      {-23, 2, 1, -24}, // kept within -24..24
      {23, -2, 1, 24},  //
      {5, -12, 1, 17},  //
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.transposition * 100 + c.semitones);
    TEditFixture f(NewScore());
    f.state.SetCaretPosition(4); // E above middle C
    ASSERT_TRUE(f.entry.DoCommand(CmdInsertNote));
    f.Staff().SetTransposition(c.transposition);
    f.host.transposeChoice = {c.semitones, c.update};
    const std::vector<uint8_t> before = EditScoreBytes(*f.score);
    ASSERT_TRUE(CmTranspose(f.state, f.entryState));
    EXPECT_EQ(f.Staff().GetTransposition(), c.expected);
    EXPECT_EQ(f.undo.PeekUndo().id, CmdTranspose);
    if (c.semitones == 2) {
      // E up two semitones is F sharp, written with its sharp.
      TMusicNote* note = f.Staff().GetItem(1)->GetNote(0);
      ASSERT_NE(note, nullptr);
      EXPECT_EQ(note->GetPosition(), 3);
      EXPECT_EQ(note->GetAccidental(), AccSharp);
    }
    EXPECT_TRUE(f.host.chordsShown.empty()) << "no conflict chord, no warning";
    ASSERT_TRUE(CmUndo(f.state));
    EXPECT_EQ(f.Staff().GetTransposition(), c.transposition);
    EXPECT_TRUE(EditScoreBytes(*f.score) == before);
  }
}

TEST_F(StaffToolCommands, ACancelledTransposeChangesNothing) {
  NoteAt(4);
  fx.host.transposeConfirms = false;
  fx.host.transposeChoice = {3, 1};
  const std::vector<uint8_t> before = EditScoreBytes(*fx.score);
  const int steps = fx.undo.GetUndoCount();
  EXPECT_FALSE(CmTranspose(fx.state, fx.entryState));
  EXPECT_EQ(fx.host.transposeDialogs, 1);
  EXPECT_TRUE(EditScoreBytes(*fx.score) == before);
  EXPECT_EQ(fx.undo.GetUndoCount(), steps);
}

TEST_F(StaffToolCommands, TheWarningShowsEachConflictChordAndStoppingLeavesTheLastOneSelected) {
  ConflictChord();
  NoteAt(0);
  ConflictChord();
  NoteAt(0);
  fx.state.SetCursor(1);
  fx.host.transposeChoice = {1, 1};
  fx.host.showNextChords = 5; // more than there are
  fx.host.warningProceeds = false;
  const std::vector<uint8_t> before = EditScoreBytes(*fx.score);
  const int steps = fx.undo.GetUndoCount();
  EXPECT_FALSE(CmTranspose(fx.state, fx.entryState));
  EXPECT_EQ(fx.host.chordsShown, (std::vector<int>{1, 3}));
  EXPECT_EQ(fx.state.GetAnchor(), 3);
  EXPECT_EQ(fx.state.GetInsertionPoint(), 4);
  EXPECT_TRUE(EditScoreBytes(*fx.score) == before);
  EXPECT_EQ(fx.undo.GetUndoCount(), steps);
}

TEST_F(StaffToolCommands, ProceedingPastTheWarningTransposes) {
  ConflictChord();
  fx.host.transposeChoice = {2, 0};
  const std::vector<uint8_t> before = EditScoreBytes(*fx.score);
  ASSERT_TRUE(CmTranspose(fx.state, fx.entryState));
  EXPECT_EQ(fx.host.chordsShown, std::vector<int>{1});
  EXPECT_FALSE(EditScoreBytes(*fx.score) == before);
  EXPECT_EQ(fx.undo.PeekUndo().id, CmdTranspose);
}

} // namespace
