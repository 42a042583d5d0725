/*
 * Holds the passes of an ending as a bit mask, which serves as printed text, as one stored short
 * and as the test that steers playing. NextPlayIndex asks PlaysOnPass and either enters the ending
 * or looks ahead for the place to go on.
 */
#include "ntn/SpecialEnding.h"

#include "ntn/BarLineData.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/QMXStream.h"

#include <cstdio>

namespace {

constexpr uint32_t kMasterCountWithEndings = 8;

} // namespace

// Mask 0x83 gives " 1.2.D." and mask 0 the lone space; bits above 7 are ignored.
std::string SpecialEndingText(uint32_t mask) {
  std::string text = " ";
  for (unsigned bit = 0; bit < 8; ++bit) {
    if ((mask & (1u << bit)) == 0)
      continue;
    if (bit == 7) {
      text += "D.";
    } else {
      char number[8];
      std::snprintf(number, sizeof number, "%u%c", bit + 1, '.');
      text += number;
    }
  }
  return text;
}

TSpecialEnding::TSpecialEnding(TQMXStream& stream) : m_endings(stream.ReadShort()) {}

void TSpecialEnding::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(static_cast<int>(m_endings & 0xFFFF));
}

void TSpecialEnding::OnInsert(TMusicStaff& staff, int index) { staff.PropagateContext(index); }

void TSpecialEnding::OnRemove(TMusicStaff& staff, int index) { staff.WithdrawContext(index); }

void TSpecialEnding::AdvanceTime(TMusicRunningData& running) { running.SetMasterCount(kMasterCountWithEndings); }

// Pass n tests bit n - 1, so pass 3 tests 0x04. Bit 7 is never matched by a pass number, only once
// repeats are off.
bool TSpecialEnding::PlaysOnPass(int pass, bool repeatsAllowed) const {
  if (pass == 0)
    return true;
  if (!repeatsAllowed)
    return (m_endings & kDefaultEnding) != 0;
  // Passes beyond those an ending can name match no ending (the mask has no bit for them).
  return pass >= 1 && pass <= kMaxNamedPass && (m_endings & (1u << (pass - 1))) != 0;
}

int TSpecialEnding::NextPlayIndex(TMusicRunningData& running, TMusicStaff& staff, int index) {
  if (PlaysOnPass(running.GetMasterPass(), running.RepeatsAllowed()))
    return index + 1;
  for (int i = index + 1; i <= staff.GetLastIndex(); ++i) {
    const TNotatedItem* item = staff.GetItem(i);
    // Stops on the next ending itself, so that its own test decides. With endings 1 and 2 at
    // indexes 10 and 14 and a repeat close at 13, pass 2 goes from 10 to 14 and then on to 15.
    if (item->GetItemType() == ItemSpecialEnding)
      return i;
    if (item->GetItemType() != ItemBarLine)
      continue;
    switch (static_cast<const TBarLineData*>(item)->GetStyle()) {
    case BarDouble:
    case BarSectionOpen:
    case BarMasterRepeatOpen:
      return i;
    case BarSectionClose:
    case BarMasterRepeatClose:
      // Past the close, so that the repeat is not taken again.
      return i + 1;
    default:
      break;
    }
  }
  return index + 1;
}
