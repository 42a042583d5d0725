// An editing state over a score read from a fixture or made new, with a scripted window host, and the
// score's bytes as a score file writes them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EditRandomEdits.h"
#include "editor/EditHost.h"
#include "editor/EditState.h"
#include "editor/EntryState.h"
#include "editor/ItemPrototypes.h"
#include "editor/NoteEntry.h"
#include "editor/StaffToolCommands.h"
#include "editor/UndoActionMgr.h"
#include "ntn/MusicScore.h"
#include "ntn/QMXStream.h"
#include "ntn/ScoreFile.h"

// Records what the editing logic asks of its window; the dialogs answer from a flag.
class TScriptedEditHost : public TEditHost {
public:
  void Beep(TEditBeep kind) override { beeps.push_back(kind); }
  bool SelectStaff(int staffIndex) override {
    selectedStaves.push_back(staffIndex);
    return staffIndex != hiddenStaff;
  }
  bool EditItem(TNotatedItem& item) override {
    ++dialogs;
    lastEdited = &item;
    return dialog ? dialog(item) : dialogConfirms;
  }
  bool PersistentNoteTools() const override { return persistent; }
  // Staff tools and Goto: the dialogs answer from the script; the warning records the chords it showed.
  bool AskTranspose(TTransposeChoice& choice) override {
    ++transposeDialogs;
    choice = transposeChoice;
    return transposeConfirms;
  }
  bool WarnTransposeConflict(TTransposeConflicts& conflicts) override;
  bool AskGotoMeasure(int& value, int minimum, int maximum) override {
    gotoAsked = {value, minimum, maximum};
    value = gotoValue;
    return gotoConfirms;
  }

  std::vector<TEditBeep> beeps;
  std::vector<int> selectedStaves;
  int hiddenStaff = -1;
  int dialogs = 0;
  TNotatedItem* lastEdited = nullptr;
  bool dialogConfirms = true;
  // When set, the dialog that runs instead of the flag's answer (a real item dialog).
  std::function<bool(TNotatedItem&)> dialog;
  bool persistent = false;

  TTransposeChoice transposeChoice;
  bool transposeConfirms = true;
  int transposeDialogs = 0;
  // The warning shows the first chord, then asks for the next ones as often as told, then answers.
  int showNextChords = 0;
  bool warningProceeds = true;
  std::vector<int> chordsShown;
  struct TGotoAsked {
    int preset = 0;
    int minimum = 0;
    int maximum = 0;
  } gotoAsked;
  int gotoValue = 1;
  bool gotoConfirms = true;
};

inline bool TScriptedEditHost::WarnTransposeConflict(TTransposeConflicts& conflicts) {
  conflicts.ShowNext();
  chordsShown.push_back(conflicts.GetShown());
  for (int i = 0; i < showNextChords && conflicts.HasNext(); ++i) {
    conflicts.ShowNext();
    chordsShown.push_back(conflicts.GetShown());
  }
  return warningProceeds;
}

inline std::unique_ptr<TMusicScore> ReadFixtureScore(const std::string& name) {
  TScoreFileResult result;
  return ReadScoreFile(std::string(QV_FIXTURE_DIR) + "/scores/" + name, result);
}

inline std::unique_ptr<TMusicScore> NewScore() {
  TSongInfo info{};
  auto score = std::make_unique<TMusicScore>(info);
  score->AddStaff(std::make_unique<TMusicStaff>());
  return score;
}

// The editing state of one window with its own entry state and prototypes.
struct TEditFixture {
  explicit TEditFixture(std::unique_ptr<TMusicScore> s, int levels = 20)
      : score(std::move(s)), undo(levels), state(*score, undo, host), entry(state, entryState, prototypes) {}

  TMusicStaff& Staff() { return *state.GetActiveStaff(); }

  std::unique_ptr<TMusicScore> score;
  TScriptedEditHost host;
  TUndoActionMgr undo;
  TEditState state;
  TEntryState entryState;
  TItemPrototypes prototypes;
  TNoteEntry entry;
};
