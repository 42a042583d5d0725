/*
 * Turns up to four stored points into MIDI events. EmitMidi walks the points from the running
 * time, adding each offset to the time reached so far, and hands the values to EmitPoint, which
 * clamps them and picks the event by kind: tempo, pitch bend or control change. The constructor
 * and Write must keep the same field order, since the stream carries plain shorts.
 */
#include "ntn/GenericControl.h"

#include "ntn/MidiFileBuf.h"
#include "ntn/MusicRunningData.h"
#include "ntn/QMXStream.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kMaxKind = CtrlPitchBend;
constexpr int kMaxMode = CtrlLinearSweep;
constexpr int kMaxTimeUnit = 7;

int InRangeOrZero(int value, int max) { return value >= 0 && value <= max ? value : 0; }

} // namespace

TGenericControl::TGenericControl() { ClearPoints(); }

// Kind, mode and time unit fall back to 0 when out of range, while the sweep step and the points
// are kept as read and bounded only when EmitMidi uses them.
TGenericControl::TGenericControl(TQMXStream& stream) {
  m_kind = InRangeOrZero(stream.ReadSignedShort(), kMaxKind);
  m_mode = InRangeOrZero(stream.ReadSignedShort(), kMaxMode);
  m_timeUnit = InRangeOrZero(stream.ReadSignedShort(), kMaxTimeUnit);
  m_sweepStep = stream.ReadSignedShort();
  for (TPoint& point : m_points) {
    point.used = stream.ReadSignedShort();
    point.offset = stream.ReadSignedShort();
    point.value = stream.ReadSignedShort();
  }
}

void TGenericControl::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(m_kind);
  stream.WriteShort(m_mode);
  stream.WriteShort(m_timeUnit);
  stream.WriteShort(m_sweepStep);
  for (const TPoint& point : m_points) {
    stream.WriteShort(point.used);
    stream.WriteShort(point.offset);
    stream.WriteShort(point.value);
  }
}

bool TGenericControl::IsPointUsed(int point) const {
  return point >= 0 && point < kPointCount && m_points[point].used != 0;
}

int TGenericControl::GetPointOffset(int point) const {
  return point >= 0 && point < kPointCount ? m_points[point].offset : 0;
}

int TGenericControl::GetPointValue(int point) const {
  return point >= 0 && point < kPointCount ? m_points[point].value : 0;
}

void TGenericControl::SetPoint(int point, int offset, int value) {
  if (point < 0 || point >= kPointCount)
    return;
  m_points[point] = {1, offset, value};
}

void TGenericControl::ClearPoints() {
  for (TPoint& point : m_points)
    point = TPoint{};
}

int TGenericControl::GetControllerNumber() const {
  switch (m_kind) {
  case CtrlVolume:
    return 7;
  case CtrlPan:
    return 10;
  case CtrlBreath:
    return 2;
  default:
    return -1;
  }
}

int TGenericControl::ClampValue(int value) const {
  switch (m_kind) {
  case CtrlTempo:
    return std::clamp(value, 0, 0xFFFF);
  case CtrlPitchBend:
    return std::clamp(value, 0, 0x3FFF);
  default:
    return std::clamp(value, 0, 127);
  }
}

void TGenericControl::EmitPoint(TMusicRunningData& running, TMidiFileBuf& buffer, int64_t tick, int value) const {
  value = ClampValue(value);
  switch (m_kind) {
  case CtrlTempo:
    buffer.AddTempo(MidiTick(tick), value);
    break;
  case CtrlPitchBend:
    // A bend goes out as its low seven bits, then its high seven: 8192 gives 0 and 64.
    AddChannelMessage(buffer, running, tick, MidiPitchBend, value & 0x7F, value >> 7);
    break;
  default:
    if (const int controller = GetControllerNumber(); controller >= 0)
      AddChannelMessage(buffer, running, tick, MidiControlChange, controller, value);
    break;
  }
}

// SetTimeUnit stores any int, so the code is clamped before it serves as a shift count; code 2
// gives 768 >> 2 = 192 ticks, and an offset of 3 then means 576 ticks.
void TGenericControl::EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) {
  // Ticks per time unit; offsets count forward only, and the times add up in 64 bits.
  const int64_t unit = int64_t(768) >> std::clamp(static_cast<int>(m_timeUnit), 0, 7);
  auto ticksOf = [unit](int offset) { return std::max(offset, 0) * unit; };
  int64_t t = running.GetTime();
  // Absolute mode skips unused points, and their offsets add no time; the sweep below stops at the
  // first unused point instead.
  if (m_mode != CtrlLinearSweep) {
    for (const TPoint& point : m_points) {
      if (!point.used)
        continue;
      t += ticksOf(point.offset);
      EmitPoint(running, buffer, t, point.value);
    }
    return;
  }
  for (int p = 0; p < kPointCount && m_points[p].used; ++p) {
    t += ticksOf(m_points[p].offset);
    const int value = ClampValue(m_points[p].value);
    EmitPoint(running, buffer, t, value);
    if (p + 1 == kPointCount || !m_points[p + 1].used)
      break;
    const int64_t span = ticksOf(m_points[p + 1].offset);
    const int distance = ClampValue(m_points[p + 1].value) - value;
    const int sweepStep = m_sweepStep;
    // Without enough time, a change of value or a positive step, no ramp is sent and the next pass
    // sends the end point; the step test also keeps the division below from dividing by zero.
    if (span == 0 || distance == 0 || sweepStep <= 0 || span < sweepStep)
      continue;
    // Going from 20 to 100 with a sweep step of 10 gives steps = 8 and step = 10, so k = 3 sends
    // 50; going down, step is negative.
    const int steps = std::abs(distance) / sweepStep;
    const int step = distance > 0 ? sweepStep : -sweepStep;
    ForEachRampStep(t, span, steps, steps - 1,
                    [&](int64_t tick, int k) { EmitPoint(running, buffer, tick, value + k * step); });
  }
}
