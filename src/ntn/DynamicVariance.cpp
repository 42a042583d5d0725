/*
 * Turns a crescendo or decrescendo into playback ramps between the dynamic levels on either side.
 * UpdateRunningData works out the end values and the span and leaves them in the item. AdvanceTime
 * then hands the velocity part to the running data and EmitMidi writes the volume part, so neither
 * has a ramp to play until that walk has run.
 */
#include "ntn/DynamicVariance.h"

#include "ntn/DynamicLevelData.h"
#include "ntn/MidiMessage.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/QMXStream.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kPreserveWidthBit = 0x80;
constexpr int kMainVolume = 7;

} // namespace

TDynamicVariance::TDynamicVariance(int position, int kind) : m_position(static_cast<int8_t>(position)) {
  SetKind(kind);
}

// The ramp fields are the walk's; they read as 0.
TDynamicVariance::TDynamicVariance(TQMXStream& stream) {
  const uint16_t word = stream.ReadShort();
  // The word 0xF581 is a decrescendo (1) at position -11 with its width preserved.
  m_kind = word & 0x7F;
  m_preserveWidth = (word & kPreserveWidthBit) != 0;
  m_position = static_cast<int8_t>(HighByteSigned(word));
}

void TDynamicVariance::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(PackHighByte(m_kind | (m_preserveWidth ? kPreserveWidthBit : 0), m_position));
}

void TDynamicVariance::SetRamp(int startVelocity, int endVelocity, int startVolume, int endVolume, int64_t span) {
  m_startVelocity = static_cast<int8_t>(startVelocity);
  m_endVelocity = static_cast<int8_t>(endVelocity);
  m_startVolume = static_cast<int8_t>(startVolume);
  m_endVolume = static_cast<int8_t>(endVolume);
  m_span = static_cast<int32_t>(std::clamp<int64_t>(span, 0, INT32_MAX));
}

void TDynamicVariance::UpdateRunningData(TMusicRunningData& running, TMusicStaff& staff, int index) {
  // Cleared for every kind, so that a mark changed from a crescendo to another kind keeps no ramp.
  SetRamp(0, 0, 0, 0, 0);
  if (!IsRamp())
    return;
  const int before = staff.FindType(index, ItemDynamicLevel, -1);
  const int after = staff.FindType(index, ItemDynamicLevel, 1);
  const TNotatedItem* earlier = staff.GetItem(before);
  const TNotatedItem* later = staff.GetItem(after);
  // The casts below rely on these checks; a mark without a level on both sides gets no ramp.
  if (!earlier || !later || earlier->GetItemType() != ItemDynamicLevel || later->GetItemType() != ItemDynamicLevel ||
      before >= index || after <= index)
    return;
  int64_t span = staff.TimeAtIndex(after, index, 0);
  if (span <= 0)
    return;
  const auto* from = static_cast<const TDynamicLevelData*>(earlier);
  const auto* to = static_cast<const TDynamicLevelData*>(later);
  int startVelocity = from->GetVelocity();
  const int endVelocity = to->GetVelocity();
  int startVolume = from->GetVolume();
  const int endVolume = to->GetVolume();
  // A level with velocity 0 leaves the running one in force, so the ramp starts from that.
  if (startVelocity == 0)
    startVelocity = running.GetVelocity();
  const bool volumeRamp = startVolume >= 0 && endVolume >= 0 && startVolume != endVolume;
  if (!volumeRamp) {
    // The span serves both ramps, so it is dropped only when neither exists: 75 to 75 with volumes
    // 80 to 100 keeps it.
    if (startVelocity == endVelocity)
      span = 0; // nothing to ramp
    startVolume = -1;
  }
  // Equal velocities are marked as no ramp only now, since the span test above needs the real
  // start value.
  if (startVelocity == endVelocity)
    startVelocity = 0;
  SetRamp(startVelocity, endVelocity, startVolume, endVolume, span);
}

void TDynamicVariance::AdvanceTime(TMusicRunningData& running) {
  if (m_span != 0 && m_startVelocity != 0)
    running.SetRamp(m_startVelocity, m_endVelocity, m_span);
}

void TDynamicVariance::EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) {
  // A mark without a computed ramp has start volume 0, not -1, so it is the span that stops it
  // here.
  if (m_span <= 0 || m_startVolume < 0)
    return;
  const int n = std::abs(m_endVolume - m_startVolume);
  if (n == 0)
    return;
  // One step per volume unit: 100 down to 80 gives n = 20, and step i sends 100 - i.
  const int step = m_endVolume > m_startVolume ? 1 : -1;
  // The last step would fall on the later level, which brings its own volume.
  ForEachRampStep(running.GetTime(), m_span, n, n, [&](int64_t t, int i) {
    AddChannelMessage(buffer, running, t, MidiControlChange, kMainVolume, m_startVolume + i * step);
  });
}
