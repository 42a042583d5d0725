// TSustainPedal: the sustain pedal going down or up (type 11).
#pragma once

#include "ntn/NotatedItem.h"

class TSustainPedal : public TNotatedItem {
public:
  explicit TSustainPedal(int position = -11, bool down = true);
  explicit TSustainPedal(TQMXStream& stream);

  TItemType GetItemType() const override { return ItemSustainPedal; }

  // Line layout (MarkLayout.cpp).
  int Measure(TItemLine& line, const TItemPlacement& placement) const override;
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;

  void Write(TQMXStream& stream) const override;
  int GetPosition() const override { return m_position; }
  void SetPosition(int position) override { m_position = position; }

  // Controller 64: 127 down, 0 up.
  void EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) override;

  // A pedal mark stands just outside the staff: a position on it (-5..5) moves to -7 or 7.
  static int OutsideStaff(int position) { return position >= -5 && position <= 5 ? (position < 0 ? -7 : 7) : position; }

  bool IsDown() const { return m_down != 0; }
  void SetDown(bool down) { m_down = down ? 1 : 0; }

private:
  int32_t m_position = -11;
  int32_t m_down = 1;
};
