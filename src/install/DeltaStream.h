// A delta stream rebuilds one new file from the old one: operation bytes, each followed by its operands
// (little-endian), ended by operation 0 or by the end of the package.
//   1, 2, 3   8-, 16-, 32-bit n: copy the next n bytes of the package
//   4         16-bit h: base = h x 65536 (for 5 to 7)
//   5, 6, 7   16-bit offset, 8-, 16-, 32-bit n: copy n bytes of the old file from base + offset
//   8, 9, 10  32-bit offset, 8-, 16-, 32-bit n: copy n bytes of the old file from offset
// Any other operation byte makes the stream (and so the package) damaged. Copies from the old file past its
// end, or with no old file, give bytes of value 0.
#pragma once

#include <cstdint>
#include <cstdio>

class TUpdatePackageReader;

enum class TDeltaResult {
  Ok,
  Damaged,   // an unknown operation, data cut short, or more bytes than the new file may have
  Cancelled, // the progress callback asked to stop
  FileError, // the old file could not be read or the output could not be written
};

// Told how many bytes were produced since it was last called; returns false to stop.
class TDeltaProgress {
public:
  virtual ~TDeltaProgress() = default;
  virtual bool Advance(uint64_t bytes) = 0;
};

// Runs one stream from where the reader stands. `oldFile` and `output` may be null: with no output the
// stream is only walked (literals skipped, copies counted). `produced` is the new file's length so far; a
// stream that would make more than `maxLength` bytes is damaged. Progress is told at least every 4096 bytes
// when writing, and after each operation.
TDeltaResult ApplyDeltaStream(TUpdatePackageReader& package, std::FILE* oldFile, std::FILE* output, uint64_t maxLength,
                              uint64_t& produced, TDeltaProgress* progress = nullptr);
