// TPerformanceStyle: a performance style word (type 16), Ad Libitum to Volta Subito.
#pragma once

#include "ntn/NotatedItem.h"

class TPerformanceStyle : public TNotatedItem {
public:
  static constexpr int kMaxStyle = 22;
  static constexpr int kTenuto = 20;

  // Width preserved.
  explicit TPerformanceStyle(int position = -11, int style = kTenuto);
  explicit TPerformanceStyle(TQMXStream& stream);

  TItemType GetItemType() const override { return ItemPerformanceStyle; }

  // Line layout (MarkLayout.cpp).
  int Measure(TItemLine& line, const TItemPlacement& placement) const override;
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;

  void Write(TQMXStream& stream) const override;
  int GetPosition() const override { return m_position; }
  void SetPosition(int position) override { m_position = static_cast<int8_t>(position); }

  int GetStyle() const { return m_style; }
  void SetStyle(int style) { m_style = style & 0x7F; }
  bool DrawsBeyondWidth() const override { return !m_preserveWidth; }
  // The running performance style becomes the item's: notes sound their length by it.
  void AdvanceTime(TMusicRunningData& running) override;

  bool GetPreserveWidth() const { return m_preserveWidth; }
  void SetPreserveWidth(bool preserve) { m_preserveWidth = preserve; }

private:
  int8_t m_position = -11;
  int m_style = kTenuto; // 0..127
  bool m_preserveWidth = true;
};
