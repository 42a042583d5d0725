#include <gtest/gtest.h>

#include "editor/EditDelete.h"
#include "editor/EditFixture.h"
#include "editor/EditUndo.h"
#include "ntn/KeyData.h"
#include "ntn/Lyrics.h"
#include "ntn/MusicNote.h"
#include "ntn/NotatedItem.h"

namespace {

class EditUndo : public ::testing::Test {
protected:
  explicit EditUndo(int levels = 20) : fx(NewScore(), levels) {}

  bool Do(int command) { return fx.entry.DoCommand(command); }
  std::vector<uint8_t> Bytes() { return EditScoreBytes(*fx.score); }

  TEditFixture fx;
};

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
  EXPECT_EQ(fx.undo.GetRedoCount(), 2);
  Do(CmdInsertRest);
  EXPECT_EQ(fx.undo.GetRedoCount(), 0);
  EXPECT_FALSE(CmRedo(fx.state));
}

class EditUndoTwoLevels : public EditUndo {
protected:
  EditUndoTwoLevels() : EditUndo(2) {}
};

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
  while (fx.Staff().GetRoom() > 0)
    fx.Staff().PutItem(std::make_unique<TMusicNote>(), 1);
  const std::vector<uint8_t> full = Bytes();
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
  fx.undo.RevertUndo();
  streams.restore->Truncate();
  const struct {
    const char* what;
    std::vector<int> words;
  } cases[] = {{"items missing", {0, 1, 1, 2, 1, 1}},
               {"a staff that does not exist", {5, 1, 0, 0, 1, 1}},
               {"a run into the closing bar line", {0, 1, 9, 0, 1, 1}},
               {"a run at item 0", {0, 0, 1, 0, 1, 1}},
               {"a negative count", {0, 1, -1, 0, 1, 1}}};
  for (const auto& c : cases) {
    TQMXSegRamStream record(100);
    for (const int word : c.words)
      record.WriteShort(word);
    record.Rewind();
    TQMXSegRamStream mirror(100);
    EXPECT_FALSE(RestoreUndo(fx.state, {UndoInsertion, CmdInsertNote}, record, mirror)) << c.what;
    EXPECT_TRUE(Bytes() == before) << c.what;
  }
  const int steps = fx.undo.GetUndoCount();
  EXPECT_FALSE(CmUndo(fx.state));
  EXPECT_EQ(fx.undo.GetUndoCount(), steps);
  EXPECT_EQ(fx.undo.GetRedoCount(), 0);
  EXPECT_TRUE(Bytes() == before);
}

TEST_F(EditUndo, UndoRefusesWhenTheStepsStaffCannotBeShown) {
  Do(CmdInsertNote);
  const std::vector<uint8_t> edited = Bytes();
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
  fx.state.SetActiveStaff(0);
  ASSERT_TRUE(CmUndo(fx.state));
  EXPECT_EQ(fx.state.GetActiveStaffIndex(), 1);
  EXPECT_EQ(fx.host.selectedStaves.back(), 1);
  EXPECT_EQ(fx.score->GetStaff(1)->GetItemCount(), 2);
}

TEST_F(EditUndo, UndoOfAKeySignatureGivesTheNextKeyItsContextBack) {
  static_cast<TKeyData*>(fx.prototypes.Get(146))->SetSharps(0x1);
  ASSERT_TRUE(Do(146));
  Do(CmdInsertNote);
  const std::vector<uint8_t> before = Bytes();
  fx.state.SetCursor(1);
  static_cast<TKeyData*>(fx.prototypes.Get(146))->SetSharps(0x3);
  ASSERT_TRUE(Do(146));
  ASSERT_TRUE(CmUndo(fx.state));
  EXPECT_TRUE(Bytes() == before);
}

TEST_F(EditUndo, TheLyricsStepRestoresTheLyricsAndTheLowerBoundary) {
  const std::vector<uint8_t> before = Bytes();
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
  EXPECT_EQ(fx.state.GetInsertionPoint(), 1);
}

} // namespace
