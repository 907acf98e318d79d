// A data sheet of a log workbook (.xlsx) as the graph loaders read it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "graphs/GraphLoaders.h"

namespace Platform {
class Workbook;
class WorkSheet;
}  // namespace Platform

namespace Modulo3 {

class WorkbookSheetSource : public LogSheetSource {
public:
    // shownRows: the sample rows the window's grid shows; -1 takes the
    // sheet's own record count.
    WorkbookSheetSource(std::string path, std::string table, int shownRows = -1);
    ~WorkbookSheetSource() override;

    bool Refresh() override;
    int ShownRows() override;
    std::optional<std::string> Cell(int row, int column) override;
    std::optional<std::string> DeviceSheetField(const std::string& field) override;

private:
    std::string path_;
    std::string table_;
    int shown_;
    std::unique_ptr<Platform::Workbook> book_;
    Platform::WorkSheet* sheet_ = nullptr;
};

}  // namespace Modulo3
