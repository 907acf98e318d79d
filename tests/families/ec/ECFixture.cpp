#include "ECFixture.h"

#include "EngineReset.h"
#include "WindowChecks.h"

namespace ECTest {

void AddDevice(int device, int address, const std::string& type, const std::string& variant) {
    TestSupport::AddBasicDevice(device, address, type, variant);
    DeviceRecord& d = Devices[static_cast<size_t>(device)];
    d.ParamReqShow1 = d.ParamReqShow2 = d.ParamReqShow3 = -1;
    d.DateShow = d.TimeShow = -1;
    d.MaxSamples = 2000;
}

Wire::Wire() : SimWire(TestSupport::ResetForDeviceWindows, true) {}

Wire::~Wire() { TestSupport::CloseDeviceWindows(); }

kvsim::ECInstrument& Wire::AddInstrument(int address, const std::string& type, const std::string& variant) {
    auto made = std::make_unique<kvsim::ECInstrument>(address, type, variant);
    kvsim::ECInstrument& ref = *made;
    sim.bus().Add(std::move(made));
    return ref;
}

}  // namespace ECTest
