// The command state of the editing control: which commands are enabled, which are checked, and the Undo
// and Redo texts that name the next step.
#include <gtest/gtest.h>

#include "editor/Clipboard.h"
#include "editor/CommandState.h"
#include "editor/EditDelete.h"
#include "editor/EditFixture.h"
#include "editor/EditUndo.h"
#include "editor/GotoDialog.h"
#include "editor/StaffToolCommands.h"
#include "platform/owl/Clipboard.h"
#include "platform/owl/CommandEnabler.h"

namespace {

// Checks what EnableEditCommand reports for a command id: whether it is enabled, whether it is
// checked and, for Undo and Redo, its text. The tests bring a new one-staff score into a given
// state through note entry, selections and edit commands, then put the question to a fresh
// TCommandState. Because the answers depend on the edits made so far, the order of steps inside a
// test matters. The table test of UndoStepName needs no score and stands apart from the fixture.
class CommandState : public ::testing::Test {
protected:
  CommandState() : fx(NewScore()) {}

  // Also fails the test when the id has no enabler, so an id expected to be refused has to call
  // EnableEditCommand directly.
  TCommandState Ask(int id, bool active = true) {
    TCommandState state(static_cast<unsigned>(id));
    EXPECT_TRUE(EnableEditCommand(fx.state, fx.entryState, active, state)) << id;
    return state;
  }
  // A failed ASSERT_TRUE leaves only this helper; the calling test carries on.
  void EnterNotes(int count) {
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(fx.entry.DoCommand(CmdInsertNote));
  }
  // The selection runs from the anchor up to, but not including, the insertion point: (3, 2) takes
  // item 2 alone, (3, 1) takes items 1 and 2, and equal values select nothing.
  void Select(int insertionPoint, int anchor) {
    fx.state.SetInsertionPoint(insertionPoint, anchor);
    fx.entry.UpdateEntryState();
  }

  // Handed to neither fx nor the enabler, yet its contents decide whether Paste is enabled.
  // Declared before fx, it is built first and destroyed last.
  TMemoryClipboard clipboard;
  TEditFixture fx;
};

TEST_F(CommandState, UndoAndRedoNameTheNextStep) {
  EXPECT_EQ(Ask(CmdUndo).Text, "&Undo\tCtrl+Z");
  EXPECT_FALSE(Ask(CmdUndo).Enabled);
  EXPECT_EQ(Ask(CmdRedo).Text, "Re&do\tCtrl+Y");
  EXPECT_FALSE(Ask(CmdRedo).Enabled);

  EnterNotes(3);
  EXPECT_EQ(Ask(CmdUndo).Text, "&Undo Note\tCtrl+Z");
  EXPECT_TRUE(Ask(CmdUndo).Enabled);
  // Clearing one of the three notes leaves two, so Backspace still has something to delete.
  Select(3, 2);
  ASSERT_TRUE(Clear(fx.state, fx.entryState));
  EXPECT_EQ(Ask(CmdUndo).Text, "&Undo Clear\tCtrl+Z");
  ASSERT_TRUE(Backspace(fx.state, fx.entryState));
  EXPECT_EQ(Ask(CmdUndo).Text, "&Undo Delete\tCtrl+Z");
  // The scripted host hands this choice back in place of the dialog and confirms it by default.
  fx.host.transposeChoice = {1, 1};
  ASSERT_TRUE(CmTranspose(fx.state, fx.entryState));
  EXPECT_EQ(Ask(CmdUndo).Text, "&Undo Transpose Staff\tCtrl+Z");

  // Undoing moves the transpose step to the Redo side, so Undo names the step beneath it, the
  // Backspace.
  ASSERT_TRUE(CmUndo(fx.state));
  EXPECT_EQ(Ask(CmdRedo).Text, "Redo Transpose Staff\tCtrl+Y");
  EXPECT_TRUE(Ask(CmdRedo).Enabled);
  EXPECT_EQ(Ask(CmdUndo).Text, "&Undo Delete\tCtrl+Z");

  // A control without the active look offers neither.
  EXPECT_FALSE(Ask(CmdUndo, false).Enabled);
  // The steps are still there, but an inactive control drops their names as well as the enabling.
  EXPECT_EQ(Ask(CmdUndo, false).Text, "&Undo\tCtrl+Z");
  EXPECT_FALSE(Ask(CmdRedo, false).Enabled);
  EXPECT_EQ(Ask(CmdRedo, false).Text, "Re&do\tCtrl+Y");
}

// Without a frame the names come from the main menu the frame is built from.
TEST(UndoStepName, TakesTheMenuTextOrTheNameOfTheChange) {
  struct TCase {
    int type;
    int id;
    const char* name;
  };
  // The type decides how the id is read: 128 is "Note" as an insertion but "Action" under type 0.
  // Unknown ids fall back to "Action" too.
  const TCase cases[] = {
      {UndoInsertion, 128, "Note"},
      {UndoInsertion, 131, "Bar Line"},
      {UndoInsertion, 34, "Paste"},
      {UndoInsertion, 32, "Cut"},
      {UndoInsertion, 158, "Multi-point Controller"},
      {UndoStaffWide, 65, "Automatic Beam"},
      {UndoStaffWide, 37, "Lyrics"},
      {UndoInPlace, UndoBackspace, "Delete"},
      {UndoInPlace, UndoDelete, "Delete"},
      {UndoInPlace, UndoChordMemberRemoval, "Chord Item Delete"},
      {UndoInPlace, UndoChangeSelection, "Change Selection"},
      {UndoInPlace, 9, "Action"},
      {UndoInsertion, 9999, "Action"},
      {0, 128, "Action"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(UndoStepName(c.type, c.id), c.name) << c.type << " " << c.id;
}

TEST_F(CommandState, AnAccidentalIsCheckedOnlyWhileOneIsPending) {
  const int commands[] = {CmdNatural, CmdSharp, CmdFlat, CmdDoubleSharp, CmdDoubleFlat};
  // Collects every checked accidental, so comparing with a one-element list also proves that the
  // others are off.
  auto checked = [&] {
    std::vector<int> on;
    for (const int id : commands) {
      const TCommandState state = Ask(id);
      EXPECT_TRUE(state.Enabled) << id;
      if (state.Check == TCommandEnabler::Checked)
        on.push_back(id);
    }
    return on;
  };
  EXPECT_TRUE(checked().empty());
  for (const int id : commands) {
    fx.entry.DoCommand(id);
    EXPECT_EQ(checked(), std::vector<int>{id});
  }
  fx.entry.DoCommand(CmdDoubleFlat); // the one in force again: none
  EXPECT_TRUE(checked().empty());
  // Sets an accidental first; otherwise the empty result after the note would prove nothing.
  fx.entry.DoCommand(CmdSharp);
  EnterNotes(1); // entering a note uses it up
  EXPECT_TRUE(checked().empty());
}

TEST_F(CommandState, DurationStemAndAttributesShowTheEntryState) {
  fx.entry.DoCommand(CmdWhole + 4);
  fx.entry.DoCommand(CmdStemDown);
  fx.entry.DoCommand(119); // dotted
  for (int id = CmdWhole; id <= CmdSixtyFourth; ++id)
    EXPECT_EQ(Ask(id).Check, id == CmdWhole + 4 ? 1 : 0) << id;
  EXPECT_EQ(Ask(CmdStemDown).Check, 1);
  EXPECT_EQ(Ask(CmdStemUp).Check, 0);
  EXPECT_EQ(Ask(119).Check, 1);
  EXPECT_EQ(Ask(120).Check, 0);
  EXPECT_TRUE(Ask(122).Enabled) << "8va";
  // Beam and triplet need a selection.
  EXPECT_FALSE(Ask(CmdBeam).Enabled);
  EXPECT_FALSE(Ask(CmdTriplet).Enabled);
  EXPECT_FALSE(Ask(CmdWhole, false).Enabled);
}

TEST_F(CommandState, WhatASelectionEnablesAndDisables) {
  // Leaves notes at items 1 and 2 and a bar line at item 3, which the selections below rely on.
  fx.entry.DoCommand(CmdWhole + 3);
  EnterNotes(2);
  fx.entry.DoCommand(CmdInsertBar);
  struct TCase {
    int id;
    bool withoutSelection;
    bool withSelection;
  };
  const TCase cases[] = {
      {CmdCut, false, true},       {CmdCopy, false, true},
      {CmdClear, false, true},     {CmdInsertNote, true, false},
      {CmdInsertBar, true, false}, {145, true, false},
      {CmdLyrics, true, false},    {CmdGoto, true, true},
      {CmdAutoBeam, true, true},   {CmdAuditStaff, true, true},
      {CmdTranspose, true, true},  {CmdBeam, false, true},
      {CmdReset, true, true},      {CmdEditSelection, false, false}, // two notes: no dialog of their own
  };
  for (const bool selected : {false, true}) {
    Select(selected ? 3 : 1, 1);
    for (const TCase& c : cases) {
      EXPECT_EQ(Ask(c.id).Enabled, selected ? c.withSelection : c.withoutSelection) << c.id << " " << selected;
      EXPECT_FALSE(Ask(c.id, false).Enabled) << c.id;
    }
  }
  // Edit Selection: one item with a dialog of its own.
  Select(4, 3);
  EXPECT_TRUE(Ask(CmdEditSelection).Enabled) << "the bar line";
  Select(2, 1);
  EXPECT_FALSE(Ask(CmdEditSelection).Enabled) << "one note";
  // Built by hand because Ask expects the enabler to accept the id.
  TCommandState zoom(48);
  EXPECT_FALSE(EnableEditCommand(fx.state, fx.entryState, true, zoom)) << "zoom has no enabler of its own";
}

TEST_F(CommandState, PasteFollowsTheClipFlag) {
  // Text alone must not enable Paste; only data under the clip's own type does.
  clipboard.SetData("text/plain", {'x'});
  EXPECT_FALSE(Ask(CmdPaste).Enabled);
  clipboard.SetData(kClipMimeType, {0, 0, 6, 0, 0, 0});
  EXPECT_TRUE(Ask(CmdPaste).Enabled);
  EXPECT_FALSE(Ask(CmdPaste, false).Enabled);
}

} // namespace
