#pragma once
// Draws a laid-out report with QPainter: on any paged device (printer, PDF) page
// by page, or one page onto any paint device. Each page is drawn on the whole
// sheet with the layout's own margins, in a fixed-pitch font that is made smaller
// when the widest line would not fit between the margins.
#include <cstddef>
#include <string>

#include <QFont>

#include "platform/ReportDocument.h"

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;
class QPageLayout;

namespace Platform {

class ReportRenderer {
public:
    explicit ReportRenderer(const ReportDocument& document) : doc_(document), widestLine_(document.WidestLine()) {}

    const ReportDocument& Document() const { return doc_; }
    int PageCount() const { return static_cast<int>(doc_.pages.size()); }
    // The sheet the layout asks for (size, orientation, no printer margins).
    QPageLayout PageLayout() const;
    // The font of the report on a device.
    QFont FontFor(const QPaintDevice& device) const;

    // Draws one page; the painter's origin is the top-left corner of the sheet.
    void PaintPage(QPainter& painter, int pageIndex) const;
    // Draws every page on an open painter of a paged device, a new sheet for each.
    void PaintAll(QPainter& painter, QPagedPaintDevice& device) const;
    // Writes the report as a PDF file; throws ReportError 20514 when it cannot.
    void WritePdf(const std::string& path) const;

private:
    const ReportDocument& doc_;
    // The widest line sets the font of every page: counted once, not per page.
    size_t widestLine_;
};

}  // namespace Platform
