// TGenericControl: a multi-point MIDI controller (type 13): up to four points, each an offset in time units
// after the previous point and a value, sent one by one or as a sweep between them.
#pragma once

#include "ntn/NotatedItem.h"

enum TControllerKind : int { CtrlTempo = 0, CtrlVolume = 1, CtrlPan = 2, CtrlBreath = 3, CtrlPitchBend = 4 };
enum TControllerMode : int { CtrlAbsolute = 0, CtrlLinearSweep = 1 };

class TGenericControl : public TNotatedItem {
public:
  static constexpr int kPointCount = 4;

  // Tempo, absolute, time unit 2 (quarter), no sweep step, all points cleared.
  TGenericControl();
  explicit TGenericControl(TQMXStream& stream);

  TItemType GetItemType() const override { return ItemController; }

  // Line layout (MarkLayout.cpp).
  bool TakesSpace(TItemLine& line) const override;
  int Measure(TItemLine& line, const TItemPlacement& placement) const override;
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;

  void Write(TQMXStream& stream) const override;
  int GetPosition() const override { return -8; }
  // The points, one event each, and in sweep mode the steps between consecutive points.
  void EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) override;

  // The controller number of a kind's control change: volume 7, pan 10, breath 2; -1 for tempo and
  // pitch bend, which are no control changes.
  int GetControllerNumber() const;
  // One value at a tick: a tempo event, a control change, or a pitch bend (8192 is the centre). Values are
  // kept within the kind's range: 0..127, 0..16383 for pitch bend, 0..65535 beats per minute for tempo.
  void EmitPoint(TMusicRunningData& running, TMidiFileBuf& buffer, int64_t tick, int value) const;
  int ClampValue(int value) const;

  int GetKind() const { return m_kind; }
  void SetKind(int kind) { m_kind = kind; }
  int GetMode() const { return m_mode; }
  void SetMode(int mode) { m_mode = mode; }
  // A duration code 0..7: point offsets count in units of 768 >> code ticks.
  int GetTimeUnit() const { return m_timeUnit; }
  void SetTimeUnit(int unit) { m_timeUnit = unit; }
  int GetSweepStep() const { return m_sweepStep; }
  void SetSweepStep(int step) { m_sweepStep = step; }

  // Points 0..3; an index outside that range reads as an unused point and is not set.
  bool IsPointUsed(int point) const;
  int GetPointOffset(int point) const;
  int GetPointValue(int point) const;
  void SetPoint(int point, int offset, int value);
  // Every point unused, offset 0, value 100.
  void ClearPoints();

private:
  struct TPoint {
    int32_t used = 0;
    int32_t offset = 0;
    int32_t value = 100;
  };
  int32_t m_kind = CtrlTempo;
  int32_t m_mode = CtrlAbsolute;
  int32_t m_timeUnit = 2;
  int32_t m_sweepStep = 0;
  TPoint m_points[kPointCount];
};
