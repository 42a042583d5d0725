// Fixture scores drawn page by page at screen size and at 300 dpi, kept under the build folder for a
// person to look at; every page has ink, and a score of every item kind prints all its staves.
#include <QDir>
#include <gtest/gtest.h>
#include <string>

#include "ScoreRender.h"
#include "ntn/MusicScore.h"
#include "ntn/ScoreFile.h"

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

} // namespace
