#include "platform/gdi/InkImage.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// x * a / 255 in each of the four 8-bit channels, rounded as Qt's raster engine rounds it.
inline uint32_t ByteMul(uint32_t x, uint32_t a) {
  uint32_t t = (x & 0xff00ffU) * a;
  t = ((t + ((t >> 8) & 0xff00ffU) + 0x800080U) >> 8) & 0xff00ffU;
  x = ((x >> 8) & 0xff00ffU) * a;
  x = (x + ((x >> 8) & 0xff00ffU) + 0x800080U) & 0xff00ff00U;
  return x | t;
}

// Source over destination for one pixel. A transparent source keeps d (d * 255 / 255 is d exactly in this
// rounding) and an opaque one gives s, as Qt's shortcuts for them do. The channels cannot carry into one
// another: a premultiplied channel is at most its alpha, and d's share at most 255 minus it.
inline uint32_t Over(uint32_t s, uint32_t d) { return s + ByteMul(d, 255 - (s >> 24)); }

void BlendRow(const uint32_t* from, uint32_t* to, int count) {
  int x = 0;
#if defined(__SSE2__)
  // Four pixels at a time in 16-bit lanes: c * a fits, and so does c * a + (c * a >> 8) + 0x80, so each
  // lane rounds exactly as ByteMul does.
  const __m128i zero = _mm_setzero_si128();
  const __m128i ones = _mm_set1_epi32(-1);
  const __m128i half = _mm_set1_epi16(0x80);
  for (; x + 4 <= count; x += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
    // 255 - alpha in each pixel's low 16 bits, then in all four lanes of the pixel.
    __m128i alpha = _mm_srli_epi32(_mm_xor_si128(s, ones), 24);
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    const __m128i alphaLow = _mm_unpacklo_epi32(alpha, alpha);
    const __m128i alphaHigh = _mm_unpackhi_epi32(alpha, alpha);
    __m128i low = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), alphaLow);
    __m128i high = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), alphaHigh);
    low = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(low, _mm_srli_epi16(low, 8)), half), 8);
    high = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(high, _mm_srli_epi16(high, 8)), half), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_add_epi32(s, _mm_packus_epi16(low, high)));
  }
#endif
  for (; x < count; ++x)
    to[x] = Over(from[x], to[x]);
}

// Asks for the cache lines of a row's span ahead of its blend: a page image is megabytes, and the rows of
// one glyph lie a whole image width apart, so each row would otherwise wait for memory in turn.
inline void Prefetch(const uint32_t* first, int count) {
  const char* begin = reinterpret_cast<const char*>(first);
  const char* last = reinterpret_cast<const char*>(first + count) - 1;
  for (const char* at = begin; at < last; at += 64)
    __builtin_prefetch(at, 1);
  __builtin_prefetch(last, 1);
}

} // namespace

TInkImage::TInkImage(const QImage& drawn, QPoint offset) {
  const QImage source = drawn.format() == QImage::Format_ARGB32_Premultiplied
                            ? drawn
                            : drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  int left = source.width(), right = -1, top = source.height(), bottom = -1;
  for (int y = 0; y < source.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(source.constScanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      if (row[x] != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  if (right < 0)
    return;
  const QRect ink(QPoint(left, top), QPoint(right, bottom));
  m_pixels = ink == source.rect() ? source : source.copy(ink);
  m_offset = offset + ink.topLeft();
  m_rows.resize(static_cast<size_t>(m_pixels.height()));
  for (int y = 0; y < m_pixels.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(m_pixels.constScanLine(y));
    int begin = 0, end = m_pixels.width();
    while (begin < end && row[begin] == 0)
      ++begin;
    while (end > begin && row[end - 1] == 0)
      --end;
    m_rows[static_cast<size_t>(y)] = {begin, end};
  }
}

void TInkImage::BlendOnto(QImage& target, QPoint at) const {
  if (IsEmpty())
    return;
  const int left = at.x() + m_offset.x(), top = at.y() + m_offset.y();
  const int y0 = std::max(top, 0), y1 = std::min(top + m_pixels.height(), target.height());
  if (y0 >= y1 || left >= target.width() || left + m_pixels.width() <= 0)
    return;
  uchar* const bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  // The part of row y (of the kept pixels) that lies inside the target, as kept-pixel columns.
  const auto clipped = [&](int y, int& begin, int& end) {
    const TRowSpan& span = m_rows[static_cast<size_t>(y)];
    begin = std::max(span.begin, -left);
    end = std::min(span.end, target.width() - left);
    return begin < end;
  };
  const auto destination = [&](int y, int column) {
    return reinterpret_cast<uint32_t*>(bits + stride * (top + y)) + left + column;
  };
  constexpr int kAhead = 8;
  for (int y = y0 - top; y < std::min(y0 - top + kAhead, y1 - top); ++y) {
    int begin = 0, end = 0;
    if (clipped(y, begin, end))
      Prefetch(destination(y, begin), end - begin);
  }
  for (int y = y0 - top; y < y1 - top; ++y) {
    int begin = 0, end = 0;
    if (y + kAhead < y1 - top && clipped(y + kAhead, begin, end))
      Prefetch(destination(y + kAhead, begin), end - begin);
    if (clipped(y, begin, end))
      BlendRow(reinterpret_cast<const uint32_t*>(m_pixels.constScanLine(y)) + begin, destination(y, begin),
               end - begin);
  }
}
