/*
 * Exercises undo and redo of score edits by comparing the whole score, as bytes, before and after
 * each step. Edits reach the undo manager in three ways: through entry commands, through editing
 * calls such as Backspace, and through an explicit RecordUndo before a staff is changed by hand.
 * CmUndo and CmRedo then act on the same editing state, so the tests also check the insertion
 * point, the active staff and the step counts. A step that cannot be undone must leave both the
 * score and the step as they were.
 */
#include <gtest/gtest.h>

#include "editor/Clipboard.h"
#include "editor/EditDelete.h"
#include "editor/EditFixture.h"
#include "editor/EditUndo.h"
#include "ntn/BarLineData.h"
#include "ntn/ChordData.h"
#include "ntn/ClefData.h"
#include "ntn/KeyData.h"
#include "ntn/Lyrics.h"
#include "ntn/MusicNote.h"
#include "ntn/NotatedItem.h"
#include "ntn/SpecialEnding.h"

namespace {

class EditUndo : public ::testing::Test {
protected:
  // The default argument lets the test framework construct this fixture without arguments, while a
  // derived fixture can pass a smaller number of undo levels.
  explicit EditUndo(int levels = 20) : fx(NewScore(), levels) {}

  bool Do(int command) { return fx.entry.DoCommand(command); }
  std::vector<uint8_t> Bytes() { return EditScoreBytes(*fx.score); }

  TEditFixture fx;
};

// A new staff holds an opening bar line at 0 and a closing one at 1, with the insertion point
// between them at 1. The note makes three items and moves the point to 2; undo must return to two
// items, without leaving a second opening bar line behind.
TEST_F(EditUndo, UndoOfTheFirstNoteOfANewStaffLeavesOneOpeningBarLine) {
  const std::vector<uint8_t> empty = Bytes();
  ASSERT_TRUE(Do(CmdInsertNote));
  ASSERT_TRUE(CmUndo(fx.state));
  EXPECT_EQ(fx.Staff().GetItemCount(), 2);
  EXPECT_TRUE(Bytes() == empty);
  EXPECT_EQ(fx.state.GetInsertionPoint(), 1);
  ASSERT_TRUE(CmRedo(fx.state));
  EXPECT_EQ(fx.Staff().GetItemCount(), 3);
  EXPECT_EQ(fx.state.GetInsertionPoint(), 2);
}

// The items are bar line, note, rest, note, closing bar line. Backspace at point 3 removes the
// rest at 2, so the last note slides from 3 to 2. Undo returns the point to 3, behind the restored
// rest, and redo moves it to 2 again.
TEST_F(EditUndo, UndoOfBackspacePutsTheItemBackWithTheInsertionPointAfterIt) {
  Do(CmdInsertNote);
  Do(CmdInsertRest);
  Do(CmdInsertNote);
  const std::vector<uint8_t> full = Bytes();
  fx.state.SetCursor(3);
  ASSERT_TRUE(Backspace(fx.state, fx.entryState));
  EXPECT_EQ(fx.Staff().GetItem(2)->GetItemType(), ItemNote);
  ASSERT_TRUE(CmUndo(fx.state));
  EXPECT_TRUE(Bytes() == full);
  EXPECT_EQ(fx.Staff().GetItem(2)->GetItemType(), ItemRest);
  EXPECT_EQ(fx.state.GetInsertionPoint(), 3);
  ASSERT_TRUE(CmRedo(fx.state));
  EXPECT_EQ(fx.Staff().GetItem(2)->GetItemType(), ItemNote);
  EXPECT_EQ(fx.state.GetInsertionPoint(), 2);
}

TEST_F(EditUndo, ANewStepMakesRedoUnavailable) {
  for (int i = 0; i < 3; ++i)
    Do(CmdInsertNote);
  CmUndo(fx.state);
  CmUndo(fx.state);
  // Two of the three insertions now wait for redo. Recording the rest drops both, because they
  // were made on a score that no longer exists.
  EXPECT_EQ(fx.undo.GetRedoCount(), 2);
  Do(CmdInsertRest);
  EXPECT_EQ(fx.undo.GetRedoCount(), 0);
  EXPECT_FALSE(CmRedo(fx.state));
}

class EditUndoTwoLevels : public EditUndo {
protected:
  EditUndoTwoLevels() : EditUndo(2) {}
};

// With two levels the third recorded step pushes out the first. The third undo therefore fails and
// the first note stays in the score.
TEST_F(EditUndoTwoLevels, OnlyTheLastTwoOfThreeInsertionsCanBeUndone) {
  Do(CmdInsertNote);
  const std::vector<uint8_t> afterFirst = Bytes();
  Do(CmdInsertRest);
  Do(CmdInsertBar);
  EXPECT_TRUE(CmUndo(fx.state));
  EXPECT_TRUE(CmUndo(fx.state));
  EXPECT_FALSE(CmUndo(fx.state));
  EXPECT_TRUE(Bytes() == afterFirst);
}

TEST_F(EditUndo, BackspaceOnAFullStaffThenUndoKeepsEveryItem) {
  // PutItem goes straight to the staff and records no undo step, so the Backspace below is the
  // only step there is to undo.
  while (fx.Staff().GetRoom() > 0)
    fx.Staff().PutItem(std::make_unique<TMusicNote>(), 1);
  const std::vector<uint8_t> full = Bytes();
  // The selection from 2 to 20 covers 18 items. Undo has to fit exactly these 18 into the gap, as
  // the staff has no spare slot beyond them.
  fx.state.SetInsertionPoint(2, 20);
  ASSERT_TRUE(Backspace(fx.state, fx.entryState));
  ASSERT_TRUE(CmUndo(fx.state));
  EXPECT_EQ(fx.Staff().GetItemCount(), TMusicStaff::kMaxItems);
  EXPECT_TRUE(Bytes() == full);
  ASSERT_TRUE(CmRedo(fx.state));
  EXPECT_EQ(fx.Staff().GetItemCount(), TMusicStaff::kMaxItems - 18);
}

TEST_F(EditUndo, ADamagedRecordRestoresNothingAndKeepsItsStep) {
  Do(CmdInsertNote);
  Do(CmdInsertNote);
  const std::vector<uint8_t> before = Bytes();
  // The newest step's record is emptied.
  TUndoActionMgr::TStreams streams = fx.undo.Undo();
  ASSERT_NE(streams.restore, nullptr);
  // Undo() is called only to reach the step's streams. The revert makes the step the newest
  // undoable one again, so that the CmUndo at the end meets the emptied record.
  fx.undo.RevertUndo();
  streams.restore->Truncate();
  // By the labels, the first word names the staff, the second the item where the run starts and
  // the third its length. This staff has four items with the closing bar line at 3, so a run of 9
  // from item 1 would swallow that bar line.
  const struct {
    const char* what;
    std::vector<int> words;
  } cases[] = {{"items missing", {0, 1, 1, 2, 1, 1}},
               {"a staff that does not exist", {5, 1, 0, 0, 1, 1}},
               {"a run into the closing bar line", {0, 1, 9, 0, 1, 1}},
               {"a run at item 0", {0, 0, 1, 0, 1, 1}},
               {"a negative count", {0, 1, -1, 0, 1, 1}},
               {"a key context on a note", {0, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0}},
               {"key contexts cut short", {0, 1, 0, 0, 1, 1, 1}}};
  for (const auto& c : cases) {
    TQMXSegRamStream record(100);
    for (const int word : c.words)
      record.WriteShort(word);
    // Writing leaves the stream at its end; without the rewind every case would fail for lack of
    // data rather than for the fault its label names.
    record.Rewind();
    TQMXSegRamStream mirror(100);
    EXPECT_FALSE(RestoreUndo(fx.state, {UndoInsertion, CmdInsertNote}, record, mirror)) << c.what;
    EXPECT_TRUE(Bytes() == before) << c.what;
  }
  // A failed undo must not move the step to the redo side: both counts and the score are checked
  // after the attempt.
  const int steps = fx.undo.GetUndoCount();
  EXPECT_FALSE(CmUndo(fx.state));
  EXPECT_EQ(fx.undo.GetUndoCount(), steps);
  EXPECT_EQ(fx.undo.GetRedoCount(), 0);
  EXPECT_TRUE(Bytes() == before);
}

TEST_F(EditUndo, UndoRefusesWhenTheStepsStaffCannotBeShown) {
  Do(CmdInsertNote);
  const std::vector<uint8_t> edited = Bytes();
  // The host refuses to show staff 0 while hiddenStaff is 0. The value -1 matches no staff, so the
  // same step, kept by the refusal, can then be undone.
  fx.host.hiddenStaff = 0;
  EXPECT_FALSE(CmUndo(fx.state));
  EXPECT_EQ(fx.undo.GetUndoCount(), 1);
  EXPECT_TRUE(Bytes() == edited);
  fx.host.hiddenStaff = -1;
  EXPECT_TRUE(CmUndo(fx.state));
}

TEST_F(EditUndo, UndoSwitchesToTheStepsStaff) {
  fx.score->AddStaff(std::make_unique<TMusicStaff>());
  ASSERT_TRUE(fx.state.SetActiveStaff(1));
  Do(CmdInsertNote);
  // The step belongs to staff 1 while staff 0 is active, so undo has to switch staves first and
  // tell the host which one is selected.
  fx.state.SetActiveStaff(0);
  ASSERT_TRUE(CmUndo(fx.state));
  EXPECT_EQ(fx.state.GetActiveStaffIndex(), 1);
  EXPECT_EQ(fx.host.selectedStaves.back(), 1);
  EXPECT_EQ(fx.score->GetStaff(1)->GetItemCount(), 2);
}

TEST_F(EditUndo, UndoOfAKeySignatureGivesTheNextKeyItsContextBack) {
  // Command 146 inserts the key signature its prototype describes, so the prototype is set before
  // each insertion.
  static_cast<TKeyData*>(fx.prototypes.Get(146))->SetSharps(0x1);
  ASSERT_TRUE(Do(146));
  Do(CmdInsertNote);
  const std::vector<uint8_t> before = Bytes();
  // The second key goes in before the first and so becomes the previous key of the one already
  // there. Undo must restore that later key's context as well as remove the new item.
  fx.state.SetCursor(1);
  static_cast<TKeyData*>(fx.prototypes.Get(146))->SetSharps(0x3);
  ASSERT_TRUE(Do(146));
  ASSERT_TRUE(CmUndo(fx.state));
  EXPECT_TRUE(Bytes() == before);
}

// Appends the items before the staff's closing bar line, each inserted as the editor inserts.
void Append(TMusicStaff& staff, std::vector<std::unique_ptr<TNotatedItem>> items) {
  // The last index is read anew for each item because the closing bar line moves with every
  // insertion; this keeps the items in the order given.
  for (auto& item : items)
    ASSERT_TRUE(staff.InsertItem(std::move(item), staff.GetLastIndex()));
}

std::unique_ptr<TNotatedItem> Ending(uint32_t passes) {
  auto ending = std::make_unique<TSpecialEnding>();
  ending->SetEndings(passes);
  return ending;
}

// Takes ownership of the raw pointers. The elements of an initializer list are const, so
// unique_ptrs could not be moved out of one.
std::vector<std::unique_ptr<TNotatedItem>> Items(std::initializer_list<TNotatedItem*> items) {
  std::vector<std::unique_ptr<TNotatedItem>> owned;
  for (TNotatedItem* item : items)
    owned.emplace_back(item);
  return owned;
}

// Returns null when no key stands after item 0. Look the key up again after an undo or redo, since
// these may replace the staff's items.
const TKeyData* LastKey(const TMusicStaff& staff) {
  for (int i = staff.GetLastIndex(); i > 0; --i)
    if (staff.GetItem(i)->GetItemType() == ItemKeySignature)
      return static_cast<const TKeyData*>(staff.GetItem(i));
  return nullptr;
}

// A key signature far after an edit takes its clef and previous key from what stands before it in play
// order: here the first ending is skipped on the way to it, so it stands under the treble clef though a bass
// clef stands nearer before it. A paste of an alto clef and a key into the second ending changes that
// context, and undo and redo give it back exactly as it was on each side.
TEST_F(EditUndo, APastedClefAndKeyGiveALaterKeyItsPlayOrderContextBack) {
  // The checking editor brings the clipboard of the edits.
  TRandomEditor editor(fx.state, fx.entry, 1, false);
  TMusicStaff& staff = fx.Staff();
  Append(staff, Items({new TBarLineData(BarMasterRepeatOpen), new TClefData(ClefTreble), new TMusicNote(0),
                       new TBarLineData(BarSingle), Ending(1).release(), new TClefData(ClefBass), new TMusicNote(0),
                       new TBarLineData(BarMasterRepeatClose), Ending(2).release()}));
  // Nine items precede the closing bar line here, so this is index 10, the place directly after
  // the second ending's mark, where the clip is pasted later.
  const int secondEnding = staff.GetLastIndex();
  for (int bar = 0; bar < 4; ++bar)
    Append(staff, Items({new TMusicNote(0), new TBarLineData(BarSingle)}));
  Append(staff, Items({new TKeyData(0x1, 0), new TMusicNote(0)}));
  // Confirms the starting context; without it the change to the alto clef below would prove
  // little.
  ASSERT_EQ(LastKey(staff)->GetContextClef(), ClefTreble);

  // The clip: an alto clef and a key of two flats, from a staff of their own.
  fx.score->AddStaff(std::make_unique<TMusicStaff>());
  fx.state.SetActiveStaff(1);
  Append(fx.Staff(), Items({new TClefData(ClefAlto), new TKeyData(0, 0x3)}));
  // Points 1 to 3 enclose items 1 and 2, the clef and the key, and leave the bar lines out of the
  // clip.
  fx.state.SetInsertionPoint(1, 3);
  ASSERT_TRUE(Copy(fx.state));

  fx.state.SetActiveStaff(0);
  fx.state.SetCursor(secondEnding);
  const TRandomEditor::TStepResult pasted =
      editor.StepWith([&] { return Paste(fx.state, fx.entryState) ? "paste" : "paste refused"; });
  ASSERT_TRUE(pasted.recorded) << pasted.what;
  EXPECT_TRUE(pasted.sound) << pasted.what;
  EXPECT_EQ(LastKey(staff)->GetContextClef(), ClefAlto);
  EXPECT_EQ(LastKey(staff)->GetPreviousFlats(), 0x3);
  ASSERT_TRUE(CmUndo(fx.state));
  EXPECT_EQ(LastKey(staff)->GetContextClef(), ClefTreble);
  EXPECT_EQ(LastKey(staff)->GetPreviousFlats(), 0);
}

// Deleting the note a tie starts from takes the tie end off the chord member it reaches bars later, and off
// the chord, whose own tie flag follows its members: undo and redo give both back as they were.
TEST_F(EditUndo, DeletingATiedNoteRoundTripsTheChordItReaches) {
  TMusicStaff& staff = fx.Staff();
  Append(staff, Items({new TMusicNote(-1, DurQuarter, AttrMask(AttrTieOut)), new TBarLineData(BarSingle)}));
  // These notes stand at another position than the tied one, so the tie passes over them to the
  // chord member at -1.
  for (int bar = 0; bar < 3; ++bar)
    Append(staff, Items({new TMusicNote(3), new TBarLineData(BarSingle)}));
  std::unique_ptr<TMusicNote> low = std::make_unique<TMusicNote>(-1);
  std::unique_ptr<TMusicNote> high = std::make_unique<TMusicNote>(-5);
  auto* chord = new TChordData(low, high);
  Append(staff, Items({chord}));
  // Neither member was built with a tie end; inserting the chord set it.
  ASSERT_TRUE(chord->HasAttribute(AttrTieIn));
  fx.state.SetCursor(1);
  TRandomEditor editor(fx.state, fx.entry, 1, false);
  const TRandomEditor::TStepResult deleted =
      editor.StepWith([&] { return DeleteForward(fx.state, fx.entryState) ? "delete" : "delete refused"; });
  ASSERT_TRUE(deleted.recorded) << deleted.what;
  EXPECT_TRUE(deleted.sound) << deleted.what;
  // Undo and redo put other items in the staff's place: the chord is looked up again.
  const TNotatedItem* after = staff.GetItem(staff.GetLastIndex() - 1);
  ASSERT_EQ(after->GetItemType(), ItemChord);
  EXPECT_FALSE(static_cast<const TChordData*>(after)->HasAttribute(AttrTieIn));
}

TEST_F(EditUndo, TheLyricsStepRestoresTheLyricsAndTheLowerBoundary) {
  const std::vector<uint8_t> before = Bytes();
  // The step must be recorded before the staff is changed, because the state at this moment is
  // what undo restores.
  RecordUndo(fx.state, UndoStaffWide, CmdLyrics, 0);
  auto lyrics = std::make_unique<TStaffLyrics>();
  lyrics->Add(std::make_unique<TLyricText>());
  fx.Staff().SetLyrics(std::move(lyrics));
  fx.Staff().SetBoundaries(fx.Staff().GetUpperBoundary(), 20);
  const std::vector<uint8_t> changed = Bytes();
  ASSERT_TRUE(CmUndo(fx.state));
  EXPECT_TRUE(Bytes() == before);
  EXPECT_EQ(fx.Staff().GetLyrics(), nullptr);
  ASSERT_TRUE(CmRedo(fx.state));
  EXPECT_TRUE(Bytes() == changed);
}

TEST_F(EditUndo, TheTransposeStepRestoresTheItemsAndTheTransposition) {
  Do(CmdInsertNote);
  Do(CmdInsertNote);
  const std::vector<uint8_t> before = Bytes();
  RecordUndo(fx.state, UndoStaffWide, CmdTransposeStaff, 0);
  fx.Staff().Transpose(2);
  fx.Staff().SetTransposition(-2);
  ASSERT_TRUE(CmUndo(fx.state));
  EXPECT_TRUE(Bytes() == before);
  EXPECT_EQ(fx.Staff().GetTransposition(), 0);
  // The two insertions had left the point at 3; undoing a staff-wide step puts it at the start of
  // the staff.
  EXPECT_EQ(fx.state.GetInsertionPoint(), 1);
}

} // namespace
