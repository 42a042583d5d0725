// TTempoVariance: a tempo variance (type 14): breath mark, fermata, accelerando, ritardando and the like.
// The tempos and the span are computed by the audit and never stored.
#pragma once

#include "ntn/NotatedItem.h"

enum TTempoVarianceKind : int {
  VarBreathMark = 0,
  VarFermata = 1,
  VarAccelerando = 2,
  VarAllargando = 3,
  VarRallentando = 4,
  VarRitardando = 5,
  VarRitenuto = 6,
  VarRubato = 7,
  VarStringendo = 8,
};

class TTempoVariance : public TNotatedItem {
public:
  static constexpr int kMaxKind = VarStringendo;

  // Width preserved; tempos and span 0.
  explicit TTempoVariance(int position = 11, int kind = VarBreathMark, int delay = 0);
  explicit TTempoVariance(TQMXStream& stream);

  TItemType GetItemType() const override { return ItemTempoVariance; }

  // Line layout (MarkLayout.cpp).
  int Measure(TItemLine& line, const TItemPlacement& placement) const override;
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;

  void Write(TQMXStream& stream) const override;
  int GetPosition() const override { return m_position; }
  void SetPosition(int position) override { m_position = static_cast<int8_t>(position); }
  bool DrawsBeyondWidth() const override { return !m_preserveWidth; }
  // A gradual change finds its span to the next tempo mark and the tempos of the marks on both sides.
  void Audit(TMusicStaff& staff, int index) override;
  // A pause for a breath mark or fermata, a tempo ramp for a gradual change.
  void EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) override;
  // Breath mark and fermata pause; the other kinds change the tempo gradually.
  bool IsGradual() const { return m_kind >= VarAccelerando && m_kind <= kMaxKind; }

  int GetKind() const { return m_kind; }
  void SetKind(int kind) { m_kind = kind & 0x7F; }
  bool GetPreserveWidth() const { return m_preserveWidth; }
  void SetPreserveWidth(bool preserve) { m_preserveWidth = preserve; }
  // The pause of a breath mark or fermata in sixteenth-note units; 0 is none.
  int GetDelay() const { return m_delay; }
  void SetDelay(int delay) { m_delay = static_cast<int8_t>(delay); }

  // Computed by the audit: quarters per minute at both ends, and the ticks to the next tempo mark (0 when
  // there is no ramp).
  int GetStartTempo() const { return m_startTempo; }
  int GetEndTempo() const { return m_endTempo; }
  int GetSpan() const { return m_span; }
  // Tempos are kept within 0..65535, the span within 0..INT32_MAX.
  void SetRamp(int startTempo, int endTempo, int64_t span);

private:
  int8_t m_position = -8;
  int m_kind = VarBreathMark; // 0..127
  bool m_preserveWidth = true;
  int8_t m_delay = 0;
  uint16_t m_startTempo = 0;
  uint16_t m_endTempo = 0;
  int32_t m_span = 0;
};
