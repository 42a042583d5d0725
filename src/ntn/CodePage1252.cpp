#include "ntn/CodePage1252.h"

#include <array>

namespace {

// Code page 1252 differs from ISO 8859-1 only in 0x80-0x9F. The five codes it leaves unassigned map to
// the C1 controls of the same value, as Windows maps them.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

std::u16string Cp1252ToUtf16(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text.push_back(byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : static_cast<char16_t>(byte));
  }
  return text;
}

std::string Utf16ToCp1252(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (const char16_t c : text) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      bytes.push_back(static_cast<char>(c));
      continue;
    }
    char byte = '?';
    for (size_t i = 0; i < HighControls.size(); ++i) {
      if (HighControls[i] == c) {
        byte = static_cast<char>(0x80 + i);
        break;
      }
    }
    bytes.push_back(byte);
  }
  return bytes;
}
