// The SZDD encoder: greedy LZSS matching through hash chains over the data as the decoder's window will
// hold it. The window starts as 4096 spaces, so the data is matched as if those spaces came before it:
// input position k (counted from the start of that fill) sits at window position (k - 16) mod 4096, and a
// match may reach back at most 4095 positions, so the bytes it reads are still in the window when the
// decoder copies them.
#include "platform/lz/Szdd.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr size_t kMaxDistance = kSzddWindowSize - 1;
constexpr size_t kHashSize = 1 << 15;
constexpr int kChainLimit = 256;

size_t Hash(const uint8_t* bytes) { return ((bytes[0] << 10) ^ (bytes[1] << 5) ^ bytes[2]) & (kHashSize - 1); }

// Collects items in groups of eight behind their control byte.
class TGroupWriter {
public:
  explicit TGroupWriter(std::vector<uint8_t>& out) : m_out(out) {}
  void Literal(uint8_t byte) {
    Begin(true);
    m_out.push_back(byte);
  }
  void Match(size_t windowPosition, size_t length) {
    Begin(false);
    m_out.push_back(static_cast<uint8_t>(windowPosition & 0xFF));
    m_out.push_back(static_cast<uint8_t>(((windowPosition >> 4) & 0xF0) | (length - kSzddMinMatch)));
  }

private:
  void Begin(bool literal) {
    if (m_bits == 8) {
      m_control = m_out.size();
      m_out.push_back(0);
      m_bits = 0;
    }
    if (literal)
      m_out[m_control] |= static_cast<uint8_t>(1u << m_bits);
    ++m_bits;
  }

  std::vector<uint8_t>& m_out;
  size_t m_control = 0;
  int m_bits = 8;
};

} // namespace

std::optional<std::vector<uint8_t>> SzddCompress(std::span<const uint8_t> data, char missingChar) {
  if (data.size() > UINT32_MAX)
    return std::nullopt;
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  out.push_back('A');
  out.push_back(static_cast<uint8_t>(missingChar));
  const uint32_t length = static_cast<uint32_t>(data.size());
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<uint8_t>(length >> shift));

  std::vector<uint8_t> stream(kSzddWindowSize, kSzddFill);
  stream.insert(stream.end(), data.begin(), data.end());
  const size_t end = stream.size();
  std::vector<int32_t> head(kHashSize, -1);
  std::vector<int32_t> previous(end, -1);
  auto insert = [&](size_t at) {
    if (at + kSzddMinMatch > end)
      return;
    const size_t hash = Hash(&stream[at]);
    previous[at] = head[hash];
    head[hash] = static_cast<int32_t>(at);
  };
  for (size_t at = 0; at < kSzddWindowSize; ++at)
    insert(at);

  TGroupWriter writer(out);
  size_t at = kSzddWindowSize;
  while (at < end) {
    const size_t limit = std::min(kSzddMaxMatch, end - at);
    size_t bestLength = 0, bestFrom = 0;
    if (limit >= kSzddMinMatch) {
      int chain = kChainLimit;
      for (int32_t from = head[Hash(&stream[at])]; from >= 0 && chain-- > 0; from = previous[from]) {
        const size_t candidate = static_cast<size_t>(from);
        if (at - candidate > kMaxDistance)
          break;
        size_t matched = 0;
        while (matched < limit && stream[candidate + matched] == stream[at + matched])
          ++matched;
        if (matched > bestLength) {
          bestLength = matched;
          bestFrom = candidate;
          if (matched == limit)
            break;
        }
      }
    }
    if (bestLength >= kSzddMinMatch) {
      writer.Match((bestFrom - 16) % kSzddWindowSize, bestLength);
      for (size_t step = 0; step < bestLength; ++step)
        insert(at + step);
      at += bestLength;
    } else {
      writer.Literal(stream[at]);
      insert(at);
      ++at;
    }
  }
  return out;
}
