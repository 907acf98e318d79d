#include "families/k676/PH676Family.h"

#include "engine/EngineTypes.h"
#include "registry/FamilyDescriptor.h"

namespace PH676Family {

void Register() {
    Registry::FamilyDescriptor f;
    f.Name = "PH676";
    f.Models = {{"KV676", " KV676", ProtocolDialect::KV676}};
    f.CaptionByNumber = true;
    f.DoubleClickHint = false;
    f.WorkModeEntry = true;
    f.LinkNeedsModel = true;
    f.NeverLogs = true;
    // Its own command numbering: settings reach entry 431, and the codes the
    // other families use for logs and events mean other things here.
    f.LastSettingEntry = MaxCommandEntry;
    f.EngineLogCommands = false;
    f.SampleWaitsForReading = false;
    f.ExtraModemDelays = 2;
    f.SettingsTransaction = true;
    f.ImageKeypad = true;
    Registry::RegisterFamily(std::move(f));
}

}  // namespace PH676Family
