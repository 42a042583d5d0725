// The file forms of a copied page: the placeable metafile header (22 bytes before a Windows metafile) and
// the two-colour bitmap file.
#pragma once

#include "platform/gdi/MonoBitmap.h"

#include <array>
#include <cstdint>
#include <string>

inline constexpr uint32_t PlaceableSignature = 0x9AC6CDD7;
inline constexpr size_t PlaceableHeaderSize = 22;

using TPlaceableHeader = std::array<uint8_t, PlaceableHeaderSize>;

// Signature, handle 0, bounding box (0, 0, right, bottom), units per inch, reserved 0, then the checksum:
// the exclusive or of the ten 16-bit words before it. All values little-endian.
TPlaceableHeader MakePlaceableHeader(uint16_t right, uint16_t bottom, uint16_t unitsPerInch);
// The exclusive or of the header's first ten words.
uint16_t PlaceableChecksum(const TPlaceableHeader& header);

// A bitmap file: file header, information header, the colour table (0 black, 1 white) and the rows bottom
// up. The resolution is stored in pixels a metre.
std::string EncodeMonoBmp(const TMonoBitmap& bitmap, int pixelsPerInchX, int pixelsPerInchY);
