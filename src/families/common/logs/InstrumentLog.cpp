/*
 * Connects the paged log download with the rest of the program. Enable puts the offer rule and the
 * opener into a family's descriptor; Offered reads that rule back, and Open passes Offered before
 * it resets the shared download state and runs the modal window. Install hooks the download to the
 * engine and extends the transfer test behind the lamps.
 */
#include "families/common/logs/InstrumentLog.h"

#include "engine/LifeState.h"
#include "families/common/logs/LogData.h"
#include "families/common/logs/LogLotsForm.h"
#include "logs/LogLinks.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/FamilyDescriptor.h"
#include "services/UiUtilities.h"

namespace InstrumentLog {

void Enable(Registry::FamilyDescriptor& family, std::function<bool(int16_t device)> offered) {
    family.Line.PagedInstrumentLog = true;
    family.Line.InstrumentLogOffered = std::move(offered);
    family.Openers[Registry::Opener::InstrumentLog] = Open;
}

bool Offered(int16_t device) {
    if (device < 1 || device > MaxDevices) return false;
    const Registry::FamilyDescriptor& family = Registry::FamilyOfDevice(device);
    if (!family.Line.PagedInstrumentLog) return false;
    // A family without a rule returns true here before the call; calling an empty std::function
    // would throw.
    return !family.Line.InstrumentLogOffered || family.Line.InstrumentLogOffered(device);
}

void Open(int16_t device, const std::string&) {
    if (!Offered(device)) return;
    {
        // The inner block ends the busy pointer before the modal window starts.
        Global::BusyPointer busy;
        LogData::ResetLogDownload();
    }
    LogLotsForm form(device, Black::MainWindow());
    form.exec();
}

void Install() {
    LogData::InstallEngineHooks();
    LogLinks::Current().LogDataFormOpen = [] { return LogData::LogDataShown; };
    // The device windows' lamps tell a running download; the analyzers' own
    // transfer counts as well.
    auto others = Registry::Services().LogTransferActive;
    // The previous test is captured by value and may be empty, so it is checked before it is
    // called.
    Registry::Services().LogTransferActive = [others] {
        return LogDownloadState == LogDownload::ReadingPages || (others && others());
    };
}

}  // namespace InstrumentLog
