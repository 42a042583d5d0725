#include "ntn/GenericControl.h"

#include "ntn/QMXStream.h"

namespace {

constexpr int kMaxKind = CtrlPitchBend;
constexpr int kMaxMode = CtrlLinearSweep;
constexpr int kMaxTimeUnit = 7;

int InRangeOrZero(int value, int max) { return value >= 0 && value <= max ? value : 0; }

} // namespace

TGenericControl::TGenericControl() { ClearPoints(); }

TGenericControl::TGenericControl(TQMXStream& stream) {
  m_kind = InRangeOrZero(ReadSignedShort(stream), kMaxKind);
  m_mode = InRangeOrZero(ReadSignedShort(stream), kMaxMode);
  m_timeUnit = InRangeOrZero(ReadSignedShort(stream), kMaxTimeUnit);
  m_sweepStep = ReadSignedShort(stream);
  for (TPoint& point : m_points) {
    point.used = ReadSignedShort(stream);
    point.offset = ReadSignedShort(stream);
    point.value = ReadSignedShort(stream);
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
