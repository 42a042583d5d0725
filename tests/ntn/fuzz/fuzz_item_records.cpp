// Reads item records from arbitrary bytes at a minor version taken from the input, then writes and
// re-reads every item that was read and clones it: no crash, no leak, no hang, and what was read once
// reads back to the same record.
#include "ntn/ItemFactory.h"
#include "ntn/NotatedItem.h"
#include "ntn/QMXStream.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

std::vector<uint8_t> Record(const TNotatedItem& item) {
  TQMXFlatRamStream stream(64, 64);
  WriteNotatedItem(stream, item);
  return stream.ReleaseBuffer();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1)
    return 0;
  const int version = data[0] % 8;
  std::vector<uint8_t> bytes(data + 1, data + size);
  TQMXFlatRamStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  std::vector<std::unique_ptr<TNotatedItem>> items;
  {
    TMinorVersionScope scope(stream, version);
    std::unique_ptr<TNotatedItem> item;
    while (ReadNotatedItem(stream, item))
      items.push_back(std::move(item));
    if (item)
      __builtin_trap(); // a failed read must leave no item
  }
  if (stream.GetMinorVersion() != kCurrentMinorVersion)
    __builtin_trap();

  for (const auto& read : items) {
    // Whatever was read is valid now: its record reads back to an item with the same record.
    std::vector<uint8_t> first = Record(*read);
    TQMXFlatRamStream again(first.data(), static_cast<uint32_t>(first.size()), static_cast<uint32_t>(first.size()));
    std::unique_ptr<TNotatedItem> reread;
    if (!ReadNotatedItem(again, reread) || Record(*reread) != first)
      __builtin_trap();
    std::unique_ptr<TNotatedItem> copy = TNotatedItem::Clone(*read);
    if (!copy || Record(*copy) != first)
      __builtin_trap();
  }
  return 0;
}
