// Small scores printed at 150 dpi and compared with golden images (grey, cropped to the music): one of
// every item kind with lyrics, and a grand staff with beams, a triplet, slurs and ties. A person looked at
// each image before it was kept; QV_UPDATE_GOLDEN=1 rewrites them after a change that is meant.
#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "ScoreRender.h"
#include "common/GoldenImage.h"
#include "ntn/BarLineData.h"
#include "ntn/ClefData.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/RestNote.h"
#include "ntn/ScoreFile.h"

namespace {

// The first page, cut to the rows and columns with ink and a margin, in grey.
QImage PrintedMusic(TMusicScore& score) {
  TRenderOptions options;
  options.dotsPerInch = 150;
  const std::vector<QImage> pages = RenderScorePages(score, options);
  if (pages.empty())
    return {};
  const QImage page = pages.front().convertToFormat(QImage::Format_Grayscale8);
  int left = page.width(), right = -1, top = page.height(), bottom = -1;
  for (int y = 0; y < page.height(); ++y) {
    const uchar* row = page.constScanLine(y);
    for (int x = 0; x < page.width(); ++x) {
      if (row[x] < 250) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  if (right < 0)
    return {};
  const int margin = 8;
  return page.copy(left - margin, top - margin, right - left + 1 + 2 * margin, bottom - top + 1 + 2 * margin);
}

// Anti-aliased edges may differ slightly between font rasterisers; the notes, stems and lines may not.
constexpr golden::TImageTolerance Tolerance{.channelTolerance = 40, .differentPixels = 60};

TEST(GoldenRender, EveryItemKindWithLyrics) {
  TScoreFileResult result;
  std::unique_ptr<TMusicScore> score = ReadScoreFile(std::string(QV_FIXTURE_DIR) + "/scores/all-kinds.qvr", result);
  ASSERT_TRUE(score);
  const QImage music = PrintedMusic(*score);
  ASSERT_FALSE(music.isNull());
  EXPECT_TRUE(golden::MatchesImage(music, "drawing/all-kinds-150.png", Tolerance));
}

std::unique_ptr<TNotatedItem> Note(int position, int code, uint16_t attributes = 0, int beam = GroupNone,
                                   int triplet = GroupNone) {
  auto note = std::make_unique<TMusicNote>(position, code, attributes);
  note->SetBeamState(beam);
  note->SetTripletState(triplet);
  return note;
}

TEST(GoldenRender, GrandStaffWithBeamsSlursAndTies) {
  TMusicScore score{TSongInfo{}};
  auto upper = std::make_unique<TMusicStaff>();
  upper->SetName("Piano");
  upper->SetStyle(TStaffStyle::UpperGrandStaff);
  std::vector<std::unique_ptr<TNotatedItem>> right;
  right.push_back(std::make_unique<TClefData>(ClefTreble));
  // Eighths rising by steps (a slanted beam), then turning (a level one).
  right.push_back(Note(4, DurEighth, 0, GroupFirst));
  right.push_back(Note(3, DurEighth, 0, GroupMiddle));
  right.push_back(Note(2, DurEighth, 0, GroupMiddle));
  right.push_back(Note(1, DurEighth, 0, GroupLast));
  right.push_back(Note(4, DurEighth, 0, GroupFirst));
  right.push_back(Note(2, DurEighth, 0, GroupMiddle));
  right.push_back(Note(3, DurEighth, 0, GroupMiddle));
  right.push_back(Note(1, DurEighth, 0, GroupLast));
  right.push_back(std::make_unique<TBarLineData>(BarSingle));
  // Eighth, sixteenth, eighth, sixteenth (half beams), a beamed triplet, a quarter slurred to an eighth.
  right.push_back(Note(-1, DurEighth, 0, GroupFirst));
  right.push_back(Note(0, DurSixteenth, 0, GroupMiddle));
  right.push_back(Note(1, DurEighth, 0, GroupMiddle));
  right.push_back(Note(0, DurSixteenth, 0, GroupLast));
  right.push_back(Note(-2, DurEighth, 0, GroupFirst, GroupFirst));
  right.push_back(Note(-3, DurEighth, 0, GroupMiddle, GroupMiddle));
  right.push_back(Note(-4, DurEighth, 0, GroupLast, GroupLast));
  right.push_back(Note(0, DurQuarter, AttrMask(AttrSlurOut)));
  right.push_back(Note(-2, DurEighth, AttrMask(AttrSlurIn)));
  right.push_back(std::make_unique<TBarLineData>(BarSingle));
  // A rest, sixteenths under one beam, a half tied over the bar line to a whole.
  right.push_back(std::make_unique<TRestNote>(DurQuarter));
  for (int i = 0; i < 4; ++i)
    right.push_back(Note(i % 2 == 0 ? 2 : 0, DurSixteenth, 0, i == 0 ? GroupFirst : i == 3 ? GroupLast : GroupMiddle));
  right.push_back(Note(1, DurHalf, AttrMask(AttrTieOut)));
  right.push_back(std::make_unique<TBarLineData>(BarSingle));
  right.push_back(Note(1, DurWhole));
  for (auto& item : right)
    upper->PutItem(std::move(item), upper->GetLastIndex());
  auto lower = std::make_unique<TMusicStaff>();
  lower->SetName("Piano");
  lower->SetStyle(TStaffStyle::LowerGrandStaff);
  std::vector<std::unique_ptr<TNotatedItem>> left;
  left.push_back(std::make_unique<TClefData>(ClefBass));
  for (int bar = 0; bar < 4; ++bar) {
    // The second bar's halves are tied.
    left.push_back(Note(2 - bar, DurHalf, bar == 1 ? AttrMask(AttrTieOut) : 0));
    left.push_back(Note(bar == 1 ? 2 - bar : -bar, DurHalf));
    if (bar < 3)
      left.push_back(std::make_unique<TBarLineData>(BarSingle));
  }
  for (auto& item : left)
    lower->PutItem(std::move(item), lower->GetLastIndex());
  upper->Audit();
  lower->Audit();
  score.AddStaff(std::move(upper));
  score.AddStaff(std::move(lower));
  const QImage music = PrintedMusic(score);
  ASSERT_FALSE(music.isNull());
  EXPECT_TRUE(golden::MatchesImage(music, "drawing/grand-staff-150.png", Tolerance));
}

} // namespace
