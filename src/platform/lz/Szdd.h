// The SZDD compressed file format that the distribution's "..._" files use: a 14-byte header (the magic
// "SZDD" 0x88 0xF0 0x27 0x33, the method 'A', the file name's replaced last character, the expanded length)
// followed by LZSS data. The decoder keeps a 4096-byte window that starts filled with spaces, writing from
// position 4096 - 16; each control byte's bits, lowest first, say whether the next item is a literal byte
// (1) or a two-byte match (0) of 3 to 18 bytes at an absolute window position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

constexpr size_t kSzddHeaderSize = 14;
constexpr size_t kSzddWindowSize = 4096;
constexpr size_t kSzddWindowStart = kSzddWindowSize - 16;
constexpr uint8_t kSzddFill = 0x20;
constexpr size_t kSzddMinMatch = 3;
constexpr size_t kSzddMaxMatch = 18;

struct TSzddHeader {
  uint32_t length = 0;     // expanded size in bytes
  char missingChar = '\0'; // the file name's last character that '_' replaced; 0 when none was stored
};

enum class TSzddHeaderKind {
  Szdd,          // a header this decoder reads
  NotCompressed, // no SZDD magic: the file is stored as it is
  UnknownMethod, // the magic, but a method other than 'A'
};

// What the first bytes of a file are. Fewer than 14 bytes are never a header.
TSzddHeaderKind ClassifySzddHeader(std::span<const uint8_t> bytes, TSzddHeader* header = nullptr);

enum class TSzddStatus {
  Ok,
  ReadError, // the source reported an error
  Truncated, // the compressed data ended before the expanded length was reached
};

// Expands the data after the header, a piece at a time, pulling compressed bytes from `read` (which returns
// the number of bytes it gave, 0 at the end, negative on an error). Bytes after the expanded length are
// never read from the window; compressed bytes after it are ignored.
class TSzddDecoder {
public:
  using TReadFunction = std::function<ptrdiff_t(uint8_t* into, size_t size)>;

  TSzddDecoder(uint32_t length, TReadFunction read);

  // Up to `size` expanded bytes into `into`; `produced` says how many. Fewer than asked only at the end of
  // the expanded data or on a failure.
  TSzddStatus Read(uint8_t* into, size_t size, size_t& produced);
  uint32_t Remaining() const { return m_length - m_done; }

private:
  bool NextInput(uint8_t& byte);

  TReadFunction m_read;
  uint32_t m_length;
  uint32_t m_done = 0;
  uint8_t m_window[kSzddWindowSize];
  size_t m_position = kSzddWindowStart;
  unsigned m_control = 0;
  int m_controlBits = 0;
  size_t m_matchPosition = 0;
  size_t m_matchRemaining = 0;
  uint8_t m_input[4096];
  size_t m_inputNext = 0;
  size_t m_inputEnd = 0;
  TSzddStatus m_failure = TSzddStatus::Ok;
};

// A whole SZDD file in memory expanded; nullopt when it is not a complete SZDD file of method 'A'.
std::optional<std::vector<uint8_t>> SzddExpand(std::span<const uint8_t> file, TSzddHeader* header = nullptr);

// A whole SZDD file (header and data) holding `data`; nullopt when `data` is 4 GiB or more.
std::optional<std::vector<uint8_t>> SzddCompress(std::span<const uint8_t> data, char missingChar);
