/*
 * Holds the two tables of replaceable functions through which callers reach the engine and the
 * links. The engine table is filled with the real procedures from the start, while the links table
 * stays empty until procedures are assigned through links(). Both are shared by the whole program,
 * and Reset returns them to this first state.
 */
#include "app/EngineEntry.h"

#include "platform/StateRegistry.h"
#include "app/CommandLine.h"

#include "engine/CommLink.h"
#include "engine/ConnectionLife.h"
#include "engine/Scheduler.h"
#include "registry/DeviceRecord.h"
#include "registry/LocationTable.h"
#include "registry/NetConfig.h"

namespace EngineEntry {

namespace {

// The procedures that already exist: the device table and the locations.
Engine MakeEngine() {
    Engine e;
    e.SerialManagerTick = [] { Scheduler::SerialManagerTimer(); };
    e.LinkReadable = [] { Scheduler::LinkReadable(); };
    e.LinkDescriptor = [] { return Comm::ReadDescriptor(); };
    e.SecondTick = [] { Core::SecondTick(); };
    e.AfterSecondTick = [] { Core::AfterSecondTick(); };
    e.ChangeWorkOnlineState = [](bool online) {
        Core::ChangeWorkOnlineState(online);
        // The engine's procedure has no answer of its own here, so the change always counts as
        // allowed.
        return true;
    };
    e.DisconnectAllAndCloseWindows = [] { Global::DisconnectAllAndCloseWindows(); };
    e.SetDtr = [](bool on) {
        // The line is touched only while the port is open.
        if (Comm::MSComm1().PortOpen()) Comm::MSComm1().SetDTREnable(on);
    };
    e.ResetDeviceTable = [] { Core::ResetDeviceTable(); };
    e.InitLocations = [] { Core::InitLocations(); };
    e.ProcessCommandLine = [](const std::vector<std::string>& args) { CommandLine::ProcessCommandLine(args); };
    // The leading :: picks the global setting, not this namespace's function of the same name,
    // which calls this very hook.
    e.CommMode = [] { return static_cast<int>(::CommMode); };
    return e;
}

}  // namespace

namespace {
Engine entries = MakeEngine();
Links installedLinks;
}  // namespace

Engine& engine() { return entries; }

Links& links() { return installedLinks; }

void Reset() {
    // Assigned in place, so references handed out earlier stay valid and see the defaults.
    entries = MakeEngine();
    installedLinks = Links{};
}

int CommMode() { return engine().CommMode ? engine().CommMode() : 0; }

}  // namespace EngineEntry

KV_REGISTER_WIRING_RESET(EngineEntry::Reset);
