// TRestNote: a rest (type 9), possibly a whole-bar rest that fills its bar alone.
#pragma once

#include "ntn/SongNote.h"

class TRestNote : public TSongNote {
public:
  static constexpr int kDefaultBarTicks = 768;

  explicit TRestNote(int durationCode = DurQuarter, uint16_t attributes = 0);
  explicit TRestNote(TQMXStream& stream);
  TRestNote(const TRestNote&) = default;

  int GetItemType() const override { return ItemRest; }
  TRestNote* GetRest() override { return this; }
  bool IsRest() const override { return true; }

  // The whole-bar flag: the rest lasts the whole bar; set and cleared by the audit, never stored.
  bool IsWholeBar() const { return m_wholeBar; }
  // Sets the flag with the length of a bar of the time signature: beats times the beat note.
  void SetWholeBar(int beats, int beatValueCode);
  void ClearWholeBar() { m_wholeBar = false; }
  // The bar length in ticks that a whole-bar rest lasts.
  int GetBarTicks() const { return m_barTicks; }

private:
  bool m_wholeBar = false;
  int m_barTicks = kDefaultBarTicks;
};
