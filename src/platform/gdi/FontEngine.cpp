#include "platform/gdi/FontEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace {

// The faces the program's documents name, and the metric-compatible faces that stand in for them here.
QString MapFace(const std::string& face) {
  const QString name = QString::fromLatin1(face.data(), static_cast<qsizetype>(face.size()));
  if (name.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0) {
    return QStringLiteral("Liberation Serif");
  }
  // The face of the stock variable-pitch font of dialogs and tabs.
  if (name.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
    return QStringLiteral("Liberation Sans");
  }
  return name;
}

void RegisterFile(const QString& path) {
  if (QFile::exists(path)) {
    QFontDatabase::addApplicationFont(path);
  }
}

} // namespace

void TFontEngine::EnsureFontsRegistered() {
  static bool done = false;
  if (done || QCoreApplication::instance() == nullptr) {
    return;
  }
  done = true;
  // Registered by file rather than found through the system's font configuration, so that every
  // machine lays text out with the same font files.
  for (const char* dir : {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/liberation"}) {
    const QDir folder(QString::fromLatin1(dir));
    for (const QString& file : folder.entryList(
             {QStringLiteral("LiberationSerif-*.ttf"), QStringLiteral("LiberationSans-*.ttf")}, QDir::Files)) {
      RegisterFile(folder.filePath(file));
    }
  }
  RegisterFile(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qvrv13.ttf")));
}

QFont TFontEngine::ToQFont(const TFontDesc& desc) {
  EnsureFontsRegistered();
  QFont font(MapFace(desc.face));
  // Our faces are found by name only; Qt would otherwise borrow missing characters from other fonts.
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
  // Hinting changes widths with the size and the machine; unhinted outlines measure the same everywhere.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);
  font.setWeight(desc.weight == 0 ? QFont::Normal : static_cast<QFont::Weight>(std::clamp(desc.weight, 1, 1000)));
  font.setItalic(desc.italic);
  switch (desc.family) {
  case TFontFamily::Roman:
    font.setStyleHint(QFont::Serif);
    break;
  case TFontFamily::Swiss:
    font.setStyleHint(QFont::SansSerif);
    break;
  case TFontFamily::Modern:
    font.setStyleHint(QFont::TypeWriter);
    break;
  case TFontFamily::DontCare:
    break;
  }
  // A negative height asks for the character height (the em), which is Qt's pixel size. A positive height
  // asks for the cell height (ascent plus descent), so the em is scaled from the face's own proportions.
  int pixels = 16;
  if (desc.height < 0) {
    pixels = -desc.height;
  } else if (desc.height > 0) {
    QFont probe = font;
    probe.setPixelSize(100);
    const QFontMetricsF metrics(probe);
    const double cell = metrics.ascent() + metrics.descent();
    pixels = cell > 0 ? static_cast<int>(std::lround(desc.height * 100.0 / cell)) : desc.height;
  }
  font.setPixelSize(std::max(pixels, 1));
  return font;
}

namespace {

// Measuring through Qt builds a font and shapes the text every time; drawing a score measures the same few
// fonts and texts hundreds of thousands of times (every text drawn is measured to align it). The results
// depend only on the description and the text once the program's fonts are registered, so they are kept,
// per thread, a bounded number at a time.
constexpr size_t kMaxCachedMeasures = 8192;

// The result kept for a text in a font, or worked out by `measure` and kept.
template <class TResult, class TMeasure>
TResult Kept(std::unordered_map<TFontText, TResult, TFontTextHash>& cache, const TFontDesc& desc,
             std::u16string_view text, TMeasure&& measure) {
  // The lookup key is kept between calls, so a hit builds no string.
  thread_local TFontText key;
  key.font = desc;
  key.text.assign(text);
  if (const auto found = cache.find(key); found != cache.end())
    return found->second;
  const TResult result = measure(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
  if (cache.size() >= kMaxCachedMeasures)
    cache.clear();
  cache.emplace(key, result);
  return result;
}

} // namespace

TFontEngine::TMetrics TFontEngine::Metrics(const TFontDesc& desc) {
  EnsureFontsRegistered();
  thread_local std::unordered_map<TFontDesc, TMetrics, TFontDescHash> cache;
  if (const auto found = cache.find(desc); found != cache.end())
    return found->second;
  const QFontMetricsF metrics(ToQFont(desc));
  const TMetrics result{static_cast<int>(std::lround(metrics.ascent())),
                        static_cast<int>(std::lround(metrics.descent()))};
  if (cache.size() >= kMaxCachedMeasures)
    cache.clear();
  cache.emplace(desc, result);
  return result;
}

TSize TFontEngine::TextExtent(const TFontDesc& desc, std::u16string_view text) {
  EnsureFontsRegistered();
  thread_local std::unordered_map<TFontText, TSize, TFontTextHash> cache;
  return Kept(cache, desc, text, [&](const QString& string) {
    const QFontMetricsF metrics(ToQFont(desc));
    const TMetrics m = Metrics(desc);
    return TSize{static_cast<int>(std::lround(metrics.horizontalAdvance(string))), m.ascent + m.descent};
  });
}

TSize TFontEngine::TextExtent(const TFontDesc& desc, const QString& text) {
  return TextExtent(
      desc, std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

TRect TFontEngine::InkBounds(const TFontDesc& desc, const QString& text) {
  EnsureFontsRegistered();
  thread_local std::unordered_map<TFontText, TRect, TFontTextHash> cache;
  const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
  return Kept(cache, desc, units, [&](const QString& string) {
    const QRect box = QFontMetrics(ToQFont(desc)).tightBoundingRect(string);
    return box.isEmpty() ? TRect{} : TRect{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
  });
}

TABCWidth TFontEngine::CharABCWidth(const TFontDesc& desc, char16_t code) {
  const QRawFont raw = QRawFont::fromFont(ToQFont(desc));
  if (!raw.isValid()) {
    return {};
  }
  const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(code)));
  if (glyphs.isEmpty()) {
    return {};
  }
  const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
  const int advance = advances.isEmpty() ? 0 : static_cast<int>(std::lround(advances.front().x()));
  const QRectF box = raw.boundingRect(glyphs.front());
  if (box.isEmpty()) {
    return {0, 0, advance};
  }
  TABCWidth width;
  width.a = static_cast<int>(std::floor(box.left() + 1e-6));
  width.b = static_cast<int>(std::ceil(box.right() - 1e-6)) - width.a;
  width.c = advance - width.a - width.b;
  return width;
}

std::string TFontEngine::FaceName(const TFontDesc& desc) {
  const QFontInfo info(ToQFont(desc));
  return info.family().left(31).toStdString();
}
