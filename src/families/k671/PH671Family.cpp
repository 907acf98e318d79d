#include "families/k671/PH671Family.h"

#include "families/k671/InstrumentLog671.h"

#include "logs/LogGrid.h"
#include "logs/LogLinks.h"
#include "logs/LogSheets.h"
#include "registry/FamilyDescriptor.h"

namespace PH671Family {

void Register() {
    using namespace LogTexts;
    Registry::FamilyDescriptor f;
    f.Name = "PH671";
    f.Models = {{"DI671", " KV 671"}, {"FKV55", " KV 55"}};
    for (Registry::FamilyModel& m : f.Models) {
        m.Log.Header = {{Date},        {Time},        {PH},
                        {MV},          {Registry::LogCaption::Temperature}, {MaxAlarm671},
                        {MinAlarm671}, {Relay1SetPoint}, {Relay2SetPoint}};
        m.Graph.Kind = Registry::GraphKind::WorkModes671;
    }
    // The work mode in entry 46: 0 the pH sheet, 1 the ORP sheet.
    f.SheetRule = [](int16_t device, const Registry::FamilyModel& m) -> std::string {
        if (!LogLinks::Current().EntryValid(device, 46)) return "";
        const auto mode = Logs::EntryNumber(device, 46);
        const bool kv55 = m.Code == "FKV55";
        if (mode && *mode == 0) return kv55 ? "PH55$" : "PH671$";
        if (mode && *mode == 1) return kv55 ? "ORP55$" : "ORP671$";
        return "";
    };
    // Modes 3 and 4 are the instrument's own pH and ORP logs.
    f.QuantityRule = [](const Registry::FamilyModel&, int mode, bool logDataOpen) {
        switch (mode) {
        case 0: return logDataOpen ? 2 : 3;
        case 1: return 1;
        case 3: return 2;
        case 4: return 1;
        default: return 0;
        }
    };
    f.ColumnRule = [](const Registry::FamilyModel&, const std::string& column, int mode, bool logDataOpen,
                      const std::function<bool(const char*)>& configured) -> std::optional<bool> {
        if (column == "PH") return mode == 0 ? configured("pH") : mode == 3;
        if (column == "MV") return mode == 0 ? !logDataOpen : (mode == 1 || mode == 4);
        if (column == "TEMP") return mode == 0 ? configured("temp") : mode == 3;
        return std::nullopt;
    };
    f.WorkModeEntry = true;
    f.LogHeaderBeforeShow = true;
    f.ExtraModemDelays = 2;
    f.PagedInstrumentLog = true;
    f.Openers[Registry::Opener::InstrumentLog] = InstrumentLog671::Open;
    Registry::RegisterFamily(std::move(f));
}

}  // namespace PH671Family
