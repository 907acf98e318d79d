/*
 * Sets up one device as configured, first in the engine's tables and then in the two database
 * tables, and reads its log sheet back through the file and sheet names held for its slot. The
 * tables are shared and indexed by slot, and nothing is undone here.
 */
#include "BasicDevices.h"

#include "SheetRows.h"
#include "logs/DeviceLogFiles.h"
#include "platform/Database.h"
#include "registry/NetConfig.h"
#include "registry/StoredFields.h"

namespace TestSupport {

void AddBasicDevice(int device, int address, const std::string& type, const std::string& variant) {
    DeviceRecord& d = Devices[device];
    d.Configured = -1;
    d.Enabled = -1;
    d.Address = static_cast<int16_t>(address);
    d.Commtype = 0;
    d.DeviceType = type;
    d.DeviceModel = variant;
    d.Location = "Plant";
    // Slots count from 1 and this number from 0, so device 3 gets 2; the Network row below stores
    // the same number and Location.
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
    // A second device of the same type and variant finds its row already there, and a uniqueness
    // conflict is then skipped.
    db->Execute("INSERT OR IGNORE INTO ApplicationConfig (DeviceType, DeviceModel) VALUES (?, ?)",
                {Platform::DbValue(type), Platform::DbValue(variant)});
}

std::vector<std::vector<std::string>> SheetRows(int device, size_t columns) {
    return SheetRows(DeviceLogFiles[device].FileName, DeviceLogFiles[device].SheetName, columns);
}

}  // namespace TestSupport
