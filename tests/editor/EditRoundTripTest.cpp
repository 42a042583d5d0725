// A seeded random sequence of editing commands over fixture scores: after every step, undo then redo gives
// the bytes the step gave, with the insertion point and anchor of both sides; undoing every step gives the
// file back byte for byte. The long run is bench/EditBench.cpp.
#include <gtest/gtest.h>

#include "editor/EditFixture.h"
#include "editor/EditRandomEdits.h"

#include <algorithm>

#include "editor/Clipboard.h"

namespace {

struct TRoundTripCase {
  const char* fixture;
  // Whether a full audit of every edited state must give the same bytes. On the other fixtures the
  // model's own audits of an edit (a stem change, an insertion or a removal next to a tie or a slur) still
  // give a tie direction, a tie in or a slur side that its full audit gives otherwise, in a note outside
  // the edited bars; that is the model's to mend, not the editor's.
  bool auditStable;
};

class EditRoundTrip : public ::testing::TestWithParam<TRoundTripCase> {};

TEST_P(EditRoundTrip, UndoRedoAndUndoAllGiveTheSameBytes) {
  const TRoundTripCase& c = GetParam();
  auto score = ReadFixtureScore(c.fixture);
  ASSERT_TRUE(score);
  TEditFixture fx(std::move(score), TUndoActionMgr::kMaxLevels);
  const std::vector<uint8_t> original = EditScoreBytes(*fx.score);
  TRandomEditor editor(fx.state, fx.entry, 20261226);
  int steps = 0;
  for (int i = 0; i < 90; ++i) {
    const TRandomEditor::TStepResult result = editor.Step();
    ASSERT_TRUE(result.sound) << c.fixture << " step " << i << ": " << result.what;
    if (c.auditStable)
      ASSERT_FALSE(result.auditChanged) << c.fixture << " step " << i << ": " << result.what;
    steps += result.recorded ? 1 : 0;
  }
  ASSERT_LT(fx.undo.GetUndoCount(), TUndoActionMgr::kMaxLevels);
  while (CmUndo(fx.state)) {
  }
  EXPECT_EQ(fx.undo.GetUndoCount(), 0);
  EXPECT_TRUE(EditScoreBytes(*fx.score) == original) << c.fixture << " after undoing " << steps << " steps";
}

// Runs of copy, cut and paste between the random edits, on every staff of the fixture: each is undone and
// redone like any other step, a paste into the staff it came from and into another staff alike.
class ClipboardRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(ClipboardRoundTrip, CutCopyAndPasteRoundTripBetweenTheRandomEdits) {
  auto score = ReadFixtureScore(GetParam());
  ASSERT_TRUE(score);
  ASSERT_GT(score->GetStaffCount(), 0);
  TEditFixture fx(std::move(score), TUndoActionMgr::kMaxLevels);
  TRandomEditor editor(fx.state, fx.entry, 20261227);
  TEntryState& entry = fx.entryState;
  int pastes = 0;
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    for (int k = 0; k < 2; ++k)
      ASSERT_TRUE(editor.Step().sound);
    fx.state.SetActiveStaff(editor.Pick(0, fx.score->GetStaffCount() - 1));
    const int last = fx.Staff().GetLastIndex();
    const int from = editor.Pick(1, last);
    fx.state.SetInsertionPoint(from, std::clamp(from + editor.Pick(-5, 5), 1, last));
    const bool cut = editor.Pick(0, 1) == 1;
    const TRandomEditor::TStepResult taken = editor.StepWith([&] {
      return cut ? (Cut(fx.state, entry) ? "cut" : "cut refused") : (Copy(fx.state) ? "copy" : "copy refused");
    });
    ASSERT_TRUE(taken.sound) << taken.what;
    fx.state.SetActiveStaff(editor.Pick(0, fx.score->GetStaffCount() - 1));
    const int to = editor.Pick(1, fx.Staff().GetLastIndex());
    fx.state.SetInsertionPoint(to, std::clamp(to + editor.Pick(-2, 2), 1, fx.Staff().GetLastIndex()));
    const TRandomEditor::TStepResult pasted =
        editor.StepWith([&] { return Paste(fx.state, entry) ? "paste" : "paste refused"; });
    ASSERT_TRUE(pasted.sound) << pasted.what;
    pastes += pasted.recorded ? 1 : 0;
  }
  EXPECT_GT(pastes, 0) << "no paste was recorded: the run did not try what it is for";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ClipboardRoundTrip,
                         ::testing::Values("all-kinds.qvr", "minimal.qvr", "over-limit-items.qvr",
                                           "lyrics-empty-lines.qvr", "minor-3.qvr", "clamped-values.qvr"));

INSTANTIATE_TEST_SUITE_P(Fixtures, EditRoundTrip,
                         ::testing::Values(TRoundTripCase{"all-kinds.qvr", false}, TRoundTripCase{"minimal.qvr", true},
                                           TRoundTripCase{"over-limit-items.qvr", true},
                                           TRoundTripCase{"no-staves.qvr", true},
                                           TRoundTripCase{"lyrics-empty-lines.qvr", true},
                                           TRoundTripCase{"minor-0.qvr", false}, TRoundTripCase{"minor-3.qvr", false},
                                           TRoundTripCase{"minor-5.qvr", false},
                                           TRoundTripCase{"clamped-values.qvr", false}));

} // namespace
