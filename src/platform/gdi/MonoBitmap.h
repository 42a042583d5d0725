// Two-colour pictures of a page at printer resolution, drawn through a device context in bands so that no
// more than one band is ever held at full colour, and the clipboard offer of a picture.
#pragma once

#include "platform/gdi/DC.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Rows top-down, one bit a pixel with the leftmost pixel in the top bit, each row padded to 32 bits (as a
// bitmap file stores it); bit 1 is white, bit 0 black.
struct TMonoBitmap {
  int width = 0;
  int height = 0;
  int stride = 0; // bytes a row
  std::vector<uint8_t> bits;
  bool IsWhite(int x, int y) const { return bits[static_cast<size_t>(y) * stride + x / 8] & (0x80 >> (x % 8)); }
};

// Draws a page on the device context it is given.
using TPageDrawer = std::function<void(TDC&)>;

// Bands at most this many rows high.
inline constexpr int MonoBandRows = 256;
// Pictures with more pixels than this are refused rather than held.
inline constexpr long long MaxMonoPixels = 1LL << 31;

// The page on white, each band drawn by `draw` on a context of the given resolution whose origin is the
// page's (the context is moved up by the rows above the band); a pixel darker than mid grey is black.
// Nothing when a side is below 1, the picture has more than MaxMonoPixels, or memory runs out.
std::optional<TMonoBitmap> RenderMonoBitmap(int width, int height, int pixelsPerInchX, int pixelsPerInchY,
                                            const TPageDrawer& draw, int bandRows = MonoBandRows);

// The picture as a PNG file's bytes; empty when it cannot be encoded.
std::string EncodePng(const TMonoBitmap& bitmap);

// One form of a picture offered on the clipboard: its MIME type and bytes.
struct TClipboardForm {
  std::string mimeType;
  std::string bytes;
};

// Puts the forms on the application's clipboard in place of what it held; false without a clipboard (no
// application object).
bool OfferOnClipboard(const std::vector<TClipboardForm>& forms);
