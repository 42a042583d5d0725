// The 16-bit program's print preview: its Copy button reaches the page copy through the program's message
// boxes, save dialog and wait cursor, and writes or offers the page shown.
#include "app/qvr/PreviewCopy.h"
#include "editor/PrintPreview.h"
#include "platform/owl/Services.h"
#include "shell/SysInfo.h"

#include "common/ModalDialog.h"
#include "common/QtWidgetsTestApp.h"
#include "common/ScriptedFileDialogs.h"
#include "editor/PrintFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A small sheet, so that the pictures are quick to make: 8.5 x 11 inches at 100 pixels an inch, a
// quarter inch unprintable at each edge, its aspect given in the resolution's units, as the program's
// printers give it.
TPrinterMetrics SmallSheet() {
  TPrinterMetrics m;
  m.physWidth = 850;
  m.physHeight = 1100;
  m.horzRes = 800;
  m.vertRes = 1050;
  m.offsetX = m.offsetY = 25;
  m.dpiX = m.dpiY = 100;
  m.aspectX = m.aspectY = 100;
  return m;
}

uint32_t Little(const std::string& bytes, size_t offset, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
  return value;
}

class PreviewCopyWiring : public TPrintFixture {
protected:
  void SetUp() override {
    TPrintFixture::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-copy-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    InstallPreviewCopy();
    m_score = MakePrintScore(2, 12);
    Prepare(*m_score, SmallSheet());
  }
  void TearDown() override {
    SetPreviewCopyCommand({});
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
    TPrintFixture::TearDown();
  }
  // Opens the preview and presses Copy, the question answered with `answer`.
  void CopyFromThePreview(int answer) {
    m_boxes.Answers = {answer};
    TPrintPreviewDlg dialog(nullptr);
    RunModal(dialog, [&] {
      ClickButton(dialog, TPrintPreviewDlg::IdCopy);
      dialog.EndDialog(IDCANCEL);
    });
  }
  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path m_dir;
  std::unique_ptr<TMusicScore> m_score;
  TScriptedMessageBoxes m_boxes;
  TScriptedFileDialogs m_files;
};

TEST_F(PreviewCopyWiring, CopyAsksThenWritesTheFileItsExtensionNames) {
  struct TCase {
    const char* name;   // the save dialog's answer, under the test's directory; empty: cancelled
    int answer;         // to the question
    bool dialog;        // whether the save dialog came up
    std::string header; // the file's first bytes, empty: no file
    std::vector<std::string> captions;
  };
  const std::vector<TCase> cases = {
      {"page.wmf", IDNO, true, "\xD7\xCD\xC6\x9A", {"Print Preview Copy"}},
      {"page.BMP", IDNO, true, "BM", {"Print Preview Copy"}},
      {"page", IDNO, true, "BM", {"Print Preview Copy"}}, // the default extension
      {"page.gif", IDNO, true, "", {"Print Preview Copy", "Export Graphic File"}},
      {"", IDNO, true, "", {"Print Preview Copy"}},
      {"page.wmf", IDCANCEL, false, "", {"Print Preview Copy"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(c.answer));
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
      std::filesystem::remove(entry.path(), ignored);
    m_boxes.Shown.clear();
    m_files.Requests.clear();
    m_files.Answer = *c.name ? (m_dir / c.name).string() : std::string();
    CopyFromThePreview(c.answer);

    std::vector<std::string> captions;
    for (const auto& box : m_boxes.Shown)
      captions.push_back(box.Caption);
    EXPECT_EQ(captions, c.captions);
    ASSERT_FALSE(m_boxes.Shown.empty());
    EXPECT_EQ(m_boxes.Shown[0].Style & (MB_TYPEMASK | MB_ICONMASK), MB_YESNOCANCEL | MB_ICONQUESTION);
    ASSERT_EQ(m_files.Requests.size(), c.dialog ? 1u : 0u);
    if (c.dialog) {
      const TFileDialogRequest& r = m_files.Requests[0];
      EXPECT_EQ(r.Kind, TFileDialogRequest::Save);
      EXPECT_EQ(r.Title, "Export Graphic File");
      EXPECT_EQ(r.FileName, "*.bmp");
      EXPECT_TRUE(r.OverwritePrompt);
    }
    const std::string written = std::string(c.name) + (std::string(c.name) == "page" ? ".BMP" : "");
    const std::string bytes = *c.name ? Read((m_dir / written).string()) : std::string();
    if (c.header.empty()) {
      EXPECT_TRUE(std::filesystem::is_empty(m_dir)) << "nothing is written";
      continue;
    }
    ASSERT_EQ(bytes.substr(0, c.header.size()), c.header);
    const TPrintState& s = PrintState();
    if (c.header == "BM") {
      EXPECT_EQ(Little(bytes, 18, 4), static_cast<uint32_t>(s.areaWidth));
      EXPECT_EQ(Little(bytes, 22, 4), static_cast<uint32_t>(s.areaHeight));
    } else {
      EXPECT_EQ(Little(bytes, 10, 2), static_cast<uint32_t>(s.areaWidth)); // the bounding box
      EXPECT_EQ(Little(bytes, 12, 2), static_cast<uint32_t>(s.areaHeight));
      EXPECT_EQ(Little(bytes, 14, 2), 100u) << "units per inch: the page keeps its size on paper";
    }
    EXPECT_EQ(SysInfo().GetWaitNesting(), 0u) << "the wait cursor is back";
  }
}

TEST_F(PreviewCopyWiring, YesPutsThePageShownOnTheClipboard) {
  QGuiApplication::clipboard()->clear();
  CopyFromThePreview(IDYES);
  EXPECT_TRUE(m_files.Requests.empty());
  ASSERT_EQ(m_boxes.Shown.size(), 1u);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  QImage page;
  ASSERT_TRUE(page.loadFromData(data->data("image/png"), "PNG"));
  EXPECT_EQ(page.size(), QSize(PrintState().areaWidth, PrintState().areaHeight));
  int ink = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      ink += qGray(page.pixel(x, y)) < 128;
  EXPECT_GT(ink, 1000) << "the staves are on the picture";
  EXPECT_TRUE(data->hasFormat("image/x-wmf"));
}

} // namespace
