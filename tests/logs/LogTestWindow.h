/*
 * Connects the log procedures to state that a test can set and read. SetUp fills the global texts
 * and points the LogLinks hooks at fixture members, so assigning askLogFileName, connectingAll,
 * tempUnit or entries changes what the procedures see. OpenWindow then places a window in the
 * global Devices table. TearDown puts the links back and empties the slots and texts, since these
 * globals outlive a test.
 */
#pragma once
// A device window with only what the log procedures use, and a fixture that
// gives device slots, language texts "T<n>" and scripted dialogs.
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "QuietDeviceWindow.h"
#include "TestSupport.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogLinks.h"
#include "logs/LogWindow.h"
#include "platform/Grid.h"
#include "platform/Workbook.h"
#include "registry/DeviceWindow.h"
#include "services/LanguageTexts.h"

class LogTestWindow : public TestSupport::QuietDeviceWindow, public LogWindow {
public:
    QWidget* Widget() override { return &widget; }

    Platform::Grid& LogGrid() override { return grid; }
    Platform::WorkbookBinding& LogData() override { return data; }
    QLabel* RecordsCountLabel() override { return &label; }
    void SetBusyPointer(bool busy) override { pointerBusy = busy; }

    // Declared before the grid and the label, which take it as parent: members are destroyed in
    // reverse order, so the label is gone before its parent could try to delete it.
    QWidget widget;
    Platform::Grid grid{&widget};
    Platform::WorkbookBinding data;
    QLabel label{&widget};
    bool pointerBusy = false;
};

class LogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int n = 1; n <= 8000; ++n) LanguageTexts[n] = "T" + std::to_string(n);
        clock.SetNow({2026, 1, 1, 12, 0, 0, 0});
        Global::SetLogTemplateName();
        Global::ClearDeviceLogFiles();
        // Saved before the hooks below are replaced. They point into this fixture, so leaving them
        // in place after the test would leave dangling pointers.
        links = LogLinks::Current();
        LogLinks::Current().AskLogFileName = &askLogFileName;
        LogLinks::Current().ConnectingAll = &connectingAll;
        // An entry is valid when its device and entry numbers are a key of the map, even if its
        // text is empty.
        LogLinks::Current().EntryValid = [this](int d, int e) { return entries.count({d, e}) > 0; };
        LogLinks::Current().EntryValue = [this](int d, int e) {
            auto it = entries.find({d, e});
            return it == entries.end() ? std::string() : it->second;
        };
        LogLinks::Current().TempUnit = [this] { return tempUnit; };
    }
    void TearDown() override
    {
        LogLinks::Current() = links;
        // The slots hold raw pointers to windows owned by the fixture, so they are cleared here,
        // before the members are destroyed.
        for (auto& d : Devices) d = DeviceRecord{};
        LanguageTexts.Clear();
    }

    // Device slot with an open log window.
    LogTestWindow& OpenWindow(int device, const std::string& type, const std::string& model = "112",
                              const std::string& subType = "")
    {
        auto& rec = Devices[static_cast<std::size_t>(device)];
        rec.DeviceType = type;
        rec.DeviceModel = model;
        rec.DevSubType = subType;
        // A second call for the same device destroys its earlier window, and references to that
        // one become invalid.
        windows[device] = std::make_unique<LogTestWindow>();
        rec.DeviceWindow = windows[device].get();
        rec.DeviceWindowOpen = -1;
        rec.LogRequest = -1;
        return *windows[device];
    }

    // Read in binary mode so that line ends stay as stored; a file that cannot be opened gives an
    // empty string.
    static std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
    TestSupport::ScriptedCommonDialogs dialogs;
    TestSupport::ScopedManualClock clock;
    LogLinks::Links links;
    int16_t askLogFileName = 0, connectingAll = 0, tempUnit = 0;
    std::map<std::pair<int, int>, std::string> entries;
    std::map<int, std::unique_ptr<LogTestWindow>> windows;
};
