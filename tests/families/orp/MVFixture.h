#pragma once
// The engine against the simulator on a pseudo-terminal, with ORP controllers
// in the network and their windows opened through the factory.
#include <string>

#include "BasicDevices.h"
#include "SimWire.h"
#include "TestSupport.h"
#include "families/orp/DevMV.h"
#include "sim/MVInstrument.h"
#include "sim/Simulator.h"

namespace MVTest {

// The engine, simulator and windows of the ORP family; closing it unloads the
// windows it opened.
class Wire : public TestSupport::SimWire {
public:
    explicit Wire(TestSupport::SimLine line = TestSupport::SimLine::PseudoTerminal);
    ~Wire() override;

    kvsim::MVInstrument& AddInstrument(int address, const std::string& type, const std::string& variant);
    // Connects the device and opens its window through the factory.
    DevMV* Open(int device) { return TestSupport::OpenDeviceWindow<DevMV>(device); }
};

}  // namespace MVTest
