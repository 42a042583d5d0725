/*
 * Runs a print job on a QPrinter through a QPainter. StartDoc opens the painter, each StartPage
 * hands out a fresh drawing context on it, and EndDoc or AbortDoc closes it. A non-null m_painter
 * means that a job is open, and the page methods test it. Text is measured on a separate image
 * context with the printer's resolution, so measuring needs no open job.
 */
#include "editor/PrintDevice.h"

#include "platform/gdi/QtDC.h"
#include "platform/owl/Services.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace {

// The save dialog for a PDF printer that has no file yet, proposing a name made from the document's.
std::string AskPdfPath(const std::string& documentName) {
  TFileDialogRequest request;
  request.Kind = TFileDialogRequest::Save;
  request.Title = PdfPrinterName;
  request.Filter = "PDF Files (*.pdf)|*.pdf|";
  request.DefaultExtension = "pdf";
  request.FileName = ProposedPdfName(documentName);
  request.OverwritePrompt = true;
  return GetFileDialogService().Run(nullptr, request);
}

class TQtPrintDevice : public TPrintDevice {
public:
  explicit TQtPrintDevice(std::unique_ptr<QPrinter> printer)
      : m_printer(std::move(printer)), m_measure(1, 1, PrinterResolution) {
    m_printer->setResolution(PrinterResolution);
    m_printer->setFullPage(false);
    m_printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  }

  std::string GetDeviceName() const override {
    if (m_printer->outputFormat() == QPrinter::PdfFormat)
      return PdfPrinterName;
    return m_printer->printerName().toStdString();
  }

  TPrinterMetrics GetMetrics() const override {
    const QPageLayout layout = m_printer->pageLayout();
    // The full rectangle is the whole sheet and the paint rectangle lies within the margins, so
    // its corner gives the offsets. A letter sheet of 8.5 by 11 inches is 5100 by 6600 pixels at
    // 600 dpi.
    const QRect full = layout.fullRectPixels(PrinterResolution);
    const QRect paint = layout.paintRectPixels(PrinterResolution);
    TPrinterMetrics m;
    m.physWidth = full.width();
    m.physHeight = full.height();
    m.horzRes = paint.width();
    m.vertRes = paint.height();
    m.offsetX = paint.left();
    m.offsetY = paint.top();
    m.dpiX = m.dpiY = PrinterResolution;
    // A pixel's relative width and height in the resolution's units, as printer drivers give them: the page
    // copy takes them as its picture's units per inch.
    m.aspectX = m.aspectY = PrinterResolution;
    return m;
  }

  TDC& GetMeasureDC() override { return m_measure; }

  bool StartDoc(const std::string& documentName) override {
    m_printer->setDocName(QString::fromStdString(documentName));
    // Only a PDF printer without a file name asks for one. The answer stays set on the printer, so
    // a later job on this device does not ask again.
    if (m_printer->outputFormat() == QPrinter::PdfFormat && m_printer->outputFileName().isEmpty()) {
      const std::string path = AskPdfPath(documentName);
      if (path.empty())
        return false;
      m_printer->setOutputFileName(QString::fromStdString(path));
    }
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer.get())) {
      // Dropping the painter keeps the other methods from taking the failed start for an open job.
      m_painter.reset();
      return false;
    }
    m_pages = 0;
    return true;
  }

  TDC* StartPage() override {
    if (!m_painter)
      return nullptr;
    // The painter's begin has already opened the first page, so newPage is called from the second
    // page on; calling it earlier would leave a blank sheet in front.
    if (m_pages > 0 && !m_printer->newPage())
      return nullptr;
    ++m_pages;
    // The painter serves the whole job, so a transform left by the previous page would otherwise
    // shift this one.
    m_painter->resetTransform();
    m_pageDC = CreatePainterDC(*m_painter);
    return m_pageDC.get();
  }

  bool EndPage() override {
    m_pageDC.reset();
    return m_painter != nullptr;
  }

  bool EndDoc() override {
    // The page context draws through the painter and has to go before it.
    m_pageDC.reset();
    if (!m_painter)
      return false;
    const bool ended = m_painter->end();
    m_painter.reset();
    return ended;
  }

  void AbortDoc() override {
    m_pageDC.reset();
    if (!m_painter)
      return;
    // The abort comes before end, which on its own would finish the job normally.
    m_printer->abort();
    m_painter->end();
    m_painter.reset();
  }

private:
  std::unique_ptr<QPrinter> m_printer;
  TImageDC m_measure;
  // Members are destroyed in reverse order: the page context, then the painter, then the printer
  // it paints on.
  std::unique_ptr<QPainter> m_painter;
  std::unique_ptr<TDC> m_pageDC;
  int m_pages = 0;
};

} // namespace

std::string ProposedPdfName(const std::string& documentName) {
  // "QVR:Sonata" becomes "Sonata", and finally "Sonata.pdf".
  std::string name = documentName.rfind("QVR:", 0) == 0 ? documentName.substr(4) : documentName;
  // The title is the score's text: it names a file in the chosen folder and nothing else.
  for (char& c : name) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 letters, from counting as negative and being
    // replaced where char is signed.
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
      c = '_';
  }
  // Leading dots and spaces go after the replacement: "../a" turns into ".._a" and then "_a",
  // while ".." leaves nothing and becomes "score".
  while (!name.empty() && (name.front() == '.' || name.front() == ' '))
    name.erase(name.begin());
  return (name.empty() ? std::string("score") : name) + ".pdf";
}

std::unique_ptr<TPrintDevice> CreateQtPrintDevice(std::unique_ptr<QPrinter> printer) {
  return std::make_unique<TQtPrintDevice>(std::move(printer));
}

std::unique_ptr<TPrintDevice> CreatePdfPrintDevice(const std::string& path) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(path));
  printer->setPageSize(QPageSize(QPageSize::Letter));
  printer->setPageOrientation(QPageLayout::Portrait);
  return CreateQtPrintDevice(std::move(printer));
}
