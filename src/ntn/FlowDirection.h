// TFlowDirection: a flow direction (type 12): Coda, Segno, Fine, To Coda and the D.C. and D.S. jumps.
#pragma once

#include "ntn/MusicGlyph.h"
#include "ntn/NotatedItem.h"

enum TFlowKind : int {
  FlowCoda = 0,
  FlowSegno = 1,
  FlowFine = 2,
  FlowToCoda = 3,
  FlowDaCapo = 4,
  FlowDaCapoAlCoda = 5,
  FlowDaCapoAlFine = 6,
  FlowDalSegno = 7,
  FlowDalSegnoAlCoda = 8,
  FlowDalSegnoAlFine = 9,
};

// The text of a kind ("" for Segno and for kinds outside 0..9), the suffix drawn after the sign of the
// D.S. al Coda and D.S. al Fine forms, and the sign's glyph (GlyphNone when it has none).
const char* FlowDirectionText(int kind);
const char* FlowDirectionSuffix(int kind);
int FlowDirectionGlyph(int kind);

class TFlowDirection : public TNotatedItem {
public:
  static constexpr int kKindCount = 10;

  explicit TFlowDirection(int kind = FlowCoda);
  explicit TFlowDirection(TQMXStream& stream);

  TItemType GetItemType() const override { return ItemFlowDirection; }

  // Line layout (SignLayout.cpp).
  bool TakesSpace(TItemLine& line) const override;
  int Measure(TItemLine& line, const TItemPlacement& placement) const override;
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;

  void Write(TQMXStream& stream) const override;

  void OnInsert(TMusicStaff& staff, int index) override;
  void OnRemove(TMusicStaff& staff, int index) override;
  // The D.C. and D.S. forms mark the jump as taken and suspend repeats; To Coda, after a jump, lets
  // repeats play again.
  void AdvanceTime(TMusicRunningData& running) override;
  // The jumps, decided before the item's own time step.
  int NextPlayIndex(TMusicRunningData& running, TMusicStaff& staff, int index) override;
  int GetPosition() const override { return -8; }

  int GetKind() const { return m_kind; }
  void SetKind(int kind) { m_kind = kind; }
  bool IsDaCapo() const { return m_kind >= FlowDaCapo && m_kind <= FlowDaCapoAlFine; }
  bool IsDalSegno() const { return m_kind >= FlowDalSegno && m_kind <= FlowDalSegnoAlFine; }

private:
  int32_t m_kind = FlowCoda;
};
