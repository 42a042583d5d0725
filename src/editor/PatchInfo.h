// The patch information a patch dialog edits: the same fields as a patch item and a staff's instrument.
#pragma once

#include <algorithm>

struct TPatchInfo {
  static constexpr int MaxBank = 127;  // a bank is sent as a MIDI data byte
  static constexpr int MaxPatch = 128; // 1..128 = program 0..127; 0 = no program change

  int bankSelect = 0; // 1 when a bank select goes before the program change
  int bank = 0;
  int patch = 1;
};

// The record as a dialog may show it: bank select 0 or 1, the bank in 0..MaxBank and the patch in
// 0..MaxPatch. A score file may carry any values, and outside these ranges they would select no list entry
// or reach the MIDI output as invalid data.
inline TPatchInfo ClampPatchInfo(const TPatchInfo& info) {
  return {info.bankSelect != 0 ? 1 : 0, std::clamp(info.bank, 0, TPatchInfo::MaxBank),
          std::clamp(info.patch, 0, TPatchInfo::MaxPatch)};
}
