#pragma once
// A KV 676 controller worked from the main window and its network tree, with
// the real engine against the simulated controller on a pseudo-terminal: the
// location, the main window, the controller on the simulated line, and helpers
// to connect a device and run the program until something shows.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ConnectRun.h"
#include "app/NetWinWire.h"
#include "families/k676/K676Plant.h"
#include "app/AppWiring.h"
#include "app/GuardedTimer.h"
#include "engine/Core.h"
#include "families/k676/DevPH676.h"
#include "families/k676/OptionPH676Form.h"
#include "families/k676/RemoteKV676.h"
#include "families/k676/ExtraOptions676Form.h"
#include "services/LanguageTexts.h"
#include "families/k676/pH676Code.h"
#include "registry/FamilyDescriptor.h"
#include "sim/KV676Instrument.h"
#include "PlantTree.h"
#include "SimRequests.h"
#include "WindowChecks.h"

using namespace NetWin;
using TestSupport::ScreenshotFolder;
using namespace pH676Code;


namespace K676Tree {


inline void Keep(QWidget& w, const std::string& name) { w.grab().save(QString::fromStdString(ScreenshotFolder() + name)); }
inline std::string Shown(const QLabel* l) { return l->text().toStdString(); }

inline int RowOf(OutlineTree& tree, TreeNodeKind kind, int device) {
    return TestSupport::PlantTree::RowOf(tree, kind, device);
}

using TestSupport::Requests;

// Runs `act` on the modal window of type W that the next call opens.
template <class W>
void WhenShown(std::function<void(W&)> act, bool* seen) {
    QTimer::singleShot(0, [act, seen] {
        if (auto* w = dynamic_cast<W*>(QApplication::activeModalWidget())) {
            *seen = true;
            act(*w);
        }
    });
}

class K676FromTheTree : public ::testing::Test {
protected:
    void TearDown() override {
        TestSupport::CloseDeviceWindows();
        frame.reset();
    }

    // Location "Plant" with one KV 676 of the variant in slot 1, the main
    // window with its network tree.
    NetForm* Start(const std::string& variant, int address) {
        K676Test::PlantWithOneKV676(variant, address);
        AppWiring::ConnectSubsystems();
        frame = std::make_unique<MDIDevFrame>();
        frame->show();
        NetForm* net = Menu::LoadNetworkWindow(*frame);
        if (net) net->OutlineDevicesTree_Click(0);
        return net;
    }
    kvsim::KV676Instrument& Controller(int address, const std::string& variant,
                                       kvsim::Probe676 probe = kvsim::Probe676::PH) {
        return static_cast<kvsim::KV676Instrument&>(
            wire.sim.bus().Add(std::make_unique<kvsim::KV676Instrument>(address, variant, probe)));
    }
    DevPH676* Connect(NetForm& net, int device) {
        OutlineTree& tree = *net.OutlineDevicesTree;
        const int row = RowOf(tree, TreeNodeKind::Device, device);
        if (row < 0) return nullptr;
        tree.SetListIndex(row);
        net.OutlineDevicesTree_DblClick(row);
        TestSupport::AwaitConnect();
        return dynamic_cast<DevPH676*>(Devices[device].DeviceWindow.get());
    }

    void Select(NetForm& net, int device) {
        net.OutlineDevicesTree->SetListIndex(RowOf(*net.OutlineDevicesTree, TreeNodeKind::Device, device));
    }

    Wire wire;
    TestSupport::ScriptedCommonDialogs dialogs;
    std::unique_ptr<MDIDevFrame> frame;
};

}  // namespace K676Tree
