#pragma once
// A temporary program folder with a fresh Network.mdb and the English texts,
// scripted message boxes, a recording shell, the registry's tables emptied, the
// dialogs' hooks cleared and every serial port number mapped to a missing device
// (so that no port scan touches the machine's own ports).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTreeWidget>
#include <QWidget>
#include <map>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "platform/Database.h"
#include "platform/Ini.h"
#include "registry/DeviceRecord.h"
#include "app/GenSetForm.h"
#include "registry/LocationTable.h"
#include "registry/NetConfig.h"
#include "app/NetworkSettingForm.h"
#include "registry/NetworkTree.h"
#include "registry/OutlineTree.h"
#include "registry/WindowRegistry.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program's state is reset around every test (TestMain).
        NetworkSettingForm::Links() = {};
        NetworkSettingForm::Links().ScreenHeightTwips = [] { return 12000; };
        LanguageFile = folder.File(EnglishLanguageFileName);
        LanguageSection = EnglishLanguageSection;
        Global::LoadLanguageTexts();
        ComPort = 1;
        BaudRate = 9600;
        PortNotOpen = 0;
        MapPorts({});
        Global::LoadLocationsFromDB();
    }
    void TearDown() override {
        Registry::SetNetworkOutline(nullptr);
        GenSetForm::Links() = {};
        NetworkSettingForm::Links() = {};
        try {
            if (Comm::MSComm1().PortOpen()) Comm::MSComm1().SetPortOpen(false);
        } catch (...) {
        }
    }

    // Writes [Ports] of kv41700.ini: the given devices for their port numbers,
    // a missing device for every other number 1..16.
    void MapPorts(const std::map<int, std::string>& ports) {
        std::string ini = "[General]\nDictionary=1\n[Ports]\n";
        for (int n = 1; n <= 16; ++n) {
            auto it = ports.find(n);
            ini += std::to_string(n) + "=" + (it != ports.end() ? it->second : folder.File("no-such-port-" + std::to_string(n))) + "\n";
        }
        folder.WriteFile("kv41700.ini", ini);
        Platform::ForgetCachedProfiles();
    }

    std::unique_ptr<Platform::Database> Db() { return Platform::Database::Open(folder.File("Network.mdb")); }
    std::vector<Platform::DbRow> Query(const std::string& sql, const Platform::DbParams& p = {}) { return Db()->Query(sql, p); }

    // Stores locations in slots 2.. of table Location and loads them.
    void AddLocations(const std::vector<std::string>& names) {
        auto db = Db();
        int no = 1;
        for (const std::string& n : names)
            db->Execute("INSERT INTO Location (LocNo, Name, Description, Phone, masterno, address) VALUES (?, ?, ?, '', 100, '')",
                        {no++, n, "About " + n});
        Global::LoadLocationsFromDB();
    }
    void AddNetworkRow(const std::string& location, int instrumentId, int address, const std::string& type = "ZI640",
                       int password = 0) {
        Db()->Execute("INSERT INTO Network (Location, configured, enabled, InstrumentID, DeviceType, address, Password) "
                      "VALUES (?, -1, -1, ?, ?, ?, ?)",
                      {location, instrumentId, type, address, password});
    }

    // The network window's tree, shown, with the location rows built.
    void ShowTree() {
        treeForm = std::make_unique<QWidget>();
        treeForm->resize(300, 500);
        auto* tree = new QTreeWidget(treeForm.get());
        outline = new OutlineTree(tree, treeForm.get());
        Registry::SetNetworkOutline(outline);
        treeForm->show();
        Global::ShowLocationTree();
    }

    // Saves a picture of the dialog into the build folder.
    static void SaveScreenshot(QWidget& w, const std::string& name) {
        const QString dir = QString(KV_PROGRAM_DIR) + "/../screenshots";
        QDir().mkpath(dir);
        w.grab().save(dir + "/" + QString::fromStdString(name) + ".png");
    }

    static std::string T(int n) { return LanguageTexts(n); }

    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
    TestSupport::RecordingShell shell;
    std::unique_ptr<QWidget> treeForm;
    OutlineTree* outline = nullptr;
};
