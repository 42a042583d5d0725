/*
 * Prints the chosen page range, carrying the position in the music from page to page as start
 * items in the shared print state. For each page, DrawPage lays out the systems and
 * AdvanceStartItems then moves the start past them, so the two calls must alternate. RunPrintJob
 * needs a printer and a layout in the state.
 */
#include "editor/PrintJob.h"

#include "drawing/ScoreDrawInfo.h"
#include "editor/PrintPage.h"
#include "editor/PrintState.h"
#include "ntn/MusicScore.h"

#include <cstring>

std::string PrintJobName() {
  const TPrintState& s = PrintState();
  if (!s.score)
    return "noname";
  const TSongInfo& info = s.score->GetSongInfo();
  return "QVR:" + std::string(info.title, strnlen(info.title, sizeof info.title));
}

bool AdvanceStartItems() {
  TPrintState& s = PrintState();
  if (!s.layout)
    return false;
  std::vector<int> next = s.layout->GetNextStartItems();
  if (next == s.startItems)
    return false;
  s.startItems = std::move(next);
  return true;
}

TPrintJobResult RunPrintJob(TPrintJobHost& host, int* pagesPrinted) {
  TPrintState& s = PrintState();
  if (pagesPrinted)
    *pagesPrinted = 0;
  if (!s.printer || !s.layout)
    return TPrintJobResult::Failed;
  // Page 1 must start at the beginning of the music, even after a preview.
  s.startItems.clear();
  s.cancelled = false;
  TPrintDevice& printer = *s.printer;

  int page = 1;
  bool more = true;
  while (more && page < s.fromPage) {
    // With fromPage 3, pages 1 and 2 are laid out without drawing, so page 3 starts at the right
    // place.
    more = DrawPage(nullptr, page) != 0 && AdvanceStartItems();
    ++page;
  }
  if (!more)
    return TPrintJobResult::NothingInRange;

  if (!printer.StartDoc(PrintJobName()))
    return TPrintJobResult::Failed;
  bool failed = false;
  while (more && page <= s.toPage) {
    host.ShowPrintingPage(page);
    TDC* dc = printer.StartPage();
    if (!dc) {
      failed = true;
      break;
    }
    more = DrawPage(dc, page) != 0;
    // A system that moves no start item on would come again on every page: that ends the print.
    more = AdvanceStartItems() && more;
    if (!printer.EndPage()) {
      failed = true;
      break;
    }
    if (pagesPrinted)
      ++*pagesPrinted;
    if (!host.AbortProc()) {
      s.cancelled = true;
      break;
    }
    ++page;
  }
  if (failed || s.cancelled) {
    // A failed or cancelled document is discarded rather than ended.
    printer.AbortDoc();
    return failed ? TPrintJobResult::Failed : TPrintJobResult::Cancelled;
  }
  return printer.EndDoc() ? TPrintJobResult::Printed : TPrintJobResult::Failed;
}
