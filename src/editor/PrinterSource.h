// Where the print dialog gets its printers: the default printer, and the one the printer setup chooses.
// The program uses the printing system's queues through Qt's print dialog, with a PDF file always on
// offer; tests put printers with chosen metrics in its place.
#pragma once

#include "editor/PrintDevice.h"

#include <memory>

class TWindow;

class TPrinterSource {
public:
  virtual ~TPrinterSource() = default;
  // The system's default printer, or the PDF file printer when there is none; null only when neither
  // can be made.
  virtual std::unique_ptr<TPrintDevice> DefaultPrinter() = 0;
  // The printer setup; null when the user cancels.
  virtual std::unique_ptr<TPrintDevice> ChoosePrinter(TWindow* owner) = 0;
};

TPrinterSource& GetPrinterSource();
// Installs a source (null: the program's own) and returns the one before.
TPrinterSource* SetPrinterSource(TPrinterSource* source);
