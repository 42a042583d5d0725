// The print job: the pages of the chosen range on the state's printer, one after the other, with the
// pages before the range laid out unseen so that each page starts where the one before ended.
#pragma once

#include <string>

// What the job asks of its surroundings between pages.
class TPrintJobHost {
public:
  virtual ~TPrintJobHost() = default;
  // "Printing Page %d" on the status bar.
  virtual void ShowPrintingPage(int page) = 0;
  // Lets waiting events run (the cancel dialog's among them); false when the user has cancelled.
  virtual bool AbortProc() = 0;
};

enum class TPrintJobResult {
  Printed,
  Cancelled,
  Failed,        // the document or a page could not be started or ended
  NothingInRange // the range starts after the last page
};

// "QVR:" and the song title, or "noname" without a score.
std::string PrintJobName();
// Moves the start items past the system just laid out; false when they did not move (nothing more can
// come of laying out again).
bool AdvanceStartItems();
// The job on the state's printer, from clear start items.
TPrintJobResult RunPrintJob(TPrintJobHost& host, int* pagesPrinted = nullptr);
