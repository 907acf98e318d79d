#pragma once
// The list grid of the registry dialogs over QTableWidget. Grid row 0 is the
// fixed header row (the table's header); grid row r >= 1 is table row r - 1.
// Rows are appended from one text whose cells are separated by tab characters
// and removed from the end; one row is current (the row last pressed or set);
// the highlighted selection is a range of cells of one row; the first
// scrollable row shown can be read and set. Widths are in twips.
#include <QTableWidget>
#include <string>

class DialogGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit DialogGrid(QWidget* parent = nullptr);

    int Rows() const { return rowCount() + 1; }
    void SetCols(int cols);
    int Cols() const { return columnCount(); }
    void SetColWidth(int col, int twips);
    int ColWidth(int col) const;  // twips

    std::string TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const std::string& text);
    // Appends a row after the last one; cells separated by tabs.
    void AddItem(const std::string& cells);
    // Removes the last row (never the header row).
    void RemoveLastRow();

    int Row() const { return row_; }
    void SetRow(int row) { row_ = row; }

    // Highlighting of the selection on or off; the selection is the cells
    // col1..col2 of one row (-1 when no row is highlighted).
    void SetHighlight(bool on);
    bool Highlight() const { return highlight_; }
    void SelectCells(int row, int col1, int col2);
    int SelectedRow() const { return highlight_ ? selRow_ : -1; }

    int TopRow() const;
    void SetTopRow(int row);

    void SetBackColor(const QColor& color);
    QColor BackColor() const { return back_; }

    // A mouse button pressed on grid row `row` (0: the header row), as the
    // operator does it: the row becomes current, then MouseDown and Clicked.
    void PressRow(int row);

signals:
    void MouseDown(int row);
    void Clicked(int row);

private:
    void Paint();

    int row_ = 0;
    bool highlight_ = false;
    int selRow_ = -1, selCol1_ = 0, selCol2_ = 0;
    QColor back_{Qt::white};
};
