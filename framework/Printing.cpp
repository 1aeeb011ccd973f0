/*
 * OpenPrinterDialog defers wholly to the hook when one is set. Otherwise it runs the print dialog
 * on a high-resolution printer and hands the printer to Graphics, returning nullptr on cancel or
 * when painting cannot begin.
 */
#include "framework/Printing.h"

#include <QPrintDialog>
#include <QPrinter>

namespace Printing {

std::function<std::unique_ptr<Graphics>()>& PrinterDialogHook() {
  static std::function<std::unique_ptr<Graphics>()> hook;
  return hook;
}

std::unique_ptr<Graphics> OpenPrinterDialog() {
  if (PrinterDialogHook())
    return PrinterDialogHook()();

  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  {
    QPrintDialog dialog(printer.get());
    if (dialog.exec() != QDialog::Accepted)
      return nullptr;
  }
  auto graphics = std::make_unique<Graphics>(std::move(printer));
  if (!graphics->IsActive())
    return nullptr;
  return graphics;
}

std::unique_ptr<QPrinter> PdfPrinter(const QString& path, const QPageSize& size) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(path);
  printer->setPageSize(size);
  return printer;
}

}  // namespace Printing
