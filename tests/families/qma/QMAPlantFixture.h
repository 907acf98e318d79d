#pragma once
// What the analyzers' end-to-end runs from the main window's network tree
// share: simulated analyzers on a pseudo-terminal, stored in the location
// "Plant" with their protocol not known yet; the program started as it starts,
// its main window with the network window; the tree's rows, a connect by a
// double click on a device's row; and the windows closed as the program closes
// them when it ends. What the runs change of the program's state is put back
// by the test program's one reset.
#include <gtest/gtest.h>

#include <QLabel>

#include <memory>
#include <string>
#include <vector>

#include "ConnectRun.h"
#include "EngineReset.h"
#include "SimWire.h"
#include "TestSupport.h"
#include "WindowChecks.h"
#include "app/AppWiring.h"
#include "app/MDIDevFrame.h"
#include "app/NetForm.h"
#include "app/WindowArrange.h"
#include "engine/EngineState.h"
#include "families/qma/DevQMA.h"
#include "logs/DeviceLogFiles.h"
#include "logs/ReportTables.h"
#include "platform/Database.h"
#include "registry/LocationTable.h"
#include "registry/NetworkTree.h"
#include "registry/OutlineTree.h"
#include "registry/StoredFields.h"
#include "sim/QMAAnalyzer.h"

namespace QMATest {

inline std::string Shown(const QLabel* l) { return l->text().toStdString(); }

// An analyzer of the plant: on the line as the simulator of its group, sub
// type and firmware; in the network table at its bus address with the model
// code the table holds before the analyzer is identified.
struct PlantAnalyzer {
    std::string group;
    int subType = 0;
    int address = 7;
    std::string firmware = "1.3a";
    std::string storedModel = "01";
};

class PlantFixture : public ::testing::Test {
protected:
    PlantFixture() : wire(TestSupport::ResetForDeviceWindows, true) {}

    void TearDown() override {
        wire.onTick = nullptr;  // it may hold a finished test's locals
        TestSupport::CloseDeviceWindows();
        frame.reset();
    }

    // The analyzers on the line (each with the password 4321) and in slots 1..
    // of the location "Plant", the other slots empty.
    void AddAnalyzers(const std::vector<PlantAnalyzer>& list) {
        auto db = Registry::OpenNetworkDatabase();
        db->Execute("INSERT INTO Location (LocNo, Name, Description, Phone, masterno, address) "
                    "VALUES (1, 'Plant', 'Pool', '', 100, '')");
        int id = 0;
        for (const PlantAnalyzer& a : list) {
            auto made = std::make_unique<kvsim::QMAAnalyzer>(a.address, a.group, a.subType, a.firmware);
            made->password = 4321;
            analyzers.push_back(made.get());
            wire.sim.bus().Add(std::move(made));
            db->Execute("INSERT INTO Network (Location, configured, enabled, InstrumentID, DeviceType, DeviceModel, "
                        "address, Commtype, LogRequest, DisplaySettingTime, MaxSamples, Password) "
                        "VALUES ('Plant', -1, -1, ?, ?, ?, ?, 2, 0, 5, 2000, 4321)",
                        {Platform::DbValue(id++), Platform::DbValue(a.group), Platform::DbValue(a.storedModel),
                         Platform::DbValue(a.address)});
        }
        for (; id < MaxDevices; ++id) db->Execute("INSERT INTO Network (Location, InstrumentID) VALUES ('Plant', ?)", {id});
    }

    // The program as it starts (English texts, its wiring, the log workbooks'
    // template, the report captions in Network.mdb, the locations), the main
    // window shown with its network window, the location's row clicked.
    void OpenNetwork() {
        TestSupport::LoadEnglishTexts();
        AppWiring::ConnectSubsystems();
        Global::SetLogTemplateName();
        Global::PutItemStringsIntoMDB();
        Global::LoadLocationsFromDB();
        frame = std::make_unique<MDIDevFrame>();
        frame->show();
        net = Menu::LoadNetworkWindow(*frame);
        ASSERT_NE(net, nullptr);
        net->OutlineDevicesTree_Click(0);
    }

    void StartPlant(const std::vector<PlantAnalyzer>& list) {
        AddAnalyzers(list);
        OpenNetwork();
    }

    // The tree row of the device's node of that kind; -1 when none.
    int RowOf(TreeNodeKind kind, int device) {
        OutlineTree& tree = *net->OutlineDevicesTree;
        for (int r = 0; r < tree.ListCount(); ++r)
            if (Global::NetTreeQuery(KindOfRow, r) == static_cast<int16_t>(kind) &&
                Global::NetTreeQuery(DeviceOfRow, r) == device)
                return r;
        return -1;
    }
    void DoubleClick(TreeNodeKind kind, int device) {
        const int row = RowOf(kind, device);
        ASSERT_GE(row, 0);
        net->OutlineDevicesTree->SetListIndex(row);
        net->OutlineDevicesTree_DblClick(row);
        TestSupport::AwaitConnect();
    }
    // Connected by a double click on its row, identified and showing its first readings.
    DevQMA* Connect(int device) {
        DoubleClick(TreeNodeKind::Device, device);
        EXPECT_TRUE(wire.RunUntil([&] { return Devices[device].IdentState == 1 && Window(device); }, 15));
        DevQMA* w = Window(device);
        if (w) EXPECT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[1]) != "----"; }, 15));
        return w;
    }
    DevQMA* Window(int device) { return dynamic_cast<DevQMA*>(Devices[device].DeviceWindow.get()); }

    TestSupport::SimWire wire;
    TestSupport::ScriptedCommonDialogs dialogs;
    std::unique_ptr<MDIDevFrame> frame;
    NetForm* net = nullptr;
    std::vector<kvsim::QMAAnalyzer*> analyzers;
};

}  // namespace QMATest
