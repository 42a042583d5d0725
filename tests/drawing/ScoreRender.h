// A test helper: a score laid out and drawn page by page, as the print job will do it, into images or
// onto a recording, for tests and for looking. Not a feature of the program.
#pragma once

#include <QImage>
#include <functional>
#include <vector>

class TDC;
class TMusicFonts;
class TMusicScore;

struct TRenderOptions {
  int dotsPerInch = 96;
  int notationSize = 12;
  // A letter page with half-inch margins.
  int pageWidthInches10 = 85;
  int pageHeightInches10 = 110;
  int marginInches10 = 5;
};

struct TRenderCounts {
  int pages = 0;
  int systems = 0;
  int lines = 0;
};

// Every page of every staff of the score, each page a white image.
std::vector<QImage> RenderScorePages(TMusicScore& score, const TRenderOptions& options,
                                     TRenderCounts* counts = nullptr);

// The same pages drawn one after the other onto one context (a recording, say) at its resolution.
TRenderCounts DrawScorePages(TMusicScore& score, TDC& dc, const TRenderOptions& options);

// The page loop itself: system after system laid out with the fonts, each page drawn on the context that
// beginPage gives for it.
TRenderCounts PaginateScore(TMusicScore& score, TMusicFonts& fonts, const TRenderOptions& options,
                            const std::function<TDC&(int page)>& beginPage);
