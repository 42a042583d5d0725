// TTimeSignatureData: a time signature (type 5): beats per bar and a beat value code (the beat note is 1, 2,
// 4, 8, 16 or 32 for codes 0 to 5), shown as numbers, common time or alla breve.
#pragma once

#include "ntn/NotatedItem.h"

enum TTimeSignatureStyle : int { TimeSigStandard = 0, TimeSigCommon = 1, TimeSigAllaBreve = 2 };

class TTimeSignatureData : public TNotatedItem {
public:
  static constexpr int kMaxBeats = 99;
  static constexpr int kMaxBeatValue = 5;

  // Beats above 99 become 4 (below 1 become 1), a beat value code above 5 becomes 5; then the style is set
  // as by SetStyle.
  explicit TTimeSignatureData(int beats = 4, int beatValue = 2, int style = TimeSigStandard);
  explicit TTimeSignatureData(TQMXStream& stream);

  TItemType GetItemType() const override { return ItemTimeSignature; }

  // Line layout (SignLayout.cpp).
  int Measure(TItemLine& line, const TItemPlacement& placement) const override;
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;

  void Write(TQMXStream& stream) const override;

  // The running time signature becomes the item's.
  void AdvanceTime(TMusicRunningData& running) override;
  // A time signature meta event (only a MIDI file records it).
  void EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) override;
  int GetPosition() const override { return 0; }
  int GetTopPosition() const override { return -4; }
  int GetBottomPosition() const override { return 4; }

  int GetBeats() const { return m_beats; }
  int GetBeatValue() const { return m_beatValue; }
  // The bottom number: 2 to the power of the beat value code.
  int GetDenominator() const { return 1 << m_beatValue; }
  // Beats of 100 or more become 4 (below 1 become 1); a beat value code of 6 or more becomes 2.
  void Set(int beats, int beatValue);
  int GetStyle() const { return m_style; }
  // Common time forces 4/4, alla breve 2/2.
  void SetStyle(int style);

private:
  int m_beats = 4;     // 1..99
  int m_beatValue = 2; // 0..5
  int m_style = TimeSigStandard;
};
