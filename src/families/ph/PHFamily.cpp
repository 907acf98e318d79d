#include "families/ph/PHFamily.h"

#include "families/common/logs/LogColumnTable.h"
#include "families/common/logs/LogStagingMaps.h"
#include "families/ph/DevPH.h"
#include "families/ph/OptionPHForm.h"
#include "families/ph/SetPHForm.h"
#include "logs/LogGrid.h"
#include "registry/DeviceRecord.h"
#include "registry/FamilyDescriptor.h"

namespace PHFamily {

const std::vector<Registry::LogOptionColumn>& LogColumns() {
    using R = DeviceRecord;
    using namespace LogTexts;
    static const std::vector<Registry::LogOptionColumn> columns =
        LogColumnTable::Basic(Date, Time,
                              {{&R::ParamReqShow1, 0, "pH", PH},
                               {&R::ParamReqShow2, 0, "mV", MV},
                               {&R::ParamReqShow3, 154, nullptr, Registry::LogCaption::TemperatureUnitWhenShown}});
    return columns;
}

void Register() {
    using namespace LogTexts;
    Registry::FamilyDescriptor f;
    f.Name = "BasicPH";
    f.Models = {{"ZI640", " pH 640"}, {"ZO642", " pH 642"}, {"UKV51", " KV 51"}};
    const char* sheets[] = {"PH640$", "PH642$", "KV51$"};
    for (size_t i = 0; i < f.Models.size(); ++i) {
        Registry::FamilyModel& m = f.Models[i];
        m.Log.Sheet = sheets[i];
        m.Log.Header = {{Date},     {Time},     {PH},             {MV},           {Registry::LogCaption::Temperature},
                        {MaxAlarm}, {MinAlarm}, {Relay1SetPoint}, {Relay2SetPoint}};
        m.Log.GridColumns = 10;  // the remarks column stays hidden
        m.Log.GridCells = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        m.Graph = {Registry::GraphKind::Basic, 3, "PH", 1, 1};
        // The log viewer shows the header's columns and the remarks.
        m.View.Layouts = {{.HeaderColumns = true, .Columns = {{BasicRemarks, 2250}}}};
        // Staged for printing: positions 0 to 9 in order, relay 2 and the
        // remark " " when empty; the pH 640's gauge repaints every 20th row.
        // The three models print with one report.
        auto stage = LogStagingMaps::InOrder(10, {8, 9}, i != 0);
        stage.Report = "ph642";
        m.View.Staging = {stage};
    }
    f.MakeDeviceWindow = [] { return new DevPH; };
    f.Openers[Registry::Opener::Options] = ShowOptionsDialog<OptionPHForm>;
    f.Openers[Registry::Opener::Settings] = ShowSettingsEditor<SetPHForm>;
    f.Openers[Registry::Opener::DeviceLog] = DeviceWindowBase::ViewDeviceLog;
    // The options dialog's caption ends in "Device  3", the editor's in "Device 3".
    f.Windows.SignedNumberCaption = {Registry::Opener::Options};
    f.Logs.ShowColumns = Global::ShowPHLogColumns;
    f.Windows.HelpContext = 5;
    f.Line.SecondReadingOffOnModelChange = true;
    Registry::RegisterFamily(std::move(f));
}

}  // namespace PHFamily

namespace Global {

void ShowPHLogColumns(int16_t device) { ShowLogColumns(device, PHFamily::LogColumns()); }

}  // namespace Global
