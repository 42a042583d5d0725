// TFlowDirection: a flow direction (type 12): Coda, Segno, Fine, To Coda and the D.C. and D.S. jumps.
#pragma once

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

class TFlowDirection : public TNotatedItem {
public:
  static constexpr int kKindCount = 10;

  explicit TFlowDirection(int kind = FlowCoda);
  explicit TFlowDirection(TQMXStream& stream);

  int GetItemType() const override { return ItemFlowDirection; }
  void Write(TQMXStream& stream) const override;

  int GetKind() const { return m_kind; }
  void SetKind(int kind) { m_kind = kind; }

private:
  int32_t m_kind = FlowCoda;
};
