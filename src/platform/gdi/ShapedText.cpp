/*
 * Builds Qt fonts and shapes text once, then hands the kept results back on later calls. Runs
 * looks up the description and text together; on a miss it gets the font through Font and the
 * glyph runs through ShapeText. Both maps live in one store that is reachable only from the GUI
 * thread. Elsewhere Font builds a fresh font and Runs returns null, so a caller must be able to
 * draw another way.
 */
#include "platform/gdi/ShapedText.h"

#include <QCoreApplication>
#include <QTextLayout>
#include <QThread>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gdi/FontEngine.h"

namespace {

constexpr size_t kMaxKeptFonts = 64;
constexpr size_t kMaxKeptTexts = 8192;

struct TKept {
  std::unordered_map<TFontDesc, QFont, TFontDescHash> fonts;
  std::unordered_map<TFontText, std::vector<QGlyphRun>, TFontTextHash> texts;
};

std::unique_ptr<TKept>& KeptStore() {
  static std::unique_ptr<TKept> kept;
  return kept;
}

// The store, made on first use in the GUI thread; null elsewhere. Qt objects must be let go while the
// application still runs, so the store is emptied from the application's own clean-up.
TKept* Store() {
  const QCoreApplication* app = QCoreApplication::instance();
  // The closingDown test keeps a late call from making a new store while the application is being
  // destroyed.
  if (app == nullptr || QThread::currentThread() != app->thread() || QCoreApplication::closingDown())
    return nullptr;
  std::unique_ptr<TKept>& kept = KeptStore();
  if (!kept) {
    kept = std::make_unique<TKept>();
    qAddPostRoutine([] { KeptStore().reset(); });
  }
  return kept.get();
}

} // namespace

std::vector<QGlyphRun> ShapeText(const QFont& font, const QString& text) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  // The layout puts the line's top at 0; drawText takes the baseline.
  const qreal ascent = line.isValid() ? line.ascent() : 0;
  std::vector<QGlyphRun> runs;
  for (QGlyphRun run : layout.glyphRuns()) {
    QList<QPointF> positions = run.positions();
    for (QPointF& position : positions)
      position.ry() -= ascent;
    // positions() gave a copy, so the shifted list has to be set back. With an ascent of 12, a
    // glyph at y 12 ends up at 0, on the baseline.
    run.setPositions(positions);
    runs.push_back(std::move(run));
  }
  return runs;
}

QFont TShapedTexts::Font(const TFontDesc& desc) {
  TKept* kept = Store();
  if (kept == nullptr)
    return TFontEngine::ToQFont(desc);
  if (const auto found = kept->fonts.find(desc); found != kept->fonts.end())
    return found->second;
  // A full map is dropped whole: the 65th font empties it and goes in alone. Callers hold copies,
  // so none is left with a dead reference.
  if (kept->fonts.size() >= kMaxKeptFonts)
    kept->fonts.clear();
  return kept->fonts.emplace(desc, TFontEngine::ToQFont(desc)).first->second;
}

const std::vector<QGlyphRun>* TShapedTexts::Runs(const TFontDesc& desc, std::u16string_view text) {
  TKept* kept = Store();
  if (kept == nullptr)
    return nullptr;
  TFontText key{desc, std::u16string(text)};
  if (const auto found = kept->texts.find(key); found != kept->texts.end())
    return &found->second;
  std::vector<QGlyphRun> runs =
      ShapeText(Font(desc), QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
  // Clearing destroys the runs that earlier returned pointers refer to, which is why a pointer
  // holds only until the next call.
  if (kept->texts.size() >= kMaxKeptTexts)
    kept->texts.clear();
  return &kept->texts.emplace(std::move(key), std::move(runs)).first->second;
}
