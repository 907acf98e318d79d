#pragma once
// A temporary program folder with the built language files and a fresh
// Network.mdb, scripted message boxes and a recording shell. Helpers wrap a
// step to record its call.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/AppHooks.h"
#include "app/EngineEntry.h"
#include "app/MDIDevFrame.h"
#include "app/ProgramPassword.h"
#include "links/ModemLinkState.h"
#include "platform/Database.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/LocationTable.h"
#include "registry/NetConfig.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

class MainWindowTest : public ::testing::Test {
protected:
    explicit MainWindowTest(bool withDatabase = true) : folder(withDatabase) {}

    // The program's state and wiring are reset around every test (TestMain).
    void SetUp() override { folder.WriteFile("kv41700.ini", "[General]\nDictionary=1\n"); }
    void TearDown() override { frame.reset(); }

    std::string Db() const { return folder.File("Network.mdb"); }

    // Wraps f so that each call first appends name to calls.
    template <typename R, typename... A>
    void Record(std::function<R(A...)>& f, const std::string& name) {
        auto inner = f;
        f = [this, inner, name](A... a) -> R {
            calls.push_back(name);
            if constexpr (std::is_void_v<R>) {
                if (inner) inner(a...);
            } else {
                return inner ? inner(a...) : R{};
            }
        };
    }

    // Records every step of the start-up and shut-down that another part of the program runs.
    void RecordAllSteps() {
        auto& s = AppHooks::services();
        Record(s.ReadRegionalSettings, "ReadRegionalSettings");
        Record(s.CheckLanguageIniExists, "CheckLanguageIniExists");
        Record(s.ReadProductIniSettings, "ReadProductIniSettings");
        Record(s.LoadLanguageList, "LoadLanguageList");
        Record(s.LoadLanguageTexts, "LoadLanguageTexts");
        Record(s.CheckDatabaseExists, "CheckDatabaseExists");
        Record(s.SetHelpFilePath, "SetHelpFilePath");
        Record(s.PutItemStringsIntoMDB, "PutItemStringsIntoMDB");
        Record(s.LoadNetConfig, "LoadNetConfig");
        Record(s.SaveNetworkToDB, "SaveNetworkToDB");
        Record(s.SaveNetConfig, "SaveNetConfig");
        auto& l = EngineEntry::links();
        Record(l.LoadCallStatistics, "LoadCallStatistics");
        Record(l.ResetCallStatistics, "ResetCallStatistics");
        Record(l.LoadModemSettings, "LoadModemSettings");
        Record(l.ResetCallTiming, "ResetCallTiming");
        Record(l.SaveCallStatistics, "SaveCallStatistics");
        Record(l.SaveModemSettings, "SaveModemSettings");
        auto& e = EngineEntry::engine();
        Record(e.ResetDeviceTable, "ResetDeviceTable");
        Record(e.ProcessCommandLine, "ProcessCommandLine");
        Record(e.InitLocations, "InitLocations");
    }

    // The English texts, as the start-up loads them.
    void LoadTexts() {
        CurrentLanguage = {1, 1};
        ASSERT_TRUE(Menu::LoadLanguageList());
        Global::LoadLanguageTexts();
        ASSERT_FALSE(LanguageTexts(635).empty());
    }

    MDIDevFrame& NewFrame() {
        frame = std::make_unique<MDIDevFrame>();
        return *frame;
    }

    // A main window loaded with a remembered program password (no dialog).
    MDIDevFrame& LoadedFrame() {
        ProgramPassword::Store(Db(), "secret", true);
        NewFrame();
        EXPECT_TRUE(frame->MDIForm_Load());
        return *frame;
    }

    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
    TestSupport::RecordingShell shell;
    std::unique_ptr<MDIDevFrame> frame;
    std::vector<std::string> calls;
};
