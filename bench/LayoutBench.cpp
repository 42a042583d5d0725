// Figures of the staff line layout on the large score (16 staves of 12000 items, made by
// tools/bench/make_bench_inputs.py): every printed line of every staff, at notation size 12 on a 300 dpi
// device. Run tools/bench/run-benchmarks.sh, or bin/qv_layout_bench --inputs DIR --output DIR [FIGURE...].
#include "BenchHarness.h"
#include "drawing/ScoreRender.h"

#include <QByteArrayView>
#include <QGuiApplication>
#include <QHash>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "drawing/MusicFonts.h"
#include "drawing/ScoreDrawInfo.h"
#include "drawing/StaffDrawInfo.h"
#include "ntn/MusicScore.h"
#include "ntn/ScoreFile.h"
#include "platform/gdi/QtDC.h"
#include "platform/gdi/RecordingDC.h"

namespace {

constexpr const char* BenchScore = "bench-score.qvr";
constexpr int NotationSize = 12;
constexpr int PrinterDpi = 300;
// A line of a letter page with half-inch margins.
constexpr int LineWidth = PrinterDpi * 15 / 2;

std::unique_ptr<TMusicScore> ReadBenchScore(TBenchRun& run) {
  TScoreFileResult result;
  std::unique_ptr<TMusicScore> score = ReadScoreFile(run.Input(BenchScore), result);
  run.Require(score && result.code == ScoreFileCurrent && score->GetStaffCount() == 16,
              "reading " + run.Input(BenchScore) + " gave result " + std::to_string(result.code));
  return score;
}

// Every printed line of every staff, system after system, each line from its own next start.
void FigureStaffLayout(TBenchRun& run) {
  std::unique_ptr<TMusicScore> score = ReadBenchScore(run);
  TRecordingDC printer(PrinterDpi);
  TMusicFonts fonts(printer, NotationSize);
  TScoreDrawInfo layout(*score, fonts, 5);
  for (int i = 0; i < score->GetStaffCount(); ++i)
    layout.AddStaff(i);
  run.Require(layout.GetVisibleCount() == 16, "the layout did not take every staff");
  for (int i = 0; i < run.Count(); ++i) {
    int64_t lines = 0, entries = 0, widths = 0;
    run.Time([&] {
      const TMusicFontsPaintScope scope(fonts, printer);
      layout.LayoutPrintFrom(std::vector<int>(16, 0), LineWidth);
      for (int system = 0; system < 100000; ++system) {
        for (int s = 0; s < layout.GetVisibleCount(); ++s) {
          const TStaffDrawInfo& line = *layout.GetStaffInfo(s);
          lines += line.GetCount() > 0 ? 1 : 0;
          entries += line.GetCount();
          for (int e = 0; e < line.GetCount(); ++e)
            widths += line.GetPlacement(e).GetWidth();
        }
        if (!layout.HasMoreToPrint())
          break;
        layout.LayoutNextSystem(LineWidth);
      }
    });
    run.Require(entries >= 16 * 12000, "not every item was laid out");
    if (i + 1 == run.Count()) {
      run.Note("staff-layout: " + std::to_string(lines) + " lines, " + std::to_string(entries) + " entries, widths " +
               std::to_string(widths) + ", staff space " + std::to_string(fonts.GetStaffSpace()));
    }
  }
}

// Every page laid out and drawn, as the print job will: into a 300 dpi image (one page image, drawn over
// page after page: the figure measures the drawing, not clearing), or onto a recording.
TRenderOptions BenchPage() {
  TRenderOptions options;
  options.dotsPerInch = PrinterDpi;
  options.notationSize = NotationSize;
  // Tall enough for one system of the 16 staves.
  options.pageHeightInches10 = 270;
  return options;
}

void FigureDrawImage(TBenchRun& run) {
  std::unique_ptr<TMusicScore> score = ReadBenchScore(run);
  const TRenderOptions options = BenchPage();
  TImageDC page(options.pageWidthInches10 * PrinterDpi / 10, options.pageHeightInches10 * PrinterDpi / 10, PrinterDpi);
  TMusicFonts fonts(page, NotationSize);
  for (int i = 0; i < run.Count(); ++i) {
    TRenderCounts counts;
    run.Time([&] { counts = PaginateScore(*score, fonts, options, [&](int) -> TDC& { return page; }); });
    run.Require(counts.systems > 0 && counts.lines == 16 * counts.systems, "no page was drawn");
    if (i + 1 == run.Count())
      run.Note("score-draw-image: " + std::to_string(counts.pages) + " pages, " + std::to_string(counts.systems) +
               " systems");
  }
}

void FigureDrawRecording(TBenchRun& run) {
  std::unique_ptr<TMusicScore> score = ReadBenchScore(run);
  const TRenderOptions options = BenchPage();
  for (int i = 0; i < run.Count(); ++i) {
    TRecordingDC recording(PrinterDpi);
    TRenderCounts counts;
    run.Time([&] { counts = DrawScorePages(*score, recording, options); });
    run.Require(counts.systems > 0 && !recording.Records().empty(), "nothing was recorded");
    if (i + 1 == run.Count())
      run.Note("score-draw-recording: " + std::to_string(counts.pages) + " pages, " +
               std::to_string(recording.Records().size()) + " records");
  }
}

// What the image figure draws, page by page: each page drawn on a white image and its pixels hashed. Two
// builds that draw alike print the same digest, so a faster drawing is checked to change no pixel.
void FigureDrawDigest(TBenchRun& run) {
  std::unique_ptr<TMusicScore> score = ReadBenchScore(run);
  const TRenderOptions options = BenchPage();
  const int width = options.pageWidthInches10 * PrinterDpi / 10;
  const int height = options.pageHeightInches10 * PrinterDpi / 10;
  TImageDC measure(1, 1, PrinterDpi);
  TMusicFonts fonts(measure, NotationSize);
  for (int i = 0; i < run.Count(); ++i) {
    std::unique_ptr<TImageDC> page;
    uint64_t digest = 1469598103934665603ULL;
    int hashed = 0;
    auto hashPage = [&] {
      if (!page)
        return;
      const QImage& image = page->Image();
      digest = digest * 1099511628211ULL ^
               qHash(QByteArrayView(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
      ++hashed;
    };
    TRenderCounts counts;
    run.Time([&] {
      counts = PaginateScore(*score, fonts, options, [&](int) -> TDC& {
        hashPage();
        page = std::make_unique<TImageDC>(width, height, PrinterDpi);
        return *page;
      });
      hashPage();
    });
    run.Require(hashed == counts.pages && counts.pages > 0, "not every page was hashed");
    if (i + 1 == run.Count()) {
      char text[96];
      std::snprintf(text, sizeof text, "score-draw-digest: %d pages, digest %016llx", hashed,
                    static_cast<unsigned long long>(digest));
      run.Note(text);
    }
  }
}

const std::vector<TBenchFigure> Figures = {
    {"staff-layout", 150, 100, 7, 1, FigureStaffLayout},
    {"score-draw-image", 2000, 0, 3, 1, FigureDrawImage},
    {"score-draw-recording", 1000, 0, 3, 1, FigureDrawRecording},
    {"score-draw-digest", 0, 0, 1, 0, FigureDrawDigest},
};

} // namespace

int main(int argc, char** argv) {
  // Fonts are measured through Qt; no display is needed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  return BenchMain(argc, argv, Figures);
}
