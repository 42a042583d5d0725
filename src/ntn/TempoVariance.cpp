/*
 * Turns breath marks and fermatas into pauses and the gradual kinds into a row of tempo events. A
 * gradual kind needs its Audit before EmitMidi, because the ramp set there is what gets played,
 * and a span of 0 plays nothing. The record holds only kind, width flag, position and delay, so a
 * loaded item has no ramp until then.
 */
#include "ntn/TempoVariance.h"

#include "ntn/MidiFileBuf.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/QMXStream.h"
#include "ntn/TempoData.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kPreserveWidthBit = 0x80;

} // namespace

TTempoVariance::TTempoVariance(int position, int kind, int delay)
    : m_position(static_cast<int8_t>(position)), m_delay(static_cast<int8_t>(delay)) {
  SetKind(kind);
}

// Tempos and span are the audit's; they read as 0.
TTempoVariance::TTempoVariance(TQMXStream& stream) {
  // The low byte holds the kind in 7 bits and the width flag in the eighth; the high byte holds
  // the signed position.
  const uint16_t word = stream.ReadShort();
  const int kind = word & 0x7F;
  m_kind = kind <= kMaxKind ? kind : VarBreathMark;
  m_preserveWidth = (word & kPreserveWidthBit) != 0;
  m_position = static_cast<int8_t>(HighByteSigned(word));
  m_delay = static_cast<int8_t>(LowByteSigned(stream.ReadShort()));
}

void TTempoVariance::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(PackHighByte(m_kind | (m_preserveWidth ? kPreserveWidthBit : 0), m_position));
  stream.WriteShort(m_delay);
}

void TTempoVariance::SetRamp(int startTempo, int endTempo, int64_t span) {
  m_startTempo = static_cast<uint16_t>(std::clamp(startTempo, 0, 0xFFFF));
  m_endTempo = static_cast<uint16_t>(std::clamp(endTempo, 0, 0xFFFF));
  m_span = static_cast<int32_t>(std::clamp<int64_t>(span, 0, INT32_MAX));
}

void TTempoVariance::Audit(TMusicStaff& staff, int index) {
  if (!IsGradual())
    return;
  // Cleared first, so that each early return below leaves no ramp from an earlier audit.
  m_span = 0;
  const int before = staff.FindType(index, ItemTempo, -1);
  const int after = staff.FindType(index, ItemTempo, 1);
  const TNotatedItem* earlier = staff.GetItem(before);
  const TNotatedItem* later = staff.GetItem(after);
  if (!earlier || !later || earlier->GetItemType() != ItemTempo || later->GetItemType() != ItemTempo ||
      before >= index || after <= index)
    return;
  const int64_t span = staff.TimeAtIndex(after, index, 0);
  if (span <= 0)
    return;
  const int startTempo = static_cast<const TTempoData*>(earlier)->GetTempo(TempoQuarter);
  const int endTempo = static_cast<const TTempoData*>(later)->GetTempo(TempoQuarter);
  SetRamp(startTempo, endTempo, startTempo == endTempo ? 0 : span);
}

void TTempoVariance::EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) {
  const int64_t t0 = running.GetTime();
  if (m_kind == VarBreathMark || m_kind == VarFermata) {
    // A fermata's pause is placed 1 later than the item's time, a breath mark's right at it; a
    // delay of 0 or less adds none.
    if (m_delay > 0)
      buffer.AddPause(MidiTick(m_kind == VarFermata ? t0 + 1 : t0), m_delay);
    return;
  }
  if (!IsGradual() || m_span <= 0)
    return;
  const int n = std::abs(m_endTempo - m_startTempo);
  if (n == 0)
    return;
  // The two tempos set the direction, not the kind: from 90 to 87, n is 3 and step is -1, so i = 2
  // gives 88, even for an accelerando.
  const int step = m_endTempo > m_startTempo ? 1 : -1;
  // The later mark brings the end tempo itself.
  ForEachRampStep(t0, m_span, n, n - 1,
                  [&](int64_t t, int i) { buffer.AddTempo(MidiTick(t), m_startTempo + i * step); });
}
