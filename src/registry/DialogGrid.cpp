/*
 * Maps a QTableWidget to grid rows that count the header as row 0. Presses and clicks come in
 * through the constructor's connections and go out as MouseDown and Clicked. Qt's own selection is
 * switched off, so the highlight, the selected cells and the back colour are kept in fields, and
 * each of their setters ends in Paint, which colours the items.
 */
#include "registry/DialogGrid.h"

#include <QHeaderView>
#include <QScrollBar>

#include "platform/Twips.h"

DialogGrid::DialogGrid(QWidget* parent) : QTableWidget(parent) {
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(Platform::TwipsToPixels(255));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setFocusPolicy(Qt::StrongFocus);
    // The current row is stored before MouseDown goes out, so a handler calling Row() already gets
    // the pressed row.
    connect(this, &QTableWidget::cellPressed, this, [this](int r, int) {
        row_ = r + 1;
        emit MouseDown(row_);
    });
    connect(this, &QTableWidget::cellClicked, this, [this](int r, int) { emit Clicked(r + 1); });
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int) {
        row_ = 0;
        emit MouseDown(0);
        emit Clicked(0);
    });
}

void DialogGrid::SetCols(int cols) {
    setColumnCount(cols);
    // Without an item of its own, a header section would show Qt's default column number.
    for (int c = 0; c < cols; ++c)
        if (!horizontalHeaderItem(c)) setHorizontalHeaderItem(c, new QTableWidgetItem);
}

void DialogGrid::SetColWidth(int col, int twips) { setColumnWidth(col, std::max(0, Platform::TwipsToPixels(twips))); }

int DialogGrid::ColWidth(int col) const { return Platform::PixelsToTwips(columnWidth(col)); }

std::string DialogGrid::TextMatrix(int row, int col) const {
    const QTableWidgetItem* it = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    return it ? it->text().toStdString() : std::string();
}

void DialogGrid::SetTextMatrix(int row, int col, const std::string& text) {
    if (row == 0) {
        if (!horizontalHeaderItem(col)) setHorizontalHeaderItem(col, new QTableWidgetItem);
        horizontalHeaderItem(col)->setText(QString::fromStdString(text));
        return;
    }
    QTableWidgetItem* it = item(row - 1, col);
    if (!it) setItem(row - 1, col, it = new QTableWidgetItem);
    it->setText(QString::fromStdString(text));
}

void DialogGrid::AddItem(const std::string& cells) {
    const int r = rowCount();
    insertRow(r);
    size_t start = 0;
    for (int c = 0; c < columnCount(); ++c) {
        const size_t tab = cells.find('\t', start);
        // Once no tab is left, start lies past the end and the remaining columns get empty cells:
        // in three columns, "a", a tab and "b" give "a", "b" and "". Cells beyond the last column
        // are dropped.
        const std::string cell = start > cells.size() ? std::string() : cells.substr(start, tab - start);
        setItem(r, c, new QTableWidgetItem(QString::fromStdString(cell)));
        start = tab == std::string::npos ? cells.size() + 1 : tab + 1;
    }
    Paint();
}

void DialogGrid::RemoveLastRow() {
    if (rowCount() > 0) removeRow(rowCount() - 1);
}

void DialogGrid::SetHighlight(bool on) {
    highlight_ = on;
    Paint();
}

void DialogGrid::SelectCells(int row, int col1, int col2) {
    selRow_ = row;
    selCol1_ = col1;
    selCol2_ = col2;
    Paint();
}

// Scrolling goes by item, so the bar's value counts rows from 0: value 4 means grid row 5 is on
// top.
int DialogGrid::TopRow() const { return verticalScrollBar()->value() + 1; }

void DialogGrid::SetTopRow(int row) { verticalScrollBar()->setValue(row - 1); }

void DialogGrid::SetBackColor(const QColor& color) {
    back_ = color;
    Paint();
}

void DialogGrid::PressRow(int row) {
    if (row <= 0) {
        row_ = 0;
        emit MouseDown(0);
        emit Clicked(0);
        return;
    }
    // Emitting the table's own signals runs the constructor's handlers, which set the current row
    // and send MouseDown, then Clicked.
    emit cellPressed(row - 1, 0);
    emit cellClicked(row - 1, 0);
}

void DialogGrid::Paint() {
    const QBrush normal(back_);
    const QBrush marked(palette().color(QPalette::Highlight));
    const QBrush markedText(palette().color(QPalette::HighlightedText));
    const QBrush text(palette().color(QPalette::Text));
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* it = item(r, c);
            if (!it) continue;
            // Both column ends are included, and selRow_ is a grid row: 3 marks table row 2.
            const bool on = highlight_ && r + 1 == selRow_ && c >= selCol1_ && c <= selCol2_;
            it->setBackground(on ? marked : normal);
            it->setForeground(on ? markedText : text);
        }
    // The base colour fills the area no item covers, such as below the last row.
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Base, back_);
    viewport()->setPalette(p);
}
