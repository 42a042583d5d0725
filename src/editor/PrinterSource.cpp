/*
 * Supplies print devices through a replaceable source; the built-in one wraps a QPrinter for the
 * system's default queue or for the one chosen in Qt's print dialog.
 */
#include "editor/PrinterSource.h"

#include "platform/owl/ServiceSlot.h"
#include "platform/owl/Window.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

class TQtPrinterSource : public TPrinterSource {
public:
  std::unique_ptr<TPrintDevice> DefaultPrinter() override {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
      return CreatePdfPrintDevice({});
    return CreateQtPrintDevice(std::make_unique<QPrinter>(info, QPrinter::HighResolution));
  }

  std::unique_ptr<TPrintDevice> ChoosePrinter(TWindow* owner) override {
    // The dialog sets the user's choices on this printer, which then becomes the device; on cancel
    // it is dropped with them.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), owner ? owner->GetWidget() : nullptr);
    // The page range is kept in TPrintState, so the dialog does not offer one of its own.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (dialog.exec() != QDialog::Accepted)
      return nullptr;
    return CreateQtPrintDevice(std::move(printer));
  }
};

TServiceSlot<TPrinterSource, TQtPrinterSource>& Slot() {
  static TServiceSlot<TPrinterSource, TQtPrinterSource> slot;
  return slot;
}

} // namespace

TPrinterSource& GetPrinterSource() { return Slot().Get(); }

TPrinterSource* SetPrinterSource(TPrinterSource* source) { return Slot().Set(source); }
