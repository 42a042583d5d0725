// Expands arbitrary bytes as an SZDD file: no crash, no hang, no leak, and the same bytes whether expanded
// at once or a few bytes at a time. The same bytes compressed then expand back to themselves.
#include "platform/lz/Szdd.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> input(data, size);
  const auto whole = SzddExpand(input);

  TSzddHeader header;
  if (ClassifySzddHeader(input, &header) == TSzddHeaderKind::Szdd) {
    std::span<const uint8_t> rest = input.subspan(kSzddHeaderSize);
    TSzddDecoder decoder(header.length, [&rest](uint8_t* into, size_t wanted) -> ptrdiff_t {
      const size_t count = std::min<size_t>({wanted, rest.size(), 3});
      std::memcpy(into, rest.data(), count);
      rest = rest.subspan(count);
      return static_cast<ptrdiff_t>(count);
    });
    std::vector<uint8_t> pieces;
    uint8_t block[5];
    TSzddStatus status = TSzddStatus::Ok;
    for (;;) {
      size_t produced = 0;
      status = decoder.Read(block, sizeof block, produced);
      pieces.insert(pieces.end(), block, block + produced);
      if (status != TSzddStatus::Ok || produced < sizeof block)
        break;
    }
    if ((status == TSzddStatus::Ok) != whole.has_value() || (whole && *whole != pieces))
      __builtin_trap();
  } else if (whole) {
    __builtin_trap();
  }

  const auto packed = SzddCompress(input, 'x');
  const auto back = SzddExpand(*packed);
  if (!back || *back != std::vector<uint8_t>(data, data + size))
    __builtin_trap();
  return 0;
}
