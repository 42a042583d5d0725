// TClefData: a clef (type 0) with an optional octave shift.
#pragma once

#include "ntn/NotatedItem.h"

enum TClefKind : int { ClefTreble = 0, ClefBass = 1, ClefAlto = 2, ClefTenor = 3 };
enum TOctaveShift : int { OctaveNone = 0, OctaveUp = 1, OctaveDown = 2 };

class TClefData : public TNotatedItem {
public:
  explicit TClefData(TClefKind kind = ClefTreble);
  explicit TClefData(TQMXStream& stream);

  TItemType GetItemType() const override { return ItemClef; }

  // Line layout (SignLayout.cpp).
  int Measure(TItemLine& line, const TItemPlacement& placement) const override;
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;

  void Write(TQMXStream& stream) const override;

  // The key signatures after the clef learn it as their clef in force.
  void OnInsert(TMusicStaff& staff, int index) override;
  void OnRemove(TMusicStaff& staff, int index) override;
  // The running clef and octave shift become the item's.
  void AdvanceTime(TMusicRunningData& running) override;
  int GetPosition() const override { return 0; }
  int GetTopPosition() const override { return -6; }
  int GetBottomPosition() const override { return 6; }

  TClefKind GetKind() const { return static_cast<TClefKind>(m_kind); }
  void SetKind(TClefKind kind) { m_kind = kind; }
  TOctaveShift GetOctaveShift() const { return static_cast<TOctaveShift>(m_octaveShift); }
  void SetOctaveShift(TOctaveShift shift) { m_octaveShift = shift; }

private:
  int m_kind = ClefTreble;        // 0..3
  int m_octaveShift = OctaveNone; // 0..2
};
