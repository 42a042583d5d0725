// A Windows metafile (the records of a metafile device context, little-endian 16-bit words) from the calls
// of a recording device context. Its first records set the anisotropic mapping mode, the window origin
// (0, 0) and the window extent; the drawing follows, each call with the pen, brush, font, colours and text
// alignment it was drawn with.
//
// Metafile coordinates are 16-bit: every coordinate (and pen width and font height) is divided by
// `divisor`, rounded to the nearest, and held to the 16-bit range, so a picture too large for 16 bits is
// written at 1/divisor of its size (MetafileDivisor gives the smallest divisor that fits).
#pragma once

#include "platform/gdi/GdiRecord.h"

#include <functional>
#include <string>
#include <string_view>

inline constexpr int MaxMetafileCoordinate = 32767;

// The smallest divisor that brings both extents within 16 bits; 0 for an extent below 1.
int MetafileDivisor(int width, int height);

// The bytes a metafile holds for a text (its code page).
using TTextEncoder = std::function<std::string(std::u16string_view)>;

// The metafile (header and records, up to the end record); the window extent is width x height before
// division. Texts go through `encode`.
std::string WriteWindowsMetafile(const TGdiRecords& records, int width, int height, const TTextEncoder& encode,
                                 int divisor = 1);
