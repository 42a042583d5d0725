// How the device contexts turn a font description into a Qt font and measure with it. One engine for
// every back end, so the same text measures the same on the screen, on an image, on a printer and in a
// recording.
#pragma once

#include <QFont>
#include <QRawFont>
#include <string>
#include <string_view>

#include "platform/gdi/GdiObjects.h"

class TFontEngine {
public:
  // Registers the fonts the program brings (the music font beside the program, Liberation Serif for
  // "Times New Roman") the first time; needs a running QGuiApplication.
  static void EnsureFontsRegistered();
  static QFont ToQFont(const TFontDesc& desc);
  struct TMetrics {
    int ascent = 0;
    int descent = 0;
  };
  static TMetrics Metrics(const TFontDesc& desc);
  static TSize TextExtent(const TFontDesc& desc, std::u16string_view text);
  static TSize TextExtent(const TFontDesc& desc, const QString& text);
  // The tight box of the text's glyphs, relative to its origin x and its baseline.
  static TRect InkBounds(const TFontDesc& desc, const QString& text);
  static TABCWidth CharABCWidth(const TFontDesc& desc, char16_t code);
  static std::string FaceName(const TFontDesc& desc);
};
