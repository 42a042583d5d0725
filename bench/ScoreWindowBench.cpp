// Figures of the score window on the large score (16 staves of 12000 items, made by
// tools/bench/make_bench_inputs.py): opening it into a window and painting the first view, and the edit
// step of moving the insertion point, inserting a note at bar 1000 and repainting the visible view. Run
// tools/bench/run-benchmarks.sh, or bin/qv_scorewin_bench --inputs DIR --output DIR [FIGURE...].
#include "BenchHarness.h"

#include "drawing/ScoreDrawInfo.h"
#include "editor/EntryState.h"
#include "editor/ItemPrototypes.h"
#include "editor/NoteEntry.h"
#include "editor/ScoreEdit.h"
#include "editor/ScoreWindow.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/ScoreFile.h"
#include "platform/owl/Application.h"
#include "platform/owl/MdiWindows.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* BenchScore = "bench-score.qvr";

std::unique_ptr<TMusicScore> ReadBenchScore(TBenchRun& run) {
  TScoreFileResult result;
  std::unique_ptr<TMusicScore> score = ReadScoreFile(run.Input(BenchScore), result);
  run.Require(score && result.code == ScoreFileCurrent && score->GetStaffCount() == 16,
              "reading " + run.Input(BenchScore) + " gave result " + std::to_string(result.code));
  return score;
}

// A frame with its MDI client, shown, for the windows of a figure.
struct TBenchFrame {
  TBenchFrame() {
    client = new TMDIClient;
    auto owned = std::make_unique<TMDIFrame>("bench", client);
    frame = owned.get();
    app.SetMainWindow(std::move(owned));
    frame->Create();
    frame->GetWidget()->resize(1024, 768);
    frame->Show(SW_SHOW);
  }
  TApplication app{"bench"};
  TMDIClient* client = nullptr;
  TMDIFrame* frame = nullptr;
};

// Painting the window's whole visible view now, through its paint handler, into an image that stands for
// the screen (the windows of the figures are not on a screen, so a paint event would paint nothing).
void PaintNow(TScoreEdit& edit) {
  static QImage screen;
  QWidget* widget = edit.GetWidget();
  if (screen.size() != widget->size())
    screen = QImage(widget->size(), QImage::Format_ARGB32_Premultiplied);
  widget->render(&screen);
}

// The benchmark score opened into a shown window of the frame's size.
TScoreWindow* OpenBenchWindow(TBenchFrame& frame, TBenchRun& run) {
  auto* window = new TScoreWindow(*frame.client, run.Input(BenchScore), ReadBenchScore(run));
  window->Create();
  window->GetWidget()->resize(900, 600);
  window->GetWidget()->show();
  return window;
}

void FigureOpenAndPaint(TBenchRun& run) {
  TBenchFrame frame;
  for (int i = 0; i < run.Count(); ++i) {
    TScoreWindow* window = nullptr;
    run.Time([&] {
      window = OpenBenchWindow(frame, run);
      PaintNow(window->GetEditor());
    });
    run.Require(window->GetEditor().GetLayout().GetVisibleCount() > 0, "the window shows no staff");
    window->SetModified(false);
    window->Destroy();
    delete window;
  }
}

double Percentile(std::vector<double> samples, double p) {
  std::sort(samples.begin(), samples.end());
  const size_t at = std::min(samples.size() - 1, static_cast<size_t>(p * static_cast<double>(samples.size())));
  return samples[at];
}

void FigureEditStep(TBenchRun& run) {
  TBenchFrame frame;
  TScoreWindow* window = OpenBenchWindow(frame, run);
  TScoreEdit& edit = window->GetEditor();
  // The staves of the score are full: room for the notes the steps enter is made near the end.
  TMusicStaff& active = *edit.GetActiveStaff();
  active.DeleteRange(active.GetLastIndex() - 601, active.GetLastIndex() - 2);
  run.Require(!active.IsFull(), "no room could be made");
  edit.RebuildStaffViews();
  TEntryState entryState;
  TItemPrototypes prototypes;
  TNoteEntry entry(edit.GetState(), entryState, prototypes);
  // Bar 1000: just after the 999th bar line of the active staff.
  const TMusicStaff& staff = *edit.GetActiveStaff();
  int bar = 0;
  for (int n = 0; n < 999 && bar < staff.GetLastIndex(); ++n)
    bar = staff.FindBar(bar, 1);
  run.Require(bar > 0 && bar < staff.GetLastIndex(), "the staff has no bar 1000");
  edit.SetCursor(bar + 1);
  PaintNow(edit);
  int inserted = 0;
  for (int i = 0; i < run.Count(); ++i) {
    run.Time([&] {
      // Every other step moves the insertion point; the others enter a note there.
      if (i % 2 == 0)
        edit.MoveCursorBy(i % 4 == 0 ? 1 : -1);
      else if (entry.DoCommand(CmdInsertNote))
        ++inserted;
      PaintNow(edit);
    });
  }
  run.Require(inserted > 0, "no note was entered");
  const std::vector<double>& samples = run.Samples();
  char line[160];
  std::snprintf(line, sizeof line,
                "edit-step: %zu steps, %d notes entered, p95 %.2f ms (target under 10 ms), max %.2f ms", samples.size(),
                inserted, Percentile(samples, 0.95), *std::max_element(samples.begin(), samples.end()));
  run.Note(line);
  window->SetModified(false);
}

// The repaint of the visible view alone, nothing changed: the share of the edit step that painting takes.
void FigureRepaint(TBenchRun& run) {
  TBenchFrame frame;
  TScoreWindow* window = OpenBenchWindow(frame, run);
  TScoreEdit& edit = window->GetEditor();
  for (int i = 0; i < run.Count(); ++i)
    run.Time([&] { PaintNow(edit); });
  run.Note("repaint: p95 " + std::to_string(Percentile(run.Samples(), 0.95)) + " ms");
}

const std::vector<TBenchFigure> Figures = {
    {"scorewin-open-paint", 300, 0, 5, 1, FigureOpenAndPaint},
    {"scorewin-edit-step", 10, 0, 1000, 10, FigureEditStep},
    {"scorewin-repaint", 0, 0, 200, 5, FigureRepaint},
};

} // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  return BenchMain(argc, argv, Figures);
}
