#include "families/k671/PH671Family.h"

#include "families/common/logs/EventLog.h"
#include "families/common/logs/InstrumentLog.h"
#include "families/common/logs/LogStagingMaps.h"
#include "families/common/keypad/LCD.h"
#include "families/common/keypad/LcdSegmentDisplay.h"
#include "families/common/keypad/Remote.h"
#include "families/k671/DevPH671.h"
#include "families/k671/ExtraOptions671Form.h"
#include "families/k671/K671DisplayView.h"
#include "families/k671/MeasureMode671.h"
#include "families/k671/ModelVariants671.h"
#include "families/k671/OptionPH671Form.h"
#include "families/k671/SetPH671Form.h"
#include "families/k671/SetupCodes671.h"
#include "families/k671/pH671Code.h"
#include "logs/LogGrid.h"
#include "logs/LogLinks.h"
#include "logs/LogSheets.h"
#include "logs/WorkModeForm.h"
#include "registry/DeviceRecord.h"
#include "registry/FamilyDescriptor.h"

namespace PH671Family {

namespace {

// What the engine asks of the family: the event-log request that got no answer.
class Engine671 : public Registry::FamilyEngine {
public:
    void NotAnswered(int16_t device, int code) override {
        if (code == pH671Code::Entry::EventLog) Special::EventLogNotAnswered(device);
    }
};

}  // namespace

void Register() {
    using namespace LogTexts;
    Registry::FamilyDescriptor f;
    f.Name = "PH671";
    f.Models = {{"DI671", " KV 671"}, {"FKV55", " KV 55"}};
    for (Registry::FamilyModel& m : f.Models) {
        m.Log.Header = {{Date},        {Time},        {PH},
                        {MV},          {Registry::LogCaption::Temperature}, {MaxAlarm671},
                        {MinAlarm671}, {Relay1SetPoint}, {Relay2SetPoint}};
        m.Graph.Kind = Registry::GraphKind::WorkModes;
        // The graph follows the work mode in entry 46: the pH samples (0),
        // the ORP samples (1) and the exported instrument logs of each
        // (3, 4). The pH and ORP samples draw the alarm and setpoint lines
        // of their reading; with the instrument-log data window open a log
        // holds no temperature (pH) or nothing beyond the reading (ORP).
        m.Graph.Modes = {{0, {.MainWord = "PH", .Quantities = 3, .QuantitiesLogOpen = 2,
                              .HiddenBoxesLogOpen = {2}, .LegendShift = 1, .LegendSkip = 1}},
                         {1, {.MainWord = "MV", .Quantities = 1, .QuantitiesLogOpen = 1,
                              .HiddenBoxesLogOpen = {1, 2}, .LegendShift = 3, .LegendSkip = 3}},
                         {3, {.Quantities = 2, .QuantitiesLogOpen = 2, .HiddenBoxes = {2, 3},
                              .LegendShift = 1, .LegendSkip = 1}},
                         {4, {.Quantities = 1, .QuantitiesLogOpen = 1, .HiddenBoxes = {1, 2, 3},
                              .LegendShift = 3, .LegendSkip = 3}}};
        m.Graph.WorkModeRule = [](const Registry::GraphProfile::EntryValue& entry) -> std::optional<int> {
            const std::optional<double> mode = entry(46);
            if (!mode) return std::nullopt;
            return static_cast<int>(*mode);
        };
        // The title shows the firmware version and release of entries 50 and 49.
        m.Graph.TitleEntries = {50, 49};
        m.Graph.AlarmColumnTexts = {4140, 4141};
        // The viewer graphs the exported instrument logs (modes 3 and 4) by
        // their own columns.
        m.Graph.ViewerLoaders = {{3, Registry::GraphSheetLoader::InstrumentLog},
                                 {4, Registry::GraphSheetLoader::InstrumentLog}};
        // The log viewer's sheets: the pH and ORP samples (modes 0 and 1) and
        // the instrument's own logs exported (modes 3 and 4), with its grids.
        const bool kv55 = m.Code == "FKV55";
        m.View.Sheets = {{kv55 ? "pH55$" : "pH671$", 0},
                         {kv55 ? "ORP55$" : "ORP671$", 1},
                         {kv55 ? "pH55ML$" : "pH671ML$", 3, false},
                         {kv55 ? "ORP55ML$" : "ORP671ML$", 4, false}};
        using Registry::LogCaption::Temperature;
        m.View.Layouts = {
            {.Mode = 0, .HeaderColumns = true, .Columns = {{Remarks}}},
            {.Mode = 1,
             .Columns = {{MV}, {MaxAlarm671}, {MinAlarm671}, {Relay1SetPoint}, {Relay2SetPoint}, {Remarks}}},
            {.Mode = 3, .DateTimeWidth = 1800, .Columns = {{PH, 1800}, {Temperature, 1800}, {Remarks, 1800}}},
            {.Mode = 4, .DateTimeWidth = 2200, .Columns = {{MV, 2200}, {Remarks, 2200}}},
            {.Cols = 12, .Positions = 0}};
        // Staged for printing: the sample sheets by one map, the exported pH
        // log with its temperature, the ORP log without; each with its report.
        m.View.Staging = {LogStagingMaps::WorkModeSamples(0), LogStagingMaps::WorkModeSamples(1),
                          LogStagingMaps::WorkModeInstrumentLog(3, 3), LogStagingMaps::WorkModeInstrumentLog(4, 2)};
        const char* reports[] = {"ph671", "orp671", "pH671l1", "orp671l1"};
        for (size_t k = 0; k < m.View.Staging.size(); ++k) m.View.Staging[k].Report = reports[k];
    }
    f.Logs.WorkModeDialog = WorkModeForm::Choose;
    // The work mode in entry 46: 0 the pH sheet, 1 the ORP sheet.
    f.Logs.SheetRule = [](int16_t device, const Registry::FamilyModel& m) -> std::string {
        if (!LogLinks::Current().EntryValid(device, 46)) return "";
        const auto mode = Logs::EntryNumber(device, 46);
        const bool kv55 = m.Code == "FKV55";
        if (mode && *mode == 0) return kv55 ? "PH55$" : "PH671$";
        if (mode && *mode == 1) return kv55 ? "ORP55$" : "ORP671$";
        return "";
    };
    // Modes 3 and 4 are the instrument's own pH and ORP logs.
    f.Graphs.QuantityRule = [](const Registry::FamilyModel&, int mode, bool logDataOpen) {
        switch (mode) {
        case 0: return logDataOpen ? 2 : 3;
        case 1: return 1;
        case 3: return 2;
        case 4: return 1;
        default: return 0;
        }
    };
    f.Graphs.ColumnRule = [](const Registry::FamilyModel&, const std::string& column, int mode, bool logDataOpen,
                      const std::function<bool(const char*)>& configured) -> std::optional<bool> {
        if (column == "PH") return mode == 0 ? configured("pH") : mode == 3;
        if (column == "MV") return mode == 0 ? !logDataOpen : (mode == 1 || mode == 4);
        if (column == "TEMP") return mode == 0 ? configured("temp") : mode == 3;
        return std::nullopt;
    };
    // The variants of one relay log no minimum alarm: its column holds the one after.
    f.Graphs.Variant = [](const Registry::FamilyModel&, const std::string& variant) {
        const pH671Code::VariantRow671* row = pH671Code::VariantRowOf(variant);
        Registry::GraphVariantBoxes boxes;
        if (row && row->clearsMinAlarmAndRelay2) boxes.MinAlarmShift = 1;
        return boxes;
    };
    f.MakeDeviceWindow = [] { return new DevPH671; };
    f.Openers[Registry::Opener::Options] = ShowOptionsDialog<OptionPH671Form>;
    f.Openers[Registry::Opener::Settings] = ShowSettingsEditor<SetPH671Form>;
    f.Openers[Registry::Opener::SpecialOptions] = ShowSpecial671Form;
    f.Openers[Registry::Opener::RemoteKeypad] = [](int16_t device, const std::string&) {
        ShowRemoteControl(device, RemoteKeypad());
    };
    f.Openers[Registry::Opener::DeviceLog] = DeviceWindowBase::ViewDeviceLog;
    // The measuring-only 910 keeps a log from firmware 20 on.
    InstrumentLog::Enable(f, [](int16_t device) {
        const DeviceRecord& r = Devices[static_cast<size_t>(device)];
        return pH671Code::KeepsInstrumentLog(r.DeviceModel, r.Version);
    });
    f.Logs.ShowColumns = [](int16_t device) {
        if (K671DisplayView* view = ViewOf<K671DisplayView>(device)) view->DoLog();
    };
    f.Windows.HelpContext = 5;
    f.Windows.WorkModeEntry = true;
    f.Windows.RestoresPrinter = true;
    f.Logs.LogHeaderBeforeShow = true;
    f.Line.ExtraModemDelays = 2;
    // The measure mode decides the readings polled and the row.
    f.Line.ModeEntries = {pH671Code::Entry::G00};
    f.Engine = std::make_shared<Engine671>();
    Registry::RegisterFamily(std::move(f));
}

RemoteKeypadDescription RemoteKeypad() {
    RemoteKeypadDescription d;
    d.keys = {{"LCD", 28},      {"CAL DATA", 29}, {"\u25B2", 30},        {"\u25BA", 31},
              {"SETUP", 32},    {"CAL", 33},      {"\u25BC", 34},        {"CFM", 35},
              {"", -1, 1300},   {"LCD+CAL+SETUP", 37, 0, false, 2}, {"CFM + -->+ CAL", 36, 0, true}};
    d.makeDisplay = [](QWidget* parent) -> RemoteDisplay* { return new LcdSegmentDisplay(parent); };
    d.readingsChanged = pH671Code::SetLcdUnitLabels;
    d.leavingMode = [](int device) {
        Special::EventLogRequestState& state = Special::EventLogRequest(device);
        if (state.EventLogControlOff == 0) return;
        state.EventLogControlOff = 0;
        pH671Code::SendControlEnable(device, 1);
    };
    d.afterClosing = [](int device) {
        pH671Code::RequestMeasureMode(device);
        pH671Code::RequestControlEnable(device);
    };
    return d;
}

}  // namespace PH671Family
