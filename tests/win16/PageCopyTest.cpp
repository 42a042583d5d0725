// The preview's page copy: the placeable header and its checksum, the two-colour bitmap file, the
// metafile read back by libwmf, the extension rules, the question and dialog paths, and the clipboard.
#include "win16/PageCopy.h"
#include "platform/gdi/QtDC.h"
#include "win16/PageFiles.h"

#include "common/QtWidgetsTestApp.h"
#include "common/TempConfigDir.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A page of 8 x 10.5 inches at 300 pixels an inch.
constexpr TPageArea Page300{2400, 3150, 300, 300, 300, 300};

// The fixture page: a frame, a staff line across the middle, a note head, a slur and a title.
void DrawFixturePage(TDC& dc) {
  // The pen is four units wide, so the staff line drawn at y 1500 also covers y 1501, the row the
  // pixel checks sample.
  dc.Select(TPen{TPenStyle::Solid, 4, TColor()});
  // With the null brush the frame is an outline only; a filling brush would blacken the inside,
  // which the bitmap test expects to be white.
  dc.Select(TBrush::NullBrush());
  dc.Rectangle(100, 100, 2300, 3050);
  dc.MoveTo(200, 1500);
  dc.LineTo(2200, 1500);
  dc.Select(TBrush{TBrushStyle::Solid, TColor()});
  dc.Ellipse(1000, 1480, 1060, 1520);
  // The start and end points lie on the right and left edges of the box at y 1400, half way
  // between 1300 and 1500, so the arc is half of the ellipse.
  dc.Arc(1000, 1300, 1600, 1500, 1600, 1400, 1000, 1400);
  // A negative height counts the character height without internal leading: 120 units at 300 an
  // inch are 0.4 inch, or 28.8 points.
  dc.Select(TFontDesc{"Times New Roman", -120, 700});
  dc.SetBkMode(TBkMode::Transparent);
  dc.SetTextAlign(TA_CENTER | TA_TOP);
  // The dash U+2013 lies outside Latin-1 but has a place in code page 1252, so the metafile test
  // can tell a real conversion from a plain cut to bytes.
  dc.TextOut(1200, 300, u"Minuet \u2013 G");
}

// Reads a little-endian word: the bytes D7 CD give 0xCDD7. The casts to uint8_t come first because
// char may be signed, and a sign-extended low byte would set all the bits of the high one. The
// offset is not checked, so callers that read a file first assert its size.
uint16_t Word(const std::string& bytes, size_t offset) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

// The low word comes first: D7 CD C6 9A gives 0x9AC6CDD7. The upper word is widened to uint32_t
// before the shift, since as a promoted int 0x9AC6 shifted by 16 would not fit.
uint32_t Long(const std::string& bytes, size_t offset) {
  return Word(bytes, offset) | static_cast<uint32_t>(Word(bytes, offset + 2)) << 16;
}

TEST(PlaceableHeader, HoldsTheBoxTheUnitsAndTheXorOfItsTenWords) {
  const TPlaceableHeader header = MakePlaceableHeader(2400, 3150, 300);
  const std::string bytes(reinterpret_cast<const char*>(header.data()), header.size());
  EXPECT_EQ(0x9AC6CDD7u, Long(bytes, 0));
  // These words are the handle, the left and top of the box, and the two halves of the reserved
  // field. Being zero, they leave the checksum unchanged.
  for (const size_t zero : {4, 6, 8, 16, 18})
    EXPECT_EQ(0, Word(bytes, zero)) << zero;
  EXPECT_EQ(2400, Word(bytes, 10));
  EXPECT_EQ(3150, Word(bytes, 12));
  EXPECT_EQ(300, Word(bytes, 14));
  // Step by step the XOR runs 0x5711, 0x5E71, 0x523F, 0x5313.
  EXPECT_EQ(0x5313, Word(bytes, 20)); // 0xCDD7 ^ 0x9AC6 ^ 0x0960 ^ 0x0C4E ^ 0x012C
  // Computed again over the finished header the result is the same, so the stored checksum must
  // stay out of the sum; taking it in would give 0x5313 ^ 0x5313 = 0.
  EXPECT_EQ(0x5313, PlaceableChecksum(header));
}

class PageCopyFiles : public TTempConfigDir {};

TEST_F(PageCopyFiles, ABitmapIsTwoColoursOfTheAreaSizeWithBlackDrawingOnWhite) {
  std::string message;
  const std::string path = PathOf("page.bmp");
  ASSERT_EQ(TExportResult::Written, ExportPage(path, Page300, DrawFixturePage, message)) << message;
  const std::string bytes = ReadFile("page.bmp");
  // The 62 bytes are the 14-byte file header, the 40-byte info header and two palette entries of 4
  // bytes. The assertion stops the test before the reads below could run past a short file.
  ASSERT_GE(bytes.size(), 62u);
  EXPECT_EQ("BM", bytes.substr(0, 2));
  // Rows are padded to whole 32-bit units: 2431 / 32 is 75, times 4 is 300 bytes. The file is then
  // 62 + 300 * 3150 = 945062 bytes long.
  const uint32_t stride = (2400 + 31) / 32 * 4;
  EXPECT_EQ(62 + stride * 3150, Long(bytes, 2));
  EXPECT_EQ(bytes.size(), Long(bytes, 2));
  EXPECT_EQ(62u, Long(bytes, 10));
  EXPECT_EQ(2400u, Long(bytes, 18));
  // A positive height means that the rows are stored from the bottom up; a top-down bitmap would
  // hold a negative number here.
  EXPECT_EQ(3150u, Long(bytes, 22));
  EXPECT_EQ(1, Word(bytes, 28));  // bits a pixel
  EXPECT_EQ(2u, Long(bytes, 46)); // colours used
  // Palette index 0 is black and index 1 is white, so a set bit in the picture is paper and a
  // clear bit is ink.
  EXPECT_EQ(0x00000000u, Long(bytes, 54));
  EXPECT_EQ(0x00FFFFFFu, Long(bytes, 58));

  std::filesystem::create_directories(QV_TEST_OUTPUT_DIR); // kept for a look
  // Without overwrite_existing the copy would throw as soon as a picture from an earlier run is in
  // the directory.
  std::filesystem::copy_file(path, QV_TEST_OUTPUT_DIR "/preview-copy-page.bmp",
                             std::filesystem::copy_options::overwrite_existing);
  // Qt's own reader decodes the file, so the header fields, row order and palette are checked
  // together by code that did not write them.
  const QImage image(QString::fromStdString(path));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(QSize(2400, 3150), image.size());
  EXPECT_EQ(1, image.depth());
  // The note head ends at x 1060, so at x 1100 only the staff line can be the source of the black.
  EXPECT_EQ(qRgb(0, 0, 0), image.pixel(1100, 1501));   // the staff line
  EXPECT_EQ(qRgb(0, 0, 0), image.pixel(101, 2000));    // the frame
  EXPECT_EQ(qRgb(0, 0, 0), image.pixel(1030, 1500));   // the note head
  EXPECT_EQ(qRgb(255, 255, 255), image.pixel(50, 50)); // outside the frame
  // This point is inside the frame and below the staff line, where nothing is drawn; it would turn
  // black if the frame were filled.
  EXPECT_EQ(qRgb(255, 255, 255), image.pixel(1200, 2500));
}

TEST(MonoBitmapBands, NarrowBandsGiveTheSamePictureAsOne) {
  const auto one = RenderMonoBitmap(2400, 3150, 300, 300, DrawFixturePage, 3150);
  // Bands of 7 rows split the 3150 rows into 450. The note head, 40 rows high, must then be pieced
  // together from several bands, so a wrong offset or clip at a band's edge would change the bits.
  const auto narrow = RenderMonoBitmap(2400, 3150, 300, 300, DrawFixturePage, 7);
  ASSERT_TRUE(one && narrow);
  EXPECT_EQ(one->bits, narrow->bits);
  // Two blank pictures would be equal as well; a black pixel on the staff line rules that out.
  EXPECT_FALSE(narrow->IsWhite(1100, 1501));
}

TEST(MonoBitmapBands, APictureBeyondTheLimitIsRefusedNotAttempted) {
  // Counts the calls of the drawer. It has to stay 0 for both sizes: the one that would need 8752
  // * 40000 bytes, about 350 MB, and the one with no width.
  int drawn = 0;
  EXPECT_FALSE(RenderMonoBitmap(70000, 40000, 600, 600, [&](TDC&) { ++drawn; }));
  EXPECT_FALSE(RenderMonoBitmap(0, 100, 600, 600, [&](TDC&) { ++drawn; }));
  EXPECT_EQ(0, drawn);
}

// Runs a shell command and returns its output with the error stream merged in. A non-zero status
// puts "(failed " in front, which is the mark the caller searches for.
std::string RunTool(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr)
    return "(no pipe)";
  char buffer[512];
  // The output is read to its end before pclose waits for the child; a child blocked on a full
  // pipe would otherwise never finish. Longer lines simply arrive in pieces of up to 511
  // characters.
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
    out += buffer;
  // This is the wait status, not the bare exit code: on Linux a command the shell cannot find
  // exits with 127 and shows here as 32512.
  const int status = ::pclose(pipe);
  return status == 0 ? out : "(failed " + std::to_string(status) + ") " + out;
}

TEST_F(PageCopyFiles, AMetafileOfTheFixturePageIsReadBackByLibwmf) {
  std::string message;
  const std::string path = PathOf("page.WMF");
  ASSERT_EQ(TExportResult::Written, ExportPage(path, Page300, DrawFixturePage, message)) << message;
  const std::string bytes = ReadFile("page.WMF");
  // The placeable header is followed by the 18-byte standard metafile header; the test needs at
  // least one byte of records after both.
  ASSERT_GT(bytes.size(), PlaceableHeaderSize + 18);
  EXPECT_EQ(0x9AC6CDD7u, Long(bytes, 0));
  EXPECT_EQ(2400, Word(bytes, 10));
  EXPECT_EQ(3150, Word(bytes, 12));
  EXPECT_EQ(300, Word(bytes, 14));
  // The metafile's size in words is the rest of the file; its first record is the anisotropic mode.
  EXPECT_EQ((bytes.size() - PlaceableHeaderSize) / 2, Long(bytes, PlaceableHeaderSize + 6));
  // A record starts with its size in words, four bytes long, then the function number at offset 4
  // and the parameters from offset 6.
  EXPECT_EQ(0x0103, Word(bytes, PlaceableHeaderSize + 18 + 4));
  EXPECT_EQ(8, Word(bytes, PlaceableHeaderSize + 18 + 6));
  // The search runs over the raw bytes, so it also requires the title to be in one piece; split
  // over several text records it would not be found.
  EXPECT_NE(std::string::npos, bytes.find("Minuet \x96 G")); // the text in code page 1252

  // Kept for a look: libwmf's rendering of it beside it.
  std::filesystem::create_directories(QV_TEST_OUTPUT_DIR);
  std::filesystem::copy_file(path, QV_TEST_OUTPUT_DIR "/preview-copy-page.wmf",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string svg = QV_TEST_OUTPUT_DIR "/preview-copy-page.svg";
  const std::string out = RunTool("wmf2svg -o '" + svg + "' '" + path + "'");
  // The marker set by RunTool decides, so warnings that the tool prints while succeeding do not
  // fail the test.
  ASSERT_EQ(std::string::npos, out.find("(failed")) << out;
  std::ifstream in(svg);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(std::string::npos, text.find("Minuet")) << text.substr(0, 400);
  EXPECT_NE(std::string::npos, text.find("<svg")) << text.substr(0, 400);
}

TEST_F(PageCopyFiles, APageBeyondSixteenBitsIsScaledWithItsUnitsPerInch) {
  // Metafile coordinates are signed 16-bit values with 32767 as the largest. Half of 70000 is
  // 35000 and still too much, so a third is the first whole division that fits.
  const TPageArea huge{70000, 50000, 600, 600, 600, 600};
  std::string message;
  const auto metafile = MakePlaceableMetafile(huge, DrawFixturePage, message);
  ASSERT_TRUE(metafile) << message;
  EXPECT_EQ(23333, Word(*metafile, 10)); // a third, with 200 units an inch: the same size on paper
  // 50000 / 3 is 16666.67 and is rounded to the nearest unit, not cut off.
  EXPECT_EQ(16667, Word(*metafile, 12));
  EXPECT_EQ(200, Word(*metafile, 14));
  // The window extent record (y, then x) follows the mapping mode and the origin.
  const size_t ext = PlaceableHeaderSize + 18 + 8 + 10;
  EXPECT_EQ(0x020C, Word(*metafile, ext + 4));
  EXPECT_EQ(16667, Word(*metafile, ext + 6));
  EXPECT_EQ(23333, Word(*metafile, ext + 8));

  // The same pixels at 2 units an inch: a third of 2 is less than one whole unit, and the call has
  // to return no metafile and give a message.
  const TPageArea coarse{70000, 50000, 2, 2, 2, 2};
  EXPECT_FALSE(MakePlaceableMetafile(coarse, DrawFixturePage, message));
  EXPECT_FALSE(message.empty());
}

TEST(ExportKind, TheExtensionCountsInAnyLetterCase) {
  const struct {
    const char* path;
    TExportKind kind;
  } cases[] = {
      {"/tmp/a.BMP", TExportKind::Bitmap},   {"/tmp/a.bmp", TExportKind::Bitmap},
      {"/tmp/a.Bmp", TExportKind::Bitmap},   {"/tmp/a.WMF", TExportKind::Metafile},
      {"/tmp/a.wmf", TExportKind::Metafile}, {"/tmp/a.png", TExportKind::Unknown},
      {"/tmp/a", TExportKind::Unknown},      {"/tmp/dir.bmp/a", TExportKind::Unknown},
      {"/tmp/a.bmpx", TExportKind::Unknown},
  };
  // A dot in a directory name does not count as an extension, and the extension is compared whole,
  // so .bmpx is not taken for .bmp.
  for (const auto& c : cases)
    EXPECT_EQ(c.kind, ExportKindOf(c.path)) << c.path;
}

TEST_F(PageCopyFiles, AnUnknownExtensionOrAnUnwritablePlaceIsToldAndWritesNothing) {
  std::string message;
  EXPECT_EQ(TExportResult::Refused, ExportPage(PathOf("page.png"), Page300, DrawFixturePage, message));
  EXPECT_NE(std::string::npos, message.find(".wmf"));
  EXPECT_FALSE(std::filesystem::exists(PathOf("page.png")));

  // The message is emptied so that the next check cannot be met by the text of the refusal before
  // it.
  message.clear();
  // The directory "missing" does not exist and ExportPage does not create it. This is a different
  // result from Refused, which concerns the extension.
  EXPECT_EQ(TExportResult::WriteFailed, ExportPage(PathOf("missing/page.bmp"), Page300, DrawFixturePage, message));
  EXPECT_NE(std::string::npos, message.find("missing/page.bmp"));
}

// A host that answers as told and keeps what it was shown.
class TScriptedCopyHost : public TPageCopyHost {
public:
  TCopyAnswer answer = TCopyAnswer::Cancel;
  // Left empty, it stands for a cancelled file dialog.
  std::optional<std::string> file;
  std::vector<std::string> asked;
  std::vector<TExportFileDialog> dialogs;
  std::vector<std::string> messages;
  // Counts every BeginWait and never goes down, while the next field is the current nesting and is
  // back at 0 once each begin has had its end.
  int waits = 0;
  int waiting = 0;

  TCopyAnswer Ask(const std::string& title, const std::string& text) override {
    asked.push_back(title + "|" + text);
    return answer;
  }
  std::optional<std::string> ChooseFile(const TExportFileDialog& dialog) override {
    dialogs.push_back(dialog);
    return file;
  }
  void ShowMessage(const std::string& title, const std::string& text) override {
    messages.push_back(title + "|" + text);
  }
  void BeginWait() override {
    ++waits;
    ++waiting;
  }
  void EndWait() override { --waiting; }
};

class PageCopyFlow : public TTempConfigDir {
protected:
  // The drawer holds a pointer to the fixture and must not outlive it. The tests compare the count
  // only with zero, so it does not tell how often one copy draws.
  TPageDrawer Counting() {
    return [this](TDC& dc) {
      ++m_drawn;
      DrawFixturePage(dc);
    };
  }
  TScriptedCopyHost m_host;
  int m_drawn = 0;
};

TEST_F(PageCopyFlow, CancelInTheQuestionOrTheDialogCopiesNothingAndShowsNothing) {
  m_host.answer = TCopyAnswer::Cancel;
  // CopyPage returns 1 after a cancel just as it does after a finished copy, so the result does
  // not tell whether anything was copied.
  EXPECT_EQ(1, CopyPage(m_host, Page300, Counting(), "/home/user"));
  ASSERT_EQ(1u, m_host.asked.size());
  EXPECT_EQ(std::string(CopyQuestionTitle) + "|" + CopyQuestionText, m_host.asked[0]);
  EXPECT_TRUE(m_host.dialogs.empty());

  // The second way out: the question is answered, but the dialog returns no file. The checks after
  // it cover both cancels, as the counters are not reset in between.
  m_host.answer = TCopyAnswer::File;
  m_host.file.reset();
  CmCopy(m_host, Page300, Counting(), "/home/user");
  ASSERT_EQ(1u, m_host.dialogs.size());
  EXPECT_EQ("Export Graphic File", m_host.dialogs[0].title);
  EXPECT_EQ("/home/user", m_host.dialogs[0].initialDirectory);
  EXPECT_EQ("*.bmp", m_host.dialogs[0].initialName);
  EXPECT_EQ(0, m_drawn);
  EXPECT_TRUE(m_host.messages.empty());
  EXPECT_EQ(0, m_host.waits);
}

TEST_F(PageCopyFlow, AFileCopyWritesTheChosenFormAndANameWithoutExtensionGetsTheDefault) {
  m_host.answer = TCopyAnswer::File;
  m_host.file = PathOf("page");
  EXPECT_EQ(1, CopyPage(m_host, Page300, Counting(), m_dir.string()));
  // The default extension is added in upper case, which matters on a file system that tells the
  // cases apart. The next copy keeps the mixed case of the name as chosen.
  EXPECT_TRUE(std::filesystem::exists(PathOf("page.BMP")));
  m_host.file = PathOf("page.Wmf");
  EXPECT_EQ(1, CopyPage(m_host, Page300, Counting(), m_dir.string()));
  EXPECT_EQ(0x9AC6CDD7u, Long(ReadFile("page.Wmf"), 0));
  EXPECT_TRUE(m_host.messages.empty());
  EXPECT_EQ(0, m_host.waiting);
}

TEST_F(PageCopyFlow, AFailedBitmapGivesTheCopyErrorAndOtherFailuresTheirOwnMessage) {
  m_host.answer = TCopyAnswer::File;
  m_host.file = PathOf("huge.bmp");
  // This is the size RenderMonoBitmap refuses in the band test above, so the failure needs no full
  // disk or protected directory.
  CmCopy(m_host, TPageArea{70000, 40000, 600, 600, 600, 600}, Counting(), m_dir.string());
  ASSERT_EQ(1u, m_host.messages.size());
  EXPECT_EQ(std::string(CopyErrorTitle) + "|" + CopyErrorText, m_host.messages[0]);
  // The wait has to end on the failure path too, or the wait cursor would stay.
  EXPECT_EQ(0, m_host.waiting);

  m_host.messages.clear();
  m_host.file = PathOf("page.gif");
  CmCopy(m_host, Page300, Counting(), m_dir.string());
  ASSERT_EQ(1u, m_host.messages.size());
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the title is the prefix.
  EXPECT_EQ(0u, m_host.messages[0].rfind(ExportErrorTitle, 0));
  EXPECT_FALSE(std::filesystem::exists(PathOf("page.gif")));
}

TEST_F(PageCopyFlow, TheClipboardGetsThePageAsPngSvgAndMetafile) {
  m_host.answer = TCopyAnswer::Clipboard;
  EXPECT_EQ(1, CopyPage(m_host, Page300, Counting(), m_dir.string()));
  EXPECT_EQ(1, m_host.waits);
  // The clipboard owns this object, so it is not deleted here, and the pointer is good only until
  // the clipboard's contents change.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(nullptr, data);
  QImage png;
  ASSERT_TRUE(png.loadFromData(data->data("image/png"), "PNG"));
  EXPECT_EQ(QSize(2400, 3150), png.size());
  EXPECT_EQ(qRgb(0, 0, 0), png.pixel(1100, 1501));
  const QByteArray svg = data->data("image/svg+xml");
  EXPECT_TRUE(svg.contains("width=\"2400\""));
  // Finding the word shows that the title went into the SVG as text and not as outlines.
  EXPECT_TRUE(svg.contains("Minuet"));
  const QByteArray wmf = data->data("image/x-wmf");
  // The placeable header alone is 22 bytes, so anything longer also holds metafile data, and the
  // read below stays within the array.
  ASSERT_GT(wmf.size(), 22);
  EXPECT_EQ(0x9AC6CDD7u, Long(wmf.toStdString(), 0));
}

} // namespace
