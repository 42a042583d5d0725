#include "ScoreRender.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "drawing/MusicFonts.h"
#include "drawing/ScoreDrawInfo.h"
#include "ntn/MusicScore.h"
#include "platform/gdi/QtDC.h"

// Pages end when the next system does not fit below the last.
TRenderCounts PaginateScore(TMusicScore& score, TMusicFonts& fonts, const TRenderOptions& options,
                            const std::function<TDC&(int page)>& beginPage) {
  TRenderCounts counts;
  const int dpi = options.dotsPerInch;
  const int width = options.pageWidthInches10 * dpi / 10;
  const int height = options.pageHeightInches10 * dpi / 10;
  const int margin = options.marginInches10 * dpi / 10;
  TScoreDrawInfo layout(score, fonts, 5);
  for (int i = 0; i < score.GetStaffCount(); ++i)
    layout.AddStaff(i);
  if (layout.GetVisibleCount() == 0)
    return counts;
  const int nameWidth = [&] {
    const TMusicFontsMeasureScope scope(fonts);
    return layout.GetNameWidth();
  }();
  const int lineWidth = width - 2 * margin - nameWidth;
  bool first = true;
  while (counts.systems < 10000) {
    TDC* dc = nullptr;
    int y = margin;
    while (counts.systems < 10000) {
      if (!dc) {
        dc = &beginPage(counts.pages++);
      }
      const TMusicFontsPaintScope scope(fonts, *dc);
      if (first)
        layout.LayoutPrintFrom(std::vector<int>(static_cast<size_t>(layout.GetVisibleCount()), 0), lineWidth);
      else
        layout.LayoutNextSystem(lineWidth);
      first = false;
      layout.LayoutPage(lineWidth);
      layout.DrawStaffNames(margin, y, nameWidth);
      counts.lines += layout.DrawStaves(TDrawBand{}, margin + nameWidth, y);
      ++counts.systems;
      y += layout.GetTotalHeight();
      if (!layout.HasMoreToPrint())
        return counts;
      if (y + layout.GetTotalHeight() > height - margin)
        break;
    }
  }
  return counts;
}

std::vector<QImage> RenderScorePages(TMusicScore& score, const TRenderOptions& options, TRenderCounts* counts) {
  std::vector<QImage> pages;
  std::unique_ptr<TImageDC> current;
  const int width = options.pageWidthInches10 * options.dotsPerInch / 10;
  const int height = options.pageHeightInches10 * options.dotsPerInch / 10;
  TImageDC measure(1, 1, options.dotsPerInch);
  TMusicFonts fonts(measure, options.notationSize);
  const TRenderCounts made = PaginateScore(score, fonts, options, [&](int) -> TDC& {
    if (current)
      pages.push_back(current->Image().copy());
    current = std::make_unique<TImageDC>(width, height, options.dotsPerInch);
    return *current;
  });
  if (current)
    pages.push_back(current->Image().copy());
  if (counts)
    *counts = made;
  return pages;
}

TRenderCounts DrawScorePages(TMusicScore& score, TDC& dc, const TRenderOptions& options) {
  TMusicFonts fonts(dc, options.notationSize);
  return PaginateScore(score, fonts, options, [&](int) -> TDC& { return dc; });
}
