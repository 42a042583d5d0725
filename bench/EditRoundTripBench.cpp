// The long undo round trip: a seeded random sequence of editing commands over fixture scores (100,000 by
// default), each step undone and redone and checked byte for byte, and in sessions of up to 90 steps every
// step undone back to the session's first bytes and redone to its last. Prints per fixture the commands,
// the recorded steps, the failures, the steps after which a full audit gave other bytes, and the time.
//
//   qv_edit_bench [commands] [seed]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/EditFixture.h"
#include "editor/EditRandomEdits.h"

namespace {

struct TTally {
  long commands = 0;
  long recorded = 0;
  long failures = 0;
  long auditChanged = 0;
  long sessions = 0;
  long sessionFailures = 0;
  std::string firstFailure;
};

TTally Run(const char* fixture, long commands, uint32_t seed) {
  TTally tally;
  std::unique_ptr<TMusicScore> score = ReadFixtureScore(fixture);
  if (!score) {
    tally.firstFailure = "cannot read the fixture";
    tally.failures = 1;
    return tally;
  }
  TEditFixture fx(std::move(score), TUndoActionMgr::kMaxLevels);
  TRandomEditor editor(fx.state, fx.entry, seed);
  while (tally.commands < commands) {
    fx.undo.Clear();
    const std::vector<uint8_t> start = EditScoreBytes(*fx.score);
    int steps = 0;
    for (int i = 0; i < 200 && steps < 90 && tally.commands < commands; ++i, ++tally.commands) {
      const TRandomEditor::TStepResult result = editor.Step();
      steps += result.recorded ? 1 : 0;
      tally.recorded += result.recorded ? 1 : 0;
      tally.auditChanged += result.auditChanged ? 1 : 0;
      if (!result.sound) {
        if (tally.failures++ == 0)
          tally.firstFailure = "command " + std::to_string(tally.commands) + ": " + result.what;
        fx.undo.Clear();
        steps = 0;
      }
    }
    const std::vector<uint8_t> end = EditScoreBytes(*fx.score);
    const int count = fx.undo.GetUndoCount();
    while (CmUndo(fx.state)) {
    }
    const bool undone = EditScoreBytes(*fx.score) == start && count == steps;
    while (CmRedo(fx.state)) {
    }
    const bool redone = EditScoreBytes(*fx.score) == end;
    ++tally.sessions;
    if (!undone || !redone) {
      if (tally.sessionFailures++ == 0 && tally.firstFailure.empty())
        tally.firstFailure = "session " + std::to_string(tally.sessions) + (undone ? ": redo-all" : ": undo-all");
    }
  }
  return tally;
}

} // namespace

int main(int argc, char** argv) {
  const long commands = argc > 1 ? std::atol(argv[1]) : 100000;
  const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::atol(argv[2])) : 20261226u;
  const char* fixtures[] = {"all-kinds.qvr", "minimal.qvr",        "over-limit-items.qvr",  "minor-0.qvr",
                            "minor-3.qvr",   "clamped-values.qvr", "lyrics-empty-lines.qvr"};
  const long each = commands / static_cast<long>(std::size(fixtures));
  long failures = 0;
  for (const char* fixture : fixtures) {
    const auto begin = std::chrono::steady_clock::now();
    const TTally t = Run(fixture, each, seed);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("%-24s commands %6ld  steps %6ld  failures %ld  sessions %4ld (failed %ld)  audit differs %5ld  "
                "%.1f s%s%s\n",
                fixture, t.commands, t.recorded, t.failures, t.sessions, t.sessionFailures, t.auditChanged, seconds,
                t.firstFailure.empty() ? "" : "  first: ", t.firstFailure.c_str());
    failures += t.failures + t.sessionFailures;
  }
  return failures == 0 ? 0 : 1;
}
