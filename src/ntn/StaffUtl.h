// Small helpers on the items of a staff: ties, the tied continuation of an item that is split, and the
// stems of groups. It also brings in the note values (NoteValues.h) and the pitch arithmetic
// (StaffPitch.h) that most of its callers use with it.
#pragma once

#include <memory>

#include "ntn/NoteValues.h"
#include "ntn/StaffPitch.h"

class TNotatedItem;
class TSongNote;

// For a note, its tie-out flag; for a chord, whether any member has it; false for anything else and null.
bool IsTied(const TNotatedItem* item);

// A new item that continues the given one after a split. A note gives a quarter note at its position with its
// accidental and stem setting, undotted and tied onward; a rest gives a whole rest with its stem setting; a
// chord gives that note for every member (with TiedOnly, every tied member), joined into a chord when there
// are two or more, a single note for one, null for none. Null for null and, with TiedOnly, for an item that is
// not tied. Any other kind is a programming error ("Bad Notation").
enum class TContinuation { EveryNote, TiedOnly };
std::unique_ptr<TNotatedItem> MakeTiedContinuation(const TNotatedItem* item, TContinuation which);

// The stem direction of a beam or triplet group from the staff positions of its bottom and top notes: when
// both are one position, down above the middle line and up on or below it; otherwise away from the note
// farther from the middle line. 1 up, -1 down.
int GroupStemDirection(int bottom, int top);

// Lets a note-like item derive its shared fields again after its members changed: a chord's and a rest
// chord's chord part's.
void RefreshSongItem(TSongNote& item);

// Sets the item's stem direction (the sign of direction; 0 automatic) and refreshes it.
void SetStemOf(TSongNote& item, int direction);
