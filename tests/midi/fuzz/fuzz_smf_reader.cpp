// Feeds arbitrary bytes to the MIDI file reader. Every callback touches each byte it is given, so a length
// that runs past its buffer shows up under the address sanitizer.
#include "midi/SMFInStream.h"
#include "ntn/QMXStream.h"

#include <cstdint>
#include <vector>

namespace {

class TTouchingReader : public TSMFInStream {
public:
  using TSMFInStream::TSMFInStream;
  unsigned sum = 0;

  void MetaEvent(int type, const uint8_t* data, uint32_t length) override {
    Touch(data, length);
    TSMFInStream::MetaEvent(type, data, length);
  }
  void TextEvent(int type, const char* text, uint32_t length) override {
    Touch(reinterpret_cast<const uint8_t*>(text), length);
  }
  void SysEx(const uint8_t* data, uint32_t length) override {
    if (length == 0 || data[0] != 0xF0)
      __builtin_trap(); // a system exclusive event always begins with its own status byte
    Touch(data, length);
  }
  void SysExContinuation(const uint8_t* data, uint32_t length) override { Touch(data, length); }
  void ChannelMessage(int status, int data1, int data2) override {
    if (status < 0x80 || status > 0xEF || data1 < 0 || data1 > 255 || data2 < 0 || data2 > 255)
      __builtin_trap();
    TSMFInStream::ChannelMessage(status, data1, data2);
  }

private:
  void Touch(const uint8_t* data, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i)
      sum += data[i];
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  TQMXFlatRamStream source(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  TTouchingReader reader(source);
  reader.Read();
  if (reader.GetWarnings() < 0)
    __builtin_trap();
  return 0;
}
