/*
 * Copies the whole log table into memory as optional texts, so graph reading never touches the
 * database after loading. Refresh has to succeed before Cell has rows to give, and each new
 * Refresh starts again from an empty copy.
 */
#include "graphs/GraphSources.h"

#include <stdexcept>

#include "engine/Trace.h"
#include "platform/Database.h"

namespace Modulo3 {

MeasLogTableSource::MeasLogTableSource(std::string databasePath, int shownRows)
    : path_(std::move(databasePath)), shown_(shownRows) {}

bool MeasLogTableSource::Refresh() {
    rows_.clear();
    try {
        auto db = Platform::Database::Open(path_);
        for (const Platform::DbRow& row : db->Query("SELECT * FROM MeasLogData ORDER BY rowid")) {
            std::vector<std::optional<std::string>> cells;
            for (const Platform::DbValue& v : row) {
                if (v.IsNull()) cells.push_back(std::nullopt);
                else cells.push_back(v.ToText());
            }
            rows_.push_back(std::move(cells));
        }
        return true;
    } catch (const std::exception&) {
        Trace::GaveUp("refreshing a graph's log table");
        return false;
    }
}

std::optional<std::string> MeasLogTableSource::Cell(int row, int column) {
    // Rows count from 1 but columns from 0, so Cell(1, 0) reads rows_[0][0]. A bad index throws,
    // while a database null comes back as nullopt.
    if (row < 1 || row > static_cast<int>(rows_.size())) throw std::out_of_range("no such row");
    const auto& cells = rows_[static_cast<size_t>(row - 1)];
    if (column < 0 || column >= static_cast<int>(cells.size())) throw std::out_of_range("no such column");
    return cells[static_cast<size_t>(column)];
}

}  // namespace Modulo3
