#pragma once
// The analyzer code's tests: the engine's tables, the device table and the
// analyzer state back to start, the English texts loaded, one analyzer slot.
#include <gtest/gtest.h>

#include <string>

#include "EngineReset.h"
#include "TestSupport.h"
#include "engine/EngineState.h"
#include "families/qma/QMA2XX/QMALogDownload.h"
#include "families/qma/QMA2XX/QMAState.h"

namespace QMATest {

constexpr int Dev = 4;

// The analyzer's log window as the log download sees it: the gauge kept, the
// close noted.
class LogWindowStandIn : public QMA2XX::LogQMAWindow {
public:
    int GaugeValue() const override { return gauge; }
    void SetGaugeValue(int v) override { gauge = v; }
    void CloseWithoutAsking() override { closed = true; }
    int gauge = 0;
    bool closed = false;
};

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::ResetEngineState();
        TestSupport::LoadEnglishTexts();
        clock.SetNow({2021, 3, 5, 10, 30, 0, 0});
    }
    void TearDown() override { TestSupport::ResetEngineState(); }

    // A configured, enabled analyzer of the group, sub type and firmware.
    void Analyzer(const std::string& type, const std::string& subType = "0", const std::string& version = "1.3a",
                  const std::string& versionClass = "1.3") {
        DeviceRecord& r = Devices[Dev];
        r.DeviceType = type;
        r.DevSubType = subType;
        r.Version = version;
        r.VersionClass = versionClass;
        r.Configured = r.Enabled = -1;
        r.Connected = r.Answering = -1;
        r.Address = 7;
        r.Commtype = 1;
        r.Password = 4321;
    }
    CommandEntry& E(int entry) { return CommandTable[Dev][entry]; }
    void SetValid(int entry, const Variant& v) {
        E(entry).Value = v;
        E(entry).Valid = -1;
    }

    TestSupport::TempProgramFolder folder{true};
    TestSupport::ScopedManualClock clock;
    TestSupport::ScriptedMessageBoxes boxes;
};

}  // namespace QMATest
