/*
 * Draws the pages of a laid-out report with QPainter, in the units of the device. Sizes in the
 * layout are millimetres and points; they are scaled by the device's resolution on each call, so
 * one page keeps its proportions on screen, printer and PDF. PaintAll repeats PaintPage with a new
 * sheet between pages, and WritePdf runs it on a PDF writer. The renderer holds only a reference
 * to the document, which must outlive it.
 */
#include "platform/ReportRenderer.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include "platform/ReportError.h"

namespace Platform {

namespace {
constexpr double PointsPerMm = 72.0 / 25.4;
}

// The margins are zero because PaintPage adds the layout's own; margins here as well would count
// twice.
QPageLayout ReportRenderer::PageLayout() const
{
    const auto& l = doc_.layout;
    return QPageLayout(QPageSize(l.letterPaper ? QPageSize::Letter : QPageSize::A4),
                       l.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

QFont ReportRenderer::FontFor(const QPaintDevice& device) const
{
    const auto& l = doc_.layout;
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(l.fontPoints);
    // Device units per point: at 600 dpi one point is about 8.33 units.
    const double unit = device.logicalDpiX() / 72.0;
    const double usable = (l.PageWidthPt() - (l.marginLeftMm + l.marginRightMm) * PointsPerMm) * unit;
    // In a fixed-pitch font each character is as wide as "0", so one width times the longest
    // line's length gives the room needed.
    const double needed = QFontMetricsF(font, &device).horizontalAdvance(QLatin1Char('0')) *
                          static_cast<double>(widestLine_);
    // A 9-point font that needs 600 units where 500 are usable becomes 9 * 500 / 600 * 0.99, about
    // 7.4 points. The 0.99 leaves a little room for rounding, and the size never goes below 3
    // points.
    if (needed > usable && needed > 0) font.setPointSizeF(std::max(3.0, l.fontPoints * usable / needed * 0.99));
    return font;
}

void ReportRenderer::PaintPage(QPainter& painter, int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= PageCount()) return;
    const auto& l = doc_.layout;
    const ReportPage& page = doc_.pages[static_cast<size_t>(pageIndex)];
    QPaintDevice& device = *painter.device();
    const double unitX = device.logicalDpiX() / 72.0;
    const double unitY = device.logicalDpiY() / 72.0;
    const double left = l.marginLeftMm * PointsPerMm * unitX;
    const double right = (l.PageWidthPt() - l.marginRightMm * PointsPerMm) * unitX;
    const double top = l.marginTopMm * PointsPerMm * unitY;
    const double bottom = (l.PageHeightPt() - l.marginBottomMm * PointsPerMm) * unitY;
    const double lineHeight = l.LineHeightPt() * unitY;

    painter.save();
    painter.setFont(FontFor(device));
    QPen pen(Qt::black);
    pen.setWidthF(0.5 * unitY);
    painter.setPen(pen);
    // An empty line draws nothing, but the loops below still move down by its height.
    auto draw = [&](const ReportLine& line, double y) {
        const QRectF box(left, y, right - left, lineHeight);
        if (line.rule) {
            painter.drawLine(QPointF(left, box.center().y()), QPointF(right, box.center().y()));
        } else if (!line.text.empty()) {
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                             QString::fromStdString(line.text));
        }
    };
    double y = top;
    for (const auto& line : page.header) draw(line, y), y += lineHeight;
    for (const auto& line : page.body) draw(line, y), y += lineHeight;
    // The footer is placed upwards from the bottom margin, however short the body is: two lines of
    // 12 units above a bottom of 800 start at 776.
    y = bottom - lineHeight * static_cast<double>(page.footer.size());
    for (const auto& line : page.footer) draw(line, y), y += lineHeight;
    painter.restore();
}

void ReportRenderer::PaintAll(QPainter& painter, QPagedPaintDevice& device) const
{
    for (int p = 0; p < PageCount(); ++p) {
        // The open painter already stands on its first sheet; a call for page 0 too would put a
        // blank page in front.
        if (p > 0) device.newPage();
        PaintPage(painter, p);
    }
}

void ReportRenderer::WritePdf(const std::string& path) const
{
    const QString file = QString::fromStdString(path);
    QPdfWriter writer(file);
    writer.setPageLayout(PageLayout());
    // Must be set before painting begins, as PaintPage takes its scale from it.
    writer.setResolution(600);
    writer.setTitle(QString::fromStdString(doc_.title));
    writer.setCreator(QStringLiteral("KV41700"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(ReportErrOutputFile, "cannot write the file " + path, path);
    PaintAll(painter, writer);
    // Writing can still fail after a good start, so the end of painting and the file itself are
    // checked too.
    if (!painter.end() || !QFileInfo(file).isFile())
        throw ReportError(ReportErrOutputFile, "cannot write the file " + path, path);
}

}  // namespace Platform
