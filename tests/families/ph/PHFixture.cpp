#include "PHFixture.h"

#include "WindowChecks.h"

#include "EngineReset.h"

#include <QApplication>
#include <QDir>


#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "engine/ConnectionLife.h"
#include "engine/Init.h"
#include "engine/LifeHooks.h"
#include "engine/LifeState.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "engine/WaitForm.h"
#include "families/ph/PHFamily.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogGrid.h"
#include "logs/LogLinks.h"
#include "platform/Database.h"
#include "platform/Ini.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetConfig.h"
#include "registry/StoredFields.h"

namespace PHTest {

void ResetEngine() { TestSupport::ResetForDeviceWindows(); }

void AddDevice(int device, int address, const std::string& type, const std::string& variant) {
    DeviceRecord& d = Devices[device];
    d.Configured = -1;
    d.Enabled = -1;
    d.Address = static_cast<int16_t>(address);
    d.Commtype = 0;
    d.DeviceType = type;
    d.DeviceModel = variant;
    d.Location = "Plant";
    d.InstrumentID = static_cast<int16_t>(device - 1);
    d.ParamReq1 = d.ParamReq2 = d.ParamReq3 = -1;
    d.DisplaySettingTime = 5;
    d.EnableKeypad = -1;
    // As the engine presets an own-protocol device before its window exists.
    CommandTemplates[device][1] = {TemplateType::Identification, 2000, 25, "MDR", 25};
    CommandTemplates[device][2] = {TemplateType::Password, 2000, 16, "PWD", 43};
    auto db = Registry::OpenNetworkDatabase();
    db->Execute("INSERT INTO Network (Location, configured, InstrumentID, DeviceType, DeviceModel, enabled) "
                "VALUES (?, -1, ?, ?, '0', -1)",
                {Platform::DbValue(std::string("Plant")), Platform::DbValue(device - 1), Platform::DbValue(type)});
    db->Execute("INSERT OR IGNORE INTO ApplicationConfig (DeviceType, DeviceModel) VALUES (?, ?)",
                {Platform::DbValue(type), Platform::DbValue(variant)});
}

std::string ScreenshotFolder() { return TestSupport::ScreenshotFolder(); }

Wire::Wire(TestSupport::SimLine line) : SimWire(ResetEngine, true, line) {}

Wire::~Wire() {
    TestSupport::CloseDeviceWindows();
}

kvsim::PHInstrument& Wire::AddInstrument(int address, const std::string& type, const std::string& variant) {
    auto made = std::make_unique<kvsim::PHInstrument>(address, type, variant);
    kvsim::PHInstrument& ref = *made;
    sim.bus().Add(std::move(made));
    return ref;
}

DevPH* Wire::Open(int device) {
    if (Devices[device].Connected != -1 && !Core::ConnectDevice(device)) return nullptr;
    if (Global::CreateDeviceWindow(Devices[device].DeviceType, static_cast<int16_t>(device), 0) != WindowOpenDone)
        return nullptr;
    return dynamic_cast<DevPH*>(Devices[device].DeviceWindow.get());
}

std::vector<std::vector<std::string>> SheetRows(int device) { return TestSupport::SheetRows(device); }

int VariantNamed(const std::string& procedure) {
    const auto rows = PHCode::Family().variants;
    for (size_t i = 0; i < rows.size(); ++i)
        if (procedure == rows[i].procedure) return static_cast<int>(i);
    return -1;
}

std::string ChosenName(const std::string& type, const std::string& variant) {
    const int row = PHCode::ChooseVariant(type, variant);
    return row < 0 ? "" : PHCode::Family().variants[static_cast<size_t>(row)].procedure;
}

}  // namespace PHTest
