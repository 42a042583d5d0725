// Feeds arbitrary bytes to the stream's text and integer readers, with sizes taken from the input.
#include "ntn/QMXStream.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  int bufferSize = data[0] % 64; // 0 too: a zero-size buffer must be safe
  int steps = data[1] % 32;
  std::vector<uint8_t> bytes(data + 2, data + size);
  TQMXFlatRamStream s(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  std::vector<char> buffer(bufferSize + 1, 0);
  for (int i = 0; i < steps && s.Tell() < s.Length(); ++i) {
    switch (i % 4) {
    case 0:
      s.ReadString(buffer.data(), bufferSize);
      break;
    case 1: {
      int length = s.ReadLine(buffer.data(), bufferSize);
      if (length < 0)
        __builtin_trap();
      break;
    }
    case 2:
      s.ReadShort();
      break;
    default:
      (void)s.ReadString(bufferSize);
      break;
    }
    if (bufferSize > 0 && std::strlen(buffer.data()) >= static_cast<size_t>(bufferSize))
      __builtin_trap(); // a reader kept more than size - 1 characters
  }
  return 0;
}
