// The golden-file helpers of the tests: a recording device context's dump against a text file, an image
// against a PNG with a tolerance, rewritten only on request.
#include "common/Golden.h"
#include "common/GoldenImage.h"
#include "common/QtTestApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/gdi/RecordingDC.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears QV_UPDATE_GOLDEN for the scope and puts back what was there, so these tests behave the
// same whether or not the run itself was asked to rewrite golden files.
class TUpdateGolden {
public:
  explicit TUpdateGolden(bool update) {
    // Copied into a string before the change below, because setenv and unsetenv may invalidate the
    // pointer that getenv returned.
    if (const char* value = std::getenv("QV_UPDATE_GOLDEN"))
      m_previous = value;
    if (update)
      setenv("QV_UPDATE_GOLDEN", "1", 1);
    else
      unsetenv("QV_UPDATE_GOLDEN");
  }
  ~TUpdateGolden() {
    // No stored value means the variable was not set at all, which differs from set but empty, so
    // it is removed again instead of being given an empty value.
    if (m_previous)
      setenv("QV_UPDATE_GOLDEN", m_previous->c_str(), 1);
    else
      unsetenv("QV_UPDATE_GOLDEN");
  }

private:
  std::optional<std::string> m_previous;
};

// A folder of this test's own under the test output, empty.
fs::path Scratch(const std::string& name) {
  // Each test needs a name of its own, since asking for a folder deletes whatever an earlier call
  // left in it.
  const fs::path folder = fs::path(QV_TEST_OUTPUT_DIR) / "golden-test" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Any change to these calls changes the dump, and the golden file has to be rewritten with it.
std::string Drawing() {
  TRecordingDC dc;
  dc.MoveTo(10, 20);
  dc.LineTo(120, 40);
  dc.Rectangle(5, 5, 50, 30);
  return dc.Dump();
}

TEST(Golden, RecordingDumpMatchesItsGoldenFile) {
  // The file in tests/golden/platform/ was written with QV_UPDATE_GOLDEN=1 and read through once.
  EXPECT_TRUE(golden::MatchesText(Drawing(), "platform/recording-dc-line-and-rectangle.txt"));
}

TEST(Golden, MismatchNamesTheFileAndShowsTheLinesThatDiffer) {
  // Without this, a run asked to update would rewrite the file and pass where a failure is
  // expected.
  TUpdateGolden comparing(false);
  const fs::path file = Scratch("mismatch") / "lines.txt";
  ASSERT_TRUE(golden::WriteWhole(file, "one\ntwo\nthree\n"));
  // The second line is changed and a fourth is added, so the message should hold one removal and
  // two additions.
  const ::testing::AssertionResult result = golden::MatchesText("one\n2\nthree\nfour\n", file.string());
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find(file.string()), std::string::npos) << message;
  EXPECT_NE(message.find("-2: two"), std::string::npos) << message;
  EXPECT_NE(message.find("+2: 2"), std::string::npos) << message;
  EXPECT_NE(message.find("+4: four"), std::string::npos) << message;
  EXPECT_EQ(message.find("one"), std::string::npos) << "unchanged lines are left out: " << message;
  // The golden file is left as it was.
  EXPECT_EQ(golden::ReadWhole(file), std::string("one\ntwo\nthree\n"));
}

TEST(Golden, MissingFileFailsUntilAnUpdateWritesIt) {
  // Scratch does not create "sub", so the update has to make the missing folder as well as the
  // file.
  const fs::path file = Scratch("missing") / "sub" / "new.txt";
  {
    TUpdateGolden comparing(false);
    const ::testing::AssertionResult result = golden::MatchesText("text\n", file.string());
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("QV_UPDATE_GOLDEN=1"), std::string::npos);
    EXPECT_FALSE(fs::exists(file));
  }
  {
    TUpdateGolden updating(true);
    EXPECT_TRUE(golden::MatchesText("text\n", file.string()));
  }
  // Back to comparing: the file just written must now accept its own text and refuse another.
  TUpdateGolden comparing(false);
  EXPECT_TRUE(golden::MatchesText("text\n", file.string()));
  EXPECT_FALSE(golden::MatchesText("other\n", file.string()));
}

TEST(Golden, LineDiffAlignsInsertionsAndChanges) {
  // Numbers after a minus count lines of the expected text, those after a plus lines of the actual
  // one. Inserting b before c reports only +2, because c is matched again at its new place instead
  // of being shown as changed.
  struct TCase {
    const char* expected;
    const char* actual;
    const char* diff;
  } cases[] = {
      {"a\nb\nc\n", "a\nb\nc\n", ""},
      {"a\nc\n", "a\nb\nc\n", "+2: b\n"},
      {"a\nb\nc\n", "a\nc\n", "-2: b\n"},
      {"a\nb\nc\n", "a\nx\nc\n", "-2: b\n+2: x\n"},
      {"", "a\n", "+1: a\n"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(golden::LineDiff(c.expected, c.actual), c.diff) << c.expected << "|" << c.actual;
  std::string many;
  for (int i = 0; i < 50; ++i)
    many += std::to_string(i) + "\n";
  // With a limit of 5, the 50 added lines leave 50 - 5 = 45 that are only counted.
  const std::string cut = golden::LineDiff("", many, 5);
  EXPECT_NE(cut.find("... and 45 more lines"), std::string::npos) << cut;
}

// The block covers x 2 to 4 and y 1 to 3. That makes the nine differing pixels, and the first at
// 2,1, that the image test looks for in the message.
QImage Square(QRgb inside) {
  QImage image(8, 6, QImage::Format_ARGB32);
  image.fill(qRgb(255, 255, 255));
  for (int y = 1; y < 4; ++y)
    for (int x = 2; x < 5; ++x)
      image.setPixel(x, y, inside);
  return image;
}

TEST(Golden, ImagesCompareWithATolerance) {
  const fs::path file = Scratch("image") / "square.png";
  {
    TUpdateGolden updating(true);
    ASSERT_TRUE(golden::MatchesImage(Square(qRgb(0, 0, 0)), file.string()));
  }
  TUpdateGolden comparing(false);
  EXPECT_TRUE(golden::MatchesImage(Square(qRgb(0, 0, 0)), file.string()));
  // A red difference of exactly 10 still passes, so the tolerance is inclusive.
  EXPECT_TRUE(golden::MatchesImage(Square(qRgb(10, 0, 0)), file.string(), {.channelTolerance = 10}));

  // The two numbers are the channel tolerance and the count of pixels allowed beyond it. Red 11
  // exceeds 10 in all nine pixels, so a limit of 8 fails and the limit of 9 below passes.
  const ::testing::AssertionResult off = golden::MatchesImage(Square(qRgb(11, 0, 0)), file.string(), {10, 8});
  ASSERT_FALSE(off) << "nine pixels differ, eight are allowed";
  const std::string message = off.message();
  EXPECT_NE(message.find(file.string()), std::string::npos) << message;
  EXPECT_NE(message.find("9 pixels"), std::string::npos) << message;
  EXPECT_NE(message.find("the first at 2,1"), std::string::npos) << message;
  EXPECT_TRUE(golden::MatchesImage(Square(qRgb(11, 0, 0)), file.string(), {10, 9}));

  // The pixels of this image are never set, so the refusal has to rest on the size alone.
  const ::testing::AssertionResult size = golden::MatchesImage(QImage(4, 4, QImage::Format_ARGB32), file.string());
  ASSERT_FALSE(size);
  EXPECT_NE(std::string(size.message()).find("size 4x4 instead of 8x6"), std::string::npos) << size.message();
}

} // namespace
