// Figures of printing: the large score (16 staves of 12000 items, made by tools/bench/make_bench_inputs.py)
// printed whole to a PDF file at the printer resolution, every staff in one system. Run
// tools/bench/run-benchmarks.sh, or bin/qv_print_bench --inputs DIR --output DIR [FIGURE...].
#include "BenchHarness.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/PrintJob.h"
#include "editor/PrintState.h"
#include "ntn/MusicScore.h"
#include "ntn/ScoreFile.h"

namespace {

class TQuietHost : public TPrintJobHost {
public:
  void ShowPrintingPage(int) override {}
  // True tells the job to carry on; a pass that ends in anything but Printed fails the figure.
  bool AbortProc() override { return true; }
};

void FigurePrintPdf(TBenchRun& run) {
  TScoreFileResult result;
  std::unique_ptr<TMusicScore> score = ReadScoreFile(run.Input("bench-score.qvr"), result);
  run.Require(score && score->GetStaffCount() == 16, "reading the benchmark score failed");
  const std::string path = run.Output("bench-print.pdf");
  for (int i = 0; i < run.Count(); ++i) {
    int pages = 0;
    TPrintJobResult printed = TPrintJobResult::Failed;
    run.Time([&] {
      // The print state is shared between passes and staves is appended to below, so each pass
      // starts from a fresh state; without that, a second pass would list 32 staves instead of 16.
      ResetPrintState();
      TPrintState& s = PrintState();
      s.score = score.get();
      s.printer = CreatePdfPrintDevice(path);
      // The metrics come from the device made just above, so it has to exist first.
      TakePrinterMetrics(s.printer->GetMetrics());
      ComputePrintableArea();
      for (int staff = 0; staff < 16; ++staff)
        s.staves.push_back(staff);
      s.notationSize = score->GetPrintNotationSize();
      s.titlePage = score->GetTitlePage();
      CreatePrintLayout();
      CreatePageFonts();
      TQuietHost host;
      printed = RunPrintJob(host, &pages);
    });
    run.Require(printed == TPrintJobResult::Printed && QFileInfo(QString::fromStdString(path)).size() > 0,
                "the print to " + path + " failed");
    if (i + 1 == run.Count())
      run.Note("print-pdf: " + std::to_string(pages) + " pages");
  }
  // The state was given a plain pointer to the score, which is freed on return, so it is reset
  // while the score still lives.
  ResetPrintState();
}

const std::vector<TBenchFigure> Figures = {
    {"print-pdf", 5000, 300, 3, 1, FigurePrintPdf},
};

} // namespace

int main(int argc, char** argv) {
  // Set before QApplication is built, which reads it to pick its platform; the 0 keeps a value
  // already in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Qt is given a count of 1, so it sees just the program name and leaves the figure options to
  // BenchMain.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  return BenchMain(argc, argv, Figures);
}
