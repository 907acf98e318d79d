/*
 * Puts a conductivity device into the tests' device table: the shared basic set-up first, then
 * this family's show flags and MaxSamples on the same record.
 */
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

}  // namespace ECTest
