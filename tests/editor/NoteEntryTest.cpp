/*
 * Drives the entry commands over a fresh score and checks what they do to the staff, the insertion
 * point, the entry state, the undo list and the modified flag. A command goes in as a number
 * through DoCommand; the results are read back from the staff, the entry state, the undo list and
 * a scripted host that stands in for dialogs and beeps. Tests that set a selection by hand call
 * UpdateEntryState afterwards, so that the entry state shows the selection's values. Refusals are
 * proved by comparing the score's bytes and the undo count before and after.
 */
#include <gtest/gtest.h>

#include "editor/EditDelete.h"
#include "editor/EditFixture.h"
#include "editor/EditRandomEdits.h"
#include "editor/EditUndo.h"
#include "ntn/MusicNote.h"
#include "ntn/NotatedItem.h"
#include "ntn/RestNote.h"
#include "ntn/ScriptedHost.h"

namespace {

class NoteEntry : public ::testing::Test {
protected:
  NoteEntry() : fx(NewScore()) {}

  bool Do(int command) { return fx.entry.DoCommand(command); }
  TEntryValues& Values() { return fx.entryState.values; }
  TMusicNote* NoteAt(int index) { return fx.Staff().GetItem(index)->GetNote(0); }
  // Three quarter notes with the insertion point after them.
  void EnterThreeNotes() {
    // ASSERT_TRUE returns from the function it stands in, so the helper has to be void, and a
    // failure ends the helper rather than the test that called it.
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(Do(CmdInsertNote));
  }

  TEditFixture fx;
};

TEST_F(NoteEntry, ANoteTakesTheEntryStateAndTheAttributesGoUnlessPersistent) {
  for (const bool persistent : {false, true}) {
    // Each pass builds its own fixture, so the note, accidental and attributes of the first pass
    // cannot leak into the second.
    TEditFixture f(NewScore());
    f.host.persistent = persistent;
    f.entry.DoCommand(CmdSharp);
    f.entry.DoCommand(119); // dotted
    f.entry.DoCommand(117); // staccato
    f.state.SetCaretPosition(-7);
    ASSERT_TRUE(f.entry.DoCommand(CmdInsertNote));
    TMusicNote* note = f.Staff().GetItem(1)->GetNote(0);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetPosition(), -7);
    EXPECT_TRUE(note->HasAttribute(AttrDotted));
    EXPECT_TRUE(note->HasAttribute(AttrStaccato));
    EXPECT_EQ(f.state.GetInsertionPoint(), 2);
    EXPECT_EQ(f.state.GetAnchor(), 2);
    EXPECT_EQ(f.entryState.values.accidental, TEntryState::kAccidentalNone) << persistent;
    // An attribute's code is its bit number, so 0x6 is bits 1 and 2, the dot and the staccato
    // chosen above. Persistence holds these back from the reset, while the accidental is dropped
    // in both passes.
    EXPECT_EQ(f.entryState.values.attributes, persistent ? 0x6 : 0) << persistent;
    EXPECT_EQ(f.undo.PeekUndo().id, CmdInsertNote);
  }
}

TEST_F(NoteEntry, ARestKeepsAPendingSharp) {
  Do(CmdSharp);
  ASSERT_TRUE(Do(CmdInsertRest));
  EXPECT_EQ(fx.Staff().GetItem(1)->GetItemType(), ItemRest);
  // Accidental 0 is the sharp, not "none", which has its own constant. A rest has no use for the
  // sharp, so it waits for the next note.
  EXPECT_EQ(Values().accidental, 0);
}

TEST_F(NoteEntry, ChoosingTheValueInForce) {
  // Duration commands are offsets from CmdWhole, so + 2 is the quarter. Choosing the duration in
  // force is refused and leaves it as it is, whereas repeating an accidental or a stem direction
  // switches it off again.
  EXPECT_FALSE(Do(CmdWhole + 2)) << "quarter while quarter is in force";
  EXPECT_EQ(Values().duration, 2);
  Do(CmdSharp);
  EXPECT_EQ(Values().accidental, 0);
  Do(CmdSharp);
  EXPECT_EQ(Values().accidental, TEntryState::kAccidentalNone);
  Do(CmdStemUp);
  Do(CmdStemUp);
  EXPECT_EQ(Values().stem, StemAuto);
}

TEST_F(NoteEntry, ExclusiveAttributePairs) {
  const struct {
    int first, second, gone;
  } cases[] = {{120, 119, AttrDoubleDotted}, {119, 120, AttrDotted},   {117, 118, AttrStaccato},
               {118, 117, AttrTenuto},       {122, 123, AttrOctaveUp}, {123, 122, AttrOctaveDown}};
  for (const auto& c : cases) {
    Values().attributes = 0;
    Do(c.first);
    Do(c.second);
    EXPECT_EQ(Values().attributes & (1 << c.gone), 0) << c.first << " then " << c.second;
    // The second attribute must have been set; without this check, a command that cleared the
    // whole mask would pass too.
    EXPECT_NE(Values().attributes, 0) << c.first << " then " << c.second;
  }
}

TEST_F(NoteEntry, TheDurationKeysCycleWithoutTheSixtyFourth) {
  const struct {
    int from, command, to;
  } cases[] = {{2, CmdShorterValue, 3},
               {5, CmdShorterValue, 0},
               {0, CmdLongerValue, 5},
               {6, CmdShorterValue, 0},
               {1, CmdLongerValue, 0}};
  // The cycle covers codes 0 to 5 and wraps at both ends: 5 shorter gives 0, and 0 longer gives 5.
  // Code 6 lies outside it, so a shorter step from there lands on 0, and it is reached through its
  // own command.
  for (const auto& c : cases) {
    Values().duration = c.from;
    Do(c.command);
    EXPECT_EQ(Values().duration, c.to) << c.from << " " << c.command;
  }
  Do(CmdSixtyFourth);
  EXPECT_EQ(Values().duration, 6);
}

TEST_F(NoteEntry, EighthOnASelectionOfThreeNotes) {
  EnterThreeNotes();
  // The selection's end is exclusive: 1 to 4 covers items 1, 2 and 3, the three notes just
  // entered.
  fx.state.SetInsertionPoint(1, 4);
  fx.entry.UpdateEntryState();
  EXPECT_TRUE(fx.entryState.selectionShown);
  EXPECT_EQ(Values().duration, 2);
  ASSERT_TRUE(Do(CmdWhole + 3));
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(NoteAt(i)->GetDurationCode(), 3) << i;
  EXPECT_EQ(fx.undo.PeekUndo().type, UndoInPlace);
  EXPECT_EQ(fx.undo.PeekUndo().id, UndoChangeSelection);
}

TEST_F(NoteEntry, TheEntryStateComesBackWhenTheSelectionGoes) {
  Do(CmdSharp);
  Do(CmdWhole + 4);
  EnterThreeNotes();
  // Entry now holds duration 1 while the notes on the staff have 4. The selection shows 4,
  // CmdWhole then changes the selected notes, and collapsing brings back 1 rather than the 0 just
  // applied.
  Do(CmdWhole + 1);
  fx.state.SetInsertionPoint(1, 3);
  fx.entry.UpdateEntryState();
  EXPECT_EQ(Values().duration, 4) << "the selection's common value";
  Do(CmdWhole);
  fx.state.CollapseSelection();
  fx.entry.UpdateEntryState();
  EXPECT_FALSE(fx.entryState.selectionShown);
  EXPECT_EQ(Values().duration, 1);
  EXPECT_EQ(fx.entryState.available.attributeMask, 0x7FFF);
}

TEST_F(NoteEntry, StepsNeedACommonDurationOnASelection) {
  Do(CmdInsertNote);
  Do(CmdWhole + 3);
  Do(CmdInsertNote);
  // Item 1 is a quarter and item 2 an eighth, so there is no common duration from which a longer
  // or shorter step could start.
  fx.state.SetInsertionPoint(1, 3);
  fx.entry.UpdateEntryState();
  ASSERT_FALSE(fx.entryState.available.duration);
  const std::vector<uint8_t> before = EditScoreBytes(*fx.score);
  const int steps = fx.undo.GetUndoCount();
  for (const int command : {CmdLongerValue, CmdShorterValue}) {
    EXPECT_FALSE(Do(command));
    EXPECT_EQ(fx.undo.GetUndoCount(), steps);
    EXPECT_TRUE(EditScoreBytes(*fx.score) == before);
  }
}

TEST_F(NoteEntry, RefusedEditsLeaveNoStepAndTheModifiedFlag) {
  Do(CmdInsertNote);
  // Entering the note was a real edit, so the flag is cleared here; if it is set at the end, a
  // refused edit did it.
  fx.state.SetModified(false);
  const int steps = fx.undo.GetUndoCount();
  const std::vector<uint8_t> before = EditScoreBytes(*fx.score);
  // A chord member where the note has one already, a removal where none is, Backspace at 1, Delete at the
  // end, a cancelled dialog, a cancelled special ending.
  fx.state.SetCursor(2);
  EXPECT_FALSE(Do(CmdInsertChordMember));
  fx.state.SetCaretPosition(3);
  EXPECT_FALSE(RemoveChordMember(fx.state));
  fx.state.SetCursor(1);
  EXPECT_FALSE(Backspace(fx.state, fx.entryState));
  fx.state.SetCursor(fx.Staff().GetLastIndex());
  EXPECT_FALSE(DeleteForward(fx.state, fx.entryState));
  fx.host.dialogConfirms = false;
  EXPECT_FALSE(Do(148));
  EXPECT_FALSE(Do(151));
  EXPECT_EQ(fx.undo.GetUndoCount(), steps);
  EXPECT_FALSE(fx.state.IsModified());
  EXPECT_TRUE(EditScoreBytes(*fx.score) == before);
  // Six refusals leave four beeps, so a refusal may also be silent.
  EXPECT_EQ(fx.host.beeps.size(), 4u);
}

TEST_F(NoteEntry, AChordMemberJoinsTheNoteBeforeTheInsertionPoint) {
  Do(CmdInsertNote);
  fx.state.SetCaretPosition(4);
  ASSERT_TRUE(Do(CmdInsertChordMember));
  EXPECT_EQ(fx.Staff().GetItem(1)->GetItemType(), ItemChord);
  EXPECT_EQ(fx.Staff().GetItem(1)->GetNoteCount(), 2);
  // The new member goes into item 1 instead of forming an item of its own, so the insertion point
  // does not advance. Removing the member at the caret leaves one note, and the item is a plain
  // note again.
  EXPECT_EQ(fx.state.GetInsertionPoint(), 2);
  ASSERT_TRUE(RemoveChordMember(fx.state));
  EXPECT_EQ(fx.Staff().GetItem(1)->GetItemType(), ItemNote);
}

TEST_F(NoteEntry, AFullStaffRefusesAnInsertionWithItsMessage) {
  // The capacity messages are read from this second host and not from fx.host, so it must exist
  // before the refused insertions run.
  TScriptedHost modelHost;
  while (fx.Staff().GetRoom() > 0)
    fx.Staff().PutItem(std::make_unique<TMusicNote>(), 1);
  fx.state.SetCursor(5);
  const int steps = fx.undo.GetUndoCount();
  EXPECT_FALSE(Do(CmdInsertNote));
  EXPECT_FALSE(Do(CmdInsertBar));
  EXPECT_EQ(fx.undo.GetUndoCount(), steps);
  EXPECT_FALSE(fx.state.IsModified());
  ASSERT_EQ(modelHost.informations.size(), 2u);
  EXPECT_EQ(modelHost.informations[0].title, "Staff Capacity Test");
  EXPECT_EQ(modelHost.informations[0].text,
            "The active staff does not have enough free space to perform the requested operation");
  EXPECT_EQ(fx.Staff().GetItemCount(), TMusicStaff::kMaxItems);
}

TEST_F(NoteEntry, TheTempoPrototypeKeepsItsValuesAndTakesTheCaretPosition) {
  fx.state.SetCaretPosition(-9);
  ASSERT_TRUE(Do(148));
  TNotatedItem* prototype = fx.host.lastEdited;
  ASSERT_NE(prototype, nullptr);
  EXPECT_EQ(prototype, fx.prototypes.Get(148));
  EXPECT_EQ(fx.Staff().GetItem(1)->GetItemType(), ItemTempo);
  EXPECT_EQ(fx.Staff().GetItem(1)->GetPosition(), -9);
  EXPECT_NE(fx.Staff().GetItem(1), prototype) << "a copy goes in";
  fx.state.SetCaretPosition(3);
  ASSERT_TRUE(Do(148));
  // The dialog works on the same prototype object each time, which is how its values last from one
  // insertion to the next; the position alone is taken anew from the caret.
  EXPECT_EQ(fx.host.lastEdited, prototype);
  EXPECT_EQ(fx.Staff().GetItem(2)->GetPosition(), 3);
}

TEST_F(NoteEntry, EditSelectionRunsTheDialogOnTheItemOrDropsItsStep) {
  ASSERT_TRUE(Do(148));
  fx.state.SetInsertionPoint(1, 2);
  const int steps = fx.undo.GetUndoCount();
  fx.host.dialogConfirms = false;
  EXPECT_FALSE(Do(CmdEditSelection));
  EXPECT_EQ(fx.undo.GetUndoCount(), steps);
  fx.host.dialogConfirms = true;
  EXPECT_TRUE(Do(CmdEditSelection));
  // Here the dialog gets the staff's own item, unlike an insertion, where it gets the prototype.
  EXPECT_EQ(fx.host.lastEdited, fx.Staff().GetItem(1));
  EXPECT_EQ(fx.undo.GetUndoCount(), steps + 1);
  fx.state.CollapseSelection();
  EXPECT_FALSE(Do(CmdEditSelection)) << "disabled without a selection";
}

TEST_F(NoteEntry, BackspaceAndDeleteTakeTheItemsAroundTheInsertionPoint) {
  EnterThreeNotes();
  ASSERT_TRUE(Backspace(fx.state, fx.entryState));
  // A new score has two items of its own, so three notes make five. Backspace removes item 3 and
  // moves the insertion point from 4 to 3; Delete at 1 removes the item there and the point stays.
  EXPECT_EQ(fx.Staff().GetItemCount(), 4);
  EXPECT_EQ(fx.state.GetInsertionPoint(), 3);
  fx.state.SetCursor(1);
  ASSERT_TRUE(DeleteForward(fx.state, fx.entryState));
  EXPECT_EQ(fx.Staff().GetItemCount(), 3);
  EXPECT_EQ(fx.state.GetInsertionPoint(), 1);
  fx.state.SetInsertionPoint(1, 2);
  ASSERT_TRUE(Backspace(fx.state, fx.entryState));
  EXPECT_EQ(fx.Staff().GetItemCount(), 2);
  EXPECT_FALSE(fx.state.HasSelection());
}

} // namespace

namespace {

TEST(NoteEntryPedal, APedalMarkEnteredOnTheStaffStandsWhereAReadBackFilePutsIt) {
  // A pedal mark keeps the caret's side but stands at least 7 from the middle: -3 becomes -7, 5
  // becomes 7, and -9 and 11 stay. Caret 0 counts as the positive side.
  const struct { int caret, position; } cases[] = {{0, 7}, {-3, -7}, {5, 7}, {-9, -9}, {11, 11}};
  for (const auto& c : cases) {
    TEditFixture fx(NewScore());
    fx.state.SetCaretPosition(c.caret);
    ASSERT_TRUE(fx.entry.DoCommand(150));
    EXPECT_EQ(fx.Staff().GetItem(1)->GetPosition(), c.position) << c.caret;
    const std::vector<uint8_t> bytes = EditScoreBytes(*fx.score);
    EXPECT_TRUE(AuditedScoreBytes(bytes) == bytes) << c.caret;
  }
}

} // namespace
