#include "families/qma/QMAFamily.h"

#include <algorithm>
#include <array>

#include "engine/EngineState.h"
#include "families/common/window/DeviceWindowBase.h"
#include "families/qma/DevQMA.h"
#include "families/qma/LogQMAForm.h"
#include "families/qma/MeasInfoQMAForm.h"
#include "families/qma/OptionQMAForm.h"
#include "families/qma/QMAMeasLog.h"
#include "families/qma/SetQMAForm.h"
#include "families/qma/QMA2XX/QMALogDownload.h"
#include "families/qma/QMA2XX/QMAMeasInfo.h"
#include "families/qma/QMA2XX/QMAResetAndFirmware.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "families/qma/QMA2XX/RegisterMapQMA.h"
#include "logs/LogGrid.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/FamilyDescriptor.h"

namespace QMAFamily {
namespace {

bool IsMeasInfoCode(int code) { return code >= 400 && code <= 407; }
bool IsLogCode(int code) { return code >= QMA2XX::FirstLogCode && code <= QMA2XX::LastLogCode; }

bool IsAnalyzer(int16_t device) {
    return device >= 1 && device <= MaxDevices && QMA2XX::GroupOf(Devices[device].DeviceType) != QMA2XX::ModelGroup::None;
}

// What the engine asks of the analyzer code.
class AnalyzerEngine : public Registry::FamilyEngine {
public:
    // The measurement information and the log pages are the family's own.
    bool TakeAnswer(int16_t device, int code, const std::string& data) override {
        if (IsMeasInfoCode(code))
            QMA2XX::StoreMeasInfoAnswer(device, code, data);
        else if (IsLogCode(code))
            QMA2XX::HandleLogAnswer(device, code, data);
        else
            return false;
        return true;
    }
    void AnswerInvalid(int16_t device, int code) override {
        if (IsLogCode(code)) QMA2XX::HandleLogPageInvalid(device, code);
        if (IsMeasInfoCode(code)) QMA2XX::RefuseMeasInfoAnswer(device, code);
    }
    std::string FirmwareClass(const std::string& firmware) override { return QMA2XX::VersionClassOf(firmware); }
    bool DownloadRunning(int16_t) override { return QMA2XX::LastDayDownloadRunning(); }
    bool LogBeingRead(int16_t) override { return LogQMAForm::TransferRunning(); }
    // A lost connection or a log window whose analyzer stopped answering: the
    // analyzer's reads are dropped, and the download ends when it is its own
    // (another analyzer's goes on).
    void CancelPendingReads(int16_t device) override {
        if (!IsAnalyzer(device)) return;
        QMA2XX::AnalyzerLost(device);
        // The measurement information waits no longer for reads that were dropped.
        QMA2XX::EndMeasInfoWithoutAnswer(device);
    }
    bool SupportedFirmware(int16_t device) override { return QMA2XX::IsSupportedFirmware(device); }
};

}  // namespace

const std::vector<Registry::LogOptionColumn>& LogColumns() {
    using R = DeviceRecord;
    using namespace LogTexts;
    namespace Caption = Registry::LogCaption;
    static const std::vector<Registry::LogOptionColumn> columns{
        {&R::DateShow, 1400, nullptr, Date},
        {&R::TimeShow, 1401, nullptr, Time},
        {&R::ParamReqShow1, HalogenConc, nullptr, Caption::HalogenReading},
        {&R::MaxAlarmShow, HighAlarm, nullptr, HighAlarm},
        {&R::MinAlarmShow, LowAlarm, nullptr, LowAlarm},
        {&R::R1SetPointShow, HalogenSetPoint, nullptr, Caption::HalogenSetPoint},
        {&R::ParamReqShow2, PHReading, nullptr, PHReading},
        {&R::R2SetPointShow, PHSetPoint, nullptr, PHSetPoint},
        {&R::ParamReqShow3, OrpReading, nullptr, OrpReading},
        {&R::ParamReqShow4, AnalyzerTemperature, nullptr, AnalyzerTemperature},
    };
    return columns;
}

namespace {

// Each model's log grid and graph.
void DescribeLogs(std::vector<Registry::FamilyModel>& models) {
    using namespace LogTexts;
    // The data sheet is the sheet's prefix and the sub type; the QMA 29 logs
    // into the sheets of the QMA 27.
    const char* prefixes[] = {"QMA26", "QMA27", "QMA28", "QMA27"};
    const int quantities[] = {1, 3, 4, 3};
    const std::vector<int> cells27{0, 1, 2, -1, -1, 3, 4, 5, -1, 6};
    const std::vector<int> cells28{0, 1, 2, -1, -1, 3, 4, 5, 6, 7};
    const std::vector<int> cells[] = {{0, 1, 2, 3, 4, 5, 6}, cells27, cells28, cells27};
    for (size_t i = 0; i < models.size(); ++i) {
        Registry::FamilyModel& m = models[i];
        m.Log.Sheet = prefixes[i];
        m.Log.GridCells = cells[i];
        m.Graph.Kind = Registry::GraphKind::NamedGroup;
        m.Graph.Quantities = quantities[i];
        // The measurement-log data holds the halogen in column 6, then pH,
        // mV and temperature from column 2.
        m.Graph.InstrumentLogColumns = quantities[i] == 4   ? std::vector<int>{6, 2, 3, 4}
                                       : quantities[i] == 3 ? std::vector<int>{6, 2, 4}
                                                            : std::vector<int>{6};
        m.Graph.LegendShift = 3;
        m.Graph.LegendSkip = 2;
        // The sample sheets of the groups with pH put each quantity's
        // setpoint beside it and have no reference lines; an exported
        // measurement log has the quantities side by side, in the order the
        // graph names them: halogen, pH, mV, temperature.
        if (quantities[i] > 1) {
            m.Graph.ValueColumns = quantities[i] == 4 ? std::array<int, 4>{2, 4, 6, 7} : std::array<int, 4>{2, 4, 6, -1};
            m.Graph.ReferenceLines = false;
        }
        const std::vector<std::string> exported = QMAMeasLog::ExportColumns(QMAMeasLog::LayoutOf(m.Code));
        std::array<int, 4> columns{-1, -1, -1, -1};
        size_t k = 0;
        for (const char* quantity : {"Chlorine", "pH", "mV", "temp"}) {
            const auto at = std::find(exported.begin(), exported.end(), quantity);
            if (at != exported.end() && k < columns.size()) columns[k++] = static_cast<int>(at - exported.begin());
        }
        m.Graph.ExportedLogColumns = columns;
    }
    models[0].Log.Header = {{Date},      {Time},     {Registry::LogCaption::Halogen},
                              {HighAlarm}, {LowAlarm}, {DosingSetPoint},
                              {Remarks}};
}

// Each model's log viewer grids, by the workbook's mode (5: an exported
// measurement log), and what is staged for printing.
void DescribeViewer(std::vector<Registry::FamilyModel>& models) {
    using namespace LogTexts;
    using Registry::LogCaption::HalogenName;
    using Registry::LogCaption::HalogenSetPoint;
    const int alarms = 4982, errors = 4993;
    const std::vector<Registry::LogViewLayout> qma26{
        {.Mode = 5, .Columns = {{HalogenName, 1450}, {alarms, 1850}, {errors, 1850}, {Remarks, 1650}}},
        {.Columns = {{HalogenName, 1450}, {HighAlarm}, {LowAlarm}, {DosingSetPoint}, {Remarks}}}};
    const std::vector<Registry::LogViewLayout> qma27{
        {.Mode = 5,
         .Columns = {{HalogenName, 1150},
                     {PHReading, 1150},
                     {AnalyzerTemperature, 1150},
                     {alarms, 1150},
                     {errors, 1150},
                     {Remarks, 1150}}},
        {.Columns = {{HalogenName, 1150},
                     {HalogenSetPoint, 1150},
                     {PHReading, 1150},
                     {PHSetPoint, 1150},
                     {AnalyzerTemperature, 1150},
                     {Remarks, 1150}}}};
    const std::vector<Registry::LogViewLayout> qma28{
        {.Mode = 5,
         .Columns = {{HalogenName, 800},
                     {PHReading, 800},
                     {OrpReading, 800},
                     {AnalyzerTemperature, 1000},
                     {alarms, 1400},
                     {errors, 1400},
                     {Remarks, 1000}}},
        {.Columns = {{HalogenName, 1000},
                     {HalogenSetPoint, 1000},
                     {PHReading, 800},
                     {PHSetPoint, 1000},
                     {OrpReading, 800},
                     {AnalyzerTemperature, 1000},
                     {Remarks, 1000}}}};
    const std::vector<Registry::LogViewLayout>* layouts[] = {&qma26, &qma27, &qma28, &qma27};
    for (size_t i = 0; i < models.size(); ++i) {
        Registry::LogViewProfile& v = models[i].View;
        v.Layouts = *layouts[i];
        v.ModeFromFile = true;
        v.ReadsTempUnit = i > 0;
        // Staged for printing: the date, the time and the group's values as
        // they are. The report is the group's (the QMA 29 prints with the
        // QMA 27's) for the sub type, its "IL" twin for a measurement log.
        const int values[] = {5, 6, 7, 6};
        const char* reports[] = {"QMA26{sub}", "QMA27{sub}", "QMA28{sub}", "QMA27{sub}"};
        Registry::LogStagingMap stage;
        for (int c = 0; c < 2 + values[i]; ++c) stage.Columns[static_cast<size_t>(c)] = {c};
        stage.RepaintEveryRow = false;
        stage.Report = reports[i];
        Registry::LogStagingMap measLog = stage;
        measLog.Mode = 5;
        measLog.Report += "IL";
        v.Staging = {measLog, stage};
    }
}

}  // namespace

void Register() {
    Registry::FamilyDescriptor f;
    f.Name = "QMA";
    f.Models = {{"QMA26", " QMA 26"}, {"QMA27", " QMA 27"}, {"QMA28", " QMA 28"}, {"QMA29", " QMA 29"}};
    DescribeLogs(f.Models);
    // The log viewer: the type code of a workbook carries the sub type; the
    // grids of the samples and of an exported measurement log (CurrentMode 5).
    f.Logs.SubTypeCodePrefix = "QMA2";
    DescribeViewer(f.Models);
    // A saved log's graph names the halogen of its sub type and the group's
    // other quantities.
    f.Graphs.QuantityNames = [](const Registry::FamilyModel& m, const std::string& subType) {
        const QMAMeasLog::GraphQuantities q = QMAMeasLog::GraphQuantitiesOf(m.Code, subType);
        return std::vector<std::string>(q.names.begin(), q.names.begin() + q.count);
    };
    f.Logs.SheetRule = [](int16_t device, const Registry::FamilyModel& m) {
        return m.Log.Sheet + Devices[static_cast<size_t>(device)].DevSubType + "$";
    };
    f.Graphs.ColumnRule = [](const Registry::FamilyModel& m, const std::string& column, int, bool,
                      const std::function<bool(const char*)>&) -> std::optional<bool> {
        if (column == "HIGHALARM" || column == "LOWALARM") return m.Code == "QMA26";
        if (column == "ORP") return m.Code == "QMA28";
        if (column == "PHSETPOINT") return m.Code != "QMA26";
        if (column == "CHLORINECONC" || column == "SETPOINT" || column == "CHLORINESETPOINT" ||
            column == "BROMINECONC" || column == "BROMINESETPOINT" || column == "IODINECONC" ||
            column == "IODINESETPOINT")
            return true;
        return std::nullopt;
    };
    f.MakeDeviceWindow = [] { return new DevQMA; };
    f.Openers[Registry::Opener::Options] = ShowOptionsDialog<OptionQMAForm>;
    f.Openers[Registry::Opener::Settings] = ShowSettingsEditor<SetQMAForm>;
    f.Openers[Registry::Opener::SpecialOptions] = [](int16_t device, const std::string&) {
        MeasInfoQMAForm dialog(device);
        dialog.exec();
    };
    f.Openers[Registry::Opener::DeviceLog] = DeviceWindowBase::ViewDeviceLog;
    f.Openers[Registry::Opener::InstrumentLog] = LogQMAForm::Open;
    // The editor's and the options dialog's captions end in "Device  3".
    f.Windows.SignedNumberCaption = {Registry::Opener::Options, Registry::Opener::Settings};
    f.Windows.HelpContext = 5;
    f.Windows.Sizes = {4500, 3100, 9500, 3460, 6150, 6250};
    f.Windows.KeepsSubType = true;
    f.Windows.NameWithSubType = true;
    f.Windows.ShowsTemperatureUnit = true;
    f.Line.MeasurementInfoWithStatus = true;
    f.Line.StatusPeriodFromDisplayTime = true;
    f.Line.SpecialWindowReloadsEveryTick = true;
    f.Line.InstrumentLogReadByFamily = true;
    f.Logs.GridColumnsShareWidth = true;
    f.Engine = std::make_shared<AnalyzerEngine>();
    f.Logs.ShowColumns = Global::ShowQMALogColumns;
    Registry::RegisterFamily(std::move(f));

    // The device windows' lamps grey out while the analyzer's log is read.
    auto others = Registry::Services().LogTransferActive;
    Registry::Services().LogTransferActive = [others] {
        return QMA2XX::Current().QMALogDownload.State == QMA2XX::QMALogDownloadState::Reading || (others && others());
    };
}

}  // namespace QMAFamily

namespace Global {

void ShowQMALogColumns(int16_t device) { ShowLogColumns(device, QMAFamily::LogColumns()); }

}  // namespace Global
