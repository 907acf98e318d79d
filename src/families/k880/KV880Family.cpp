#include "families/k880/KV880Family.h"

#include <cmath>
#include <cstdio>
#include <algorithm>

#include "engine/EngineState.h"
#include "families/common/logs/InstrumentLog.h"
#include "families/common/logs/LogStagingMaps.h"
#include "families/common/logs/MeasLogSheets.h"
#include "families/k880/Answers880.h"
#include "families/k880/DevKV880.h"
#include "families/k880/GraphLabels880.h"
#include "families/k880/KV880Code.h"
#include "families/k880/KV880WorkModeForm.h"
#include "graphs/GraphEnvironment.h"
#include "families/k880/OptionKV880Form.h"
#include "families/k880/SetKV880Form.h"
#include "families/k880/SetupCodes880.h"
#include "families/k880/WorkModes880.h"
#include "logs/LogFile.h"
#include "logs/LogGrid.h"
#include "logs/LogLinks.h"
#include "logs/LogSheets.h"
#include "logs/LogViewerChoice.h"
#include "platform/TextHelpers.h"
#include "registry/FamilyDescriptor.h"
#include "services/LanguageTexts.h"

namespace KV880Family {

namespace {

// What the engine asks of the family: the decimal-point indicator of a raw
// answer, and the value field of a set command.
class Engine880 : public Registry::FamilyEngine {
public:
    void StoreAdditionalInfo(int16_t device, int entry, const std::string& raw) override {
        if (Devices.at(static_cast<size_t>(device)).DeviceType == "DO880") KV880Code::StoreAdditionalInfo(device, entry, raw);
    }
    std::optional<std::string> SetPayload(int16_t device, int, int entry, std::string& field) override {
        return SetField(device, entry, field);
    }
};

}  // namespace

std::optional<std::string> SetField(int device, int entry, const std::string& field) {
    if (entry < KV880Code::FirstSetupEntry || entry > KV880Code::LastSetupEntry) return std::nullopt;
    const CommandEntry& e = CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry));
    if (e.ValueType != KV880Code::ValueKind::List && e.ValueType != KV880Code::ValueKind::Digits) return std::nullopt;
    // The protocol's field: a sign and a 0, the option text or the value's
    // digits (blanks as "*"), blanks to the width.
    std::string body = TextHelpers::Trim(field, " ");
    if (body.size() >= 2 && (body[0] == '+' || body[0] == '-') && body[1] == '0') body.erase(0, 2);
    if (e.ValueType == KV880Code::ValueKind::List) return body;
    // The instrument's display form: "+", the decimal-point indicator of the
    // item's last answer, the digits of the value in the item's scale, "*"
    // for each blank position of the display.
    std::string number;
    for (char c : body)
        if (c != '*') number += c;
    const std::optional<double> value = ParseNumber(number);
    if (!value) return std::nullopt;
    const std::string& info = e.AdditionalInfo;
    const bool indicated = KV880Code::IsLevelItem(entry) && info.size() == 1 && info[0] >= '0' && info[0] <= '9';
    std::string digits = std::to_string(std::lround(std::fabs(*value * e.Scale)));
    const size_t width = static_cast<size_t>(std::max<int>(e.Digits, 0));
    if (digits.size() < width) digits.insert(0, width - digits.size(), '*');
    return std::string("+") + (indicated ? info[0] : '0') + digits;
}

namespace {
// Titles of the log viewer's grid.
constexpr int MinAlarm880 = 569, MaxAlarm880 = 568;

// The model's log: its grid, the log viewer's sheets and grids by work mode,
// and what is staged for printing.
void DescribeLog(Registry::FamilyModel& m) {
    using namespace LogTexts;
    m.Log.Header = {{Date},     {Time},     {Conductivity},   {Registry::LogCaption::Temperature, true},
                    {MaxAlarm}, {MinAlarm}, {Relay1SetPoint}, {Relay2SetPoint}};
    m.Log.GridCells = {0, 1, 2, 3, 4, 5, 6, 7};
    // The log viewer: a sheet per work mode, probed in this order (the
    // instrument logs shown only when no sample sheet holds records).
    for (const KV880Code::WorkModeRow& row : KV880Code::WorkModes) m.View.Sheets.push_back({row.Sheet, row.Mode});
    for (const KV880Code::WorkModeRow& row : KV880Code::WorkModes)
        m.View.Sheets.push_back({row.LogSheet, row.LogMode, false});
    // Its grid by work mode: the reading of the mode, the temperature, the
    // alarms and the setpoints (no remarks); an instrument log shows its
    // reading and temperature.
    using Registry::LogCaption::Temperature;
    for (int mode = 0; mode <= 3; ++mode) {
        const KV880Code::WorkModeRow& row = *KV880Code::WorkModeOfViewerMode(mode);
        const Registry::LogViewColumn reading{row.ReadingText, 1250, row.ReadingUnit};
        m.View.Layouts.push_back({.Mode = row.Mode,
                                  .Columns = {reading, {Temperature}, {MinAlarm880}, {MaxAlarm880},
                                              {Relay1SetPoint}, {Relay2SetPoint}}});
        m.View.Layouts.push_back({.Mode = row.LogMode, .Columns = {reading, {Temperature}}});
    }
    m.View.Layouts.push_back({.Cols = 9});
    // Staged for printing, as each work mode's row says: its sample sheet as
    // the samples of the work-mode controllers, and its instrument log with
    // the row's number of values (the samples first, each kind by viewer
    // mode), printed with the family's own reports, whose reading is headed
    // by the mode's caption as the viewer's grid heads it.
    std::vector<Registry::LogStagingMap> samples, logs;
    for (const KV880Code::WorkModeRow& row : KV880Code::WorkModes) {
        if (row.StagedLogValues == 0) continue;
        samples.push_back(LogStagingMaps::WorkModeSamples(row.Mode));
        samples.back().Report = "kv880";
        logs.push_back(LogStagingMaps::WorkModeInstrumentLog(row.LogMode, row.StagedLogValues));
        logs.back().Report = "kv880l1";
        for (Registry::LogStagingMap* map : {&samples.back(), &logs.back()}) {
            map->ReadingText = row.ReadingText;
            map->ReadingSuffix = row.ReadingUnit;
        }
    }
    const auto byMode = [](const Registry::LogStagingMap& a, const Registry::LogStagingMap& b) {
        return a.Mode < b.Mode;
    };
    std::sort(samples.begin(), samples.end(), byMode);
    std::sort(logs.begin(), logs.end(), byMode);
    m.View.Staging = std::move(samples);
    m.View.Staging.insert(m.View.Staging.end(), logs.begin(), logs.end());
}

// The model's graph: what it plots and names by work mode.
void DescribeGraph(Registry::FamilyModel& m) {
    m.Graph.Kind = Registry::GraphKind::WorkModes;
    // The sample sheets name their reference lines after the reading and the
    // temperature, the instrument-log sheets after the columns beyond those.
    for (const KV880Code::WorkModeRow& row : KV880Code::WorkModes) {
        m.Graph.Modes[row.Mode] = {.LegendShift = 2, .LegendSkip = 2};
        m.Graph.Modes[row.LogMode] = {.LegendShift = 3, .LegendSkip = 3};
    }
    // The work mode: entry 46 (0 conductivity, 1 concentration, 2 TDS) and,
    // for a concentration, its unit in entry 49 (0..2 ppm, 3 %).
    m.Graph.WorkModeRule = [](const Registry::GraphProfile::EntryValue& entry) -> std::optional<int> {
        const std::optional<double> m46 = entry(46), m49 = entry(49);
        if (!m46 || !m49) return std::nullopt;
        const KV880Code::WorkModeRow* row =
            KV880Code::WorkModeOf(static_cast<int>(*m46), static_cast<int>(*m49));
        if (!row) return std::nullopt;
        return row->Mode;
    };
    // The reading box names the work mode's unit, the second the temperature;
    // the reference boxes are the alarms and the two relay setpoints.
    m.Graph.OwnBoxes = Registry::GraphOwnBoxes{KV880Code::GetWorkModeUnit,
                                                LogTexts::Temperature,
                                                {LogTexts::LowAlarm, LogTexts::HighAlarm, LogTexts::DosingSetPoint,
                                                 LogTexts::DosingSetPoint},
                                                {"", "", " 1", " 2"}};
    // The graph's title names the instrument by its own identifications: the
    // instrument's (G11) as the process identification, the factory's (G10).
    m.Graph.TitleEntries = {KV880Code::Entry::G11, KV880Code::Entry::G10};
    // Its second series in red and its third in green.
    m.Graph.SeriesColours = {0, 1, 12, 2, 13, 9, 11, 4, 8};
    // The viewer's work modes of the sample sheets are read as the device
    // window's log (a cell that cannot be read is a gap, the graph always
    // opens), those of the exported instrument logs as such; any other mode
    // reads nothing.
    m.Graph.ViewerLoader = Registry::GraphSheetLoader::None;
    for (const KV880Code::WorkModeRow& row : KV880Code::WorkModes) {
        m.Graph.ViewerLoaders[row.Mode] = Registry::GraphSheetLoader::DeviceLog;
        m.Graph.ViewerLoaders[row.LogMode] = Registry::GraphSheetLoader::InstrumentLog;
    }
}

}  // namespace

void Register() {
    Registry::FamilyDescriptor f;
    f.Name = "KV880";
    f.Models = {{"DO880", " KV 880"}};
    DescribeLog(f.Models[0]);
    DescribeGraph(f.Models[0]);
    // The work mode in entry 46 (0 conductivity, 1 concentration, 2 TDS) and,
    // for a concentration, its unit in entry 49.
    f.Logs.SheetRule = [](int16_t device, const Registry::FamilyModel&) -> std::string {
        if (!LogLinks::Current().EntryValid(device, 46)) return "";
        const auto mode = Logs::EntryWhole(device, 46);
        if (!mode) return "";
        const KV880Code::WorkModeRow* row =
            KV880Code::WorkModeOf(*mode, *mode == 1 ? Logs::EntryWhole(device, 49) : std::nullopt);
        return row ? row->Sheet : "";
    };
    // The data sheets and the instrument-log sheets of every work mode plot the
    // work mode's quantity and the temperature.
    f.Graphs.QuantityRule = [](const Registry::FamilyModel&, int mode, bool) {
        return KV880Code::WorkModeOfViewerMode(mode) ? 2 : 0;
    };
    f.Graphs.Variant = [](const Registry::FamilyModel&, const std::string& variant) {
        Registry::GraphVariantBoxes boxes;
        const KV880Code::VariantRow880* row = KV880Code::VariantRowOf(variant);
        // Every variant's boxes are captioned by what they draw, a variant
        // without a row of its own (or not yet identified) as well.
        boxes.ReferenceBoxes = true;
        // The setpoints the variant's log records: the first of every
        // variant, the second where it has one; a variant without a row
        // offers both, as its log may hold them.
        boxes.SetpointBoxes = row && row->dropsSecondColumns ? 1 : 2;
        return boxes;
    };
    f.MakeDeviceWindow = [] { return new DevKV880; };
    f.Openers[Registry::Opener::Options] = ShowOptionsDialog<OptionKV880Form>;
    f.Openers[Registry::Opener::Settings] = ShowSettingsEditor<SetKV880Form>;
    f.Openers[Registry::Opener::DeviceLog] = DeviceWindowBase::ViewDeviceLog;
    f.Logs.ShowColumns = [](int16_t device) {
        if (KV880DisplayView* view = ViewOf<KV880DisplayView>(device)) view->DoLog();
    };
    // The measuring-only 910 keeps a log from firmware 20 on.
    InstrumentLog::Enable(f, [](int16_t device) {
        const DeviceRecord& r = Devices.at(static_cast<size_t>(device));
        return !(r.DeviceModel == "910" && ParseNumber(TextHelpers::Trim(r.Version)).value_or(0) < 20);
    });
    // A downloaded lot goes to the instrument-log sheet of the device's work
    // mode; its graph takes the viewer's work mode 4..7. The lot holds the
    // work mode's reading in the unit the instrument shows it in (a
    // conductivity in mS while the instrument reads mS), so its windows caption
    // it by the work mode and the device's current unit, never pH or mV.
    MeasLogSheets::SetRule("DO880", [](int device, int) -> std::optional<MeasLogSheets::Target> {
        const std::string sheet = Global::GetLogSheetName(static_cast<int16_t>(device), "DO880");
        const KV880Code::WorkModeRow* row = KV880Code::WorkModeOfSheet(sheet);
        if (!row) return std::nullopt;
        MeasLogSheets::Target target{row->LogSheet, row->LogMode, row->GraphWord, LanguageTexts(row->ReadingText), {}};
        const int mode = target.graphWorkMode;
        std::string unit;
        if (KV880DisplayView* view = ViewOf<KV880DisplayView>(device)) {
            const KV880WindowValues& values = view->Values();
            switch (row->LotUnit) {
            case KV880Code::AnswerUnit::Conductivity: unit = TextHelpers::Trim(values.KV880_CrtCondMeasUnit); break;
            case KV880Code::AnswerUnit::Concentration: unit = TextHelpers::Trim(values.KV880_CrtConcMeasUnit); break;
            case KV880Code::AnswerUnit::None: break;
            }
        }
        target.readingUnit = unit.empty() ? KV880Code::GetWorkModeUnit(mode) : unit;
        target.report = "kv880ml.rpt";  // its reading headed by its name and unit
        return target;
    });
    f.Graphs.Captions = KV880Code::SetGraphLabelsForWorkMode;
    // With records of two or more work modes the operator chooses the sheet.
    f.Logs.WorkModeDialog = [](const std::string& typeCode) {
        KV880WorkModeForm form(typeCode);
        form.exec();
        SelectedLogSheet = LogViewerChoice::ChosenLogSheet;
        SelectedLogWorkMode = static_cast<int16_t>(LogViewerChoice::ChosenWorkMode);
    };
    f.Windows.HelpContext = 5;
    f.Line.ValueSeparator = '$';
    // The work mode names the sheet and the reading, a concentration's unit
    // its sheet (its display format comes with the other settings, ahead of
    // the setpoints it scales).
    f.Line.ModeEntries = {KV880Code::Entry::G00, KV880Code::Entry::G03};
    f.Windows.KeepsSubType = true;
    f.Windows.WorkModeEntry = true;
    f.Windows.RestoresPrinter = true;
    f.Logs.LogHeaderBeforeShow = true;
    f.Engine = std::make_shared<Engine880>();
    Registry::RegisterFamily(std::move(f));
}

}  // namespace KV880Family
