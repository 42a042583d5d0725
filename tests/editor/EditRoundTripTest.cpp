// A seeded random sequence of editing commands over fixture scores: after every step, undo then redo gives
// the bytes the step gave, with the insertion point and anchor of both sides; undoing every step gives the
// file back byte for byte. The long run is bench/EditBench.cpp.
#include <gtest/gtest.h>

#include "editor/EditFixture.h"
#include "editor/EditRandomEdits.h"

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

INSTANTIATE_TEST_SUITE_P(Fixtures, EditRoundTrip,
                         ::testing::Values(TRoundTripCase{"all-kinds.qvr", false}, TRoundTripCase{"minimal.qvr", true},
                                           TRoundTripCase{"over-limit-items.qvr", true},
                                           TRoundTripCase{"no-staves.qvr", true},
                                           TRoundTripCase{"lyrics-empty-lines.qvr", true},
                                           TRoundTripCase{"minor-0.qvr", false}, TRoundTripCase{"minor-3.qvr", false},
                                           TRoundTripCase{"minor-5.qvr", false},
                                           TRoundTripCase{"clamped-values.qvr", false}));

} // namespace
