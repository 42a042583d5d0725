// A score printed to a real PDF file through the Qt printer, checked with the poppler tools: the number
// of pages, the sheet, where the title stands, and ink on every page (kept as PNG files to look at).
#include "PrintFixture.h"

#include "editor/PrintJob.h"
#include "platform/owl/Services.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <optional>

namespace {

// The program's output; nothing when it fails.
std::optional<std::string> RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return std::nullopt;
  return process.readAllStandardOutput().toStdString();
}

class TSaveAnswer : public TFileDialogService {
public:
  explicit TSaveAnswer(std::string path) : m_path(std::move(path)) { m_previous = SetFileDialogService(this); }
  ~TSaveAnswer() override { SetFileDialogService(m_previous); }
  std::string Run(TWindow*, const TFileDialogRequest& request) override {
    Requests.push_back(request);
    return m_path;
  }
  std::vector<TFileDialogRequest> Requests;

private:
  std::string m_path;
  TFileDialogService* m_previous;
};

TEST_F(TPrintFixture, ScorePrintsToAPdfFileWithItsTitlePage) {
  auto score = MakePrintScore(2, 60, "Printed/Song");
  QDir().mkpath(QV_TEST_OUTPUT_DIR);
  const std::string path = std::string(QV_TEST_OUTPUT_DIR) + "/print-fixture.pdf";
  QFile::remove(QString::fromStdString(path));
  TSaveAnswer answer(path);
  std::unique_ptr<TPrintDevice> pdf = CreatePdfPrintDevice({});
  const TPrinterMetrics metrics = pdf->GetMetrics();
  EXPECT_EQ(5100, metrics.physWidth);
  EXPECT_EQ(6600, metrics.physHeight);
  EXPECT_EQ(600, metrics.dpiX);
  // The aspect in the resolution's units: a copied page's picture keeps its size on paper.
  EXPECT_EQ(600, metrics.aspectX);
  EXPECT_EQ(600, metrics.aspectY);

  // The pages the job makes on this sheet, counted on the recording printer.
  TFakePrinter& fake = Prepare(*score, metrics);
  TQuietJobHost host;
  ASSERT_EQ(TPrintJobResult::Printed, RunPrintJob(host));
  const int expectedPages = static_cast<int>(fake.Pages.size());
  ASSERT_GE(expectedPages, 2);

  PrintState().printer = std::move(pdf);
  CreatePrintLayout();
  ASSERT_EQ(TPrintJobResult::Printed, RunPrintJob(host));
  ASSERT_EQ(1u, answer.Requests.size());
  EXPECT_EQ("Printed_Song.pdf", answer.Requests[0].FileName) << "the title names one file, no folder";

  const std::string info = RunTool("pdfinfo", {QString::fromStdString(path)}).value_or("");
  ASSERT_FALSE(info.empty());
  EXPECT_TRUE(QRegularExpression("\\nPages: +" + QString::number(expectedPages) + "\\n")
                  .match(QString::fromStdString(info))
                  .hasMatch())
      << info;
  EXPECT_NE(std::string::npos, info.find("612 x 792 pts")) << info;

  // The title: centred on the sheet, its top 0.04 of the area below the area's top (points of 1/72 in).
  const std::string boxes =
      RunTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", QString::fromStdString(path), "-"}).value_or("");
  const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">Printed/Song</word>)re");
  const QRegularExpressionMatch title = word.match(QString::fromStdString(boxes));
  ASSERT_TRUE(title.hasMatch()) << boxes;
  const double centre = (title.captured(1).toDouble() + title.captured(3).toDouble()) / 2;
  EXPECT_NEAR(306, centre, 3);
  const TPrintState& s = PrintState();
  const double titleTop = (s.offsetY + s.areaTop + s.areaHeight * 0.04) * 72.0 / 600;
  EXPECT_NEAR(titleTop, title.captured(2).toDouble(), 12);
  EXPECT_NE(std::string::npos, boxes.find(">A.</word>")) << "the author line";

  const QString prefix = QString(QV_TEST_OUTPUT_DIR) + "/print-fixture";
  ASSERT_TRUE(RunTool("pdftoppm", {"-r", "60", "-png", QString::fromStdString(path), prefix}));
  for (int p = 1; p <= expectedPages; ++p) {
    QImage page(prefix + "-" + QString::number(p) + ".png");
    ASSERT_FALSE(page.isNull()) << p;
    EXPECT_EQ(510, page.width());
    int inkRows = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 128) {
          ++inkRows;
          break;
        }
    // Every page but the last is full of systems.
    EXPECT_GT(inkRows, p < expectedPages ? page.height() / 4 : 0) << "page " << p;
  }
}

} // namespace
