#pragma once
// The analyzer's windows offscreen: the program's state as the device windows
// start from it (the factory's services, the log template), the English texts,
// analyzers stored in the location "Plant" and opened through the factory.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "EngineReset.h"
#include "TestSupport.h"
#include "WindowChecks.h"
#include "engine/EngineState.h"
#include "families/qma/DevQMA.h"
#include "platform/Database.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetConfig.h"
#include "registry/StoredFields.h"
#include "registry/WindowRegistry.h"
#include "services/LanguageTexts.h"

namespace QMATest {

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::ResetForDeviceWindows();
        TestSupport::LoadEnglishTexts();
        clock.SetNow({2021, 3, 5, 10, 30, 0, 0});
    }
    void TearDown() override {
        TestSupport::CloseDeviceWindows();
        TestSupport::ResetEngineState();
    }

    // A configured, enabled, identified analyzer in slot `device`, stored in
    // Network.mdb with the slots before it.
    void AddAnalyzer(int device, const std::string& type, const std::string& subType,
                     const std::string& version = "1.3a", const std::string& versionClass = "1.3") {
        DeviceRecord& d = Devices[device];
        d.Configured = d.Enabled = -1;
        d.Connected = d.Answering = -1;
        d.Address = static_cast<int16_t>(device + 6);
        d.Commtype = 1;
        d.DeviceType = type;
        d.DevSubType = subType;
        d.DeviceModel = "01";
        d.Version = version;
        d.VersionClass = versionClass;
        d.Location = "Plant";
        d.InstrumentID = static_cast<int16_t>(device - 1);
        d.DisplaySettingTime = 5;
        d.MaxSamples = 2000;
        // The tree's title of the device, which begins the window's caption.
        WindowEntries[device].Title = LanguageTexts(6) + "  " + (device < 10 ? "0" : "") + std::to_string(device);
        auto db = Registry::OpenNetworkDatabase();
        db->Execute("INSERT INTO Network (Location, configured, InstrumentID, DeviceType, DeviceModel, enabled) "
                    "VALUES ('Plant', -1, ?, ?, '01', -1)",
                    {Platform::DbValue(device - 1), Platform::DbValue(type)});
    }
    DevQMA* Open(int device) {
        EXPECT_EQ(Global::CreateDeviceWindow(Devices[device].DeviceType, static_cast<int16_t>(device), 0),
                  WindowOpenDone);
        return dynamic_cast<DevQMA*>(Devices[device].DeviceWindow.get());
    }
    CommandEntry& E(int device, int entry) { return CommandTable[device][entry]; }
    void SetValid(int device, int entry, const Variant& v) {
        E(device, entry).Value = v;
        E(device, entry).Valid = -1;
        E(device, entry).ErrorFlag = 0;
    }

    TestSupport::TempProgramFolder folder;
    TestSupport::ScopedManualClock clock;
    TestSupport::ScriptedMessageBoxes boxes;
};

}  // namespace QMATest
