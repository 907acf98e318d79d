/*
 * Puts a cell-addressed text grid on top of a QTableWidget: the table holds the rows, columns and
 * cell texts, while the Grid itself keeps what the table cannot, namely widths in twips, the
 * current cell, the top row and the count of rows let go. Bad indexes throw std::out_of_range
 * before anything changes. With a fixed row, row 0 stays in the table but is hidden, and its texts
 * are copied into the header, so changes to row 0 or to the counts end in syncFixedRow. Growing
 * the grid also runs letGoOverLimit, which renumbers the rows.
 */
#include "platform/Grid.h"

#include <QHeaderView>
#include <algorithm>
#include <QScrollBar>
#include <QTableWidget>

#include <stdexcept>

#include "platform/Twips.h"

namespace Platform {

namespace {
constexpr int DefaultColTwips = 960;
}

Grid::Grid(QWidget* parent) : table_(new QTableWidget(parent))
{
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    table_->setRowCount(2);
    table_->setColumnCount(2);
    // widths_ holds one entry per table column; ColWidth and SetColWidth index it by column after
    // checking against Cols() alone.
    widths_.assign(2, DefaultColTwips);
    for (int c = 0; c < 2; ++c) table_->setColumnWidth(c, TwipsToPixels(DefaultColTwips));
}

Grid::~Grid()
{
    // A table with a parent is deleted by that parent; only one without is deleted here.
    if (!table_->parent()) delete table_;
}

int Grid::Cols() const { return table_->columnCount(); }

void Grid::SetCols(int cols)
{
    if (cols < 0) throw std::out_of_range("negative column count");
    table_->setColumnCount(cols);
    // Columns that remain keep their widths, and new ones start at the default.
    widths_.resize(static_cast<std::size_t>(cols), DefaultColTwips);
    for (int c = 0; c < cols; ++c) table_->setColumnWidth(c, TwipsToPixels(widths_[static_cast<std::size_t>(c)]));
    // With no columns left col_ is 0, and Text() then throws, since checkCell finds no such cell.
    if (col_ >= cols) col_ = cols > 0 ? cols - 1 : 0;
    syncFixedRow();
}

int Grid::Rows() const { return table_->rowCount(); }

void Grid::SetRows(int rows)
{
    if (rows < 0) throw std::out_of_range("negative row count");
    table_->setRowCount(rows);
    if (row_ >= rows) row_ = rows > 0 ? rows - 1 : 0;
    if (rows <= keptFirst_) letGo_ = 0;
    syncFixedRow();
    letGoOverLimit();
}

void Grid::checkCell(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols()) throw std::out_of_range("no such grid cell");
}

void Grid::SetRow(int row)
{
    if (row < 0 || row >= Rows()) throw std::out_of_range("no such grid row");
    row_ = row;
}

void Grid::SetCol(int col)
{
    if (col < 0 || col >= Cols()) throw std::out_of_range("no such grid column");
    col_ = col;
}

std::string Grid::Text() const { return TextMatrix(row_, col_); }
void Grid::SetText(const std::string& text) { SetTextMatrix(row_, col_, text); }

std::string Grid::TextMatrix(int row, int col) const
{
    checkCell(row, col);
    auto* item = table_->item(row, col);
    // A cell never written has no item and reads as empty text.
    return item ? item->text().toStdString() : std::string();
}

void Grid::SetTextMatrix(int row, int col, const std::string& text)
{
    checkCell(row, col);
    auto* item = table_->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        table_->setItem(row, col, item);
    }
    item->setText(QString::fromStdString(text));
    if (row < fixedRows_) syncFixedRow();
}

int Grid::ColWidth(int col) const
{
    if (col < 0 || col >= Cols()) throw std::out_of_range("no such grid column");
    return widths_[static_cast<std::size_t>(col)];
}

void Grid::SetColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols()) throw std::out_of_range("no such grid column");
    // Kept as given, so that reading it back involves no pixel rounding; only the table's copy is
    // converted and held at 0 or above.
    widths_[static_cast<std::size_t>(col)] = twips;
    table_->setColumnWidth(col, std::max(0, TwipsToPixels(twips)));
}

// A negative width_ means none was set, so the table's present pixel width is converted instead.
int Grid::Width() const { return width_ >= 0 ? width_ : PixelsToTwips(table_->width()); }

void Grid::SetWidth(int twips)
{
    width_ = twips;
    table_->resize(std::max(0, TwipsToPixels(twips)), table_->height());
}

void Grid::SetVisible(bool visible)
{
    visible_ = visible;
    table_->setVisible(visible);
}

void Grid::SetHighLight(bool on)
{
    highlight_ = on;
    if (!on) table_->clearSelection();
}

void Grid::AddItem(const std::string& text)
{
    int row = Rows();
    table_->setRowCount(row + 1);
    // True only when the grid was empty and the new row becomes the fixed one.
    if (row < fixedRows_) syncFixedRow();
    std::size_t start = 0;
    for (int col = 0; start <= text.size(); ++col) {
        auto tab = text.find('\t', start);
        std::string cell = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        // Empty parts create no item: "A", TAB, "B", TAB fills columns 0 and 1, and the empty part
        // after the last TAB writes nothing.
        if (col < Cols() && !cell.empty()) SetTextMatrix(row, col, cell);
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    // Comes last because it may remove rows, after which row would no longer number the new one.
    letGoOverLimit();
}

void Grid::AddItems(const std::vector<std::string>& texts)
{
    const int first = Rows();
    // The earlier state is restored at the end, so a caller that had already switched updates off
    // keeps them off.
    const bool updates = table_->updatesEnabled();
    table_->setUpdatesEnabled(false);
    table_->setRowCount(first + static_cast<int>(texts.size()));
    const int cols = Cols();
    for (std::size_t r = 0; r < texts.size(); ++r) {
        const std::string& text = texts[r];
        std::size_t start = 0;
        for (int col = 0; start <= text.size() && col < cols; ++col) {
            const auto tab = text.find('\t', start);
            const std::size_t end = tab == std::string::npos ? text.size() : tab;
            if (end > start)
                table_->setItem(first + static_cast<int>(r), col,
                                new QTableWidgetItem(QString::fromUtf8(text.data() + start, static_cast<qsizetype>(end - start))));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
    }
    letGoOverLimit();
    table_->setUpdatesEnabled(updates);
    // The cells were set directly, past SetTextMatrix, so captions that arrived with the first
    // rows are copied to the header here.
    if (first < fixedRows_) syncFixedRow();
}

void Grid::RemoveItem(int row)
{
    if (row < 0 || row >= Rows()) throw std::out_of_range("no such grid row");
    table_->removeRow(row);
    // Otherwise row_ keeps its number and so may now name the row that followed the removed one.
    if (row_ >= Rows()) row_ = Rows() > 0 ? Rows() - 1 : 0;
    if (Rows() <= keptFirst_) letGo_ = 0;
    if (row < fixedRows_) syncFixedRow();
}

void Grid::KeepRows(int first, int limit)
{
    keptFirst_ = std::max(0, first);
    keptLimit_ = std::max(0, limit);
    letGoOverLimit();
}

void Grid::letGoOverLimit()
{
    // With first 1, limit 100 and 103 rows, over is 2: rows 1 and 2 go, and a current row 50
    // becomes 48, still the same data.
    const int over = keptLimit_ > 0 ? Rows() - keptFirst_ - keptLimit_ : 0;
    if (over <= 0) return;
    table_->model()->removeRows(keptFirst_, over);
    letGo_ += over;
    row_ = std::clamp(row_ - over, 0, std::max(0, Rows() - 1));
    topRow_ = std::clamp(topRow_ - over, 0, std::max(0, Rows() - 1));
    if (keptFirst_ < fixedRows_) syncFixedRow();
}

void Grid::SetFixedRows(int rows)
{
    // Any count above 1 is taken as 1, as the header can show one row only.
    const int fixed = std::clamp(rows, 0, 1);
    if (fixed == fixedRows_) return;
    fixedRows_ = fixed;
    if (fixed == 0) {
        table_->horizontalHeader()->hide();
        if (Rows() > 0) table_->setRowHidden(0, false);
        return;
    }
    QHeaderView* header = table_->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->show();
    syncFixedRow();
}

void Grid::syncFixedRow()
{
    if (fixedRows_ == 0) return;
    // Repeated on each call, because a different row may have become row 0 since the last one.
    if (Rows() > 0) table_->setRowHidden(0, true);
    for (int c = 0; c < Cols(); ++c) {
        // Without rows the captions are blank; TextMatrix would throw.
        const QString caption = Rows() > 0 ? QString::fromStdString(TextMatrix(0, c)) : QString();
        QTableWidgetItem* item = table_->horizontalHeaderItem(c);
        if (!item) table_->setHorizontalHeaderItem(c, new QTableWidgetItem(caption));
        else if (item->text() != caption) item->setText(caption);
    }
}

void Grid::SelectRange(int row1, int col1, int row2, int col2)
{
    // Both corners are checked before the old selection is cleared, so a bad one leaves it in
    // place.
    checkCell(row1, col1);
    checkCell(row2, col2);
    table_->clearSelection();
    table_->setRangeSelected(QTableWidgetSelectionRange(row1, col1, row2, col2), true);
    row_ = row1;
    col_ = col1;
}

void Grid::SetTopRow(int row)
{
    if (row < 0 || row >= Rows()) throw std::out_of_range("no such grid row");
    topRow_ = row;
    // Scrolling by item makes the bar's value a row count: row 4 under a fixed row gives 3.
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The scroll bar counts the rows that scroll: a fixed row is not one of them.
    table_->verticalScrollBar()->setValue(std::max(0, row - fixedRows_));
}

void Grid::ShowRow(int row)
{
    if (row < 0 || row >= Rows()) throw std::out_of_range("no such grid row");
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Rows just added count in the scroll range only once the view is laid out.
    table_->doItemsLayout();
    table_->scrollTo(table_->model()->index(row, 0), QAbstractItemView::EnsureVisible);
    // The top row is read back from the view, since scrollTo may not have moved it; rowAt gives -1
    // when no row lies there, and topRow_ then stays.
    const int top = table_->rowAt(0);
    if (top >= 0) topRow_ = top;
}

}  // namespace Platform
