/*
 * Shows one lot of a downloaded instrument log and supplies what the shared window needs to
 * export, print and graph it. The constructor expands the lot, lays out the columns by lot type,
 * stores the samples in MeasLogData and reads them back into the grid. From then on shown_, the
 * number of rows placed in the grid, decides whether the record buttons can be used. An export
 * reads the table again rather than the grid. MeasLogSheets::TargetFor supplies the sheet, report,
 * heading and graph mode that depend on the device type and lot type.
 */
#include "families/common/logs/LogDataForm.h"
#include "engine/Trace.h"
#include "logs/RecordCountText.h"

#include <QLabel>
#include <QPushButton>

#include "engine/EngineState.h"
#include "families/common/logs/LogData.h"
#include "families/common/logs/MeasLogSheets.h"
#include "graphs/GraphModel.h"
#include "graphs/GraphOpeners.h"
#include "graphs/GraphSources.h"
#include "logs/LogCells.h"
#include "platform/Database.h"
#include "platform/Grid.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"
#include "registry/StoredFields.h"
#include "services/FormatMessage.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"
#include "services/UiUtilities.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int PH = 4137;                        // "pH"
constexpr int MV = 4138;                        // "mV"
constexpr int Temperature = 4139;               // "Temperature"
constexpr int Date = 4658;                      // "Date"
constexpr int Time = 4659;                      // "Time"
constexpr int InstrumentLogData = 4680;         // "Instrument Log Data"
constexpr int Device = 4681;                    // "Device"
constexpr int Lot = 4682;                       // "Lot"
constexpr int Records = 4683;                   // "records"
constexpr int Model = 4684;                     // "Model:"
constexpr int Variant = 4685;                   // "Variant:"
// SetButtonCaptions adds the button number 1 to 5 to this, so Export takes text 4690 and Help text
// 4694.
constexpr int ButtonsBefore = 4689;             // the texts of the buttons follow it, "&Export" first
constexpr int No = 4697;                        // "No."
constexpr int OnlyRecordsLotStoredRest = 4714;  // "Only %v of the %v records of this lot are stored; the rest ar ..."
}  // namespace Txt

using Platform::CellValue;

// Counts the heading row and the row kept below it, so 23 rows are left for samples before the
// grid grows past this size.
constexpr int GridRows = 25;

// The rows of MeasLogData in the order they were stored.
std::vector<Platform::DbRow> StoredRows() {
    try {
        // FillLogDataGrid relies on this order to pair rows with samples. It and ExportRows pick
        // the columns by position (0 Date, 1 Time, 2 pH, 3 mV, 4 temp), so a change to the list
        // must be made there too.
        return Registry::OpenNetworkDatabase()->Query("SELECT \"Date\", \"Time\", pH, mV, temp FROM MeasLogData ORDER BY rowid");
    } catch (const Platform::DbError&) {
        // Callers get an empty list and cannot tell a failed read from an empty table.
        Trace::GaveUp("reading the stored log rows");
        return {};
    }
}

}  // namespace

LogDataForm::LogDataForm(int16_t deviceNo, int16_t lotNo, QWidget* parent)
    : LogDataFormBase(deviceNo, {7305, 6075, 5895, 6120, 3960, HelpContext, "LogDataForm", "MLogDataGrid"}, parent),
      LotNo(lotNo) {
    // Load.
    LogData::LogDataShown = -1;
    Black::PlaceOverMainWindow(this, Black::MainWindow(), 400);
    setWindowTitle(LanguageText(Txt::InstrumentLogData) + " - " + LanguageText(Txt::Device) + " " +
                   QString::number(DeviceNo) + " - " + LanguageText(Txt::Lot) + " " + QString::number(LotNo));
    LogRecNoLabel->setText(LanguageText(Txt::Records));
    SetButtonCaptions(Txt::ButtonsBefore);
    Global::BusyPointer busy;
    // Has to come before the grid is filled, because FillLogDataGrid walks the expanded samples.
    LogData::ExpandLogLot(LotNo);
    MLControlMode = LogData::Lot(LotNo).LotType;
    InitLogDataGrid();
    LoadInformation();
}

// Unload is called here, not left to the base destructor: by then the LogDataForm part is gone and
// the virtual call would reach the base's empty Unloading. The base's second call does nothing.
LogDataForm::~LogDataForm() { Unload(); }

void LogDataForm::InitLogDataGrid() {
    Platform::Grid& g = DataGrid();
    const bool pH = LogData::Lot(LotNo).LotType == 0;
    // A pH lot shares 4800 among date, time, pH and temperature (4800 / 4 - 1 = 1199 each), an ORP
    // lot among date, time and mV (1599 each).
    const int w = 4800 / (pH ? 4 : 3) - 1;
    g.SetCols(6);
    g.SetRows(2);
    const std::string temperature = LanguageTexts(Txt::Temperature) + " (" + Registry::TemperatureUnitText(0) + ")";
    std::string headings[6] = {LanguageTexts(Txt::No), LanguageTexts(Txt::Date), LanguageTexts(Txt::Time),
                               LanguageTexts(Txt::PH), LanguageTexts(Txt::MV), pH ? temperature : std::string()};
    // A family that logs one reading of its own heads it with its name and unit.
    if (const std::string reading = ReportReading(); !reading.empty()) {
        headings[3] = reading;
        headings[4].clear();
    }
    // The column a lot type does not use is narrowed to 1, not removed, so column numbers and the
    // tab-separated lines stay the same for both types.
    const int widths[6] = {600, w, w, pH ? w : 1, pH ? 1 : w, pH ? w : 1};
    for (int c = 0; c < 6; ++c) {
        g.SetTextMatrix(0, c, headings[c]);
        g.SetColWidth(c, widths[c]);
    }
}

void LogDataForm::LoadInformation() {
    const DeviceRecord& r = Devices.at(DeviceNo);
    DevTypeLabel->setText(LanguageText(Txt::Model) + " " + QString::fromStdString(Global::GetModelName(r.DeviceType)));
    const std::string ident = CommandTable.at(DeviceNo).at(25).Value.ToText();
    // The version is the ninth and tenth characters of the text: one ending in "12" at those
    // places shows as v1.2. A shorter text leaves the missing digit empty.
    const std::string major = ident.size() >= 9 ? ident.substr(8, 1) : std::string();
    const std::string minor = ident.size() >= 10 ? ident.substr(9, 1) : std::string();
    DevModelLabel->setText(LanguageText(Txt::Variant) + " " +
                           QString::fromStdString(r.DeviceModel + " v" + major + "." + minor));
    // The result must be known before the grid is filled, since FillLogDataGrid reads the table
    // only when stored_ is true.
    stored_ = LogData::StoreLotSamples();
    FillLogDataGrid(LotNo);
    if (stored_ && shown_ < LogData::Lot(LotNo).RecordCount) TellFewerRows(shown_);
}

// Rebuilds everything below the first two rows and sets shown_, on which the buttons, the graph
// and the message about missing rows depend.
void LogDataForm::FillLogDataGrid(int lot) {
    Platform::Grid& g = DataGrid();
    while (g.Rows() > 2) g.RemoveItem(g.Rows() - 1);
    g.SetHighLight(false);
    // After a failed store the table still holds an earlier lot: nothing is read.
    const std::vector<Platform::DbRow> rows = stored_ ? StoredRows() : std::vector<Platform::DbRow>{};
    const LogImage::LogLot& l = LogData::Lot(lot);
    // The number of table columns copied to each line: up to temp for a pH lot, up to mV for an
    // ORP lot. Another lot type gives 0, which skips the loop and leaves the grid without samples.
    const int fields = l.LotType == 0 ? 5 : l.LotType == 1 ? 4 : 0;
    int count = 0;
    size_t next = 0;
    for (int i = 1; fields > 0 && i <= l.RecordCount; ++i) {
        // An invalid sample uses up a number but no table row. With samples 1 to 3 and the second
        // invalid, the two stored rows are shown as numbers 1 and 3.
        if (LogData::Sample(i).Valid == 0) continue;
        if (next >= rows.size()) break;
        const Platform::DbRow& row = rows[next++];
        std::string line = std::to_string(i);
        for (int f = 0; f < fields; ++f) line += "\t" + row[static_cast<size_t>(f)].ToText();
        g.AddItem(line);
        ++count;
    }
    shown_ = count;
    if (count > 0) {
        LogRecNoLabel->setVisible(true);
        LogRecNoLabel->setText(QString::fromStdString(Global::RecordCountText(count, Txt::Records)));
    } else {
        // With shown_ at 0, EnableLogFileCommands will keep these three buttons off later as well.
        DisableLogFileCommands();
        LogRecNoLabel->setVisible(false);
    }
    while (g.Rows() < GridRows) g.AddItem(" \t \t \t \t \t ");
}

void LogDataForm::TellFewerRows(int rows) {
    Platform::MsgBox(
        Set671::FormatMessage(LanguageTexts(Txt::OnlyRecordsLotStoredRest), {rows, LogData::Lot(LotNo).RecordCount}),
        Platform::MbExclamation, LanguageTexts(Txt::InstrumentLogData));
}

bool LogDataForm::PutWorkModeInMeasLogSheet(int16_t deviceNo, int16_t controlMode, const std::string& fileName) {
    const DeviceRecord& r = Devices.at(deviceNo);
    return MeasLogWorkbook::PutWorkModeInMeasLogSheet(
        {deviceNo, r.DeviceModel, r.DeviceType, controlMode == 0 ? 3 : 4, std::nullopt}, fileName);
}

std::string LogDataForm::ExportSheet() const {
    // Without a target the name is empty, which makes WorkbookExport stop before it asks for a
    // file.
    const auto target =
        MeasLogSheets::TargetFor(DeviceNo, Devices.at(DeviceNo).DeviceType, LogData::Lot(LotNo).LotType);
    return target ? target->sheet : std::string();
}

MeasLogWorkbook::DeviceRow LogDataForm::ExportDeviceRow() const {
    const DeviceRecord& r = Devices.at(DeviceNo);
    MeasLogWorkbook::DeviceRow row{DeviceNo, r.DeviceModel, r.DeviceType, MLControlMode == 0 ? 3 : 4, std::nullopt};
    // A lot whose reading has a unit of its own carries it into the export.
    const auto target =
        MeasLogSheets::TargetFor(DeviceNo, r.DeviceType, LogData::Lot(LotNo).LotType);
    if (target) row.ReadingUnit = target->readingUnit;
    return row;
}

// Gives at most RecordCount rows, fewer when the table holds fewer. A failed read gives none, and
// ExportWritten(0) then reports the shortfall.
std::vector<std::vector<CellValue>> LogDataForm::ExportRows() const {
    std::vector<std::vector<CellValue>> out;
    const std::vector<Platform::DbRow> rows = StoredRows();
    const int count = LogData::Lot(LotNo).RecordCount;
    for (int i = 0; i < count && i < static_cast<int>(rows.size()); ++i) {
        const Platform::DbRow& row = rows[static_cast<size_t>(i)];
        std::vector<std::optional<std::string>> fields{row[0].ToText(), row[1].ToText()};
        // The export has no column for the unused reading: a pH lot gives date, time, pH and temp,
        // another lot date, time and mV.
        if (MLControlMode == 0) {
            fields.push_back(row[2].ToText());
            fields.push_back(row[4].ToText());
        } else {
            fields.push_back(row[3].ToText());
        }
        out.push_back(LogCells::SampleRow(fields));
    }
    return out;
}

void LogDataForm::ExportWritten(int rows) {
    if (rows < LogData::Lot(LotNo).RecordCount) TellFewerRows(rows);
}

void LogDataForm::SetMeasLogReportLocation() {
    const int lotType = LogData::Lot(LotNo).LotType;
    const auto target = MeasLogSheets::TargetFor(DeviceNo, Devices.at(DeviceNo).DeviceType, lotType);
    // A report named by the target goes before the two standard layouts.
    if (target && !target->report.empty()) return PointReportAt(target->report);
    PointReportAt(lotType == 0 ? "ph671ml.rpt" : "orp671ml.rpt");
}

std::string LogDataForm::ReportReading() const {
    const auto target =
        MeasLogSheets::TargetFor(DeviceNo, Devices.at(DeviceNo).DeviceType, LogData::Lot(LotNo).LotType);
    // Both the grid heading and the report header take this text, and an empty one leaves the
    // standard headings in the grid.
    if (!target || target->readingHeading.empty()) return {};
    return target->readingHeading + (target->readingUnit.empty() ? "" : " (" + target->readingUnit + ")");
}

void LogDataForm::ShowGraph() {
    Modulo3::GraphSubject s = DeviceGraphSubject();
    const int lotType = LogData::Lot(LotNo).LotType;
    const auto target = MeasLogSheets::TargetFor(DeviceNo, s.DeviceType, lotType);
    if (target) s.WorkMode = target->graphWorkMode;
    // A lot of readings and temperatures (a pH lot) plots both; an ORP lot its mV.
    const bool withTemperature = lotType == 0;
    s.QuantityCount = withTemperature ? 2 : 1;
    // The target's own label goes first, then the standard one for the lot type.
    s.ItemLabels[3] = target && !target->readingLabel.empty() ? target->readingLabel : withTemperature ? "pH" : "mV";
    s.ItemLabels[4] = withTemperature ? "Temp" : "";
    if (target) s.QuantityUnit = target->readingUnit;
    s.ColumnCount = 10;
    Modulo3::MeasLogTableSource table(Platform::ProgramFile("Network.mdb"), DataGrid().Rows() - 2);
    // The source is a local object, so the pointer to it is valid only until this method returns.
    Modulo3::OpenMeasLogGraph(s, &table, shown_, this);
}

void LogDataForm::Unloading() { LogData::LogDataShown = 0; }
