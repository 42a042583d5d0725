/*
 * Breaks a score into pages of systems and draws them on device contexts, on one thread or
 * several. A page layout places systems downwards until the next would not fit, then tells at
 * which item each staff goes on. Run without a context it only measures, which yields the starting
 * items of every page; with these, threads can draw pages independently of each other. The starts
 * hold only for the options they were computed with, so both passes must use the same ones.
 */
#include "ScoreRender.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "drawing/MusicFonts.h"
#include "drawing/ScoreDrawInfo.h"
#include "ntn/MusicScore.h"
#include "platform/gdi/QtDC.h"

namespace {

// However the score is made, no print goes on past this many systems.
constexpr int kMaxSystems = 10000;

// A layout of every staff of the score on one page's lines, with the page's size in device pixels.
class TPageLayout {
public:
  TPageLayout(TMusicScore& score, TMusicFonts& fonts, const TRenderOptions& options)
      : m_fonts(fonts), m_layout(score, fonts, 5) {
    const int dpi = options.dotsPerInch;
    // Page sizes come in tenths of an inch: 110 at 100 dots per inch gives 110 * 100 / 10 = 1100
    // pixels.
    m_height = options.pageHeightInches10 * dpi / 10;
    m_margin = options.marginInches10 * dpi / 10;
    for (int i = 0; i < score.GetStaffCount(); ++i)
      m_layout.AddStaff(i);
    // The name width depends on text measurement, so the scope must be open before it is asked
    // for, and the staves must already be added.
    const TMusicFontsMeasureScope scope(fonts);
    m_nameWidth = m_layout.GetNameWidth();
    m_lineWidth = options.pageWidthInches10 * dpi / 10 - 2 * m_margin - m_nameWidth;
  }

  bool IsEmpty() const { return m_layout.GetVisibleCount() == 0; }
  std::vector<int> FirstStarts() const { return std::vector<int>(static_cast<size_t>(m_layout.GetVisibleCount()), 0); }
  // Meant to be read after LayOut has returned true, before the layout is moved again.
  std::vector<int> NextStarts() const { return m_layout.GetNextStartItems(); }

  // The systems of one page, the first laid out from `starts`; drawn on `dc` when one is given. Pages end
  // when the next system does not fit below the last. Returns whether music remains after the page.
  bool LayOut(const std::vector<int>& starts, TDC* dc, TRenderCounts& counts) {
    int y = m_margin;
    // The count runs on over all pages that share `counts`, so the limit holds for the whole run;
    // reaching it reports that no music remains, which ends the caller's loop.
    for (bool first = true; counts.systems < kMaxSystems; first = false) {
      // One of the two scopes is open for the whole step, since both laying out and drawing use
      // the fonts.
      std::optional<TMusicFontsPaintScope> paint;
      std::optional<TMusicFontsMeasureScope> measure;
      if (dc)
        paint.emplace(m_fonts, *dc);
      else
        measure.emplace(m_fonts);
      if (first)
        m_layout.LayoutPrintFrom(starts, m_lineWidth);
      else
        m_layout.LayoutNextSystem(m_lineWidth);
      m_layout.LayoutPage(m_lineWidth);
      if (dc) {
        m_layout.DrawStaffNames(m_margin, y, m_nameWidth);
        counts.lines += m_layout.DrawStaves(TDrawBand{}, m_margin + m_nameWidth, y);
      }
      ++counts.systems;
      y += m_layout.GetTotalHeight();
      if (!m_layout.HasMoreToPrint())
        return false;
      // Checked only after a system is placed, so a page takes at least one, however tall, and the
      // print moves on. With a height of 1100, a margin of 50 and systems of 288, y goes 338, 626,
      // 914; as 914 + 288 exceeds 1050, the page ends after three.
      if (y + m_layout.GetTotalHeight() > m_height - m_margin)
        return true;
    }
    return false;
  }

private:
  TMusicFonts& m_fonts;
  TScoreDrawInfo m_layout;
  int m_height = 0;
  int m_margin = 0;
  int m_nameWidth = 0;
  int m_lineWidth = 0;
};

} // namespace

// The context returned by `beginPage` must live until that page is drawn. Pages are numbered from
// 0, and `endPage` may be empty.
TRenderCounts PaginateScore(TMusicScore& score, TMusicFonts& fonts, const TRenderOptions& options,
                            const std::function<TDC&(int page)>& beginPage,
                            const std::function<void(int page)>& endPage) {
  TRenderCounts counts;
  TPageLayout page(score, fonts, options);
  if (page.IsEmpty())
    return counts;
  std::vector<int> starts = page.FirstStarts();
  for (bool more = true; more;) {
    const int number = counts.pages++;
    more = page.LayOut(starts, &beginPage(number), counts);
    if (endPage)
      endPage(number);
    if (more)
      starts = page.NextStarts();
  }
  return counts;
}

std::vector<std::vector<int>> ScorePageStarts(TMusicScore& score, const TRenderOptions& options) {
  // A single pixel is enough, as nothing is drawn; the resolution must match that of the pages or
  // the breaks would differ.
  TImageDC measure(1, 1, options.dotsPerInch);
  TMusicFonts fonts(measure, options.notationSize);
  TPageLayout page(score, fonts, options);
  std::vector<std::vector<int>> starts;
  if (page.IsEmpty())
    return starts;
  starts.push_back(page.FirstStarts());
  TRenderCounts counts;
  while (page.LayOut(starts.back(), nullptr, counts))
    starts.push_back(page.NextStarts());
  return starts;
}

// Both callbacks may run on several threads at once, so they should keep their state apart by the
// thread number they are given.
TRenderCounts PaginateScoreInParallel(TMusicScore& score, const TRenderOptions& options,
                                      const std::vector<std::vector<int>>& starts, int threads,
                                      const std::function<TDC&(int thread, int page)>& beginPage,
                                      const std::function<void(int thread, int page)>& endPage) {
  const int pages = static_cast<int>(starts.size());
  // The upper bound is at least 1 because std::clamp needs its limits in order, even when there
  // are no pages.
  threads = std::clamp(threads, 1, std::max(pages, 1));
  // Each thread writes only its own slot, so no lock is needed.
  std::vector<TRenderCounts> made(static_cast<size_t>(threads));
  std::vector<std::exception_ptr> failures(static_cast<size_t>(threads));
  // Consecutive pages on one thread let each staff line carry its clef, key and lyric search from one
  // page on to the next, as a print from the first page does.
  const auto draw = [&](int thread) {
    try {
      // Context, fonts and layout change while in use, so each thread makes its own; only the
      // score is shared.
      TImageDC measure(1, 1, options.dotsPerInch);
      TMusicFonts fonts(measure, options.notationSize);
      TPageLayout page(score, fonts, options);
      TRenderCounts& counts = made[static_cast<size_t>(thread)];
      // The shares cover all pages without gap or overlap: 10 pages on 3 threads give 0 to 2, 3 to
      // 5 and 6 to 9.
      for (int p = pages * thread / threads; p < pages * (thread + 1) / threads; ++p) {
        page.LayOut(starts[static_cast<size_t>(p)], &beginPage(thread, p), counts);
        ++counts.pages;
        if (endPage)
          endPage(thread, p);
      }
    } catch (...) {
      // An exception leaving a thread's function would end the program, so it is kept for the
      // caller. That thread's remaining pages are skipped while the others finish theirs.
      failures[static_cast<size_t>(thread)] = std::current_exception();
    }
  };
  {
    // The calling thread takes the first share itself. Leaving this block joins the workers, so
    // the slots are read only once all have finished.
    std::vector<std::jthread> workers;
    for (int thread = 1; thread < threads; ++thread)
      workers.emplace_back(draw, thread);
    draw(0);
  }
  TRenderCounts counts;
  // If several threads failed, the one with the lowest number is reported.
  for (size_t thread = 0; thread < made.size(); ++thread) {
    if (failures[thread])
      std::rethrow_exception(failures[thread]);
    counts.pages += made[thread].pages;
    counts.systems += made[thread].systems;
    counts.lines += made[thread].lines;
  }
  return counts;
}

std::vector<QImage> RenderScorePages(TMusicScore& score, const TRenderOptions& options, TRenderCounts* counts,
                                     int threads) {
  const int width = options.pageWidthInches10 * options.dotsPerInch / 10;
  const int height = options.pageHeightInches10 * options.dotsPerInch / 10;
  const std::vector<std::vector<int>> starts = ScorePageStarts(score, options);
  // hardware_concurrency may return 0 when the number is unknown, hence the minimum of one.
  if (threads <= 0)
    threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  // Sized beforehand, so threads can store different pages without the vector moving.
  std::vector<QImage> pages(starts.size());
  // Each thread's page in hand: a white page for every page it draws, kept once drawn.
  std::vector<std::unique_ptr<TImageDC>> current(static_cast<size_t>(std::max(threads, 1)));
  const TRenderCounts made = PaginateScoreInParallel(
      score, options, starts, threads,
      [&](int thread, int) -> TDC& {
        return *(current[static_cast<size_t>(thread)] = std::make_unique<TImageDC>(width, height, options.dotsPerInch));
      },
      [&](int thread, int page) {
        // Copied because the thread's next page replaces the context that holds this image.
        pages[static_cast<size_t>(page)] = current[static_cast<size_t>(thread)]->Image().copy();
      });
  if (counts)
    *counts = made;
  return pages;
}

// Every page goes to the caller's one context, each starting again at the top margin.
TRenderCounts DrawScorePages(TMusicScore& score, TDC& dc, const TRenderOptions& options) {
  TMusicFonts fonts(dc, options.notationSize);
  return PaginateScore(score, fonts, options, [&](int) -> TDC& { return dc; });
}
