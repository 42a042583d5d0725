/*
 * Rebuilds a file from a stream of operations in an update package. ApplyDeltaStream reads an
 * operation with its operands, checks the length against what is still allowed, and then appends a
 * run of bytes taken from the package or from the old file. Both sources share WriteBlocks for
 * writing, progress and cancelling. With a null output the same path is walked without writing, so
 * the package still ends up behind the stream and the length is still counted.
 */
#include "install/DeltaStream.h"

#include "install/UpdatePackage.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr size_t kBlock = 4096;

// Writes `count` bytes to `output` a block at a time, each block filled by `fill(block, size)`.
template <typename TFill>
TDeltaResult WriteBlocks(uint64_t count, std::FILE* output, TDeltaProgress* progress, TFill fill) {
  uint8_t block[kBlock];
  while (count > 0) {
    // The last block takes the rest: 5000 bytes go out as 4096 and 904.
    const size_t size = static_cast<size_t>(std::min<uint64_t>(count, kBlock));
    if (const TDeltaResult filled = fill(block, size); filled != TDeltaResult::Ok)
      return filled;
    if (std::fwrite(block, 1, size, output) != size)
      return TDeltaResult::FileError;
    count -= size;
    // Asked after the write, so on a cancel the blocks written so far remain in the output.
    if (progress && !progress->Advance(size))
      return TDeltaResult::Cancelled;
  }
  return TDeltaResult::Ok;
}

// Copies `count` bytes of the old file from `start` (zeros where there is none) to `output`.
TDeltaResult CopyFromOldFile(std::FILE* oldFile, uint64_t start, uint64_t count, std::FILE* output,
                             TDeltaProgress* progress) {
  if (!output)
    return progress && !progress->Advance(count) ? TDeltaResult::Cancelled : TDeltaResult::Ok;
  // fseek takes a long, so a start beyond LONG_MAX cannot be reached and counts as having no old
  // data.
  bool haveOld = oldFile && start <= static_cast<uint64_t>(LONG_MAX) &&
                 std::fseek(oldFile, static_cast<long>(start), SEEK_SET) == 0;
  return WriteBlocks(count, output, progress, [&](uint8_t* block, size_t size) {
    size_t got = 0;
    if (haveOld) {
      got = std::fread(block, 1, size, oldFile);
      if (got < size && std::ferror(oldFile))
        return TDeltaResult::FileError;
      // A short read without an error is the end of the old file, and the remaining blocks are not
      // read for. From an old file of 100 bytes, a run of 20 from 90 gives 10 bytes and then 10
      // zeros.
      haveOld = got == size;
    }
    std::memset(block + got, 0, size - got);
    return TDeltaResult::Ok;
  });
}

TDeltaResult CopyFromPackage(TUpdatePackageReader& package, uint64_t count, std::FILE* output,
                             TDeltaProgress* progress) {
  if (!output) {
    // The bytes must be passed over even with no output, because the next operation stands right
    // behind them.
    if (!package.SkipPackageBytes(count))
      return TDeltaResult::Damaged;
    return progress && !progress->Advance(count) ? TDeltaResult::Cancelled : TDeltaResult::Ok;
  }
  return WriteBlocks(count, output, progress, [&](uint8_t* block, size_t size) {
    return package.ReadPackageBytes(block, size) ? TDeltaResult::Ok : TDeltaResult::Damaged;
  });
}

} // namespace

// The count in produced is added to and not reset, so the caller sets its starting value. It grows
// after a completed run; one that fails or is cancelled partway is not counted.
TDeltaResult ApplyDeltaStream(TUpdatePackageReader& package, std::FILE* oldFile, std::FILE* output, uint64_t maxLength,
                              uint64_t& produced, TDeltaProgress* progress) {
  uint64_t base = 0;
  for (;;) {
    // The end of the package ends the stream as operation 0 does.
    if (package.AtEnd())
      return TDeltaResult::Ok;
    const uint8_t operation = package.ReadPackageByte();
    if (operation == 0)
      return TDeltaResult::Ok;
    bool fromOld = false;
    uint64_t start = 0, count = 0;
    switch (operation) {
    case 1:
      count = package.ReadPackageByte();
      break;
    case 2:
      count = package.ReadPackageWord();
      break;
    case 3:
      count = package.ReadPackageLong();
      break;
    case 4:
      // Sets the upper part of the position for the operations 5 to 7 until the next operation 4.
      // A word of 2 gives 131072, and a later offset of 5 then starts at 131077. The count stays
      // 0, so this operation produces no bytes.
      base = uint64_t(package.ReadPackageWord()) << 16;
      break;
    case 5:
    case 6:
    case 7:
      fromOld = true;
      // Position and length are read in separate statements because they follow one another in the
      // package in this order.
      start = base + package.ReadPackageWord();
      count = operation == 5   ? package.ReadPackageByte()
              : operation == 6 ? package.ReadPackageWord()
                               : package.ReadPackageLong();
      break;
    case 8:
    case 9:
    case 10:
      fromOld = true;
      // A full position in the old file; base plays no part and is left unchanged.
      start = package.ReadPackageLong();
      count = operation == 8   ? package.ReadPackageByte()
              : operation == 9 ? package.ReadPackageWord()
                               : package.ReadPackageLong();
      break;
    default:
      return TDeltaResult::Damaged;
    }
    // One check of Failed covers all operand reads above, before their values are used. The length
    // is compared with the room left, as produced + count could overflow: with 1000 allowed and
    // 900 produced, a count of 101 is refused. The min keeps the subtraction from wrapping when
    // produced is already too large, which the last test then rejects.
    if (package.Failed() || count > maxLength - std::min(produced, maxLength) || produced > maxLength)
      return TDeltaResult::Damaged;
    const TDeltaResult result = fromOld ? CopyFromOldFile(oldFile, start, count, output, progress)
                                        : CopyFromPackage(package, count, output, progress);
    if (result != TDeltaResult::Ok)
      return result;
    produced += count;
  }
}
