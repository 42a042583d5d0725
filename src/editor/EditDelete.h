// The deleting keys and the deletion of the selection, over an editing state. Each records its undo step
// first; a key that has nothing to delete only beeps and records nothing.
#pragma once

class TEditState;
class TEntryState;

// Deletes the selected items; the insertion point stands where they were. Records no step (the caller
// has).
void DeleteSelection(TEditState& state, TEntryState& entry);
// Backspace: the selection, or the item before the insertion point.
bool Backspace(TEditState& state, TEntryState& entry);
// Delete: the selection, or the item at the insertion point.
bool DeleteForward(TEditState& state, TEntryState& entry);
// Ctrl+Backspace: the note at the caret's staff position out of the chord before the insertion point.
bool RemoveChordMember(TEditState& state);
