// Golden images: a drawing compared with a PNG kept under tests/golden/, pixel by pixel with a tolerance,
// for what text cannot show (anti-aliased glyphs, patterns). A mismatch fails with the file's path, the
// count of pixels that differ and the place of the first, and leaves the actual image and a difference
// image under the test output folder to look at. QV_UPDATE_GOLDEN=1 writes the golden image instead.
//   EXPECT_TRUE(golden::MatchesImage(image, "drawing/clefs.png", {.channelTolerance = 16}));
#pragma once

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/Golden.h"

namespace golden {

struct TImageTolerance {
  // The largest difference of one colour or alpha channel (0..255) that still counts as the same pixel.
  int channelTolerance = 0;
  // How many pixels may differ by more than that.
  long differentPixels = 0;
};

// Where a failed comparison leaves the actual and the difference image.
inline std::filesystem::path FailureOutputPath(const std::string& name, const char* suffix) {
  const std::filesystem::path given(name);
  std::filesystem::path path =
      std::filesystem::path(QV_TEST_OUTPUT_DIR) / "golden" / (given.is_absolute() ? given.filename() : given);
  path.replace_extension(std::string(suffix) + ".png");
  return path;
}

inline ::testing::AssertionResult MatchesImage(const QImage& actualImage, const std::string& name,
                                               TImageTolerance tolerance = {}) {
  const std::filesystem::path path = PathOf(name);
  const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
  if (UpdateRequested()) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // Written in the image's own format, so a grey or two-colour drawing stays a small 8- or 1-bit file.
    if (!actualImage.save(QString::fromStdString(path.string()), "PNG"))
      return ::testing::AssertionFailure() << "cannot write golden image " << path.string();
    return ::testing::AssertionSuccess() << "golden image " << path.string() << " written";
  }
  QImage expected;
  if (!expected.load(QString::fromStdString(path.string())))
    return ::testing::AssertionFailure() << "golden image " << path.string()
                                         << " is missing; look at the output, then run with QV_UPDATE_GOLDEN=1";
  expected = expected.convertToFormat(QImage::Format_ARGB32);
  auto keepActual = [&]() {
    const std::filesystem::path kept = FailureOutputPath(name, ".actual");
    std::error_code error;
    std::filesystem::create_directories(kept.parent_path(), error);
    actual.save(QString::fromStdString(kept.string()), "PNG");
    return kept.string();
  };
  if (expected.size() != actual.size())
    return ::testing::AssertionFailure() << "differs from golden image " << path.string() << ": size " << actual.width()
                                         << "x" << actual.height() << " instead of " << expected.width() << "x"
                                         << expected.height() << "; actual image in " << keepActual();

  QImage difference(actual.size(), QImage::Format_ARGB32);
  difference.fill(Qt::white);
  long different = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      const QRgb a = actual.pixel(x, y);
      const QRgb e = expected.pixel(x, y);
      const int channel = std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                                    std::abs(qBlue(a) - qBlue(e)), std::abs(qAlpha(a) - qAlpha(e))});
      if (channel <= tolerance.channelTolerance)
        continue;
      if (different++ == 0) {
        firstX = x;
        firstY = y;
      }
      difference.setPixel(x, y, qRgb(255, 0, 0));
    }
  }
  if (different <= tolerance.differentPixels)
    return ::testing::AssertionSuccess();
  const std::filesystem::path diffPath = FailureOutputPath(name, ".diff");
  const std::string actualPath = keepActual();
  difference.save(QString::fromStdString(diffPath.string()), "PNG");
  return ::testing::AssertionFailure() << "differs from golden image " << path.string() << ": " << different
                                       << " pixels beyond the tolerance, the first at " << firstX << "," << firstY
                                       << "; actual image in " << actualPath << ", differences in " << diffPath.string()
                                       << " (QV_UPDATE_GOLDEN=1 rewrites the golden image)";
}

} // namespace golden
