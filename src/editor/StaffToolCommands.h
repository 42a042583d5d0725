// The staff tools of the Tools menu on the active staff: automatic beaming, transposition with its
// conflict warning, forced accidentals and the audits. Each but Audit Staff records a staff-wide undo step
// first (Transpose Staff with the staff's playback transposition); Audit Staff only repairs.
#pragma once

#include <cstdint>

class TEditState;
class TEntryState;

// The command ids.
enum TStaffToolCommand : int {
  CmdAutoBeam = 65,
  CmdTranspose = 66,
  CmdForceAccidentals = 67,
  CmdAuditStaff = 68,
  CmdAuditBarLines = 70,
  CmdAuditAccidentals = 71,
  CmdAuditStems = 72,
};

// Whether the command is one of the staff tools handled here.
bool IsStaffToolCommand(int command);

// The tools 65, 67, 70, 71 and 72 under a staff-wide undo step; false for another command or without a
// staff. The insertion point and the selection stay where they were, kept within the staff.
bool RunStaffTool(TEditState& state, TEntryState& entry, int command);
// Audit Staff (68): the full audit, with no undo step.
bool AuditStaff(TEditState& state, TEntryState& entry);

// The transfer buffer of the "Staff Transpose" dialog.
struct TTransposeChoice {
  int32_t semitones = 0; // -12..12
  uint16_t update = 1;   // the staff's playback transposition follows, so it sounds as before
};

// The chords of the active staff that transposition may spell wrongly, shown one after another: showing
// one selects it in the editor; the next is searched after it.
class TTransposeConflicts {
public:
  TTransposeConflicts(TEditState& state, TEntryState& entry, int firstChord, int semitones);

  // The next chord becomes the one shown and is selected; the one after it is looked for.
  void ShowNext();
  int GetShown() const { return m_shown; }
  // Whether there is a chord after the one shown.
  bool HasNext() const { return m_next > 0; }
  int GetSemitones() const { return m_semitones; }
  TEditState& GetState() const { return m_state; }

private:
  TEditState& m_state;
  TEntryState& m_entry;
  int m_shown = 0;
  int m_next;
  int m_semitones;
};

// Transpose Staff (66): the dialog, the warning about the first conflict chord when there is one, then
// the transposition under one undo step. False when the user stopped or nothing could be done.
bool CmTranspose(TEditState& state, TEntryState& entry);
