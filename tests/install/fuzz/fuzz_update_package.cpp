// Reads arbitrary bytes as an update package, streams included: no crash, no hang, no leak. A package that
// reads has only plain relative names and strings within their fields, and its streams walk again from
// their recorded offsets to the same lengths.
#include "install/DeltaStream.h"
#include "install/PackageNames.h"
#include "install/UpdatePackage.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  std::FILE* file = ::fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file)
    return 0;
  TUpdatePackageReader reader(file);
  TUpdatePackage package;
  size_t bad = 0;
  const TPackageReadResult result = reader.ReadPackage(package, &bad);
  if (result == TPackageReadResult::UnsafeName &&
      (bad >= package.records.size() || IsPlainRelativeName(package.records[bad].name)))
    __builtin_trap();
  if (result == TPackageReadResult::Ok) {
    for (const TUpdateRecord& record : package.records) {
      if (!IsPlainRelativeName(record.name) || record.name.size() > kUpdateNameMax ||
          record.description.size() > kUpdateDescriptionMax)
        __builtin_trap();
      if (!record.HasNewFile())
        continue;
      uint64_t produced = 0;
      if (!reader.Seek(record.streamOffset) ||
          ApplyDeltaStream(reader, nullptr, nullptr, record.newStamp.size, produced) != TDeltaResult::Ok ||
          produced > record.newStamp.size)
        __builtin_trap();
    }
  }
  std::fclose(file);
  return 0;
}
