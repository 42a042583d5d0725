/*
 * Maps type codes to item classes, for new items and for items read from a stream. Both ways end
 * in MakeItemOfType, where a null stream selects the default constructor and a real one the
 * reading constructor. ReadNotatedItem and ReadNestedItem take the type code off the stream
 * themselves and leave the rest of the record to ReadRecord, so the code has to come first, as
 * WriteNotatedItem puts it.
 */
#include "ntn/ItemFactory.h"

#include "ntn/BarLineData.h"
#include "ntn/ChordData.h"
#include "ntn/ClefData.h"
#include "ntn/DynamicLevelData.h"
#include "ntn/DynamicVariance.h"
#include "ntn/FlowDirection.h"
#include "ntn/GenericControl.h"
#include "ntn/KeyData.h"
#include "ntn/MusicNote.h"
#include "ntn/PatchData.h"
#include "ntn/PerformanceStyle.h"
#include "ntn/QMXStream.h"
#include "ntn/RestChord.h"
#include "ntn/RestNote.h"
#include "ntn/SpecialEnding.h"
#include "ntn/SustainPedal.h"
#include "ntn/TempoData.h"
#include "ntn/TempoVariance.h"
#include "ntn/TextExpression.h"
#include "ntn/TimeSignatureData.h"

#include <algorithm>

namespace {

// One table for both ways of making an item: the constructor a kind's defaults use, or its record reader.
template <typename TKind> std::unique_ptr<TNotatedItem> MakeItem(TQMXStream* stream) {
  if (stream)
    return std::make_unique<TKind>(*stream);
  return std::make_unique<TKind>();
}

// A kind missing here can be neither created nor read. Each class listed needs a constructor
// callable with no arguments and one taking a TQMXStream, because MakeItem compiles both calls.
std::unique_ptr<TNotatedItem> MakeItemOfType(int typeCode, TQMXStream* stream) {
  switch (typeCode) {
  case ItemClef:
    return MakeItem<TClefData>(stream);
  case ItemKeySignature:
    return MakeItem<TKeyData>(stream);
  case ItemBarLine:
    return MakeItem<TBarLineData>(stream);
  case ItemSpecialEnding:
    return MakeItem<TSpecialEnding>(stream);
  case ItemPatch:
    return MakeItem<TPatchData>(stream);
  case ItemTimeSignature:
    return MakeItem<TTimeSignatureData>(stream);
  case ItemTempo:
    return MakeItem<TTempoData>(stream);
  case ItemDynamicLevel:
    return MakeItem<TDynamicLevelData>(stream);
  case ItemNote:
    return MakeItem<TMusicNote>(stream);
  case ItemRest:
    return MakeItem<TRestNote>(stream);
  case ItemChord:
    return MakeItem<TChordData>(stream);
  case ItemSustainPedal:
    return MakeItem<TSustainPedal>(stream);
  case ItemFlowDirection:
    return MakeItem<TFlowDirection>(stream);
  case ItemController:
    return MakeItem<TGenericControl>(stream);
  case ItemTempoVariance:
    return MakeItem<TTempoVariance>(stream);
  case ItemDynamicVariance:
    return MakeItem<TDynamicVariance>(stream);
  case ItemPerformanceStyle:
    return MakeItem<TPerformanceStyle>(stream);
  case ItemTextExpression:
    return MakeItem<TTextExpression>(stream);
  case ItemRestChord:
    return MakeItem<TRestChord>(stream);
  default:
    return nullptr;
  }
}

// The record of a kind, or null with the stream's error flag set. An unknown type code is an error as
// well: the records after it cannot be found. A half-read item is freed here.
std::unique_ptr<TNotatedItem> ReadRecord(TQMXStream& stream, int typeCode) {
  std::unique_ptr<TNotatedItem> read = MakeItemOfType(typeCode, &stream);
  if (!read)
    stream.SetError();
  // The error flag is tested after the constructor has run because a constructor has no return
  // value to report a failed read; the same test catches the unknown type code above.
  if (stream.HasError())
    return nullptr;
  return read;
}

} // namespace

std::unique_ptr<TNotatedItem> CreateNotatedItem(int typeCode) { return MakeItemOfType(typeCode, nullptr); }

bool ReadNotatedItem(TQMXStream& stream, std::unique_ptr<TNotatedItem>& item) {
  // Emptying the caller's pointer first means that a failure at the type code below leaves no old
  // item in it.
  item.reset();
  const int typeCode = stream.ReadSignedShort();
  if (stream.HasError())
    return false;
  item = ReadRecord(stream, typeCode);
  return item != nullptr;
}

std::unique_ptr<TNotatedItem> ReadNestedItem(TQMXStream& stream, std::initializer_list<int> allowedTypes) {
  const int typeCode = stream.ReadSignedShort();
  if (stream.HasError())
    return nullptr;
  // The list is checked before anything is built, so a type that is not allowed never has its
  // record read; an empty list rejects every code.
  if (std::find(allowedTypes.begin(), allowedTypes.end(), typeCode) == allowedTypes.end()) {
    stream.SetError();
    return nullptr;
  }
  return ReadRecord(stream, typeCode);
}

void WriteNotatedItem(TQMXStream& stream, const TNotatedItem& item) {
  stream.WriteShort(item.GetItemType());
  item.Write(stream);
}
