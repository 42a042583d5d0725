// A printer as the print code sees it: its page metrics in device pixels, a context to measure on and the
// steps of a job (document, pages). TQtPrintDevice puts a Qt printer behind it: a CUPS queue or a PDF file.
#pragma once

#include <memory>
#include <string>

class TDC;
class QPrinter;

// The figures a printer reports for its page, in its own pixels.
struct TPrinterMetrics {
  int physWidth = 0; // the whole sheet
  int physHeight = 0;
  int horzRes = 0; // the printable area
  int vertRes = 0;
  int offsetX = 0; // where the printable area starts on the sheet
  int offsetY = 0;
  int dpiX = 0;
  int dpiY = 0;
  int aspectX = 0;
  int aspectY = 0;
  bool canBitBlt = true;
};

class TPrintDevice {
public:
  virtual ~TPrintDevice() = default;
  virtual std::string GetDeviceName() const = 0;
  virtual TPrinterMetrics GetMetrics() const = 0;
  // The context every text and glyph is measured on, so that a page lays out the same wherever it goes.
  virtual TDC& GetMeasureDC() = 0;
  virtual bool StartDoc(const std::string& documentName) = 0;
  // The context of the new page, its origin at the printable area's top-left corner; null on failure.
  virtual TDC* StartPage() = 0;
  virtual bool EndPage() = 0;
  virtual bool EndDoc() = 0;
  virtual void AbortDoc() = 0;
};

// The resolution every printer is driven at, so that layouts repeat from printer to printer.
inline constexpr int PrinterResolution = 600;

// A Qt printer (taken over) at PrinterResolution with its margins set to the least the device allows.
std::unique_ptr<TPrintDevice> CreateQtPrintDevice(std::unique_ptr<QPrinter> printer);
// A printer that writes a PDF file of the letter page; with no path, the file is asked for when the
// document starts (not starting it when the user cancels).
std::unique_ptr<TPrintDevice> CreatePdfPrintDevice(const std::string& path);
// The name of the always-present PDF choice.
inline constexpr const char* PdfPrinterName = "Print to PDF file";
// The file name proposed for a document: its name without the job prefix, as one plain file name.
std::string ProposedPdfName(const std::string& documentName);
