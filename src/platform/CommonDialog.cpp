/*
 * Shows the file and printer dialogs with Qt and remembers the printer chosen last. Callers reach
 * the service through CommonDialogs, which prefers one installed by SetCommonDialogService over
 * the built-in qtDialogs. The printer lives in current_ of that built-in object, where PrintSetup
 * and SetCurrentPrinter store it and CurrentPrinter reads it.
 */
#include "platform/CommonDialog.h"
#include "platform/StateRegistry.h"

#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace Platform {
namespace {

class QtCommonDialogService : public CommonDialogService {
public:
    std::optional<std::string> GetOpenFileName(const FileDialogRequest& r) override {
        QString dir = QString::fromStdString(r.initialDir);
        // Qt takes a path that includes a file name as folder plus proposed file: "/data" and
        // "a.xlsx" give "/data/a.xlsx".
        if (!r.fileName.empty()) dir = QDir(dir).filePath(QString::fromStdString(r.fileName));
        QString f = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(r.title), dir,
                                                 QString::fromStdString(r.filter));
        // Qt reports a cancelled dialog as an empty name.
        if (f.isEmpty()) return std::nullopt;
        return f.toStdString();
    }
    std::optional<std::string> GetSaveFileName(const FileDialogRequest& r) override {
        QString dir = QString::fromStdString(r.initialDir);
        if (!r.fileName.empty()) dir = QDir(dir).filePath(QString::fromStdString(r.fileName));
        QString f = QFileDialog::getSaveFileName(
            QApplication::activeWindow(), QString::fromStdString(r.title), dir, QString::fromStdString(r.filter),
            nullptr, r.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
        if (f.isEmpty()) return std::nullopt;
        return f.toStdString();
    }
    std::vector<std::string> Printers() override {
        std::vector<std::string> names;
        for (const auto& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
        return names;
    }
    PrinterChoice CurrentPrinter() override {
        // An empty choice means that none has been made, so the system's default printer is filled
        // in. While the system names none, it is asked again on the next call.
        if (current_ == PrinterChoice()) current_ = PrinterChoice(QPrinterInfo::defaultPrinterName().toStdString());
        return current_;
    }
    void SetCurrentPrinter(const PrinterChoice& printer) override { current_ = printer; }
    bool PrintSetup() override {
        QPrinter printer;
        // Read through CurrentPrinter rather than current_, so that the dialog opens on the
        // default printer even before a choice was made.
        const PrinterChoice current = CurrentPrinter();
        if (current.ToFile()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(current.outputFile));
        } else if (!current.name.empty()) {
            printer.setPrinterName(QString::fromStdString(current.name));
        }
        QPrintDialog dlg(&printer, QApplication::activeWindow());
        // Cancelling leaves current_ without the operator's changes.
        if (dlg.exec() != QDialog::Accepted) return false;
        // "Print to File (PDF)" leaves the printer's name empty and names the file.
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            current_ = PrinterChoice::File(printer.outputFileName().toStdString());
        else
            current_ = PrinterChoice(printer.printerName().toStdString());
        return true;
    }

private:
    PrinterChoice current_;
};

QtCommonDialogService qtDialogs;  // with the printer chosen last
// kept across resets: the service a test lends for its run; the scoped object
// that lends it puts the one before back
CommonDialogService* current = nullptr;

}  // namespace

CommonDialogService& CommonDialogs() { return current ? *current : qtDialogs; }

// The pointer is kept, not a copy, so the service must live until another one or null is set.
void SetCommonDialogService(CommonDialogService* service) { current = service; }

}  // namespace Platform

// The start value has an empty current_, with which CurrentPrinter falls back to the system's
// default printer.
KV_REGISTER_START_VALUE(Platform::qtDialogs, {});
