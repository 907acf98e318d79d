#pragma once
// The engine against the simulator on a pseudo-terminal, with conductivity or
// TDS controllers in the network and their windows opened through the factory.
#include <string>

#include "BasicDevices.h"
#include "SimWire.h"
#include "families/ec/DevEC.h"
#include "sim/ECInstrument.h"

namespace ECTest {

// A configured, enabled own-protocol conductivity device with every reading
// and log column requested.
void AddDevice(int device, int address, const std::string& type, const std::string& variant);

class Wire : public TestSupport::SimWire {
public:
    Wire();
    ~Wire() override;
    kvsim::ECInstrument& AddInstrument(int address, const std::string& type, const std::string& variant);
    // Connects the device and opens its window through the factory.
    DevEC* Open(int device) { return TestSupport::OpenDeviceWindow<DevEC>(device); }
};

}  // namespace ECTest
