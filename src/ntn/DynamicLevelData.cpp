/*
 * Keeps a dynamic level with its velocity and volume and applies them in playback. Audit fills in
 * what the mark does not override, so it has to run before AdvanceTime sets the running velocity
 * and EmitMidi sends the volume.
 */
#include "ntn/DynamicLevelData.h"

#include "ntn/MidiMessage.h"
#include "ntn/MusicRunningData.h"
#include "ntn/QMXStream.h"

#include <algorithm>

namespace {

constexpr int kPreserveWidthBit = 0x10;
constexpr int kOverrideVelocityBit = 0x20;
constexpr int kOverrideVolumeBit = 0x40;
constexpr int kHiddenInPrintBit = 0x80;

constexpr int kLevelVelocities[] = {10, 30, 45, 60, 75, 92, 108, 127};
constexpr int kMainVolume = 7;

} // namespace

// SetLevel lets 8 to 15 through, so the clamp keeps the table index in range; level 12 gives 127.
int DynamicLevelVelocity(int level) { return kLevelVelocities[std::clamp(level, int(DynPPP), int(DynFFF))]; }

TDynamicLevelData::TDynamicLevelData(int position, int level) : m_position(static_cast<int8_t>(position)) {
  SetLevel(level);
}

TDynamicLevelData::TDynamicLevelData(TQMXStream& stream) {
  if (stream.GetMinorVersion() >= 4) {
    const uint16_t word = stream.ReadShort();
    // Level in bits 0 to 3, flags in bits 4 to 7, position in the high byte: 0xF834 is mf at -8
    // with its width preserved and its velocity overridden.
    m_level = word & 0x0F;
    if (m_level > DynFFF)
      m_level = DynPPP; // no level beyond fff
    m_preserveWidth = (word & kPreserveWidthBit) != 0;
    m_overrideVelocity = (word & kOverrideVelocityBit) != 0;
    m_overrideVolume = (word & kOverrideVolumeBit) != 0;
    m_hiddenInPrint = (word & kHiddenInPrintBit) != 0;
    m_position = static_cast<int8_t>(HighByteSigned(word));
    m_velocity = static_cast<int8_t>(LowByteSigned(stream.ReadShort()));
    m_volume = static_cast<int8_t>(LowByteSigned(stream.ReadShort()));
    return;
  }
  // Older marks sat on or too far from the staff; they move to a place just outside it.
  const int position = stream.ReadSignedShort();
  // Position 3 moves to 7 and -30 to -7, while 12 stays; 0 counts as positive and goes to 7.
  const bool misplaced = (position >= -5 && position <= 5) || position < -25 || position > 25;
  m_position = static_cast<int8_t>(misplaced ? (position < 0 ? -7 : 7) : position);
  const int level = stream.ReadSignedShort();
  m_level = level >= DynPPP && level <= DynFFF ? level : DynPPP;
  m_velocity = -1; // the audit sets it from the level
  m_volume = -1;
}

void TDynamicLevelData::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  const int flags = m_level | (m_preserveWidth ? kPreserveWidthBit : 0) |
                    (m_overrideVelocity ? kOverrideVelocityBit : 0) | (m_overrideVolume ? kOverrideVolumeBit : 0) |
                    (m_hiddenInPrint ? kHiddenInPrintBit : 0);
  stream.WriteShort(PackHighByte(flags, m_position));
  stream.WriteShort(m_velocity);
  stream.WriteShort(m_volume);
}

void TDynamicLevelData::Audit(TMusicStaff&, int) {
  if (!m_overrideVelocity)
    m_velocity = static_cast<int8_t>(DynamicLevelVelocity(m_level));
  if (!m_overrideVolume)
    m_volume = -1;
}

void TDynamicLevelData::AdvanceTime(TMusicRunningData& running) {
  running.ClearRamp();
  // With 0, or the -1 of an older mark not yet audited, the running velocity stays, though the
  // ramp has already ended.
  if (m_velocity > 0)
    running.SetVelocity(m_velocity);
}

void TDynamicLevelData::EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) {
  // Unlike velocity, 0 is a real volume here and is sent.
  if (m_volume >= 0)
    AddChannelMessage(buffer, running, running.GetTime(), MidiControlChange, kMainVolume, m_volume);
}
