/*
 * Stores, writes and plays back the signs that change the playing order of a staff. During a walk
 * through the staff, NextPlayIndex picks the next item and AdvanceTime records a D.C. or D.S. in
 * the running data, whose jumped and coda-taken marks the jumps share. NextPlayIndex must run
 * first: it takes a D.C. or D.S. only while no jump is marked, so marking first would turn the
 * jump into a plain step to the next item.
 */
#include "ntn/FlowDirection.h"

#include "ntn/MusicNote.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/QMXStream.h"

namespace {

bool IsKind(int kind) { return kind >= 0 && kind < TFlowDirection::kKindCount; }

// The type test is what makes the downcast valid; an empty slot or an item of another type gives
// null, which FindFirstFlow skips.
const TFlowDirection* FlowAt(const TMusicStaff& staff, int index) {
  const TNotatedItem* item = staff.GetItem(index);
  return item && item->GetItemType() == ItemFlowDirection ? static_cast<const TFlowDirection*>(item) : nullptr;
}

// The index of the first flow direction, from item 0, that passes the test; -1 when none does.
template <class TTest> int FindFirstFlow(const TMusicStaff& staff, TTest test) {
  for (int i = 0; i <= staff.GetLastIndex(); ++i)
    if (const TFlowDirection* flow = FlowAt(staff, i); flow && test(*flow))
      return i;
  return -1;
}

} // namespace

const char* FlowDirectionText(int kind) {
  static const char* const texts[TFlowDirection::kKindCount] = {
      "Coda", "", "Fine", "To Coda", "D.C.", "D.C. al Coda", "D.C. al Fine", "D.S.", "D.S.", "D.S."};
  return IsKind(kind) ? texts[kind] : "";
}

const char* FlowDirectionSuffix(int kind) {
  if (kind == FlowDalSegnoAlCoda)
    return " al Coda";
  if (kind == FlowDalSegnoAlFine)
    return " al Fine";
  return "";
}

int FlowDirectionGlyph(int kind) {
  switch (kind) {
  case FlowCoda:
  case FlowToCoda:
  case FlowDaCapoAlCoda: // measured, not drawn
    return GlyphCoda;
  case FlowSegno:
  case FlowDalSegno:
  case FlowDalSegnoAlCoda:
  case FlowDalSegnoAlFine:
    return GlyphSegno;
  default:
    return GlyphNone;
  }
}

TFlowDirection::TFlowDirection(int kind) : m_kind(kind) {}

TFlowDirection::TFlowDirection(TQMXStream& stream) {
  const int kind = stream.ReadSignedShort();
  // A kind outside 0..9 in the stream becomes a Coda, so a kind read here can index the text
  // table.
  m_kind = IsKind(kind) ? kind : FlowCoda;
}

void TFlowDirection::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(m_kind);
}

void TFlowDirection::OnInsert(TMusicStaff& staff, int index) { staff.PropagateContext(index); }

void TFlowDirection::OnRemove(TMusicStaff& staff, int index) { staff.WithdrawContext(index); }

void TFlowDirection::AdvanceTime(TMusicRunningData& running) {
  if (IsDaCapo() || IsDalSegno())
    running.SetJumped();
  else if (m_kind == FlowToCoda && running.HasJumped())
    running.ClearRepeatOnce();
}

int TFlowDirection::NextPlayIndex(TMusicRunningData& running, TMusicStaff& staff, int index) {
  if (m_kind == FlowFine)
    return running.HasJumped() ? staff.GetLastIndex() : index + 1;
  if (m_kind == FlowToCoda) {
    // The jump to the coda is taken once, like the D.C. and D.S. jumps: a coda placed before its To Coda
    // would otherwise send every walk round the same bars for ever.
    if (!running.HasJumped() || running.HasTakenCoda())
      return index + 1;
    int target = FindFirstFlow(staff, [](const TFlowDirection& f) { return f.GetKind() == FlowCoda; });
    if (target < 0) {
      // With no Coda sign on the staff, the coda is taken to start right after the first D.C. or
      // D.S.: one found at item 20 makes the target 21.
      target = FindFirstFlow(staff, [](const TFlowDirection& f) { return f.IsDaCapo() || f.IsDalSegno(); });
      if (target >= 0)
        ++target;
    }
    if (target < 0)
      return index + 1;
    running.SetCodaTaken();
    return target;
  }
  if (IsDaCapo())
    return running.HasJumped() ? index + 1 : 0;
  if (IsDalSegno()) {
    if (running.HasJumped())
      return index + 1;
    // The search starts at item 0, not at the D.S., so the first Segno on the staff wins; without
    // one the D.S. moves on to the next item.
    const int segno = FindFirstFlow(staff, [](const TFlowDirection& f) { return f.GetKind() == FlowSegno; });
    return segno >= 0 ? segno : index + 1;
  }
  return index + 1;
}
