// TRestNote: a rest (type 9), possibly a whole-bar rest that fills its bar alone.
#pragma once

#include "ntn/SongNote.h"

class TRestNote : public TSongNote {
public:
  static constexpr int kDefaultBarTicks = 768;

  explicit TRestNote(int durationCode = DurQuarter, uint16_t attributes = 0);
  explicit TRestNote(TQMXStream& stream);
  TRestNote(const TRestNote&) = default;

  TItemType GetItemType() const override { return ItemRest; }

  // Line layout (NoteLayout.cpp).
  int Measure(TItemLine& line, const TItemPlacement& placement) const override;
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;
  int GetSpacing(TItemLine& line, const TItemPlacement& placement) const override;

  TRestNote* GetRest() override { return this; }
  bool IsRest() const override { return true; }

  // A whole-bar rest lasts its bar, any other rest its written value.
  int GetDuration() const override;
  // Rests sit by their value: whole -2, half and quarter 0, eighth and sixteenth -1, thirty-second 1,
  // sixty-fourth 3; they reach 2 positions above and below that.
  int GetPosition() const override;
  int GetTopPosition() const override { return GetPosition() - 2; }
  int GetBottomPosition() const override { return GetPosition() + 2; }
  // The slur step, then the whole-bar decision with the time signature in force at the index.
  void Audit(TMusicStaff& staff, int index) override;
  // The slur step, then the whole-bar decision with the running time signature.
  void UpdateRunningData(TMusicRunningData& running, TMusicStaff& staff, int index) override;

  // A plain whole rest (no dots, not a triplet) that does not sound in another voice.
  bool IsWholeBarCandidate() const;
  // No note-like item lies between the bar lines before and after the rest.
  bool IsAloneInBar(const TMusicStaff& staff, int index) const;

  // The whole-bar flag: the rest lasts the whole bar; set and cleared by the audit, never stored.
  bool IsWholeBar() const { return m_wholeBar; }
  // Sets the flag with the length of a bar of the time signature: beats times the beat note.
  void SetWholeBar(int beats, int beatValueCode);
  void ClearWholeBar() { m_wholeBar = false; }
  // The bar length in ticks that a whole-bar rest lasts.
  int GetBarTicks() const { return m_barTicks; }

protected:
  // Draws the rest glyph shifted by the staff positions (a rest chord moves it clear of its notes).
  void DrawRest(TItemLine& line, const TItemPlacement& placement, int x, int shift);

private:
  bool m_wholeBar = false;
  int m_barTicks = kDefaultBarTicks;
};
