// Builds a staff from item records in arbitrary bytes, audits it and walks it in every mode, acting as the
// audits, the transposition and playback do: no crash, no hang, every walk ends, the tool walks, which
// take no local repeat, end at the end of the staff, and playback ends there, where it loops, or when its
// buffer overflows, never at the step limit.
#include "ntn/BarLineData.h"
#include "ntn/ItemFactory.h"
#include "ntn/MidiFileBuf.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"
#include "ntn/QMXStream.h"
#include "ntn/StaffWalk.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kMaxItems = 600;
constexpr uint64_t kStepLimit = 2000000;
// A walk's states multiply with the repeat counts of nested repeats (each local pass of an inner repeat for
// each master pass of an outer one, up to 255 master passes), so a few staffs of high counts loop only
// after millions of steps. Past a few passes a count changes no decision of where play goes, so the
// counts are kept small enough for every walk to end well inside the step limit.
constexpr int kMaxRepeatCount = 4;

TWalkEnd Walk(TMusicStaff& staff, TMusicRunningData& running, const TStaffWalk::TAction& act,
              const TMidiFileBuf* buffer = nullptr) {
  TStaffWalk walk(staff, running);
  walk.SetStepLimit(kStepLimit);
  // Playback stops as soon as the buffer overflows, as the compilation does.
  return walk.RunWhile([buffer] { return !buffer || !buffer->IsOverflow(); }, act);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  const int semitones = static_cast<int8_t>(data[0]);
  std::vector<uint8_t> bytes(data + 1, data + size);
  TQMXFlatRamStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  TMusicStaff staff;
  std::unique_ptr<TNotatedItem> item;
  while (staff.GetItemCount() < kMaxItems && ReadNotatedItem(stream, item))
    staff.PutItem(std::move(item), staff.GetLastIndex());
  for (int i = 0; i < staff.GetItemCount(); ++i) {
    if (staff.GetItem(i)->GetItemType() != ItemBarLine)
      continue;
    auto* bar = static_cast<TBarLineData*>(staff.GetItem(i));
    bar->Set(bar->GetStyle(), std::min(bar->GetRepeatCount(), kMaxRepeatCount));
  }

  for (int i = 0; i < staff.GetItemCount(); ++i)
    staff.GetItem(i)->Audit(staff, i);

  TMusicRunningData running;
  running.SetAuditMode();
  if (Walk(staff, running, [&](TNotatedItem& it, int index) { it.UpdateRunningData(running, staff, index); }) !=
      TWalkEnd::Finished)
    __builtin_trap();

  running.Reset();
  running.SetTransposeMode();
  if (Walk(staff, running, [&](TNotatedItem& it, int) { it.Transpose(running, semitones); }) != TWalkEnd::Finished)
    __builtin_trap();

  TMidiFileBuf buffer;
  buffer.Allocate(2);
  for (bool meta : {false, true}) {
    buffer.Reset();
    buffer.SetMetaEvents(meta);
    running.Reset();
    const TWalkEnd end = Walk(
        staff, running, [&](TNotatedItem& it, int) { it.EmitMidi(running, buffer); }, &buffer);
    // Every item decides where play goes from the passes and flags alone, so a walk that does not finish
    // comes back to a state it has been in (or its buffer overflowed first).
    if (end != TWalkEnd::Finished && end != TWalkEnd::Looped && !(end == TWalkEnd::Running && buffer.IsOverflow()))
      __builtin_trap();
  }
  return 0;
}
