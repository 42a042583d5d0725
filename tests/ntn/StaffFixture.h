// Small builders for staves in tests: the real items, made with their constructors and put in order before
// the closing bar line, with no notification and no audit.
#pragma once

#include <memory>
#include <utility>

#include "ntn/BarLineData.h"
#include "ntn/ChordData.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/RestNote.h"
#include "ntn/StaffUtl.h"

inline std::unique_ptr<TNotatedItem> Note(int position, int code = DurQuarter, uint16_t attributes = 0) {
  return std::make_unique<TMusicNote>(position, code, attributes);
}

inline std::unique_ptr<TNotatedItem> Rest(int code = DurQuarter) { return std::make_unique<TRestNote>(code); }

inline std::unique_ptr<TNotatedItem> Bar(TBarLineStyle style = BarSingle) {
  return std::make_unique<TBarLineData>(style);
}

// A note with its beam (kind 0) or triplet (kind 1) group state set.
inline std::unique_ptr<TNotatedItem> Grouped(TGroupKind kind, int state, int position = 0, int code = DurEighth) {
  auto note = std::make_unique<TMusicNote>(position, code);
  note->SetGroupState(kind, state);
  return note;
}

inline void Append(TMusicStaff&) {}

template <class... Rest> void Append(TMusicStaff& staff, std::unique_ptr<TNotatedItem> item, Rest&&... rest) {
  staff.PutItem(std::move(item), staff.GetLastIndex());
  Append(staff, std::forward<Rest>(rest)...);
}

// A staff holding item 0, then the given items, then the closing bar line.
template <class... Items> std::unique_ptr<TMusicStaff> MakeStaff(Items&&... items) {
  auto staff = std::make_unique<TMusicStaff>();
  Append(*staff, std::forward<Items>(items)...);
  return staff;
}

inline TSongNote* NoteAt(const TMusicStaff& staff, int index) { return AsSongNote(staff.GetItem(index)); }
