/*
 * Holds the engine procedures, the links and the link state as one shared instance apiece, built
 * at first use; Reset assigns starting values into them, so references handed out earlier stay
 * valid.
 */
#include "app/EngineHooks.h"

#include "registry/DeviceRecord.h"
#include "registry/LocationTable.h"
#include "registry/NetConfig.h"

namespace EngineHooks {

namespace {

// The procedures that already exist: the device table and the locations.
Engine MakeEngine() {
    Engine e;
    e.ResetDeviceTable = [] { Core::ResetDeviceTable(); };
    e.InitLocations = [] { Core::InitLocations(); };
    // The leading :: reaches the global variable, which EngineHooks::CommMode would otherwise
    // hide.
    e.CommMode = [] { return static_cast<int>(::CommMode); };
    return e;
}

}  // namespace

Engine& engine() {
    static Engine e = MakeEngine();
    return e;
}

Links& links() {
    static Links l;
    return l;
}

LinkState& linkState() {
    static LinkState s;
    return s;
}

void Reset() {
    engine() = MakeEngine();
    links() = Links{};
    linkState() = LinkState{};
}

int CommMode() { return engine().CommMode ? engine().CommMode() : 0; }

}  // namespace EngineHooks
