// A seeded random editor for the round-trip checks of the tests and the benchmark: each step carries out
// one editing command on the state (the clipboard commands on a clipboard of its own), then checks it. A step that
// recorded an undo step must be undone to the bytes before it (with the insertion point and anchor back) and redone to
// the bytes after it; a step that recorded none must have left the score's bytes and the modified flag alone. Whether a
// full audit (the score written and read back) changes the edited score is told apart: it checks the model's own audits
// of an edit against its full audit, not the editor.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "editor/Clipboard.h"
#include "editor/EditDelete.h"
#include "editor/EditState.h"
#include "editor/EditUndo.h"
#include "editor/EntryState.h"
#include "editor/NoteEntry.h"
#include "editor/UndoActionMgr.h"
#include "ntn/MusicScore.h"
#include "ntn/QMXStream.h"
#include "ntn/ScoreFile.h"
#include "platform/owl/Clipboard.h"
#include "platform/owl/Services.h"

inline std::vector<uint8_t> EditScoreBytes(const TMusicScore& score) {
  TQMXFlatRamStream stream(4096, 4096);
  WriteScoreHeader(stream, score);
  return stream.ReleaseBuffer();
}

// The bytes of the score after a full audit: written, read back (reading audits every staff) and written.
inline std::vector<uint8_t> AuditedScoreBytes(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> copy = bytes;
  TQMXFlatRamStream in(copy.data(), static_cast<uint32_t>(copy.size()), static_cast<uint32_t>(copy.size()));
  TScoreFileResult result;
  std::unique_ptr<TMusicScore> score = ReadScoreHeader(in, result);
  return score ? EditScoreBytes(*score) : std::vector<uint8_t>{};
}

class TRandomEditor {
public:
  struct TStepResult {
    bool sound = true;
    bool recorded = false;
    // A full audit of the edited score gave other bytes (checked only when asked for).
    bool auditChanged = false;
    std::string what;
  };

  TRandomEditor(TEditState& state, TNoteEntry& entry, uint32_t seed, bool checkAudit = true)
      : m_state(state), m_entry(entry), m_random(seed), m_checkAudit(checkAudit) {}

  TStepResult Step() {
    return StepWith([this] { return Act(); });
  }

  // One step of the caller's own, checked as a random one is; act returns what it did.
  TStepResult StepWith(const std::function<std::string()>& act) {
    TStepResult result;
    TUndoActionMgr& undo = m_state.GetUndo();
    // Room for the new step, so that a recorded step always shows as one more.
    if (undo.GetUndoCount() >= undo.GetLevels() - 1)
      undo.Clear();
    const std::vector<uint8_t> before = EditScoreBytes(m_state.GetScore());
    const int beforeCount = undo.GetUndoCount();
    const bool modifiedBefore = m_state.IsModified();
    const int point = m_state.GetInsertionPoint();
    const int anchor = m_state.GetAnchor();
    const int staffIndex = m_state.GetActiveStaffIndex();
    result.what = act();
    const std::vector<uint8_t> after = EditScoreBytes(m_state.GetScore());
    const int pointAfter = m_state.GetInsertionPoint();
    const int anchorAfter = m_state.GetAnchor();
    result.recorded = undo.GetUndoCount() == beforeCount + 1;
    if (!result.recorded) {
      if (undo.GetUndoCount() != beforeCount)
        return Fail(result, "the undo count changed by more than one step");
      if (after != before)
        return Fail(result, "the score changed with no undo step");
      if (m_state.IsModified() != modifiedBefore)
        return Fail(result, "the modified flag changed with no undo step");
      return result;
    }
    if (!m_state.IsModified())
      return Fail(result, "a recorded step left the score unmodified");
    result.auditChanged = m_checkAudit && AuditedScoreBytes(after) != after;
    if (!CmUndo(m_state) || EditScoreBytes(m_state.GetScore()) != before) {
      failedBytes = {before, EditScoreBytes(m_state.GetScore())};
      return Fail(result, "undo did not give the bytes before the step");
    }
    if (m_state.GetActiveStaffIndex() != staffIndex || m_state.GetInsertionPoint() != point ||
        m_state.GetAnchor() != anchor)
      return Fail(result, "undo did not put the insertion point and anchor back");
    if (!CmRedo(m_state) || EditScoreBytes(m_state.GetScore()) != after) {
      failedBytes = {after, EditScoreBytes(m_state.GetScore())};
      return Fail(result, "redo did not give the bytes after the step");
    }
    if (m_state.GetInsertionPoint() != pointAfter || m_state.GetAnchor() != anchorAfter)
      return Fail(result, "redo did not put the insertion point and anchor where the step left them");
    return result;
  }

  // After a failed undo or redo: the bytes expected and the bytes it gave, for a diagnosis.
  std::pair<std::vector<uint8_t>, std::vector<uint8_t>> failedBytes;

private:
  TStepResult& Fail(TStepResult& result, const char* why) {
    result.sound = false;
    result.what += ": ";
    result.what += why;
    return result;
  }

public:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

private:
  std::string Act() {
    TMusicStaff* staff = m_state.GetActiveStaff();
    const int last = staff ? staff->GetLastIndex() : 1;
    switch (Pick(0, 23)) {
    case 0:
    case 1:
      m_state.SetCursor(Pick(1, last));
      m_entry.UpdateEntryState();
      return "move";
    case 2:
    case 3: {
      const int at = Pick(1, last);
      m_state.SetInsertionPoint(at, std::max(1, std::min(last, at + Pick(-6, 6))));
      m_entry.UpdateEntryState();
      return "select";
    }
    case 4:
      m_state.SetCaretPosition(Pick(-14, 14));
      return "caret";
    case 5:
    case 6:
    case 7:
      return Command(Pick(96, 123));
    case 8:
    case 9:
    case 10:
      return Collapsed() ? "collapse" : Command(CmdInsertNote);
    case 11:
      return Collapsed() ? "collapse" : Command(Pick(CmdInsertRest, CmdInsertBar));
    case 12:
      return Collapsed() ? "collapse" : Command(Pick(144, 158));
    case 13:
      return Backspace(m_state, m_entry.GetEntryState()) ? "backspace" : "backspace refused";
    case 14:
      return DeleteForward(m_state, m_entry.GetEntryState()) ? "delete" : "delete refused";
    case 15:
      return RemoveChordMember(m_state) ? "chord member removal" : "chord member removal refused";
    case 16:
      return Command(CmdEditSelection);
    case 20:
      return Copy(m_state) ? "copy" : "copy refused";
    case 21:
      return Cut(m_state, m_entry.GetEntryState()) ? "cut" : "cut refused";
    case 22:
      return Paste(m_state, m_entry.GetEntryState()) ? "paste" : "paste refused";
    case 23:
      return Clear(m_state, m_entry.GetEntryState()) ? "clear" : "clear refused";
    case 17: {
      const int count = m_state.GetScore().GetStaffCount();
      m_state.SetActiveStaff(Pick(0, std::max(0, count - 1)));
      m_entry.UpdateEntryState();
      return "staff";
    }
    default:
      return Command(Pick(CmdWhole, CmdShorterValue));
    }
  }

  // The insertion commands are disabled while a selection is shown: it goes first, as a step of its own.
  bool Collapsed() {
    if (!m_state.HasSelection())
      return false;
    m_state.CollapseSelection();
    m_entry.UpdateEntryState();
    return true;
  }

  std::string Command(int command) {
    const bool done = m_entry.DoCommand(command);
    return "command " + std::to_string(command) + (done ? "" : " (nothing)");
  }

  // The clipboard of the edits, and the boxes of a paste that does not fit.
  TMemoryClipboard m_clipboard;
  TScriptedMessageBoxes m_boxes;
  TEditState& m_state;
  TNoteEntry& m_entry;
  std::mt19937 m_random;
  bool m_checkAudit;
};
