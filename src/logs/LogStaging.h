#pragma once
// The staging of a log sheet for printing and export: every row of the data
// sheet shown in the log viewer copied into table LogData of Network.mdb
// through the staging map of the workbook's model and work mode (its family
// descriptor's), and the report header written into ReportData. The log
// reports read those two tables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Database.h"
#include "platform/Workbook.h"

namespace Registry {
struct LogStagingMap;
}

namespace LogStaging {

// The rows of the data sheet, cells by position. A position the sheet lacks
// throws Platform::WorkbookError (NoField).
class SheetRows {
public:
    virtual ~SheetRows() = default;
    virtual std::size_t Count() = 0;
    virtual void First() = 0;
    virtual bool AtEnd() = 0;
    virtual void Next() = 0;
    virtual Platform::CellValue Cell(std::size_t position) = 0;
};

// A workbook sheet through its binding (opened by the caller).
class BindingRows : public SheetRows {
public:
    explicit BindingRows(Platform::WorkbookBinding& b) : b_(b) {}
    std::size_t Count() override { return b_.RecordCount(); }
    void First() override { b_.MoveFirst(); }
    bool AtEnd() override { return b_.Eof(); }
    void Next() override { b_.MoveNext(); }
    Platform::CellValue Cell(std::size_t position) override { return b_.Field(position); }

private:
    Platform::WorkbookBinding& b_;
};

// The progress shown while the rows are staged: a gauge and its label.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void SetMaximum(int maximum) = 0;
    virtual void SetValue(int value) = 0;
    virtual void RepaintGauge() = 0;
    virtual void ShowText(const std::string& text) = 0;
};

// Whose log is staged (the log viewer's values).
struct Subject {
    int16_t DeviceNo = 0;
    std::string TypeOfDevice;
    std::string ModelOfDevice;
    int16_t SubTypeOfDevice = 0;
    int16_t WorkMode = 0;
};

// The map for the type code (compared exactly) and work mode; null: none.
const Registry::LogStagingMap* MapFor(const std::string& typeCode, int workMode);

// The file name of the log report ("ph642.rpt") that prints and exports the
// rows staged by the map of that type code and mode; empty when none does.
std::string ReportFileFor(const std::string& typeCode, int workMode, int subType);

// The value a cell of the sheet is stored with in LogData: a number with a
// number format as the text the log shows for it ("7.30"), so that it prints
// with its decimals; a date or time as its text; anything else as it is.
Platform::DbValue StoredValue(const Platform::CellValue& cell);

// Network.mdb refused to empty LogData or to take a staged row (a full disk, a
// file that is locked by another program or read-only): nothing was staged,
// LogData holds what it held before and the report header is as it was.
class Refused : public Platform::DbError {
public:
    using Platform::DbError::DbError;
};

// Empties LogData and stages the sheet's rows into it in one transaction, then
// writes the report header; the gauge counts the rows deleted and copied (10
// when there are none), staying one below its maximum until the end sets it
// full. A sheet that cannot be read ends the staging at once with the rows
// read so far kept and the header written; a refusal of the database throws
// Refused. Language texts 622 (while it works) and 624 (at the end) in the label.
void LoadFromXLS(const Subject& subject, SheetRows& sheet, Platform::Database& db, Progress& progress);

}  // namespace LogStaging
