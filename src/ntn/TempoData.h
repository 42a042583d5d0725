// TTempoData: a tempo mark (type 6). The tempo is stored in quarter-note units; a value counted in another
// base (eighth to dotted half) is converted on the way in and out with truncating integer arithmetic.
#pragma once

#include "ntn/NotatedItem.h"

enum TTempoBase : int {
  TempoEighth = 0,
  TempoDottedEighth = 1,
  TempoQuarter = 2,
  TempoDottedQuarter = 3,
  TempoHalf = 4,
  TempoDottedHalf = 5,
};

class TTempoData : public TNotatedItem {
public:
  // Word index 0, tempo specification shown, word not shown, width preserved.
  explicit TTempoData(int position = -11, int tempo = 120, int base = TempoQuarter);
  explicit TTempoData(TQMXStream& stream);

  TItemType GetItemType() const override { return ItemTempo; }

  // Line layout (MarkLayout.cpp).
  bool TakesSpace(TItemLine& line) const override;
  int Measure(TItemLine& line, const TItemPlacement& placement) const override;
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;

  void Write(TQMXStream& stream) const override;
  int GetPosition() const override { return m_position; }
  void SetPosition(int position) override { m_position = static_cast<int8_t>(position); }
  bool DrawsBeyondWidth() const override { return !m_preserveWidth; }
  // A tempo event with the tempo in quarters; the running state is left as it is.
  void EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) override;

  int GetBase() const { return m_base; }
  // The stored tempo converted to a base; playback asks for quarters.
  int GetTempo(int base) const;
  // Stores a value counted in a base, and the base.
  void SetTempo(int tempo, int base);
  // The stored value in quarter-note units.
  int GetStoredTempo() const { return m_tempo; }

  // Index into the tempo names (Largo to Prestissimo).
  int GetTextIndex() const { return m_textIndex; }
  void SetTextIndex(int index) { m_textIndex = index & 0x0F; }
  // Print the note and metronome value.
  bool GetShowValue() const { return m_showValue; }
  void SetShowValue(bool show) { m_showValue = show; }
  // Print the tempo word.
  bool GetShowText() const { return m_showText; }
  void SetShowText(bool show) { m_showText = show; }
  bool GetPreserveWidth() const { return m_preserveWidth; }
  void SetPreserveWidth(bool preserve) { m_preserveWidth = preserve; }

  // Conversions between a value counted in a base and the stored quarter-note value.
  static int ToStored(int tempo, int base);
  static int FromStored(int stored, int base);

private:
  int8_t m_position = -11;
  int m_base = TempoQuarter; // 0..5
  int m_textIndex = 0;       // 0..15
  bool m_showValue = true;
  bool m_showText = false;
  bool m_preserveWidth = true;
  int32_t m_tempo = 120;
};
