#include "ECFixture.h"

#include "EngineReset.h"
#include "WindowChecks.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/StoredFields.h"

namespace ECTest {

void AddDevice(int device, int address, const std::string& type, const std::string& variant) {
    DeviceRecord& d = Devices[static_cast<size_t>(device)];
    d.Configured = -1;
    d.Enabled = -1;
    d.Address = static_cast<int16_t>(address);
    d.Commtype = 0;
    d.DeviceType = type;
    d.DeviceModel = variant;
    d.Location = "Plant";
    d.InstrumentID = static_cast<int16_t>(device - 1);
    d.ParamReq1 = d.ParamReq2 = d.ParamReq3 = -1;
    d.ParamReqShow1 = d.ParamReqShow2 = d.ParamReqShow3 = -1;
    d.DateShow = d.TimeShow = -1;
    d.DisplaySettingTime = 5;
    d.EnableKeypad = -1;
    d.MaxSamples = 2000;
    // As the engine presets an own-protocol device before its window exists.
    CommandTemplates[static_cast<size_t>(device)][1] = {TemplateType::Identification, 2000, 25, "MDR", 25};
    CommandTemplates[static_cast<size_t>(device)][2] = {TemplateType::Password, 2000, 16, "PWD", 43};
    auto db = Registry::OpenNetworkDatabase();
    db->Execute("INSERT INTO Network (Location, configured, InstrumentID, DeviceType, DeviceModel, enabled) "
                "VALUES (?, -1, ?, ?, '0', -1)",
                {Platform::DbValue(std::string("Plant")), Platform::DbValue(device - 1), Platform::DbValue(type)});
    db->Execute("INSERT OR IGNORE INTO ApplicationConfig (DeviceType, DeviceModel) VALUES (?, ?)",
                {Platform::DbValue(type), Platform::DbValue(variant)});
}

Wire::Wire() : SimWire(TestSupport::ResetForDeviceWindows, true) {}

Wire::~Wire() { TestSupport::CloseDeviceWindows(); }

kvsim::ECInstrument& Wire::AddInstrument(int address, const std::string& type, const std::string& variant) {
    auto made = std::make_unique<kvsim::ECInstrument>(address, type, variant);
    kvsim::ECInstrument& ref = *made;
    sim.bus().Add(std::move(made));
    return ref;
}

DevEC* Wire::Open(int device) {
    if (Devices[static_cast<size_t>(device)].Connected != -1 && !Core::ConnectDevice(device)) return nullptr;
    if (Global::CreateDeviceWindow(Devices[static_cast<size_t>(device)].DeviceType, static_cast<int16_t>(device), 0) !=
        WindowOpenDone)
        return nullptr;
    return dynamic_cast<DevEC*>(Devices[static_cast<size_t>(device)].DeviceWindow.get());
}

}  // namespace ECTest
