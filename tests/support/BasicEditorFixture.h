#pragma once
// A basic controller's settings editor (pH, ORP, conductivity) offscreen and
// not connected: a fresh program folder, the manual clock, scripted message
// boxes and the English texts; the device's live view opened through the
// factory beside it. Afterwards the device windows are closed and the engine
// put back to its start.
#include <gtest/gtest.h>

#include <string>

#include "BasicDevices.h"
#include "EngineReset.h"
#include "TestSupport.h"
#include "WindowChecks.h"
#include "registry/DeviceRecord.h"
#include "registry/NetworkTree.h"
#include "services/LanguageTexts.h"

namespace TestSupport {

class BasicEditorFixture : public ::testing::Test {
protected:
    void TearDown() override {
        CloseDeviceWindows();
        ResetForDeviceWindows();
        LanguageTexts.Clear();
    }
    // The device of the model at bus address 9, its live view open and the
    // device selected; null when the view is not a Live.
    template <class Live>
    Live* Start(int device, const std::string& type, const std::string& variant) {
        CloseDeviceWindows();
        ResetForDeviceWindows();
        LoadEnglishTexts();
        AddBasicDevice(device, 9, type, variant);
        EXPECT_EQ(Global::CreateDeviceWindow(type, static_cast<int16_t>(device), 0), WindowOpenDone);
        Registry::SelectedDevice = device;
        return dynamic_cast<Live*>(Devices[device].DeviceWindow.get());
    }

    TempProgramFolder folder;
    ScopedManualClock clock;
    ScriptedMessageBoxes boxes;
};

}  // namespace TestSupport
