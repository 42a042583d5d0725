/*
 * Supplies the fallback behaviour that item kinds inherit, the copying of an item, and the last
 * step that turns a walk's time and values into a buffered MIDI event. Clone goes through the
 * record writer and reader instead of a copy constructor, so one routine serves every kind.
 * AddChannelMessage takes port and channel from the running state at the moment of the call.
 */
#include "ntn/NotatedItem.h"

#include "ntn/ItemFactory.h"
#include "ntn/MidiFileBuf.h"
#include "ntn/MusicRunningData.h"
#include "ntn/QMXStream.h"

#include <algorithm>

void TNotatedItem::Write(TQMXStream&) const {}
void TNotatedItem::SetContext(const TNotatedItem&) {}
void TNotatedItem::ClearContext(const TNotatedItem&, const TNotatedItem*) {}
void TNotatedItem::OnInsert(TMusicStaff&, int) {}
void TNotatedItem::OnRemove(TMusicStaff&, int) {}
void TNotatedItem::Audit(TMusicStaff&, int) {}
void TNotatedItem::UpdateRunningData(TMusicRunningData&, TMusicStaff&, int) {}
int TNotatedItem::GetNoteCount() const { return 0; }
TMusicNote* TNotatedItem::GetNote(int) { return nullptr; }
TRestNote* TNotatedItem::GetRest() { return nullptr; }
TMusicNote* TNotatedItem::FindNoteAt(int) { return nullptr; }
bool TNotatedItem::HasPitch() const { return false; }
bool TNotatedItem::IsNoteLike() const { return false; }
bool TNotatedItem::IsSounding() const { return false; }
bool TNotatedItem::IsRest() const { return false; }
bool TNotatedItem::DrawsBeyondWidth() const { return false; }
int TNotatedItem::GetPosition() const { return 0; }
// Top and bottom both go through the virtual GetPosition, so a kind that overrides only that one
// gets an extent of a single position.
int TNotatedItem::GetTopPosition() const { return GetPosition(); }
int TNotatedItem::GetBottomPosition() const { return GetPosition(); }
void TNotatedItem::SetPosition(int) {}
void TNotatedItem::AdvanceTime(TMusicRunningData&) {}
int TNotatedItem::GetDuration() const { return 0; }
void TNotatedItem::EmitMidi(TMusicRunningData&, TMidiFileBuf&) {}
// From the last item this answers the item count, so a walk must test the index before using it.
int TNotatedItem::NextPlayIndex(TMusicRunningData&, TMusicStaff&, int index) { return index + 1; }
void TNotatedItem::NormalizeAccidental(TMusicRunningData&, bool) {}
void TNotatedItem::Transpose(TMusicRunningData&, int) {}

std::unique_ptr<TNotatedItem> TNotatedItem::Clone(const TNotatedItem& item) {
  TQMXSegRamStream stream(400);
  WriteNotatedItem(stream, item);
  // Writing leaves the stream behind the record, so it must be rewound before reading.
  if (stream.HasError() || !stream.Seek(0))
    return nullptr;
  // The copy is written in the current format, and the stream of its own reads it back in that format.
  std::unique_ptr<TNotatedItem> copy;
  ReadNotatedItem(stream, copy);
  return copy;
}

// Clamping comes before narrowing: 3000000000 gives 2147483647, where a bare cast would wrap to a
// negative tick.
int32_t TNotatedItem::MidiTick(int64_t time) { return static_cast<int32_t>(std::clamp<int64_t>(time, 0, INT32_MAX)); }

void TNotatedItem::AddChannelMessage(TMidiFileBuf& buffer, const TMusicRunningData& running, int64_t tick, int command,
                                     int data1, int data2) {
  TMidiMessage record;
  record.tick = MidiTick(tick);
  // MIDI data bytes have seven bits, as the top bit marks a status byte; 130 becomes 127 and -3
  // becomes 0.
  record.message.Init(command, running.GetPort(), running.GetChannel(), std::clamp(data1, 0, 127),
                      std::clamp(data2, 0, 127));
  buffer.AddEvent(record);
}
