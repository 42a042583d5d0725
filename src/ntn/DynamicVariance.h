// TDynamicVariance: a dynamic variance (type 15): crescendo, decrescendo and the like. The ramp fields are
// computed by the walk and never stored.
#pragma once

#include "ntn/NotatedItem.h"

enum TDynamicVarianceKind : int { VarCrescendo, VarDecrescendo, VarDiminuendo, VarRinforzando, VarSforzando };

class TDynamicVariance : public TNotatedItem {
public:
  // Width preserved; the computed fields 0.
  explicit TDynamicVariance(int position = -11, int kind = VarCrescendo);
  explicit TDynamicVariance(TQMXStream& stream);

  TItemType GetItemType() const override { return ItemDynamicVariance; }

  // Line layout (MarkLayout.cpp).
  int Measure(TItemLine& line, const TItemPlacement& placement) const override;
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;

  void Write(TQMXStream& stream) const override;
  int GetPosition() const override { return m_position; }
  void SetPosition(int position) override { m_position = static_cast<int8_t>(position); }
  bool DrawsBeyondWidth() const override { return !m_preserveWidth; }
  // A crescendo or decrescendo finds its span to the next dynamic level and the velocities and volumes of
  // the levels on both sides; it runs in the staff audit walk, which keeps them for playback.
  void UpdateRunningData(TMusicRunningData& running, TMusicStaff& staff, int index) override;
  // Starts the velocity ramp toward the next level.
  void AdvanceTime(TMusicRunningData& running) override;
  // The volume ramp: one main volume change per step between the two volumes.
  void EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) override;
  // Crescendo and decrescendo ramp; the other kinds are marks without playback effect.
  bool IsRamp() const { return m_kind == VarCrescendo || m_kind == VarDecrescendo; }

  int GetKind() const { return m_kind; }
  void SetKind(int kind) { m_kind = kind & 0x7F; }
  bool GetPreserveWidth() const { return m_preserveWidth; }
  void SetPreserveWidth(bool preserve) { m_preserveWidth = preserve; }

  // Computed by the walk: a start velocity of 0 means no velocity ramp, a volume of -1 no volume ramp; the
  // span is the ticks to the next dynamic level (0 when there is no ramp).
  int GetStartVelocity() const { return m_startVelocity; }
  int GetEndVelocity() const { return m_endVelocity; }
  int GetStartVolume() const { return m_startVolume; }
  int GetEndVolume() const { return m_endVolume; }
  int GetSpan() const { return m_span; }
  // The span is kept within 0..INT32_MAX.
  void SetRamp(int startVelocity, int endVelocity, int startVolume, int endVolume, int64_t span);

private:
  int8_t m_position = -11;
  int m_kind = VarCrescendo; // 0..127
  bool m_preserveWidth = true;
  int8_t m_startVelocity = 0;
  int8_t m_endVelocity = 0;
  int8_t m_startVolume = 0;
  int8_t m_endVolume = 0;
  int32_t m_span = 0;
};
