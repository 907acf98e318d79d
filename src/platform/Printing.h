#pragma once
// Printing to the printer the operator chose: a system printer, or a PDF file
// chosen in the print dialog. What keeps a print from its printer or file is
// told as a PrintError naming the cause.
#include <QPrinter>

#include <memory>

#include "platform/CommonDialog.h"
#include "platform/ReportError.h"

class QPainter;

namespace Platform {

// A printer set up for the choice. Throws PrintError when there is nothing to
// print to: no printer chosen on a computer without one, a printer that is not
// set up here, or a file that cannot be written (with the system's reason).
std::unique_ptr<QPrinter> OpenPrinter(const PrinterChoice& choice, QPrinter::PrinterMode mode = QPrinter::HighResolution);
// Begins painting on the printer; throws PrintError when it cannot be opened.
void BeginPrint(QPainter& painter, QPrinter& printer, const PrinterChoice& choice);
// Ends the document; throws PrintError when the printer or the file failed.
void EndPrint(QPainter& painter, QPrinter& printer, const PrinterChoice& choice);

}  // namespace Platform
