/*
 * Fills the registry's service table with functions that look up the engine's global tables only
 * when called.
 */
#include "engine/EngineServices.h"

#include "engine/EngineState.h"
#include "engine/SerialClass.h"
#include "registry/DeviceWindowFactory.h"

namespace EngineServices {

void Register() {
    DeviceWindowServices& s = Registry::Services();
    s.ClearAfterConnectRefresh = [](int16_t device) { AfterConnectRefreshDone.at(device) = 0; };
    s.SetLinkDeviceType = [](int16_t device, const std::string& code) { DeviceLinks[device].SetDeviceType(code); };
    // An out-of-range slot or entry throws; the entry's Valid and Changed stay untouched.
    s.SetCommandValue = [](int16_t device, int entry, int16_t value) {
        CommandTable.at(device).at(entry).Value = Variant(static_cast<int>(value));
    };
}

}  // namespace EngineServices
