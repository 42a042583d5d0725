// Recording undo steps before an edit and restoring them, over an editing state.
//
// Range steps (types 1 and 3) hold: the staff index, the first saved item, the count of items that stand
// there after the change, the count saved, the insertion point and the anchor before the change, and the
// saved items as a clip, then the context (clef in force, previous key) of every key signature after the
// region, which the change can alter however far away it stands. Staff-wide steps (type 2) hold the staff
// index and every item between the staff's first and last (for Transpose Staff also its playback
// transposition); the lyrics step (type 2, command 37) the lower boundary and the lyrics.
//
// Restoring reads and checks the whole record before anything changes: a record that does not fit the
// score, or a staff the window cannot show, leaves the score and the history as they were.
#pragma once

class TEditState;
class TQMXStream;
struct TUndoHeader;

// Command ids that name steps of their own.
enum TUndoCommand : int {
  CmdUndo = 40,
  CmdRedo = 41,
  CmdLyrics = 37,
  CmdTransposeStaff = 66,
};

// Records one step before a change (which marks the score modified). extra: for an insertion the items
// it adds, for a deletion minus the items it removes; see the callers.
void RecordUndo(TEditState& state, int type, int id, int extra);
// Drops the step just recorded for a change that was refused or cancelled; the modified flag is as it was
// before the step.
void DropUndo(TEditState& state);
// Restores the record and writes its mirror into save. False, changing nothing, when the record is
// damaged or does not fit the score, or its staff cannot be shown.
bool RestoreUndo(TEditState& state, const TUndoHeader& header, TQMXStream& restore, TQMXStream& save);
// Undo and Redo: false when there is no step or its restore failed; the step then stays where it was.
bool CmUndo(TEditState& state);
bool CmRedo(TEditState& state);
