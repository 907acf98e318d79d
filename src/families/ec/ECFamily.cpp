#include "families/ec/ECFamily.h"

#include "families/common/logs/LogColumnTable.h"
#include "families/common/logs/LogStagingMaps.h"
#include "families/ec/DevEC.h"
#include "families/ec/ECCode.h"
#include "families/ec/OptionECForm.h"
#include "families/ec/SetECForm.h"
#include "logs/LogGrid.h"
#include "registry/DeviceRecord.h"
#include "registry/FamilyDescriptor.h"
#include "registry/StoredFields.h"
#include "platform/TextHelpers.h"

namespace ECFamily {

const std::vector<Registry::LogOptionColumn>& LogColumns() {
    using R = DeviceRecord;
    using namespace LogTexts;
    static const std::vector<Registry::LogOptionColumn> columns =
        LogColumnTable::Basic(Date, Time,
                              {{&R::ParamReqShow1, 161, nullptr, Conductivity},
                               {&R::ParamReqShow2, 169, nullptr, TDS},
                               {&R::ParamReqShow3, 154, nullptr, Registry::LogCaption::TemperatureUnitWhenShown}});
    return columns;
}

void Register() {
    using namespace LogTexts;
    using Registry::LogCaption::Temperature;
    Registry::FamilyDescriptor f;
    f.Name = "Conductivity";
    f.Models = {{"ZI810", " KV 810"}, {"DA820", " KV 820"}, {"VI815", " KV 815"},
                {"UE53_", " KV 53"},  {"UE54_", " KV 54"}};
    const std::vector<Registry::LogColumn> single{{Date},     {Time},     {Conductivity},   {MV, true},       {Temperature},
                                                  {MaxAlarm}, {MinAlarm}, {Relay1SetPoint}, {Relay2SetPoint}};
    const std::vector<Registry::LogColumn> withTds{{Date},     {Time},     {Conductivity}, {TDS},        {Temperature},
                                                   {MaxAlarm}, {MinAlarm}, {TDSMaxAlarm},  {TDSMinAlarm}};
    // Conductivity alone: the second column is a hidden mV column, so the
    // quantities and the alarms lie one column further on.
    const Registry::GraphProfile conductivity{Registry::GraphKind::Basic, 2, "EC", 2, 2, {2, 4, 5, -1}, 1};
    const Registry::GraphProfile twoReadings{Registry::GraphKind::Basic, 3, "EC", 1, 1};
    const Registry::GraphProfile tds{Registry::GraphKind::Basic, 2, "TDS", 2, 2, {3, 4, 5, -1}, 1, true};
    struct Row {
        const char* sheet;
        const std::vector<Registry::LogColumn>* header;
        const Registry::GraphProfile* graph;
        // Printing stores " " for an empty relay 2 setpoint or remark.
        bool stagesSpaces;
        const char* report;  // the log report that prints the staged rows
    };
    const Row rows[] = {{"RI810$", &single, &conductivity, true, "ri810"},
                        {"VU820$", &withTds, &twoReadings, false, "vu820"},
                        {"DO815$", nullptr, &tds, false, "do815"},
                        {"KV53$", &single, &conductivity, true, "ri810"},
                        {"KV54$", &withTds, &twoReadings, false, "vu820"}};
    for (size_t i = 0; i < f.Models.size(); ++i) {
        Registry::FamilyModel& m = f.Models[i];
        m.Log.Sheet = rows[i].sheet;
        if (rows[i].header) m.Log.Header = *rows[i].header;
        m.Log.GridCells = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        m.Graph = *rows[i].graph;
        // The log viewer's grid: the log header's columns (the hidden mV of a
        // conductivity-only model stays hidden) and the remarks; the TDS
        // controller, whose device window has a grid of its own, takes the
        // columns of the two-reading models.
        const Registry::LogViewColumn remarks{BasicRemarks, 2250};
        if (rows[i].header) {
            m.View.Layouts = {{.HeaderColumns = true, .Columns = {remarks}}};
        } else {
            Registry::LogViewLayout layout;
            for (size_t c = 2; c < withTds.size(); ++c) layout.Columns.push_back({withTds[c].Caption});
            layout.Columns.push_back(remarks);
            m.View.Layouts = {layout};
        }
        // Staged for printing: positions 0 to 9 in order.
        auto stage = rows[i].stagesSpaces ? LogStagingMaps::InOrder(10, {8, 9}) : LogStagingMaps::InOrder(10);
        stage.Report = rows[i].report;
        m.View.Staging = {stage};
    }
    // The variants that carry a range digit show with a blank after them.
    f.VariantText = [](const std::string& code, const std::string& variant) {
        const std::string v = TextHelpers::Trim(variant, " ");
        const bool wide = code == "ZI810" || code == "DA820" || code == "VI815";
        if (v == "222" || v == "223" || (wide && (v == "224" || v == "225"))) return v + " ";
        return variant;
    };
    f.MakeDeviceWindow = [] { return new DevEC; };
    f.Openers[Registry::Opener::Options] = ShowOptionsDialog<OptionECForm>;
    f.Openers[Registry::Opener::Settings] = ShowSettingsEditor<SetECForm>;
    f.Openers[Registry::Opener::DeviceLog] = DeviceWindowBase::ViewDeviceLog;
    f.Windows.HelpContext = 5;
    f.Line.LastSettingEntry = 84;
    f.Line.FourthReading = true;
    f.Logs.ShowColumns = Global::ShowECLogColumns;
    // The devices' ranges outlive a location.
    f.ResetState = [] { ECCode::ResetRanges(); };
    Registry::RegisterFamily(std::move(f));
}

}  // namespace ECFamily

namespace Global {

void ShowECLogColumns(int16_t device) { ShowLogColumns(device, ECFamily::LogColumns()); }

}  // namespace Global
