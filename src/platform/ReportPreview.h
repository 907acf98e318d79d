#pragma once
// The report engine's own window: the pages of a report as they will print, with
// page and zoom buttons, Print and Close. Print goes to the printer that was the
// program's printer when the report was run, as the operator chose it before
// (a PDF file chosen in the print dialog included).
#include <functional>
#include <memory>

#include <QDialog>

#include "platform/CommonDialog.h"
#include "platform/ReportDocument.h"
#include "platform/ReportError.h"

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

namespace Platform {

class ReportRenderer;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // width and height in pixels; printer the printer of the Print button.
    ReportPreview(ReportDocument document, const QString& title, int width, int height, PrinterChoice printer,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    int PageCount() const;
    int CurrentPage() const;   // 1-based
    const ReportDocument& Document() const { return *doc_; }
    const PrinterChoice& PrinterName() const { return printer_; }

    QPushButton* const printButton;
    QPushButton* const closeButton;
    QPushButton* const firstButton;
    QPushButton* const previousButton;
    QPushButton* const nextButton;
    QPushButton* const lastButton;
    QPushButton* const zoomInButton;
    QPushButton* const zoomOutButton;

    // Told about a failure of the Print button (error 482, a PrintError naming
    // its cause); without it a plain message box shows the failure's description.
    std::function<void(const ReportError&)> errorHandler;

public slots:
    void PrintReport();
    void GoToPage(int page);

private:
    void UpdatePageLabel();

    PrinterChoice printer_;
    std::unique_ptr<ReportDocument> doc_;
    std::unique_ptr<ReportRenderer> renderer_;
    std::unique_ptr<QPrinter> previewPrinter_;
    QPrintPreviewWidget* preview_ = nullptr;
    QLabel* pageLabel_ = nullptr;
};

// Prints a report to the printer or PDF file chosen; throws PrintError (482)
// naming what kept it from printing.
void PrintReportTo(const ReportRenderer& renderer, const PrinterChoice& printer);

}  // namespace Platform
