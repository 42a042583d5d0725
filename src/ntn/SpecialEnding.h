// TSpecialEnding: a volta ending (type 3) over the bars that follow: bits 0-6 are the endings 1 to 7, bit 7
// the default ending taken after a D.C. or D.S. jump.
#pragma once

#include "ntn/NotatedItem.h"

#include <string>

// The ending's text: a space, then for each set bit from bit 0 up the ending number and a point, "D." for
// the default ending; endings 1 and 2 give " 1.2.".
std::string SpecialEndingText(uint32_t mask);

class TSpecialEnding : public TNotatedItem {
public:
  static constexpr uint32_t kDefaultEnding = 0x80;
  // The passes an ending can name: 1 to 7.
  static constexpr int kMaxNamedPass = 7;

  TSpecialEnding() = default;
  explicit TSpecialEnding(TQMXStream& stream);

  TItemType GetItemType() const override { return ItemSpecialEnding; }

  // Line layout (SignLayout.cpp).
  int Measure(TItemLine& line, const TItemPlacement& placement) const override;
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;

  void Write(TQMXStream& stream) const override;

  void OnInsert(TMusicStaff& staff, int index) override;
  void OnRemove(TMusicStaff& staff, int index) override;
  // Passing an ending lets its master repeat go on until an ending for the pass leads out of it.
  void AdvanceTime(TMusicRunningData& running) override;
  // Into the ending when it plays on this master pass, else past it to where the music goes on.
  int NextPlayIndex(TMusicRunningData& running, TMusicStaff& staff, int index) override;
  int GetPosition() const override { return -10; }
  int GetTopPosition() const override { return -16; }
  int GetBottomPosition() const override { return -10; }

  uint32_t GetEndings() const { return m_endings; }
  void SetEndings(uint32_t endings) { m_endings = endings; }
  // Whether the ending plays on the master pass: while repeats are active when it names the pass, after a
  // D.C. or D.S. jump only when it is the default ending. Pass 0 plays every ending.
  bool PlaysOnPass(int pass, bool repeatsAllowed) const;

private:
  uint32_t m_endings = 1;
};
