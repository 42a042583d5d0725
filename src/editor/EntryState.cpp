/*
 * Holds one set of note-entry values and lends it to the selection while there is one. Update
 * parks the entry values in saved and brings them back afterwards. What values held during a
 * selection is therefore lost at the next call.
 */
#include "editor/EntryState.h"

#include "ntn/SongNote.h"
#include "ntn/StaffRange.h"

TEntryState& TEntryState::Shared() {
  static TEntryState state;
  return state;
}

void TEntryState::Reset() {
  values.duration = 2;
  values.accidental = kAccidentalNone;
  values.attributes = 0;
  values.stem = TStemSetting::Auto;
}

void TEntryState::Update(const TStaffRange* selection) {
  // While a selection was shown the values described it; the entry state saved before comes back.
  if (!selectionShown)
    saved = values;
  // Duration is not cleared below like the other values, so GetCommonDuration starts from the
  // entry duration.
  values = saved;
  available = TEntryAvailability();
  selectionShown = false;
  if (!selection || selection->GetCount() == 0)
    return;

  selectionShown = true;
  values.attributes = 0;
  values.accidental = kAccidentalNone;
  values.groups = 0;
  values.stem = TStemSetting::Auto;
  for (int kind = 0; kind < 2; ++kind) {
    bool grouped = false;
    if (selection->CanGroup(static_cast<TGroupKind>(kind), grouped)) {
      available.groupMask |= 1 << kind;
      if (grouped)
        values.groups |= 1 << kind;
    }
  }
  available.attributeMask = 0;
  // A bit the selection cannot toggle stays out of both masks, so attributes holds no bit that
  // attributeMask lacks.
  for (const int bit : kEntryAttributes) {
    bool set = false;
    if (!selection->CanToggleAttribute(bit, set))
      continue;
    available.attributeMask |= 1 << bit;
    if (set)
      values.attributes |= 1 << bit;
  }
  available.duration = selection->GetCommonDuration(values.duration);
  available.accidental = selection->GetCommonAccidental(values.accidental);
  available.stem = selection->GetCommonStem(values.stem);
}
