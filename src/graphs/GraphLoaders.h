// The loaders that fill the graph model from logged samples: a device
// window's log workbook, a log workbook opened in the log viewer, a
// downloaded instrument log (table MeasLogData) and instrument-log sheets.
// Plain C++: the sheets and tables are reached through LogSheetSource.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "registry/FamilyDescriptor.h"

namespace Modulo3 {

// A row-by-position view of one data sheet or table.
class LogSheetSource {
public:
    virtual ~LogSheetSource() = default;
    // Binds and opens the sheet; false when it cannot be read.
    virtual bool Refresh() = 0;
    // Number of sample rows the window shows for this sheet (its grid's
    // rows less the two header rows).
    virtual int ShownRows() = 0;
    // Text of a cell, row 1 the first sample, cell 0 the first column;
    // nullopt for a cell that holds nothing at all. Throws
    // std::out_of_range for a row the sheet does not have.
    virtual std::optional<std::string> Cell(int row, int column) = 0;
    // A field of the workbook's "Device" sheet (CurrentMode, tempUnit);
    // nullopt when the sheet or the field cannot be read or is empty.
    virtual std::optional<std::string> DeviceSheetField(const std::string& field) {
        (void)field;
        return std::nullopt;
    }
};

// The progress gauge of the log viewer.
class GraphProgress {
public:
    virtual ~GraphProgress() = default;
    virtual void SetMaximum(int maximum) = 0;
    virtual int Maximum() = 0;
    virtual int Value() = 0;
    virtual void SetValue(int value) = 0;
    virtual void Repaint() = 0;
};

// Shown when a log holds more than 16384 points (text, title).
using PointLimitNotice = std::function<void(const std::string&, const std::string&)>;
void SetPointLimitNotice(PointLimitNotice notice);

// A logged date cell as a day number (days since 30 December 1899): a
// number, "yyyy/mm/dd" (any of / - . as separator) or "dd/mm/yyyy". 0 when
// the text is no date.
double ParseLogDate(const std::string& text);
// A logged time cell as a fraction of a day: "hh:mm[:ss]" or a number
// (its fraction). nullopt when the text is no time.
std::optional<double> ParseLogTime(const std::string& text);

// Cells of a device log row per family; the reference lines are read only
// where the sheet has them.
struct LogCellMap {
    bool referenceLines = true;
    int y1 = -1, y2 = -1, y3 = -1, y4 = -1;
    int maxAlarm = -1, minAlarm = -1, setpoint1 = -1, setpoint2 = -1;
};
// The cells a device log of this type, variant and quantity count is read
// from; exportedLog is 1 for a workbook exported from the instrument's own
// measurement log (CurrentMode 5).
LogCellMap DeviceLogCells(const std::string& type, const std::string& model, int quantityCount,
                          int exportedLog);
// The cells of an exported instrument-log sheet: the reading and the
// temperature, no reference lines.
LogCellMap InstrumentLogCells();
// The cells the loader of the kind reads from a sample sheet of the type,
// variant and quantity count (none for a loader that reads nothing).
LogCellMap SheetLoaderCells(Registry::GraphSheetLoader loader, const std::string& type, const std::string& model,
                            int quantityCount);

// Loaders. Each expects the opener to have emptied and prepared the model
// and set the graphed device (type code and model variant).
bool LoadGraphFromDeviceWindow(LogSheetSource* source);
bool LoadGraphFromLogFile(LogSheetSource* source, GraphProgress* progress);
bool LoadGraphFromMeasLog(LogSheetSource* source, int lotRecordCount);
bool LoadGraphFromMLLogFile(LogSheetSource* source, GraphProgress* progress);
// The log viewer's loader for a sheet of the type code in the viewer's work
// mode, as the code's family names it (the device log loader for a code no
// family serves), and that loader run.
Registry::GraphSheetLoader ViewerSheetLoader(const std::string& type, int workMode);
bool LoadViewerSheet(const std::string& type, int workMode, LogSheetSource* source, GraphProgress* progress);
// The readings of an analyzer log's days in MeasLogData (columns by position:
// 0 date, 1 time, 2 pH, 3 mV, 4 temperature, 6 halogen): the time from the
// first reading, Y1 the halogen and, by the analyzer's quantities, pH, mV and
// temperature; the series without a value switched off. logRecCounter is the
// rows stored plus one, gridRows the rows of the window's grid. False after a
// row that could not be read (the caller tells the operator).
bool LeggiTabellaXlsFromQMABuffer(LogSheetSource* source, const std::string& deviceType, int logRecCounter,
                                  int gridRows);

}  // namespace Modulo3
