/*
 * Reads log cells straight from a workbook that Refresh opens and keeps open. Cell and
 * DeviceSheetField both depend on that open book: without a successful Refresh the first throws
 * and the second returns nullopt. A failed Refresh drops book and sheet together, so a half-opened
 * state is never left behind.
 */
#include "graphs/WorkbookSheetSource.h"

#include <stdexcept>

#include "engine/Trace.h"
#include "logs/LogCells.h"
#include "platform/Workbook.h"

namespace Modulo3 {

WorkbookSheetSource::WorkbookSheetSource(std::string path, std::string table, int shownRows)
    : path_(std::move(path)), table_(std::move(table)), shown_(shownRows) {}

// Defaulted here because the header only forward-declares Workbook, and unique_ptr needs the
// complete type to delete it.
WorkbookSheetSource::~WorkbookSheetSource() = default;

bool WorkbookSheetSource::Refresh() {
    // sheet_ is borrowed from book_, so it is cleared before the book goes.
    sheet_ = nullptr;
    book_.reset();
    try {
        book_ = std::make_unique<Platform::Workbook>(Platform::Workbook::Open(path_));
        sheet_ = &book_->Sheet(table_);
        // The count is discarded; the call lets an unreadable sheet fail here rather than during a
        // later read.
        sheet_->RecordCount();
        return true;
    } catch (const std::exception&) {
        Trace::GaveUp("opening a graph's workbook");
        sheet_ = nullptr;
        book_.reset();
        return false;
    }
}

int WorkbookSheetSource::ShownRows() {
    // Zero is a valid bound; only a negative one falls back to the record count.
    if (shown_ >= 0) return shown_;
    if (!sheet_) return 0;
    return static_cast<int>(sheet_->RecordCount());
}

std::optional<std::string> WorkbookSheetSource::Cell(int row, int column) {
    if (!sheet_ || row < 1 || column < 0) throw std::out_of_range("no such cell");
    Platform::CellValue value;
    try {
        value = sheet_->Cell(static_cast<size_t>(row - 1), static_cast<size_t>(column));
    } catch (const Platform::WorkbookError& e) {
        // Callers see the same exception type as for the index check above.
        throw std::out_of_range(e.what());
    }
    if (value.IsEmpty()) return std::nullopt;
    return LogCells::CellText(value);
}

std::optional<std::string> WorkbookSheetSource::DeviceSheetField(const std::string& field) {
    if (!book_) return std::nullopt;
    try {
        Platform::WorkSheet& device = book_->Sheet("Device$");
        const int column = device.ColumnIndex(field);
        if (column < 0 || device.RecordCount() < 1) return std::nullopt;
        Platform::CellValue value = device.Cell(0, static_cast<size_t>(column));
        if (value.IsEmpty()) return std::nullopt;
        std::string text = value.ToText();
        if (text.empty()) return std::nullopt;
        return text;
    } catch (const std::exception&) {
        Trace::GaveUp("reading a field of the Device sheet");
        // the field reads as missing, as an empty cell does.
        return std::nullopt;
    }
}

}  // namespace Modulo3
