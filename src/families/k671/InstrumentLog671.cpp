/*
 * Decides which devices offer an instrument log, opens the modal log window for them, and installs
 * the hooks that tie the download to the engine and lamps. Open asks Offered itself, so callers
 * need not.
 */
#include "families/k671/InstrumentLog671.h"

#include "families/common/LogData.h"
#include "families/common/LogLotsForm.h"
#include "logs/LogLinks.h"
#include "engine/LifeState.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindowFactory.h"
#include "services/NumberText.h"
#include "services/UiUtilities.h"

namespace InstrumentLog671 {

bool Offered(int16_t device) {
    if (device < 1 || device > MaxDevices) return false;
    const DeviceRecord& r = Devices[static_cast<size_t>(device)];
    if (r.DeviceType != "DI671" && r.DeviceType != "FKV55") return false;
    return r.DeviceModel != "910" || NumberText::LeadingNumber(r.Version) >= 20;
}

void Open(int16_t device, const std::string&) {
    if (!Offered(device)) return;
    {
        // The inner block destroys the busy pointer before the modal form starts.
        Global::BusyPointer busy;
        LogData::ResetLogDownload();
    }
    LogLotsForm form(device, Black::MainWindow());
    form.exec();
}

void Register() {
    LogData::InstallEngineHooks();
    LogLinks::Current().LogDataFormOpen = [] { return LogData::LogDataShown; };
    // The device windows' lamps tell a running download; the analyzers' own
    // transfer counts as well.
    auto others = Registry::Services().LogTransferActive;
    // The earlier handler is captured by value and still asked, so calling Register twice would
    // nest this wrapper in itself.
    Registry::Services().LogTransferActive = [others] { return LogDownloadState == 23 || (others && others()); };
}

}  // namespace InstrumentLog671
