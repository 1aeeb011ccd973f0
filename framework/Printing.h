#pragma once

#include "framework/Graphics.h"

#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>

class QPrinter;

// The print dialog and the printers behind it.
namespace Printing {

// Asks the user where and how to print (the system's print dialog, no page setup, no parent
// window). Returns the first page's graphics, or nullptr when the user cancelled or the printer
// could not start. Releasing the graphics finishes the job.
std::unique_ptr<Graphics> OpenPrinterDialog();

// When set, OpenPrinterDialog returns what the hook returns and shows no dialog: tests print to
// a PDF file, record the drawing or answer "cancel".
std::function<std::unique_ptr<Graphics>()>& PrinterDialogHook();

// A printer that writes a PDF file at path.
std::unique_ptr<QPrinter> PdfPrinter(const QString& path, const QPageSize& size = QPageSize(QPageSize::A4));

}  // namespace Printing
