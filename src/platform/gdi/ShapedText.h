// Texts shaped once: a screen paint draws the same few fonts and words on every paint, and Qt builds the
// font and shapes the text on every drawText. The fonts and each text's glyph runs are kept for the
// program's GUI thread, a bounded number at a time, and let go when the application ends.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <string_view>
#include <vector>

#include "platform/gdi/GdiObjects.h"

// The text's glyph runs in the font as QPainter::drawText lays them out, placed from the text's origin x
// and its baseline.
std::vector<QGlyphRun> ShapeText(const QFont& font, const QString& text);

class TShapedTexts {
public:
  // The Qt font of a description (TFontEngine::ToQFont), kept.
  static QFont Font(const TFontDesc& desc);
  // The text's glyph runs (ShapeText), so drawGlyphRun at (x, baseline) draws what drawText at
  // (x, baseline) draws. Null when
  // nothing can be kept (outside the GUI thread, without an application); the pointer holds until the
  // next call.
  static const std::vector<QGlyphRun>* Runs(const TFontDesc& desc, std::u16string_view text);
};
