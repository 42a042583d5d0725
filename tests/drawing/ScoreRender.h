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

// Every page of every staff of the score, each page a white image. The pages are drawn on `threads`
// threads at once (0: as many as the machine runs at once); the images do not depend on it.
std::vector<QImage> RenderScorePages(TMusicScore& score, const TRenderOptions& options, TRenderCounts* counts = nullptr,
                                     int threads = 0);

// The same pages drawn one after the other onto one context (a recording, say) at its resolution.
TRenderCounts DrawScorePages(TMusicScore& score, TDC& dc, const TRenderOptions& options);

// The page loop itself: system after system laid out with the fonts, each page drawn on the context that
// beginPage gives for it; endPage, when given, is called once the page is drawn.
TRenderCounts PaginateScore(TMusicScore& score, TMusicFonts& fonts, const TRenderOptions& options,
                            const std::function<TDC&(int page)>& beginPage,
                            const std::function<void(int page)>& endPage = {});

// Where every page starts: each visible staff's first item on the page's first system, found by laying
// the pages out without drawing them. A page drawn from its starts is the page PaginateScore draws.
std::vector<std::vector<int>> ScorePageStarts(TMusicScore& score, const TRenderOptions& options);

// The pages of `starts` drawn on `threads` threads (at least one), each thread taking a run of
// consecutive pages with fonts and a layout of its own. beginPage is called on the drawing thread, with
// that thread's number and the page's, and gives the context the page is drawn on; endPage, when given, is
// called there once the page is drawn. Neither may touch another thread's contexts. The score must not
// change meanwhile.
TRenderCounts PaginateScoreInParallel(TMusicScore& score, const TRenderOptions& options,
                                      const std::vector<std::vector<int>>& starts, int threads,
                                      const std::function<TDC&(int thread, int page)>& beginPage,
                                      const std::function<void(int thread, int page)>& endPage = {});
