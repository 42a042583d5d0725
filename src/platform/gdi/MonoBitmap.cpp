/*
 * Draws a page into a one-bit bitmap, encodes such a bitmap as PNG and puts ready-made data on the
 * clipboard. Rendering goes through a colour image of only a band of rows, each band reduced to
 * bits before the next is drawn, so the full page exists in memory only at one bit per pixel.
 */
#include "platform/gdi/MonoBitmap.h"

#include "platform/gdi/QtDC.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <cmath>
#include <memory>
#include <new>

namespace {

int DotsPerMeter(int pixelsPerInch) { return static_cast<int>(std::lround(pixelsPerInch / 0.0254)); }

} // namespace

std::optional<TMonoBitmap> RenderMonoBitmap(int width, int height, int pixelsPerInchX, int pixelsPerInchY,
                                            const TPageDrawer& draw, int bandRows) {
  // The product is taken in long long, since two large int sides could overflow before the limit
  // is checked.
  if (width < 1 || height < 1 || static_cast<long long>(width) * height > MaxMonoPixels || bandRows < 1)
    return std::nullopt;
  try {
    TMonoBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    // Rows are padded to whole 32-bit units: a width of 33 takes 8 bytes.
    bitmap.stride = (width + 31) / 32 * 4;
    bitmap.bits.assign(static_cast<size_t>(bitmap.stride) * static_cast<size_t>(height), 0);

    QImage band(width, std::min(bandRows, height), QImage::Format_RGB32);
    if (band.isNull())
      return std::nullopt;
    band.setDotsPerMeterX(DotsPerMeter(pixelsPerInchX));
    band.setDotsPerMeterY(DotsPerMeter(pixelsPerInchY));
    for (int top = 0; top < height; top += band.height()) {
      band.fill(Qt::white);
      {
        QPainter painter(&band);
        // Shifts the page up so that its row `top` lands on the band's first row. The drawer runs
        // once per band and must draw the same page each time. The block ends the painter before
        // the pixels are read.
        painter.translate(0, -top);
        const std::unique_ptr<TDC> dc = CreatePainterDC(painter);
        draw(*dc);
      }
      // The last band may be partly used: 100 rows in bands of 64 leave 36.
      const int rows = std::min(band.height(), height - top);
      for (int y = 0; y < rows; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(band.constScanLine(y));
        uint8_t* out = bitmap.bits.data() + static_cast<size_t>(top + y) * static_cast<size_t>(bitmap.stride);
        // A set bit is white, and the leftmost pixel is the highest bit: x = 10 sets 0x20 in byte
        // 1. Bits left at zero are black.
        for (int x = 0; x < width; ++x)
          if (qGray(line[x]) >= 128)
            out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    return bitmap;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::string EncodePng(const TMonoBitmap& bitmap) {
  QImage image(bitmap.bits.data(), bitmap.width, bitmap.height, bitmap.stride, QImage::Format_Mono);
  // Index 0 is black and 1 white, matching the bits RenderMonoBitmap sets.
  image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
    return {};
  return bytes.toStdString();
}

bool OfferOnClipboard(const std::vector<TClipboardForm>& forms) {
  // The clipboard needs a GUI application; with none, or only a core one, the cast gives null.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
    return false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr)
    return false;
  auto* data = new QMimeData;
  for (const TClipboardForm& form : forms)
    data->setData(QString::fromStdString(form.mimeType),
                  QByteArray(form.bytes.data(), static_cast<qsizetype>(form.bytes.size())));
  clipboard->setMimeData(data); // the clipboard owns it now
  return true;
}
