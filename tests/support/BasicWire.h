#pragma once
// The engine against the simulator with basic controllers (pH, ORP,
// conductivity) of one family in the network: their simulated instruments on
// the line and their device windows opened through the factory. Closing it
// unloads the windows it opened and puts the engine back to its start.
#include <memory>
#include <string>

#include "BasicDevices.h"
#include "EngineReset.h"
#include "SimWire.h"
#include "WindowChecks.h"

namespace TestSupport {

template <class Instrument, class Window>
class BasicWire : public SimWire {
public:
    explicit BasicWire(SimLine line = SimLine::PseudoTerminal) : SimWire(ResetForDeviceWindows, true, line) {}
    ~BasicWire() override { CloseDeviceWindows(); }

    Instrument& AddInstrument(int address, const std::string& type, const std::string& variant) {
        auto made = std::make_unique<Instrument>(address, type, variant);
        Instrument& kept = *made;
        sim.bus().Add(std::move(made));
        return kept;
    }
    // Connects the device and opens its window through the factory.
    Window* Open(int device) { return OpenDeviceWindow<Window>(device); }
};

}  // namespace TestSupport
