#include "editor/Clipboard.h"

#include "editor/EditDelete.h"
#include "editor/EditState.h"
#include "editor/EditUndo.h"
#include "editor/EntryState.h"
#include "ntn/Check.h"
#include "ntn/ModelHost.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"
#include "ntn/QMXStream.h"
#include "ntn/StaffRange.h"
#include "platform/owl/Clipboard.h"
#include "shell/MessageBox.h"

#include <memory>

namespace {

bool g_clipAvailable = false;

// The flag follows every change of the clipboard from the first time it is asked about.
void WatchClipboard() {
  static const int handler = AddClipboardChangeHandler([] { RefreshClipAvailable(); });
  (void)handler;
}

// The block's items, checked whole: the leading count agrees with the clip's own, the version is one the
// program reads, every record is sound and there are at most maxCount items.
bool ReadBlock(std::vector<uint8_t>& block, int maxCount, std::vector<std::unique_ptr<TNotatedItem>>& items) {
  const auto size = static_cast<uint32_t>(block.size());
  TQMXFlatRamStream stream(block.data(), size, size);
  const int leadingCount = stream.ReadSignedShort();
  if (stream.HasError() || leadingCount < 0)
    return false;
  return TStaffRange::ReadClipItems(stream, leadingCount, maxCount, items);
}

// Puts the items that were read and checked in place of the selection; they fit.
void PutClipItems(TEditState& state, TEntryState& entry, std::vector<std::unique_ptr<TNotatedItem>>& items,
                  int selected) {
  const int count = static_cast<int>(items.size());
  if (count == 0 && selected == 0)
    return; // nothing to put in and nothing to replace: no step
  // The step names the items actually put in; an empty block only takes the selection away.
  RecordUndo(state, UndoInsertion, CmdPaste, count > 0 ? count : -selected);
  if (selected > 0)
    DeleteSelection(state, entry);
  const int point = state.GetInsertionPoint();
  TStaffRange at(state.GetActiveStaff(), point, point);
  const bool put = at.PutItems(items);
  QV_CHECK(put);
  state.SetCursor(point);
  entry.Update(&state.GetSelection());
  state.GetHost().Refresh();
  state.GetHost().ShowStatus();
}

} // namespace

std::vector<uint8_t> MakeClipboardBlock(const TStaffRange& range) {
  if (range.GetCount() == 0)
    return {};
  std::vector<uint8_t> block = range.WriteClipboardBlock();
  if (block.empty())
    return {};
  // The block is the clip's size plus 4: the leading count and two bytes after the clip.
  block.resize(block.size() + 2, 0);
  return block;
}

bool IsClipAvailable() {
  WatchClipboard();
  return g_clipAvailable;
}

void RefreshClipAvailable() {
  WatchClipboard();
  g_clipAvailable = GetClipboardService().HasFormat(kClipMimeType);
}

bool Copy(TEditState& state) {
  const TStaffRange& range = state.GetSelection();
  if (range.GetCount() == 0)
    return false;
  bool copied = false;
  {
    TModelWaitCursor wait;
    state.GetHost().EnsureCaretVisible();
    const std::vector<uint8_t> block = MakeClipboardBlock(range);
    if (!block.empty() && GetClipboardService().SetData(kClipMimeType, block)) {
      WatchClipboard();
      g_clipAvailable = true;
      copied = true;
    }
  }
  if (!copied)
    ShowMessage<MsgOperationError>(state.GetHost().GetWindow());
  return copied;
}

bool Cut(TEditState& state, TEntryState& entry) {
  // A selection that could not be copied stays, or it would be lost but for the undo history.
  if (!Copy(state))
    return false;
  RecordUndo(state, UndoInsertion, CmdCut, -state.GetSelection().GetCount());
  DeleteSelection(state, entry);
  state.GetHost().ShowStatus();
  return true;
}

bool Clear(TEditState& state, TEntryState& entry) {
  if (!state.GetActiveStaff() || !state.HasSelection())
    return false;
  RecordUndo(state, UndoInsertion, CmdClear, -state.GetSelection().GetCount());
  DeleteSelection(state, entry);
  return true;
}

bool Paste(TEditState& state, TEntryState& entry) {
  TMusicStaff* staff = state.GetActiveStaff();
  TClipboardService& clipboard = GetClipboardService();
  if (!staff || !clipboard.HasFormat(kClipMimeType))
    return false;
  TEditHost& host = state.GetHost();
  const int selected = state.GetSelection().GetCount();
  std::vector<std::unique_ptr<TNotatedItem>> items;
  {
    TModelWaitCursor wait;
    host.EnsureCaretVisible();
    // Deleting the selection makes room for the items that replace it.
    std::vector<uint8_t> block;
    if (clipboard.GetData(kClipMimeType, kMaxClipBytes, block) &&
        ReadBlock(block, staff->GetRoom() + selected, items)) {
      PutClipItems(state, entry, items, selected);
      return true;
    }
  }
  ShowMessage<MsgPasteError>(host.GetWindow());
  return false;
}
