/*
 * Measures the date, time and number cells of a grid in the table's own font and lists those that
 * their column cuts.
 */
#include "GridChecks.h"

#include <QFontMetrics>
#include <QStyle>
#include <QTableWidget>

#include "platform/Grid.h"

namespace TestSupport {

std::vector<std::string> CutCells(const Platform::Grid& grid) {
    QTableWidget* table = grid.Widget();
    // A cell's text stands inside a margin on either side.
    const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    // A digit is required, so "--" is passed over; "7.02" and "12:30" count, while "12 mV" is text
    // because of its letters.
    const auto dateTimeOrNumber = [](const QString& text) {
        bool digit = false;
        for (QChar c : text) {
            if (c.isDigit()) digit = true;
            else if (!QString("/:.,-+ ").contains(c)) return false;
        }
        return digit;
    };
    std::vector<std::string> cut;
    for (int c = 0; c < grid.Cols(); ++c) {
        if (grid.ColWidth(c) <= 1) continue;
        const int width = table->columnWidth(c);
        for (int r = 1; r < grid.Rows(); ++r) {
            const QString text = QString::fromStdString(grid.TextMatrix(r, c)).trimmed();
            if (text.isEmpty() || !dateTimeOrNumber(text)) continue;
            // With a frame margin of 2 px, margin is 2 * (2 + 1) = 6: a 58 px text needs 64, which
            // a 64 px column holds and a 63 px one cuts.
            const int needs = table->fontMetrics().horizontalAdvance(text) + margin;
            if (needs > width)
                cut.push_back("row " + std::to_string(r) + ", column " + std::to_string(c) + ": " + text.toStdString() +
                              " (needs " + std::to_string(needs) + " px, has " + std::to_string(width) + ")");
        }
    }
    return cut;
}

}  // namespace TestSupport
