/*
 * Builds the ORP wire on the shared base, closes its windows before that base is destroyed, and
 * adds simulated controllers to the bus.
 */
#include "MVFixture.h"

#include "EngineReset.h"
#include "WindowChecks.h"

namespace MVTest {

Wire::Wire(TestSupport::SimLine line) : SimWire(TestSupport::ResetForDeviceWindows, true, line) {}

Wire::~Wire() { TestSupport::CloseDeviceWindows(); }

kvsim::MVInstrument& Wire::AddInstrument(int address, const std::string& type, const std::string& variant) {
    auto made = std::make_unique<kvsim::MVInstrument>(address, type, variant);
    // Taken before the move, which leaves made empty.
    kvsim::MVInstrument& ref = *made;
    sim.bus().Add(std::move(made));
    return ref;
}

}  // namespace MVTest
