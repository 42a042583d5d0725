// Helpers for the item record tests: records as lists of 16-bit words, read and written through memory.
#pragma once

#include "ntn/ItemFactory.h"
#include "ntn/NotatedItem.h"
#include "ntn/QMXStream.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace itemtest {

using TBytes = std::vector<uint8_t>;

// Little-endian words; negative values as their 16-bit two's complement.
inline TBytes Words(std::initializer_list<int> words) {
  TBytes bytes;
  for (int w : words) {
    bytes.push_back(static_cast<uint8_t>(w & 0xFF));
    bytes.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
  }
  return bytes;
}

// A string with its zero byte.
inline TBytes Text(const std::string& text) {
  TBytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

inline TBytes Join(std::initializer_list<TBytes> parts) {
  TBytes all;
  for (const TBytes& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

inline TBytes Written(const TNotatedItem& item) {
  TQMXFlatRamStream stream(64, 64);
  WriteNotatedItem(stream, item);
  return stream.ReleaseBuffer();
}

// Reads one item (type code and record) at a minor version; also tells how many bytes were consumed.
struct TReadResult {
  std::unique_ptr<TNotatedItem> item;
  bool ok = false;
  bool streamError = false;
  uint32_t consumed = 0;
};

inline TReadResult ReadAt(const TBytes& bytes, int version = kCurrentMinorVersion) {
  TBytes copy = bytes;
  TQMXFlatRamStream stream(copy.data(), static_cast<uint32_t>(copy.size()), static_cast<uint32_t>(copy.size()));
  TMinorVersionScope scope(version);
  TReadResult result;
  result.ok = ReadNotatedItem(stream, result.item);
  result.streamError = stream.HasError();
  result.consumed = stream.Tell();
  return result;
}

template <typename TKind> TKind* As(const TReadResult& result) { return dynamic_cast<TKind*>(result.item.get()); }

} // namespace itemtest
