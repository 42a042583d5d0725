// The clipboard commands of the editing control: Copy, Cut, Clear and Paste, with the program's private
// clip format, and the clip-available flag that enables Paste.
//
// A clipboard block is the copied item count (short), then the clip (TStaffRange::Write), then two zero
// bytes: the block is the clip's size plus 4. It travels under a MIME type of the program's own, so two
// running programs hand clips to each other through the desktop's clipboard (platform/owl/Clipboard.h).
//
// What is pasted is outside input: any program can put bytes under the type. Paste takes at most
// kMaxClipBytes, reads and checks the whole block (version, the two counts agreeing, every item record)
// into a list of its own and checks the room before anything changes. A damaged, oversized or truncated
// block leaves the staff and the selection as they were and records no undo step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TEditState;
class TEntryState;
class TStaffRange;

// The command ids.
enum TClipboardCommand : int {
  CmdCut = 32,
  CmdCopy = 33,
  CmdPaste = 34,
  CmdClear = 35,
};

// The MIME type of the "Quavermark Composer V1" format (TStaffRange::kClipboardFormat) on the desktop.
inline constexpr const char* kClipMimeType = "application/x-quavermark-composer-v1";
// The largest block Paste takes: a whole staff of items with chords of every staff position fits many
// times over.
inline constexpr size_t kMaxClipBytes = 32u << 20;

// The clipboard block of the range's items; empty when the range is empty or cannot be written.
std::vector<uint8_t> MakeClipboardBlock(const TStaffRange& range);

// The process-wide clip-available flag: whether the clipboard holds a block of the private format. It
// is asked again of the clipboard when an editing control gains the focus and whenever the clipboard
// changes, and set by a successful Copy.
bool IsClipAvailable();
void RefreshClipAvailable();

// Copy: the selection onto the clipboard; "Operation Error" and false when it could not be put there.
bool Copy(TEditState& state);
// Cut: Copy, then the selection deleted under one undo step. When the copy failed nothing is deleted.
bool Cut(TEditState& state, TEntryState& entry);
// Clear: the selection deleted under one undo step; false without a selection.
bool Clear(TEditState& state, TEntryState& entry);
// Paste: the clipboard's block in place of the selection, before the insertion point, which stays in
// front of the pasted items. "Paste Error" and false, with nothing changed, for a block that is damaged,
// too large or does not fit the staff's room.
bool Paste(TEditState& state, TEntryState& entry);
