#pragma once
// The grid control of the windows: a table of text cells addressed by row and
// column, with a current cell, column widths in twips, rows appended from one
// text with a TAB after each cell, and a highlighted selection. Row 0 holds the
// captions. It shows itself through a QTableWidget.
#include <string>
#include <vector>

class QTableWidget;
class QWidget;

namespace Platform {

class Grid {
public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid();
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    QTableWidget* Widget() const { return table_; }

    int Cols() const;
    void SetCols(int cols);
    int Rows() const;
    void SetRows(int rows);

    // The current cell and its text.
    int Row() const { return row_; }
    void SetRow(int row);
    int Col() const { return col_; }
    void SetCol(int col);
    std::string Text() const;
    void SetText(const std::string& text);

    std::string TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const std::string& text);

    // Column widths and the control's width, in twips; a width set is read
    // back exactly (1 twip keeps a column in place while showing nothing).
    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);
    int Width() const;
    void SetWidth(int twips);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool HighLight() const { return highlight_; }
    void SetHighLight(bool on);

    // Rows from the top that stay in view while the others scroll (0 or 1). A
    // fixed row 0 is shown as the grid's header, its cells kept as row 0's.
    void SetFixedRows(int rows);

    // Appends a row whose cells, from column 0, are the parts of text ended by
    // TAB characters; cells beyond the last column are not shown.
    void AddItem(const std::string& text);
    // Appends many such rows at once (the rows counted once, the view updated once).
    void AddItems(const std::vector<std::string>& texts);
    void RemoveItem(int row);

    // Keeps at most `limit` rows after the first `first` ones: a row added
    // beyond them lets the oldest of them go, and the grid counts the rows let
    // go until its rows are emptied down to the first ones again. 0: no limit.
    void KeepRows(int first, int limit);
    int RowsLetGo() const { return letGo_; }

    // Selects the cells from (row1, col1) to (row2, col2).
    void SelectRange(int row1, int col1, int row2, int col2);
    int TopRow() const { return topRow_; }
    void SetTopRow(int row);
    // Scrolls the least that brings the row into view (the top row follows).
    void ShowRow(int row);

private:
    void checkCell(int row, int col) const;
    // Shows a fixed row 0 as the header (after any change of row 0 or of the counts).
    void syncFixedRow();
    // Lets the oldest kept rows go while more than the limit are kept.
    void letGoOverLimit();
    int fixedRows_ = 0;
    int keptFirst_ = 0, keptLimit_ = 0, letGo_ = 0;
    QTableWidget* table_;
    std::vector<int> widths_;
    int row_ = 0, col_ = 0;
    int width_ = -1;
    bool visible_ = true;
    bool highlight_ = true;
    int topRow_ = 0;
};

}  // namespace Platform
