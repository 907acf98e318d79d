#include "platform/CommonDialog.h"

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
        if (!r.fileName.empty()) dir = QDir(dir).filePath(QString::fromStdString(r.fileName));
        QString f = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(r.title), dir,
                                                 QString::fromStdString(r.filter));
        if (f.isEmpty()) return std::nullopt;
        return f.toStdString();
    }
    std::optional<std::string> GetSaveFileName(const FileDialogRequest& r) override {
        QString dir = QString::fromStdString(r.initialDir);
        if (!r.fileName.empty()) dir = QDir(dir).filePath(QString::fromStdString(r.fileName));
        QString f = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString::fromStdString(r.title), dir,
                                                 QString::fromStdString(r.filter));
        if (f.isEmpty()) return std::nullopt;
        return f.toStdString();
    }
    std::vector<std::string> Printers() override {
        std::vector<std::string> names;
        for (const auto& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
        return names;
    }
    std::string CurrentPrinter() override {
        if (current_.empty()) current_ = QPrinterInfo::defaultPrinterName().toStdString();
        return current_;
    }
    void SetCurrentPrinter(const std::string& name) override { current_ = name; }
    bool PrintSetup() override {
        QPrinter printer;
        if (!CurrentPrinter().empty()) printer.setPrinterName(QString::fromStdString(current_));
        QPrintDialog dlg(&printer, QApplication::activeWindow());
        if (dlg.exec() != QDialog::Accepted) return false;
        current_ = printer.printerName().toStdString();
        return true;
    }

private:
    std::string current_;
};

CommonDialogService* current = nullptr;

}  // namespace

CommonDialogService& CommonDialogs() {
    static QtCommonDialogService qt;
    return current ? *current : qt;
}

void SetCommonDialogService(CommonDialogService* service) { current = service; }

}  // namespace Platform
