/*
 * Recognises the SZDD header and expands the LZSS data behind it. The decoder can be resumed: Read
 * may stop in the middle of a match or a control byte when the output is full, and the next call
 * goes on from the state kept in the members. NextInput refills the input buffer through the
 * callback and records why it could not, and that failure lasts for the decoder's life. SzddExpand
 * runs the same decoder over memory.
 */
#include "platform/lz/Szdd.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr uint8_t kMethodA = 'A';

} // namespace

TSzddHeaderKind ClassifySzddHeader(std::span<const uint8_t> bytes, TSzddHeader* header) {
  if (bytes.size() < kSzddHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return TSzddHeaderKind::NotCompressed;
  if (bytes[8] != kMethodA)
    return TSzddHeaderKind::UnknownMethod;
  if (header) {
    header->missingChar = static_cast<char>(bytes[9]);
    // The length is stored lowest byte first, so 00 01 00 00 means 256. Widening before the shift
    // keeps the top byte out of an int's sign bit.
    header->length =
        uint32_t(bytes[10]) | uint32_t(bytes[11]) << 8 | uint32_t(bytes[12]) << 16 | uint32_t(bytes[13]) << 24;
  }
  return TSzddHeaderKind::Szdd;
}

TSzddDecoder::TSzddDecoder(uint32_t length, TReadFunction read) : m_read(std::move(read)), m_length(length) {
  // A match may point at positions not yet written, so the fill is part of the format;
  // SzddCompress relies on it as well.
  std::memset(m_window, kSzddFill, sizeof m_window);
}

bool TSzddDecoder::NextInput(uint8_t& byte) {
  if (m_inputNext == m_inputEnd) {
    const ptrdiff_t got = m_read(m_input, sizeof m_input);
    if (got <= 0) {
      // The end of the input counts as Truncated because Read asks for bytes only while expanded
      // output is still due.
      m_failure = got < 0 ? TSzddStatus::ReadError : TSzddStatus::Truncated;
      return false;
    }
    m_inputNext = 0;
    m_inputEnd = static_cast<size_t>(got);
  }
  byte = m_input[m_inputNext++];
  return true;
}

TSzddStatus TSzddDecoder::Read(uint8_t* into, size_t size, size_t& produced) {
  produced = 0;
  // A pass yields at most one byte, so these checks can also stop inside a match; the rest of it
  // waits for the next call or is dropped at the declared length.
  while (produced < size && m_done < m_length && m_failure == TSzddStatus::Ok) {
    if (m_matchRemaining > 0) {
      // A match may overlap the bytes it writes: copying one byte at a time repeats them, as intended.
      const uint8_t byte = m_window[m_matchPosition];
      m_matchPosition = (m_matchPosition + 1) % kSzddWindowSize;
      --m_matchRemaining;
      m_window[m_position] = byte;
      m_position = (m_position + 1) % kSzddWindowSize;
      into[produced++] = byte;
      ++m_done;
      continue;
    }
    if (m_controlBits == 0) {
      uint8_t control;
      if (!NextInput(control))
        break;
      m_control = control;
      m_controlBits = 8;
    }
    const bool literal = m_control & 1;
    m_control >>= 1;
    --m_controlBits;
    if (literal) {
      uint8_t byte;
      if (!NextInput(byte))
        break;
      m_window[m_position] = byte;
      m_position = (m_position + 1) % kSzddWindowSize;
      into[produced++] = byte;
      ++m_done;
    } else {
      uint8_t low, high;
      if (!NextInput(low) || !NextInput(high))
        break;
      // The high byte's upper half gives position bits 8 to 11, its lower half the length less 3.
      // The bytes 0xF0 0xF2 mean position 0xFF0 (4080), where writing starts, and length 5.
      m_matchPosition = low | (size_t(high & 0xF0) << 4);
      m_matchRemaining = (high & 0x0F) + kSzddMinMatch;
    }
  }
  // On a failure, produced still counts the bytes written before it.
  return m_failure;
}

std::optional<std::vector<uint8_t>> SzddExpand(std::span<const uint8_t> file, TSzddHeader* header) {
  TSzddHeader found;
  if (ClassifySzddHeader(file, &found) != TSzddHeaderKind::Szdd)
    return std::nullopt;
  std::span<const uint8_t> data = file.subspan(kSzddHeaderSize);
  TSzddDecoder decoder(found.length, [&data](uint8_t* into, size_t size) -> ptrdiff_t {
    const size_t count = std::min(size, data.size());
    std::memcpy(into, data.data(), count);
    data = data.subspan(count);
    return static_cast<ptrdiff_t>(count);
  });
  // The declared length is only a claim: the output grows with what the data really yields.
  std::vector<uint8_t> out;
  uint8_t block[4096];
  for (;;) {
    size_t produced = 0;
    const TSzddStatus status = decoder.Read(block, sizeof block, produced);
    out.insert(out.end(), block, block + produced);
    if (status != TSzddStatus::Ok)
      return std::nullopt;
    // A short block without a failure means the declared length is reached. A length of exactly
    // 4096 takes a second pass that yields nothing.
    if (produced < sizeof block)
      break;
  }
  if (header)
    *header = found;
  return out;
}
