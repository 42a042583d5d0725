// TPatchData: a MIDI program change (type 4) with an optional bank select.
#pragma once

#include "ntn/NotatedItem.h"

// Whether a patch sends a bank select (controller 0) before its program change.
enum class TBankSelect : int { Off, On };

class TPatchData : public TNotatedItem {
public:
  // Bank select off, bank 0, patch 1.
  TPatchData() = default;
  // A staff's patch information.
  TPatchData(TBankSelect bankSelect, int bank, int patch);
  explicit TPatchData(TQMXStream& stream);

  TItemType GetItemType() const override { return ItemPatch; }

  // Line layout (MarkLayout.cpp).
  bool TakesSpace(TItemLine& line) const override;
  int Measure(TItemLine& line, const TItemPlacement& placement) const override;
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;

  void Write(TQMXStream& stream) const override;
  int GetPosition() const override { return -8; }
  // A bank select (controller 0) when it is on, then the program change; nothing for patch 0.
  void EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) override;

  bool IsBankSelect() const { return m_bankSelect != 0; }
  int GetBank() const { return m_bank; }
  // The program counted from 1 (1..128); 0 means no program change.
  int GetPatch() const { return m_patch; }
  void SetPatch(TBankSelect bankSelect, int bank, int patch);

private:
  int32_t m_bankSelect = 0;
  int32_t m_bank = 0;
  int32_t m_patch = 1;
};
