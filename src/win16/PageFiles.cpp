/*
 * Builds the placeable metafile header and the monochrome bitmap file byte by byte, low byte
 * first, so the result does not depend on the machine's byte order or struct padding. Some helpers
 * append to a growing string, another writes at fixed offsets in the header array.
 */
#include "win16/PageFiles.h"

#include <cmath>

namespace {

void Put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

void Put16(TPlaceableHeader& header, size_t offset, uint16_t value) {
  header[offset] = static_cast<uint8_t>(value & 0xFF);
  header[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// An inch is 0.0254 metres, so 300 pixels an inch give 11811 a metre; a resolution of zero or less
// is stored as 0.
uint32_t PixelsPerMeter(int pixelsPerInch) {
  return pixelsPerInch > 0 ? static_cast<uint32_t>(std::lround(pixelsPerInch / 0.0254)) : 0;
}

} // namespace

uint16_t PlaceableChecksum(const TPlaceableHeader& header) {
  uint16_t sum = 0;
  // Stopping at byte 20 leaves out the checksum's own word, so a finished header still gives the
  // sum stored in it.
  for (size_t i = 0; i < 20; i += 2)
    sum ^= static_cast<uint16_t>(header[i] | header[i + 1] << 8);
  return sum;
}

// The checksum goes in last, since it covers the fields written before it.
TPlaceableHeader MakePlaceableHeader(uint16_t right, uint16_t bottom, uint16_t unitsPerInch) {
  TPlaceableHeader header{};
  Put16(header, 0, PlaceableSignature & 0xFFFF);
  Put16(header, 2, PlaceableSignature >> 16);
  // handle (4), left (6) and top (8) stay 0
  Put16(header, 10, right);
  Put16(header, 12, bottom);
  Put16(header, 14, unitsPerInch);
  // reserved (16-19) stays 0
  Put16(header, 20, PlaceableChecksum(header));
  return header;
}

std::string EncodeMonoBmp(const TMonoBitmap& bitmap, int pixelsPerInchX, int pixelsPerInchY) {
  constexpr uint32_t FileHeaderSize = 14;
  constexpr uint32_t InfoHeaderSize = 40;
  constexpr uint32_t ColorTableSize = 2 * 4;
  constexpr uint32_t BitsOffset = FileHeaderSize + InfoHeaderSize + ColorTableSize;
  // BMP rows fill a multiple of four bytes and the loop below copies rows unchanged, so the stride
  // must already be one. With 300 rows of 4 bytes the file takes 62 + 1200 = 1262 bytes.
  const uint32_t imageSize = static_cast<uint32_t>(bitmap.stride) * static_cast<uint32_t>(bitmap.height);
  std::string out;
  out.reserve(BitsOffset + imageSize);
  out += "BM";
  Put32(out, BitsOffset + imageSize);
  Put32(out, 0); // reserved
  Put32(out, BitsOffset);
  Put32(out, InfoHeaderSize);
  Put32(out, static_cast<uint32_t>(bitmap.width));
  Put32(out, static_cast<uint32_t>(bitmap.height)); // positive: rows bottom up
  Put16(out, 1);                                    // planes
  Put16(out, 1);                                    // bits a pixel
  Put32(out, 0);                                    // no compression
  Put32(out, imageSize);
  Put32(out, PixelsPerMeter(pixelsPerInchX));
  Put32(out, PixelsPerMeter(pixelsPerInchY));
  Put32(out, 2);          // colours used
  Put32(out, 2);          // colours important
  Put32(out, 0x00000000); // colour 0: black (blue, green, red, 0)
  Put32(out, 0x00FFFFFF); // colour 1: white
  for (int y = bitmap.height - 1; y >= 0; --y)
    out.append(reinterpret_cast<const char*>(bitmap.bits.data()) + static_cast<size_t>(y) * bitmap.stride,
               static_cast<size_t>(bitmap.stride));
  return out;
}
