// Figures of the staff line layout on the large score (16 staves of 12000 items, made by
// tools/bench/make_bench_inputs.py): every printed line of every staff, at notation size 12 on a 300 dpi
// device. Run tools/bench/run-benchmarks.sh, or bin/qv_layout_bench --inputs DIR --output DIR [FIGURE...].
#include "BenchHarness.h"
#include "drawing/ScoreRender.h"

#include <QByteArrayView>
#include <QGuiApplication>
#include <QHash>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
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

// Every page laid out and drawn, as the print job will: into a 300 dpi image (one page image per drawing
// thread, drawn over page after page: the figure measures the drawing, not clearing), or onto a recording.
TRenderOptions BenchPage() {
  TRenderOptions options;
  options.dotsPerInch = PrinterDpi;
  options.notationSize = NotationSize;
  // Tall enough for one system of the 16 staves.
  options.pageHeightInches10 = 270;
  return options;
}

int DrawingThreads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 8U)); }

// The pages' starts are found first, laid out without drawing; then `threads` threads draw the pages.
void DrawImageFigure(TBenchRun& run, const std::string& name, int threads) {
  std::unique_ptr<TMusicScore> score = ReadBenchScore(run);
  const TRenderOptions options = BenchPage();
  std::vector<std::unique_ptr<TImageDC>> pages;
  for (int i = 0; i < threads; ++i)
    pages.push_back(std::make_unique<TImageDC>(options.pageWidthInches10 * PrinterDpi / 10,
                                               options.pageHeightInches10 * PrinterDpi / 10, PrinterDpi));
  for (int i = 0; i < run.Count(); ++i) {
    TRenderCounts counts;
    run.Time([&] {
      const std::vector<std::vector<int>> starts = ScorePageStarts(*score, options);
      counts = PaginateScoreInParallel(*score, options, starts, threads,
                                       [&](int thread, int) -> TDC& { return *pages[static_cast<size_t>(thread)]; });
    });
    run.Require(counts.systems > 0 && counts.lines == 16 * counts.systems, "no page was drawn");
    if (i + 1 == run.Count())
      run.Note(name + ": " + std::to_string(counts.pages) + " pages, " + std::to_string(counts.systems) + " systems, " +
               std::to_string(threads) + " drawing threads");
  }
}

void FigureDrawImage(TBenchRun& run) { DrawImageFigure(run, "score-draw-image", DrawingThreads()); }
void FigureDrawImageOneThread(TBenchRun& run) { DrawImageFigure(run, "score-draw-image-one-thread", 1); }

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
// builds that draw alike print the same digest, so a faster drawing is checked to change no pixel. The
// pages are drawn in turn and again on the image figure's threads, which must give the same pixels.
size_t PageHash(TImageDC& page) {
  const QImage& image = page.Image();
  return qHash(QByteArrayView(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
}

void FigureDrawDigest(TBenchRun& run) {
  std::unique_ptr<TMusicScore> score = ReadBenchScore(run);
  const TRenderOptions options = BenchPage();
  const int width = options.pageWidthInches10 * PrinterDpi / 10;
  const int height = options.pageHeightInches10 * PrinterDpi / 10;
  TImageDC measure(1, 1, PrinterDpi);
  TMusicFonts fonts(measure, NotationSize);
  for (int i = 0; i < run.Count(); ++i) {
    std::vector<size_t> inTurn;
    TRenderCounts counts;
    run.Time([&] {
      std::unique_ptr<TImageDC> page;
      counts = PaginateScore(
          *score, fonts, options,
          [&](int) -> TDC& { return *(page = std::make_unique<TImageDC>(width, height, PrinterDpi)); },
          [&](int) { inTurn.push_back(PageHash(*page)); });
    });
    run.Require(static_cast<int>(inTurn.size()) == counts.pages && counts.pages > 0, "not every page was hashed");

    const int threads = DrawingThreads();
    const std::vector<std::vector<int>> starts = ScorePageStarts(*score, options);
    std::vector<size_t> together(starts.size());
    std::vector<std::unique_ptr<TImageDC>> current(static_cast<size_t>(threads));
    PaginateScoreInParallel(
        *score, options, starts, threads,
        [&](int thread, int) -> TDC& {
          return *(current[static_cast<size_t>(thread)] = std::make_unique<TImageDC>(width, height, PrinterDpi));
        },
        [&](int thread, int page) {
          together[static_cast<size_t>(page)] = PageHash(*current[static_cast<size_t>(thread)]);
        });
    const auto differ = std::mismatch(inTurn.begin(), inTurn.end(), together.begin(), together.end());
    run.Require(differ.first == inTurn.end() && differ.second == together.end(),
                "the pages drawn on " + std::to_string(threads) +
                    " threads differ from those drawn in turn from page " +
                    std::to_string(differ.first - inTurn.begin() + 1));

    if (i + 1 == run.Count()) {
      uint64_t digest = 1469598103934665603ULL;
      for (size_t hash : inTurn)
        digest = digest * 1099511628211ULL ^ hash;
      char text[128];
      std::snprintf(text, sizeof text, "score-draw-digest: %zu pages, digest %016llx, the same on %d threads",
                    inTurn.size(), static_cast<unsigned long long>(digest), threads);
      run.Note(text);
    }
  }
}

const std::vector<TBenchFigure> Figures = {
    {"staff-layout", 150, 100, 7, 1, FigureStaffLayout},
    {"score-draw-image", 2000, 0, 3, 1, FigureDrawImage},
    {"score-draw-image-one-thread", 0, 0, 3, 1, FigureDrawImageOneThread},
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
