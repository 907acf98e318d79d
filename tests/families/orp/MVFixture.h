#pragma once
// The engine against the simulator on a pseudo-terminal, with ORP controllers
// in the network and their windows opened through the factory.
#include <string>

#include "BasicDevices.h"
#include "BasicWire.h"
#include "TestSupport.h"
#include "families/orp/DevMV.h"
#include "sim/MVInstrument.h"
#include "sim/Simulator.h"

namespace MVTest {

// The engine, simulator and windows of the ORP family.
using Wire = TestSupport::BasicWire<kvsim::MVInstrument, DevMV>;

}  // namespace MVTest
