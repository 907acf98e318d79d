/*
 * Shows a finished report in a dialog and prints it. Preview and print both draw through the same
 * ReportRenderer, so the pages on screen and on paper come from the same painting code. The
 * preview paints on a printer object of its own at screen resolution, while the Print button opens
 * one from the choice given to the constructor. The page buttons go through GoToPage, which keeps
 * the number in range and refreshes the page label.
 */
#include "platform/ReportPreview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/MessageBox.h"
#include "platform/Printing.h"
#include "platform/ReportRenderer.h"

namespace Platform {

void PrintReportTo(const ReportRenderer& renderer, const PrinterChoice& printerChoice)
{
    const std::unique_ptr<QPrinter> printer = OpenPrinter(printerChoice);
    // Puts the painter's origin at the corner of the sheet, where PaintPage expects it; the
    // renderer adds the layout's margins itself. Without it the printer's own margins would shift
    // the page.
    printer->setFullPage(true);
    printer->setPageLayout(renderer.PageLayout());
    printer->setDocName(QString::fromStdString(renderer.Document().title));
    // Declared after the printer, so that if painting throws, the painter is destroyed while its
    // device still exists.
    QPainter painter;
    BeginPrint(painter, *printer, printerChoice);
    renderer.PaintAll(painter, *printer);
    EndPrint(painter, *printer, printerChoice);
}

// Members are built in the order of the class declaration, not of this list: doc_ must stay
// declared before renderer_, which keeps a reference to the document that doc_ owns.
ReportPreview::ReportPreview(ReportDocument document, const QString& title, int width, int height,
                             PrinterChoice printer, QWidget* parent)
    : QDialog(parent),
      printButton(new QPushButton(tr("&Print"), this)),
      closeButton(new QPushButton(tr("&Close"), this)),
      firstButton(new QPushButton(QStringLiteral("|<"), this)),
      previousButton(new QPushButton(QStringLiteral("<"), this)),
      nextButton(new QPushButton(QStringLiteral(">"), this)),
      lastButton(new QPushButton(QStringLiteral(">|"), this)),
      zoomInButton(new QPushButton(QStringLiteral("+"), this)),
      zoomOutButton(new QPushButton(QStringLiteral("-"), this)),
      printer_(std::move(printer)),
      doc_(std::make_unique<ReportDocument>(std::move(document))),
      renderer_(std::make_unique<ReportRenderer>(*doc_)),
      previewPrinter_(std::make_unique<QPrinter>(QPrinter::ScreenResolution))
{
    setWindowTitle(title);
    resize(width, height);
    // Closing the window leaves the object alive, so its owner decides when it is destroyed.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // With PDF as its format this printer object needs no real printer behind it.
    previewPrinter_->setOutputFormat(QPrinter::PdfFormat);
    previewPrinter_->setFullPage(true);
    previewPrinter_->setPageLayout(renderer_->PageLayout());
    preview_ = new QPrintPreviewWidget(previewPrinter_.get(), this);
    // The widget asks for the whole report at once, not for single pages. The painter lives only
    // within the handler, so painting has ended when control returns to the widget.
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        QPainter painter(printer);
        renderer_->PaintAll(painter, *printer);
    });
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, [this] { UpdatePageLabel(); });

    pageLabel_ = new QLabel(this);
    auto* bar = new QHBoxLayout;
    for (auto* b : {firstButton, previousButton, nextButton, lastButton, zoomOutButton, zoomInButton}) {
        // Buttons in a dialog are auto-default unless told otherwise; this keeps the Enter key
        // from pressing a page or zoom button.
        b->setAutoDefault(false);
        b->setFixedWidth(32);
    }
    for (auto* b : {firstButton, previousButton, nextButton, lastButton}) bar->addWidget(b);
    bar->addWidget(pageLabel_);
    bar->addSpacing(12);
    bar->addWidget(zoomOutButton);
    bar->addWidget(zoomInButton);
    bar->addStretch(1);
    bar->addWidget(printButton);
    bar->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSizeConstraint(QLayout::SetNoConstraint);  // the caller's window size holds
    layout->addLayout(bar);
    layout->addWidget(preview_, 1);

    connect(firstButton, &QPushButton::clicked, this, [this] { GoToPage(1); });
    // May ask for page 0 when the first page is shown; GoToPage brings it back to 1.
    connect(previousButton, &QPushButton::clicked, this, [this] { GoToPage(CurrentPage() - 1); });
    connect(nextButton, &QPushButton::clicked, this, [this] { GoToPage(CurrentPage() + 1); });
    connect(lastButton, &QPushButton::clicked, this, [this] { GoToPage(PageCount()); });
    connect(zoomInButton, &QPushButton::clicked, preview_, [this] { preview_->zoomIn(); });
    connect(zoomOutButton, &QPushButton::clicked, preview_, [this] { preview_->zoomOut(); });
    connect(printButton, &QPushButton::clicked, this, &ReportPreview::PrintReport);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    preview_->setViewMode(QPrintPreviewWidget::SinglePageView);
    preview_->fitToWidth();
    // Has to follow the paintRequested connection above, as this call makes the widget ask for its
    // pages. The label comes after it because it shows the page count.
    preview_->updatePreview();
    UpdatePageLabel();
}

// Defined here because the header only forward-declares the renderer and the printer, and
// unique_ptr needs the full types to delete them.
ReportPreview::~ReportPreview() = default;

int ReportPreview::PageCount() const { return preview_->pageCount(); }

int ReportPreview::CurrentPage() const { return preview_->currentPage(); }

void ReportPreview::GoToPage(int page)
{
    // Without pages the upper limit below would be 0, under the lower limit of 1, which std::clamp
    // does not allow.
    if (PageCount() < 1) return;
    preview_->setCurrentPage(std::clamp(page, 1, PageCount()));
    UpdatePageLabel();
}

void ReportPreview::UpdatePageLabel()
{
    pageLabel_->setText(QStringLiteral("%1 / %2").arg(CurrentPage()).arg(PageCount()));
}

void ReportPreview::PrintReport()
{
    try {
        PrintReportTo(*renderer_, printer_);
    } catch (const ReportError& e) {
        // Told: to the caller's handler, or to the operator in a message box.
        if (errorHandler) errorHandler(e);
        else MsgBox(e.what(), MbCritical, windowTitle().toStdString());
    }
}

}  // namespace Platform
