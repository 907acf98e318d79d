#pragma once
// Devices of the basic controllers (pH, ORP, conductivity) for end-to-end
// tests: one configured in the network and the database, its window opened
// through the factory, and the rows of its log workbook read back.
#include <string>
#include <vector>

#include "ConnectRun.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "registry/DeviceWindowFactory.h"

namespace TestSupport {

// A configured, enabled own-protocol device with every reading requested,
// stored in Network.mdb and known with its variant in ApplicationConfig.
void AddBasicDevice(int device, int address, const std::string& type, const std::string& variant);

// Connects the device (when it is not yet) and opens its window through the
// factory; null when either fails or the window is not a W.
template <class W>
W* OpenDeviceWindow(int device) {
    if (Devices[device].Connected != -1 && !TestSupport::ConnectDevice(device)) return nullptr;
    if (Global::CreateDeviceWindow(Devices[device].DeviceType, static_cast<int16_t>(device), 0) != WindowOpenDone)
        return nullptr;
    return dynamic_cast<W*>(Devices[device].DeviceWindow.get());
}

// The first `columns` cells of every row of the device's data sheet, read back
// from its workbook.
std::vector<std::vector<std::string>> SheetRows(int device, size_t columns);

}  // namespace TestSupport
