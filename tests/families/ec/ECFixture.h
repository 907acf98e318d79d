#pragma once
// The engine against the simulator on a pseudo-terminal, with conductivity or
// TDS controllers in the network and their windows opened through the factory.
#include <string>

#include "BasicDevices.h"
#include "BasicWire.h"
#include "families/ec/DevEC.h"
#include "sim/ECInstrument.h"

namespace ECTest {

// A configured, enabled own-protocol conductivity device with every reading
// and log column requested.
void AddDevice(int device, int address, const std::string& type, const std::string& variant);

using Wire = TestSupport::BasicWire<kvsim::ECInstrument, DevEC>;

}  // namespace ECTest
