// Fixture scores drawn page by page at screen size and at 300 dpi, kept under the build folder for a
// person to look at; every page has ink, and a score of every item kind prints all its staves.
#include <QDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "ScoreRender.h"
#include "drawing/MusicFonts.h"
#include "ntn/MusicScore.h"
#include "ntn/ScoreFile.h"
#include "platform/gdi/QtDC.h"

namespace {

int InkRows(const QImage& image) {
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 128) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

TEST(ScoreRender, FixtureScoresPrintEveryStaff) {
  for (const char* name : {"all-kinds.qvr", "clamped-values.qvr", "minor-5.qvr"}) {
    TScoreFileResult result;
    const std::string path = std::string(QV_FIXTURE_DIR) + "/scores/" + name;
    std::unique_ptr<TMusicScore> score = ReadScoreFile(path, result);
    ASSERT_TRUE(score) << path;
    for (int dpi : {96, 300}) {
      TRenderOptions options;
      options.dotsPerInch = dpi;
      TRenderCounts counts;
      const std::vector<QImage> pages = RenderScorePages(*score, options, &counts);
      ASSERT_FALSE(pages.empty()) << name;
      EXPECT_EQ(counts.lines, counts.systems * score->GetStaffCount()) << name;
      QDir().mkpath(QV_TEST_OUTPUT_DIR);
      for (size_t p = 0; p < pages.size(); ++p) {
        EXPECT_GT(InkRows(pages[p]), 0) << name << " page " << p;
        pages[p].save(QString(QV_TEST_OUTPUT_DIR) + "/render-" + QString(name).section('.', 0, 0) + "-" +
                      QString::number(dpi) + "-" + QString::number(p + 1) + ".png");
      }
    }
  }
}

// Pages drawn from the starts found beforehand, one run of pages per thread, are the pages of a print
// from the first page: each staff's clef, key and lyrics carried over every page break, whichever thread
// draws the page and whatever it drew before.
TEST(ScoreRender, PagesDrawnOnThreadsAreThePagesDrawnInTurn) {
  TScoreFileResult result;
  std::unique_ptr<TMusicScore> score = ReadScoreFile(std::string(QV_FIXTURE_DIR) + "/scores/all-kinds.qvr", result);
  ASSERT_TRUE(score);
  TRenderOptions options;
  options.dotsPerInch = 150;
  // Narrow, short pages: a system or two on each.
  options.pageWidthInches10 = 30;
  options.pageHeightInches10 = 22;
  options.marginInches10 = 2;

  std::vector<QImage> inTurn;
  std::unique_ptr<TImageDC> page;
  TImageDC measure(1, 1, options.dotsPerInch);
  TMusicFonts fonts(measure, options.notationSize);
  const TRenderCounts drawn = PaginateScore(
      *score, fonts, options,
      [&](int) -> TDC& {
        return *(page = std::make_unique<TImageDC>(options.pageWidthInches10 * options.dotsPerInch / 10,
                                                   options.pageHeightInches10 * options.dotsPerInch / 10,
                                                   options.dotsPerInch));
      },
      [&](int) { inTurn.push_back(page->Image().copy()); });
  ASSERT_GE(inTurn.size(), 4U) << "the fixture should need several pages";
  EXPECT_EQ(ScorePageStarts(*score, options).size(), inTurn.size());

  for (int threads : {1, 3, 16}) {
    TRenderCounts counts;
    const std::vector<QImage> pages = RenderScorePages(*score, options, &counts, threads);
    ASSERT_EQ(pages.size(), inTurn.size()) << threads << " threads";
    EXPECT_EQ(counts.pages, drawn.pages);
    EXPECT_EQ(counts.systems, drawn.systems);
    EXPECT_EQ(counts.lines, drawn.lines);
    for (size_t p = 0; p < pages.size(); ++p)
      EXPECT_TRUE(pages[p] == inTurn[p]) << threads << " threads, page " << p + 1;
  }
}

} // namespace
