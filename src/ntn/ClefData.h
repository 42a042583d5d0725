// TClefData: a clef (type 0) with an optional octave shift.
#pragma once

#include "ntn/NotatedItem.h"

enum TClefKind : int { ClefTreble = 0, ClefBass = 1, ClefAlto = 2, ClefTenor = 3 };
enum TOctaveShift : int { OctaveNone = 0, OctaveUp = 1, OctaveDown = 2 };

class TClefData : public TNotatedItem {
public:
  explicit TClefData(int kind = ClefTreble);
  explicit TClefData(TQMXStream& stream);

  int GetItemType() const override { return ItemClef; }
  void Write(TQMXStream& stream) const override;

  int GetKind() const { return m_kind; }
  void SetKind(int kind) { m_kind = kind; }
  int GetOctaveShift() const { return m_octaveShift; }
  void SetOctaveShift(int shift) { m_octaveShift = shift; }

private:
  int m_kind = ClefTreble;        // 0..3
  int m_octaveShift = OctaveNone; // 0..2
};
