// The state of a staff as an audit leaves it, for tests that compare a staff before and after an audit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ntn/BarLineData.h"
#include "ntn/DynamicLevelData.h"
#include "ntn/DynamicVariance.h"
#include "ntn/ItemFactory.h"
#include "ntn/KeyData.h"
#include "ntn/MusicStaff.h"
#include "ntn/QMXStream.h"
#include "ntn/RestNote.h"
#include "ntn/TempoVariance.h"

// The records of every item, as the score file stores them, and the derived state the records leave out.
inline std::string Snapshot(TMusicStaff& staff) {
  TQMXFlatRamStream stream(1024, 1024);
  std::string derived;
  for (int i = 0; i < staff.GetItemCount(); ++i) {
    TNotatedItem* item = staff.GetItem(i);
    WriteNotatedItem(stream, *item);
    if (TRestNote* rest = item->GetRest())
      derived += rest->IsWholeBar() ? 'W' : 'r';
    auto number = [&derived](int value) { derived += std::to_string(value) + ','; };
    switch (item->GetItemType()) {
    case ItemBarLine:
      derived += static_cast<TBarLineData*>(item)->CountsAsBar() ? 'B' : 'b';
      break;
    case ItemKeySignature: {
      auto* key = static_cast<TKeyData*>(item);
      number(key->GetContextClef());
      number(key->GetPreviousFlats());
      number(key->GetPreviousSharps());
      break;
    }
    case ItemDynamicLevel:
      number(static_cast<TDynamicLevelData*>(item)->GetVelocity());
      break;
    case ItemTempoVariance: {
      auto* variance = static_cast<TTempoVariance*>(item);
      number(variance->GetStartTempo());
      number(variance->GetEndTempo());
      number(variance->GetSpan());
      break;
    }
    case ItemDynamicVariance: {
      auto* variance = static_cast<TDynamicVariance*>(item);
      number(variance->GetStartVelocity());
      number(variance->GetEndVelocity());
      break;
    }
    default:
      break;
    }
  }
  std::vector<uint8_t> bytes = stream.ReleaseBuffer();
  return std::string(bytes.begin(), bytes.end()) + derived;
}
