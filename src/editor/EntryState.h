// The note-entry state that every score window shares: the duration, attributes, accidental and stem the
// next note gets, and while a selection is shown, the selection's common values with what applies to it.
#pragma once

#include "ntn/SongNote.h"

#include <cstdint>

class TStaffRange;

struct TEntryValues {
  int duration = 2;   // 0 whole .. 6 sixty-fourth
  int attributes = 0; // the note attribute bits entry uses
  int accidental = 5; // 0 sharp, 1 flat, 2 natural, 3 double sharp, 4 double flat, 5 none
  int groups = 0;     // bit 0 beam, bit 1 triplet (a selection only)
  TStemSetting stem = TStemSetting::Auto;

  bool operator==(const TEntryValues&) const = default;
};

// Which of the entry commands apply, for the menus and tool bars.
struct TEntryAvailability {
  bool duration = true;
  int attributeMask = 0x7FFF;
  bool accidental = true;
  int groupMask = 0; // bit 0 beam, bit 1 triplet
  bool stem = true;
};

class TEntryState {
public:
  // The attribute bits that entry sets and clears: accent, dotted, staccato, tie, slur, tenuto, 8va, 8vb
  // and double dotted.
  static constexpr int kEntryAttributes[] = {0, 1, 2, 3, 7, 9, 10, 11, 12};
  static constexpr int kEntryAttributeMask = 0x1E8F;
  static constexpr int kAccidentalNone = 5;

  // The one shared by every score window.
  static TEntryState& Shared();

  TEntryValues values;
  TEntryValues saved;
  bool selectionShown = false;
  TEntryAvailability available;

  // Duration quarter, no accidental, no attributes, automatic stem.
  void Reset();
  // After the selection or its items may have changed: with no selection (null or empty) the values are
  // the entry state again; with one they describe it.
  void Update(const TStaffRange* selection);
  // Clears the entry attributes, as entering a note does unless they are kept.
  void ClearAttributes() { values.attributes &= ~kEntryAttributeMask; }
};
