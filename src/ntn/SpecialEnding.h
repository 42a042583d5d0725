// TSpecialEnding: a volta ending (type 3) over the bars that follow: bits 0-6 are the endings 1 to 7, bit 7
// the default ending taken after a D.C. or D.S. jump.
#pragma once

#include "ntn/NotatedItem.h"

class TSpecialEnding : public TNotatedItem {
public:
  static constexpr uint32_t kDefaultEnding = 0x80;

  TSpecialEnding() = default;
  explicit TSpecialEnding(TQMXStream& stream);

  int GetItemType() const override { return ItemSpecialEnding; }
  void Write(TQMXStream& stream) const override;

  uint32_t GetEndings() const { return m_endings; }
  void SetEndings(uint32_t endings) { m_endings = endings; }

private:
  uint32_t m_endings = 1;
};
