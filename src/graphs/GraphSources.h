// Sheets and tables the graph loaders read: the downloaded instrument log in
// table MeasLogData of Network.mdb.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "graphs/GraphLoaders.h"

namespace Modulo3 {

// Table MeasLogData of a database file, rows in the order they were stored,
// columns by position (Date, Time, pH, mV, temp).
class MeasLogTableSource : public LogSheetSource {
public:
    MeasLogTableSource(std::string databasePath, int shownRows);
    bool Refresh() override;
    int ShownRows() override { return shown_; }
    std::optional<std::string> Cell(int row, int column) override;

private:
    std::string path_;
    int shown_;
    std::vector<std::vector<std::optional<std::string>>> rows_;
};

}  // namespace Modulo3
