#include "platform/Printing.h"

#include <QFile>
#include <QPainter>
#include <QPrinterInfo>

namespace Platform {

namespace {

[[noreturn]] void Failed(const PrinterChoice& choice, const std::string& reason) {
    if (choice.ToFile()) throw PrintError(PrintError::Cause::FileNotWritable, choice.outputFile, reason);
    throw PrintError(PrintError::Cause::PrinterFailed, choice.name);
}

}  // namespace

std::unique_ptr<QPrinter> OpenPrinter(const PrinterChoice& choice, QPrinter::PrinterMode mode) {
    auto printer = std::make_unique<QPrinter>(mode);
    if (choice.ToFile()) {
        // The file is opened once here, so that a folder that is not there or
        // not writable is told with the system's reason; the PDF replaces it.
        QFile probe(QString::fromStdString(choice.outputFile));
        if (!probe.open(QIODevice::WriteOnly)) Failed(choice, probe.errorString().toStdString());
        probe.close();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(choice.outputFile));
        return printer;
    }
    if (choice.name.empty()) throw PrintError(PrintError::Cause::NoPrinter, "");
    printer->setPrinterName(QString::fromStdString(choice.name));
    // A name the system does not list leaves the printer on PDF output.
    if (!printer->isValid() || printer->outputFormat() != QPrinter::NativeFormat)
        throw PrintError(PrintError::Cause::PrinterMissing, choice.name);
    return printer;
}

void BeginPrint(QPainter& painter, QPrinter& printer, const PrinterChoice& choice) {
    if (!painter.begin(&printer)) Failed(choice, "it could not be opened for writing");
}

void EndPrint(QPainter& painter, QPrinter& printer, const PrinterChoice& choice) {
    const bool ended = painter.end();
    if (!ended || printer.printerState() == QPrinter::Error) Failed(choice, "it could not be completed");
}

}  // namespace Platform
