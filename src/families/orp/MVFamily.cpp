/*
 * Describes the ORP controllers to the rest of the program by filling one family descriptor and
 * handing it to the registry. The descriptor carries data for each model, such as sheets, captions
 * and print staging, and functions that open the family's windows. One of these, ShowMVLogColumns,
 * leads back here and lays out the columns that LogColumns supplies.
 */
#include "families/orp/MVFamily.h"

#include "families/common/logs/LogColumnTable.h"
#include "families/common/logs/LogStagingMaps.h"
#include "families/orp/DevMV.h"
#include "families/orp/OptionMVForm.h"
#include "families/orp/SetMVForm.h"
#include "logs/LogGrid.h"
#include "registry/DeviceRecord.h"
#include "registry/FamilyDescriptor.h"

namespace MVFamily {

const std::vector<Registry::LogOptionColumn>& LogColumns() {
    using R = DeviceRecord;
    using namespace LogTexts;
    // The columns refer to DeviceRecord members, not to one device's record, so a single table
    // serves all devices.
    static const std::vector<Registry::LogOptionColumn> columns =
        LogColumnTable::Basic(OrpDate, OrpTime,
                              {{&R::ParamReqShow1, 0, "mV", MV},
                               {&R::ParamReqShow2, 154, nullptr, Registry::LogCaption::TemperatureUnit}});
    return columns;
}

void Register() {
    using namespace LogTexts;
    Registry::FamilyDescriptor f;
    f.Name = "ORP";
    f.Models = {{"UM730", " mV 730"}, {"UM732", " mV 732"}, {"UKV52", " KV 52"}};
    // Matched to f.Models by index, so both lists need the same length and order. The staging
    // choice below also relies on UM730 being first.
    const char* sheets[] = {"MV730$", "MV732$", "KV52$"};
    for (size_t i = 0; i < f.Models.size(); ++i) {
        Registry::FamilyModel& m = f.Models[i];
        m.Log.Sheet = sheets[i];
        m.Log.Header = {{OrpDate}, {OrpTime}, {MV}, {Registry::LogCaption::Temperature},
                        {OrpMaxAlarm}, {OrpMinAlarm}, {OrpRelay1}, {OrpRelay2}};
        m.Log.GridCells = {0, 1, 2, 3, 4, 5, 6, 7, 8};
        m.Graph = {Registry::GraphKind::Basic, 2, "MV", 2, 2};
        // The log viewer's grid: mV, the temperature, the alarms, the
        // setpoints and the remarks (position 8).
        using Registry::LogCaption::Temperature;
        // These columns begin at position 2, after date and time, which puts the seventh, the
        // remarks, at 8.
        m.View.Layouts = {{.Columns = {{MV}, {Temperature}, {MaxAlarm}, {MinAlarm}, {Relay1SetPoint},
                                       {Relay2SetPoint}, {BasicRemarks, 2250}}}};
        // Staged for printing: positions 0 to 8 in order, the remarks in
        // Item7; the mV 730 also stores " " for an empty relay 2 setpoint.
        // The three models print with one report.
        auto stage = i == 0 ? LogStagingMaps::InOrder(9, {7, 8}) : LogStagingMaps::InOrder(9, {8});
        stage.Report = "mv730";
        m.View.Staging = {stage};
    }
    f.MakeDeviceWindow = [] { return new DevMV; };
    f.Openers[Registry::Opener::Options] = ShowOptionsDialog<OptionMVForm>;
    f.Openers[Registry::Opener::Settings] = ShowSettingsEditor<SetMVForm>;
    f.Openers[Registry::Opener::DeviceLog] = DeviceWindowBase::ViewDeviceLog;
    f.Logs.ShowColumns = Global::ShowMVLogColumns;
    f.Windows.HelpContext = 5;
    // Must come last: f is moved from here, and a field set afterwards would not reach the
    // registry.
    Registry::RegisterFamily(std::move(f));
}

}  // namespace MVFamily

namespace Global {

void ShowMVLogColumns(int16_t device) { ShowLogColumns(device, MVFamily::LogColumns()); }

}  // namespace Global
