// Pixels drawn once and blended many times: a premultiplied image cropped to its ink, with the span of
// each row that holds ink, blended over an opaque image as Qt's source-over blend does it.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <vector>

class TInkImage {
public:
  TInkImage() = default;
  // The pixels of `drawn` (premultiplied ARGB) that are not fully transparent; `offset` is where the
  // drawn image's top-left corner goes relative to the point it is later blended at.
  TInkImage(const QImage& drawn, QPoint offset);

  bool IsEmpty() const { return m_pixels.isNull(); }
  // Where the kept pixels' top-left corner goes, relative to the point they are blended at.
  QPoint Offset() const { return m_offset; }
  QSize Size() const { return m_pixels.size(); }
  qsizetype Bytes() const { return m_pixels.sizeInBytes() + static_cast<qsizetype>(m_rows.size() * sizeof(TRowSpan)); }

  // Blends the kept pixels over `target` (RGB32 or premultiplied ARGB) with their offset from `at`: each
  // channel d becomes s + d * (255 - source alpha) / 255, rounded as Qt's raster engine rounds it, so the
  // result is the one drawImage with source-over gives. What falls outside the target is left out.
  void BlendOnto(QImage& target, QPoint at) const;

private:
  // The pixels of one row from `begin` to before `end` that hold ink (begin == end: none).
  struct TRowSpan {
    int begin = 0;
    int end = 0;
  };
  QImage m_pixels; // premultiplied ARGB
  QPoint m_offset;
  std::vector<TRowSpan> m_rows;
};
