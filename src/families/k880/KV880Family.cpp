#include "families/k880/KV880Family.h"

#include "logs/LogGrid.h"
#include "logs/LogLinks.h"
#include "logs/LogSheets.h"
#include "registry/FamilyDescriptor.h"

namespace KV880Family {

void Register() {
    using namespace LogTexts;
    Registry::FamilyDescriptor f;
    f.Name = "KV880";
    f.Models = {{"DO880", " KV 880"}};
    Registry::FamilyModel& m = f.Models[0];
    m.Log.Header = {{Date},     {Time},     {Conductivity},   {Registry::LogCaption::Temperature, true},
                    {MaxAlarm}, {MinAlarm}, {Relay1SetPoint}, {Relay2SetPoint}};
    m.Graph.Kind = Registry::GraphKind::WorkModes880;
    // The work mode in entry 46 (0 conductivity, 1 concentration, 2 TDS) and,
    // for a concentration, its unit in entry 49.
    f.SheetRule = [](int16_t device, const Registry::FamilyModel&) -> std::string {
        if (!LogLinks::Current().EntryValid(device, 46)) return "";
        const auto mode = Logs::EntryWhole(device, 46);
        if (!mode) return "";
        if (*mode == 0) return "KV880EC$";
        if (*mode == 2) return "KV880TDS$";
        if (*mode == 1) {
            const auto unit = Logs::EntryWhole(device, 49);
            if (unit && *unit >= 0 && *unit <= 2) return "KV880COM$";
            if (unit && *unit == 3) return "KV880COP$";
        }
        return "";
    };
    f.QuantityRule = [](const Registry::FamilyModel&, int mode, bool) { return mode >= 0 && mode <= 3 ? 2 : 0; };
    // The variants with alarms graph them with the work mode's quantity and the
    // temperature; those with two relays their setpoints as well.
    f.GraphVariant = [](const Registry::FamilyModel&, const std::string& variant) {
        static const char* withAlarms[] = {"122", "124", "822", "824", "222", "224", "922", "924"};
        static const char* twoRelays[] = {"222", "224", "922", "924"};
        Registry::GraphVariantBoxes boxes;
        for (const char* v : withAlarms) boxes.ReferenceBoxes = boxes.ReferenceBoxes || variant == v;
        for (const char* v : twoRelays) boxes.SetpointBoxes = boxes.SetpointBoxes || variant == v;
        return boxes;
    };
    f.ValueSeparator = '$';
    f.KeepsSubType = true;
    f.WorkModeEntry = true;
    f.LogHeaderBeforeShow = true;
    f.PagedInstrumentLog = true;
    Registry::RegisterFamily(std::move(f));
}

}  // namespace KV880Family
