/*
 * Shows an analyzer's downloaded measurement log for a range of days in a grid, and supplies the
 * same readings to the export, the report and the graph. Opening the window decodes the downloaded
 * pages into the shared reading buffer, writes the chosen days to the MeasLogData table of
 * Network.mdb, then fills the grid from the buffer. The number of readings stored, kept as
 * LogRecCounter, limits what the grid and the export take, so storing has to come before both. The
 * column layout follows from the device type, and the halogen's heading from the sub type.
 */
#include "families/qma/QMALogDataForm.h"
#include "engine/Trace.h"
#include "logs/RecordCountText.h"

#include <QLabel>
#include <QPushButton>

#include "engine/EngineState.h"
#include "families/qma/QMA2XX/QMALogParser.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "families/qma/QMAMeasLog.h"
#include "graphs/GraphOpeners.h"
#include "graphs/GraphSources.h"
#include "logs/LogCells.h"
#include "platform/Database.h"
#include "platform/Grid.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/WidgetTwips.h"
#include "registry/ModelCatalogue.h"
#include "registry/StoredFields.h"
#include "services/FormatMessage.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"
#include "services/UiUtilities.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int Records = 4683;             // "records"
constexpr int Model = 4684;               // "Model:"
constexpr int Variant = 4685;             // "Variant:"
constexpr int Device = 4943;              // "Device"
constexpr int AnalyzerLogRecords = 4944;  // "Analyzer Log Records"
// Shares its number with AnalyzerLogRecords, so the first button text is 4945.
constexpr int ButtonsBefore = 4944;       // the texts of the buttons follow it, "&Export" first
constexpr int Day = 4950;                 // "Day"
constexpr int RecordsLabel = 4951;        // "Records"
}  // namespace Txt

using Platform::CellValue;

// Counts the heading row and the empty row under it too, so a padded grid has 23 rows for readings
// and blanks.
constexpr int GridRows = 25;
constexpr int ReadingsNotStored = 5768;  // "The readings could not be stored in Network.mdb (%v). N ..."

// The order of the columns has to match the cells QMAMeasLog::GridCells returns for the same
// layout, because a row is added as one tab-separated line.
struct Column {
    int heading;  // 0: the halogen of the sub type
    int width;
};

// The grid's columns by group; the QMA28's first ones are narrower.
std::vector<Column> ColumnsOf(QMAMeasLog::Layout layout) {
    using QMAMeasLog::Layout;
    switch (layout) {
    // The date ("2026/12/10") and the "Temperature" caption are shown whole.
    case Layout::Halogen: return {{4922, 600}, {4768, 1300}, {4769, 1000}, {0, 1000}, {4923, 2000}, {4924, 2000}};
    case Layout::HalogenPHTemp:
        return {{4922, 600},  {4768, 1300}, {4769, 1000}, {0, 1000},
                {4961, 1000}, {4964, 1250}, {4923, 2000}, {4924, 2000}};
    case Layout::HalogenPHMVTemp:
        return {{4922, 600}, {4768, 1300}, {4769, 900},  {0, 900},   {4961, 900},
                {4963, 900}, {4964, 1250}, {4923, 2000}, {4924, 2000}};
    case Layout::None: break;
    }
    return {};
}

// Leading digits are enough for std::stoi, so "1x" reads 1; an empty text or a number too large
// for an int throws and gives 0.
int SubTypeNumber(const std::string& subType) {
    try {
        return std::stoi(subType);
    } catch (const std::exception&) {
        // a subtype that is no number reads 0.
        return 0;
    }
}

}  // namespace

QMALogDataForm::QMALogDataForm(int16_t deviceNo, int16_t firstDay, int16_t lastDay, QWidget* parent)
    : LogDataFormBase(deviceNo, {9360, 6090, 7815, 8160, 4995, HelpContext, "QMALogDataForm", "QMALogDataGrid"},
                      parent),
      firstDayNo(firstDay),
      lastDayNo(lastDay) {
    StatusBarSSPanel = new QLabel(this);
    StatusBarSSPanel->setObjectName("StatusBarSSPanel");
    StatusBarSSPanel->setFrameShape(QFrame::Panel);
    StatusBarSSPanel->setFrameShadow(QFrame::Sunken);
    Platform::PlaceTwips(StatusBarSSPanel, 0, 5760, 7335, 300);
    // Load.
    Black::PlaceOverMainWindow(this, Black::MainWindow(), 400);
    // The order of these steps matters: decoding fills the buffer that LoadInformation stores and
    // shows, and the grid needs its columns and its first two rows before readings are added. The
    // busy pointer lasts until the constructor ends.
    LoadFormStrings();
    Global::BusyPointer busy;
    QMA2XX::DecodeLogReadings(firstDayNo, lastDayNo, DeviceNo);
    InitQMALogDataGrid();
    LoadInformation();
}

// Unload runs here, while this class's part of the object still exists; from the base destructor
// its overrides could no longer be reached.
QMALogDataForm::~QMALogDataForm() { Unload(); }

// The title names the first day even when the range is longer, as in "Analyzer Log Records -
// Device 3 - Day 12". The record label set here is replaced by the count once readings are shown.
void QMALogDataForm::LoadFormStrings() {
    setWindowTitle(LanguageText(Txt::AnalyzerLogRecords) + " - " + LanguageText(Txt::Device) + " " +
                   QString::number(DeviceNo) + " - " + LanguageText(Txt::Day) + " " + QString::number(firstDayNo));
    LogRecNoLabel->setText(LanguageText(Txt::RecordsLabel));
    SetButtonCaptions(Txt::ButtonsBefore);
}

void QMALogDataForm::InitQMALogDataGrid() {
    const DeviceRecord& r = Devices.at(DeviceNo);
    const std::vector<Column> columns = ColumnsOf(QMAMeasLog::LayoutOf(r.DeviceType));
    // A device type without a layout leaves the grid's columns and headings untouched.
    if (columns.empty()) return;
    Platform::Grid& g = DataGrid();
    g.SetCols(static_cast<int>(columns.size()));
    g.SetRows(2);
    g.SetRow(0);
    for (size_t c = 0; c < columns.size(); ++c) {
        // Sub type 2 gives text 4760, and a sub type that is no number gives 4758.
        const int heading = columns[c].heading != 0 ? columns[c].heading : 4758 + SubTypeNumber(r.DevSubType);
        g.SetTextMatrix(0, static_cast<int>(c), LanguageTexts(heading));
        g.SetColWidth(static_cast<int>(c), columns[c].width);
    }
}

void QMALogDataForm::LoadInformation() {
    const DeviceRecord& r = Devices.at(DeviceNo);
    DevTypeLabel->setText(LanguageText(Txt::Model) + " " +
                          QString::fromStdString(Global::GetModelName(r.DeviceType) + r.DevSubType));
    DevModelLabel->setText(LanguageText(Txt::Variant) + " " + QString::fromStdString(r.DeviceModel + " v" + r.Version));
    DevTypeLabel->adjustSize();
    DevModelLabel->adjustSize();
    // Storing sets LogRecCounter, which the grid's loop reads, so these two calls can't change
    // places.
    LoadLotsFromQMABufferIntoMeasLogTable(firstDayNo, lastDayNo);
    LoadLotsIntoQMALogDataGrid(firstDayNo, lastDayNo);
}

// LogRecCounter becomes one more than the number stored because readings are numbered from 1: with
// 40 stored it is 41, and loops run while n < 41. A database error while opening or storing is
// caught and told in a message box, and loading goes on. The connection is closed before that box
// appears.
void QMALogDataForm::LoadLotsFromQMABufferIntoMeasLogTable(int16_t startDayNo, int16_t endDayNo) {
    const QMAMeasLog::Layout layout = QMAMeasLog::LayoutOf(Devices.at(DeviceNo).DeviceType);
    QMAMeasLog::StoreResult result;
    try {
        const std::unique_ptr<Platform::Database> db = Registry::OpenNetworkDatabase();
        result = QMAMeasLog::StoreReadings(*db, layout, QMAMeasLog::ReadingsOfDays(startDayNo, endDayNo));
    } catch (const Platform::DbError& e) {
        // told below.
        result.failure = e.what();
    }
    // Only what is in the table is shown, exported, printed and graphed.
    LogRecCounter = static_cast<int16_t>(result.stored + 1);
    if (!result.failure.empty())
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(ReadingsNotStored), {result.failure}),
                         Platform::MbCritical, LanguageTexts(Txt::AnalyzerLogRecords));
}

// Ignores the days it is given and takes readings 1 to LogRecCounter - 1 from the buffer. Rows of
// an earlier fill are removed first, down to the heading and the empty row. With 21 readings the
// grid has 23 rows and gets two blank ones; with 22 it has 24 and gets none.
void QMALogDataForm::LoadLotsIntoQMALogDataGrid(int16_t, int16_t) {
    Platform::Grid& g = DataGrid();
    while (g.Rows() > 2) g.RemoveItem(g.Rows() - 1);
    g.SetHighLight(false);
    const QMAMeasLog::Layout layout = QMAMeasLog::LayoutOf(Devices.at(DeviceNo).DeviceType);
    const QMA2XX::State& s = QMA2XX::Current();
    int i = 0;
    for (int n = 1; layout != QMAMeasLog::Layout::None && n < LogRecCounter; ++n) {
        std::string line;
        for (const std::string& cell : QMAMeasLog::GridCells(layout, s.QMALogReadings[static_cast<size_t>(n)], n))
            line += cell + "\t";
        g.AddItem(line);
        ++i;
    }
    shown_ = i;
    // Without readings there is nothing to export, print or graph, so the commands are switched
    // off and the count is hidden.
    if (i == 0) {
        DisableLogFileCommands();
        LogRecNoLabel->setVisible(false);
    } else {
        LogRecNoLabel->setVisible(true);
        LogRecNoLabel->setText(QString::fromStdString(Global::RecordCountText(i, Txt::Records)));
    }
    // A grid short of 24 rows is padded to 25; one of 24 rows is left as it is.
    if (g.Rows() < GridRows - 1)
        while (g.Rows() < GridRows) g.AddItem(" \t \t \t \t \t");
}

void QMALogDataForm::SetMeasLogReportLocation() {
    const DeviceRecord& r = Devices.at(DeviceNo);
    PointReportAt(QMAMeasLog::ReportFileName(r.DeviceType, r.DevSubType));
}

std::string QMALogDataForm::ExportSheet() const {
    const DeviceRecord& r = Devices.at(DeviceNo);
    return QMAMeasLog::ExportSheetName(r.DeviceType, r.DevSubType);
}

MeasLogWorkbook::DeviceRow QMALogDataForm::ExportDeviceRow() const {
    const DeviceRecord& r = Devices.at(DeviceNo);
    // Mode 5 marks the workbook as an exported measurement log, which the log viewer shows with
    // its own columns. The type code carries the sub type: "QMA27" with "1" becomes "QMA271".
    return {DeviceNo, r.DeviceModel, r.DeviceType + r.DevSubType, 5, r.TempUnit};
}

// Reads the rows back from the table rather than from the grid, so the blank padding rows are not
// exported. An unknown layout or a database error gives an empty list, the error leaving a trace
// entry.
std::vector<std::vector<CellValue>> QMALogDataForm::ExportRows() const {
    const std::vector<std::string> columns = QMAMeasLog::ExportColumns(QMAMeasLog::LayoutOf(Devices.at(DeviceNo).DeviceType));
    std::vector<std::vector<CellValue>> out;
    if (columns.empty()) return out;
    std::string select;
    for (const std::string& c : columns) select += (select.empty() ? "" : ", ") + Platform::Database::QuoteName(c);
    std::vector<Platform::DbRow> rows;
    try {
        // The limit is the number of readings stored, one less than LogRecCounter.
        rows = Registry::OpenNetworkDatabase()->Query("SELECT " + select + " FROM MeasLogData ORDER BY rowid LIMIT ?",
                                                      {LogRecCounter - 1});
    } catch (const Platform::DbError&) {
        Trace::GaveUp("reading the rows to export");
        return out;
    }
    for (const Platform::DbRow& row : rows) {
        std::vector<std::optional<std::string>> fields;
        // A NULL field stays distinct from an empty text by being passed on as no value.
        for (const Platform::DbValue& v : row)
            fields.push_back(v.IsNull() ? std::nullopt : std::optional<std::string>(v.ToText()));
        out.push_back(LogCells::SampleRow(fields));
    }
    return out;
}

bool QMALogDataForm::LeggiTabellaXlsFromQMABuffer() {
    // Two is taken off for the heading and the empty row, but padding still counts: ten readings
    // make a grid of 25 rows, so 23 is passed here while LogRecCounter is 11.
    Modulo3::MeasLogTableSource table(Platform::ProgramFile("Network.mdb"), DataGrid().Rows() - 2);
    return Modulo3::LeggiTabellaXlsFromQMABuffer(&table, Devices.at(DeviceNo).DeviceType, LogRecCounter,
                                                 DataGrid().Rows());
}

void QMALogDataForm::ShowGraph() {
    Modulo3::GraphSubject s = DeviceGraphSubject();
    const QMAMeasLog::GraphQuantities q = QMAMeasLog::GraphQuantitiesOf(s.DeviceType, s.DeviceSubType);
    s.QuantityCount = q.count;
    // The four names go into labels 3 to 6, whatever the count of quantities is; QuantityCount
    // tells how many apply.
    for (int k = 0; k < 4; ++k) s.ItemLabels[static_cast<size_t>(k + 3)] = q.names[static_cast<size_t>(k)];
    s.ColumnCount = 5;
    // The table source is a local object, so the pointer passed on is valid only until this method
    // returns.
    Modulo3::MeasLogTableSource table(Platform::ProgramFile("Network.mdb"), DataGrid().Rows() - 2);
    Modulo3::OpenAnalyzerLogGraph(s, &table, LogRecCounter, DataGrid().Rows(), this);
}
