/*
 * Decides when a whole rest fills its bar and how long it then lasts. Audit and UpdateRunningData
 * both run the shared note step first, then test the rest itself and its neighbours in the staff.
 * The outcome is a flag and a tick count, which GetDuration reads in place of the written value.
 */
#include "ntn/RestNote.h"

#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"

#include <algorithm>

namespace {

constexpr int kRestPositions[] = {-2, 0, 0, -1, -1, 1, 3};

} // namespace

TRestNote::TRestNote(int durationCode, uint16_t attributes) : TSongNote(durationCode, attributes) {}

// The record is the shared part only; the whole-bar flag is the audit's to set again.
TRestNote::TRestNote(TQMXStream& stream) : TSongNote(stream) {}

void TRestNote::SetWholeBar(int beats, int beatValueCode) {
  m_wholeBar = true;
  // Each step of the beat code halves 768 ticks: three beats of code 2 give 3 * (768 >> 2) = 576.
  m_barTicks = beats * (kDefaultBarTicks >> std::clamp(beatValueCode, 0, 7));
}

int TRestNote::GetDuration() const { return m_wholeBar ? m_barTicks : TSongNote::GetDuration(); }

int TRestNote::GetPosition() const {
  const int code = GetDurationCode();
  return code < static_cast<int>(std::size(kRestPositions)) ? kRestPositions[code] : kRestPositions[DurQuarter];
}

bool TRestNote::IsWholeBarCandidate() const {
  return GetDurationCode() == DurWhole && !HasAttribute(AttrDotted) && !HasAttribute(AttrDoubleDotted) &&
         GetTripletState() == GroupNone && !IsSounding();
}

bool TRestNote::IsAloneInBar(const TMusicStaff& staff, int index) const {
  // True when the note found lies nearer than the bar line. Searching back, note 3 and bar 1 give
  // (3 - 1) * -1 < 0, so the rest shares its bar.
  auto noteBetween = [&staff](int note, int bar, int direction) {
    const TNotatedItem* item = staff.GetItem(note);
    return item && item->IsNoteLike() && note != bar && (note - bar) * direction < 0;
  };
  return !noteBetween(staff.FindNextNote(index, -1), staff.FindBar(index, -1), -1) &&
         !noteBetween(staff.FindNextNote(index, 1), staff.FindBar(index, 1), 1);
}

void TRestNote::Audit(TMusicStaff& staff, int index) {
  TSongNote::Audit(staff, index);
  const bool wholeBar = IsWholeBarCandidate() && IsAloneInBar(staff, index);
  // An unchanged flag keeps the stored bar length as it is.
  if (wholeBar == m_wholeBar)
    return;
  if (!wholeBar) {
    ClearWholeBar();
    return;
  }
  int beats = 4;
  int beatCode = DurQuarter;
  staff.GetTimeSigAt(index, beats, beatCode);
  SetWholeBar(beats, beatCode);
}

void TRestNote::UpdateRunningData(TMusicRunningData& running, TMusicStaff& staff, int index) {
  TSongNote::UpdateRunningData(running, staff, index);
  ClearWholeBar();
  if (IsWholeBarCandidate() && IsAloneInBar(staff, index))
    SetWholeBar(running.GetBeats(), running.GetBeatCode());
}
