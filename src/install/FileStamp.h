// A file's stamp as update packages record it: its DOS time and date (local time), its size and a 15-bit
// byte sum ((sum + byte) & 0x7FFF over every byte, from 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct TUpdateStamp {
  uint16_t time = 0; // bits 11-15 hour, 5-10 minute, 0-4 second / 2
  uint16_t date = 0; // bits 9-15 year - 1980, 5-8 month, 0-4 day
  uint64_t size = 0; // 32 bits in a package; wider here so that a larger file never matches by accident
  uint16_t sum = 0;

  bool SameContents(const TUpdateStamp& other) const { return size == other.size && sum == other.sum; }
  bool SameTime(const TUpdateStamp& other) const { return time == other.time && date == other.date; }
};

// The stamp of a regular file (following symbolic links); nullopt when it cannot be read.
std::optional<TUpdateStamp> StampFile(const std::string& path);

// True when the file's size and sum are the stamp's; the file then takes the stamp's time and date.
bool CheckAndStampFile(const std::string& path, const TUpdateStamp& stamp);

// Reads the open file `fd` from where it stands to its end, handing each block to `use`; false on a read
// error.
bool ReadFileBlocks(int fd, const std::function<void(const uint8_t* bytes, size_t size)>& use);

// The 15-bit sum of `size` bytes, continuing from `sum`.
uint16_t AddToStampSum(uint16_t sum, const uint8_t* bytes, size_t size);
