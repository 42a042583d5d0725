// What the editing control's own keys do: the keys that arrive as key strokes (those the accelerator table
// has not taken) and the typed characters, decided from the key and the modifiers alone, and the insertion
// points of the bar moves. The control carries the actions out (ScoreEditKeys.cpp).
#pragma once

class TMusicStaff;

enum class TEditKeyAction {
  None,
  LineAbove,  // the line above becomes active at the caret's x; on the first line the staff is shown
  LineBelow,  // the same downward
  FirstLine,  // the first line becomes active at the caret's x
  LastLine,   // the same for the last line
  StaffStart, // the insertion point to 1
  StaffEnd,   // the insertion point to the staff's last index
  ItemLeft,   // one item left; without extend a selection only collapses
  ItemRight,  // one item right, likewise
  BarStart,   // to the start of the bar, or of the previous bar from a bar's start
  NextBar,    // past the next bar line
  Caret,      // the caret's staff position by delta
  MoveNotes,  // the selected notes by delta staff positions; without a selection a longer (delta < 0)
              // or shorter entry duration
  DeleteForward,
};

struct TEditKey {
  TEditKeyAction action = TEditKeyAction::None;
  int delta = 0;
  // The selection is extended (or, for Caret, kept) rather than collapsed.
  bool extend = false;

  bool operator==(const TEditKey&) const = default;
};

// The action of a key stroke that reached the control, with Shift and Ctrl as they were held.
TEditKey EditKeyOf(unsigned virtualKey, bool shift, bool control);

enum class TEditCharAction {
  None,
  Beep,              // a character that would insert, with a selection
  Backspace,         // the selection, or the item before the insertion point, deleted
  RemoveChordMember, // Ctrl+Backspace
  Popup,             // "`" or "~": the insertion or selection popup menu at the caret
};

// The action of a typed character that reached the control.
TEditCharAction EditCharOf(unsigned character, bool selection);

// The insertion point of Ctrl+Left from the one given: the start of its bar, the previous bar's start from a
// bar's start, 1 within the first bar.
int BarStartBefore(const TMusicStaff& staff, int insertionPoint);
// The insertion point of Ctrl+Right: just after the first bar line after the item at the insertion point
// (the caller keeps it within the staff).
int BarStartAfter(const TMusicStaff& staff, int insertionPoint);
