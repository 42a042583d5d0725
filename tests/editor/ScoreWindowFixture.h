// A main frame with an MDI client and a score window opened in it, as the frame shows a file it read,
// and scores of a few staves of four-quarter bars to show there.
#pragma once

#include "editor/EntryState.h"
#include "editor/ItemPrototypes.h"
#include "editor/NoteEntry.h"
#include "editor/ScoreWindow.h"
#include "editor/UndoActionMgr.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "platform/owl/Application.h"
#include "platform/owl/CommandEnabler.h"
#include "platform/owl/MdiWindows.h"
#include "shell/AppOptions.h"
#include "shell/StatusBar.h"

#include "EditorFrameTest.h"
#include "common/EventLoop.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>

// A score of one staff per partition name; every staff has `bars` bars of four quarter notes.
inline std::unique_ptr<TMusicScore> ScoreOf(std::initializer_list<const char*> partitions, int bars) {
  auto score = std::make_unique<TMusicScore>(TSongInfo{});
  int n = 0;
  for (const char* partition : partitions) {
    auto staff = std::make_unique<TMusicStaff>();
    staff->SetName("Staff" + std::to_string(++n));
    staff->SetPartition(partition);
    score->AddStaff(std::move(staff));
  }
  TUndoActionMgr undo(2);
  TEditHost host;
  TEditState state(*score, undo, host);
  TEntryState entryState;
  TItemPrototypes prototypes;
  TNoteEntry entry(state, entryState, prototypes);
  for (int s = 0; s < score->GetStaffCount(); ++s) {
    state.SetActiveStaff(s);
    for (int b = 0; b < bars; ++b) {
      for (int q = 0; q < 4; ++q)
        entry.DoCommand(CmdInsertNote);
      if (b + 1 < bars)
        entry.DoCommand(CmdInsertBar);
    }
  }
  return score;
}

class ScoreWindowTest : public TEditorFrameTest {
protected:
  void TearDown() override {
    SetPlayingWindow(nullptr);
    TEditorFrameTest::TearDown();
  }
  TScoreWindow* Open(std::unique_ptr<TMusicScore> score, const std::string& path = "/songs/Song.qvr",
                     bool untitled = false) {
    auto* window = new TScoreWindow(*Client, path, std::move(score));
    // As the frame shows a file it opened: an untitled one is an import.
    if (window->GetScore()->GetStaffCount() > 0 && path[0] == '/') {
      window->SetUntitled(untitled);
      window->SetImported(untitled);
      window->SetModified(false);
    }
    EXPECT_TRUE(window->Create());
    window->GetWidget()->resize(700, 400);
    RunEventLoopFor(30);
    return window;
  }
  bool Enabled(TScoreWindow& window, unsigned id, int* check = nullptr) {
    TCommandState state(id);
    window.EvCommandEnable(state);
    if (check)
      *check = state.Check;
    return state.Enabled;
  }
};
