// Pastes arbitrary bytes as a clipboard block into a small staff: no crash, no leak, no hang; a refused
// block leaves the staff exactly as it was, a taken one puts the items where the range says and writes
// out as a clip that reads back whole.
#include "ntn/BarLineData.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"
#include "ntn/QMXStream.h"
#include "ntn/StaffRange.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

std::vector<uint8_t> StaffBytes(TMusicStaff& staff) {
  TStaffRange whole;
  whole.SetStaff(&staff);
  return whole.WriteClipboardBlock();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMusicStaff staff;
  staff.PutItem(std::make_unique<TMusicNote>(0, DurEighth), 1);
  staff.PutItem(std::make_unique<TBarLineData>(BarSingle, 1), 2);
  staff.PutItem(std::make_unique<TMusicNote>(-3, DurQuarter), 3);
  const std::vector<uint8_t> before = StaffBytes(staff);
  const int countBefore = staff.GetItemCount();

  std::vector<uint8_t> bytes(data, data + size);
  TQMXFlatRamStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  TStaffRange range(&staff, 2, 2);
  const bool read = range.ReadClipboardBlock(stream);
  if (stream.GetMinorVersion() != kCurrentMinorVersion)
    __builtin_trap();
  if (!read) {
    if (StaffBytes(staff) != before)
      __builtin_trap();
    return 0;
  }
  if (range.GetFirst() != 2 || staff.GetItemCount() != countBefore + range.GetCount())
    __builtin_trap();
  // What was taken writes out as a clip that another staff takes whole.
  TQMXFlatRamStream clip(256, 256);
  range.Write(clip);
  std::vector<uint8_t> written = clip.ReleaseBuffer();
  TMusicStaff other;
  TStaffRange again(&other, 1, 1);
  TQMXFlatRamStream back(written.data(), static_cast<uint32_t>(written.size()), static_cast<uint32_t>(written.size()));
  if (!again.Read(back) || again.GetCount() != range.GetCount())
    __builtin_trap();
  return 0;
}
