#pragma once
// What the end-to-end runs of the KV 671 family from the network tree share:
// the location with its controllers, the main window with its network tree,
// the simulator's request log, and closing everything as the program does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/NetWinWire.h"
#include "registry/FamilyDescriptor.h"
#include "engine/Core.h"
#include "engine/Dispatch.h"
#include "engine/HexHelpers.h"
#include "families/common/logs/EventLog.h"
#include "families/common/logs/LogData.h"
#include "families/common/status/StatusDecoding671.h"
#include "families/k671/K671DisplayView.h"
#include "families/k671/MeasureMode671.h"
#include "families/k671/pH671Code.h"
#include "registry/StoredFields.h"
#include "sim/Instrument.h"
#include "PlantTree.h"
#include "SimRequests.h"
#include "WindowChecks.h"

namespace K671Tree {

using namespace NetWin;

using TestSupport::HaveTool;
using TestSupport::ScreenshotFolder;

// Runs of blanks made one, so that text read back from a PDF compares.
inline std::string Squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\t';
        if (blank && (out.empty() || out.back() == ' ' || out.back() == '\n')) continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Nothing left to send for the device, and every answer handed to its window.
inline bool Idle(int device) {
    SerialClass& link = DeviceLinks[device];
    return !link.HasQueued() && !link.Busy() && link.ReceivedQueue().empty();
}

inline int RowOf(OutlineTree& tree, TreeNodeKind kind, int device) {
    return TestSupport::PlantTree::RowOf(tree, kind, device);
}

using TestSupport::Requests;

// The position of each wanted request in the log, in order; -1 where missing.
inline bool InOrder(const std::vector<std::string>& log, const std::vector<std::string>& wanted, size_t from = 0) {
    size_t at = from;
    for (const auto& w : wanted) {
        while (at < log.size() && log[at] != w) ++at;
        if (at == log.size()) {
            ADD_FAILURE() << "missing or out of order: " << w;
            return false;
        }
        ++at;
    }
    return true;
}

// Location "Plant" with KV 671 controllers from slot 1 on (type code and bus
// address each), the other slots empty, read into the device table.
inline void AddPlant(const std::vector<std::pair<std::string, int>>& controllers) {
    auto db = Registry::OpenNetworkDatabase();
    db->Execute("INSERT INTO Location (LocNo, Name, Description, Phone, masterno, address) "
                "VALUES (1, 'Plant', 'Main building', '', 100, '')");
    int id = 0;
    for (const auto& [type, address] : controllers)
        db->Execute("INSERT INTO Network (Location, configured, enabled, InstrumentID, DeviceType, DeviceModel, "
                    "address, Commtype, LogRequest, DisplaySettingTime) VALUES ('Plant', -1, -1, ?, ?, '0', ?, 0, 0, 5)",
                    {id++, type, address});
    for (; id < MaxDevices; ++id) db->Execute("INSERT INTO Network (Location, InstrumentID) VALUES ('Plant', ?)", {id});
    db.reset();
    Global::LoadLocationsFromDB();
}

// The main window shown with its network window, the location's row clicked.
inline NetForm* OpenNetwork(std::unique_ptr<MDIDevFrame>& frame) {
    frame = std::make_unique<MDIDevFrame>();
    frame->show();
    NetForm* net = Menu::LoadNetworkWindow(*frame);
    if (net) net->OutlineDevicesTree_Click(0);
    return net;
}

// Closes the device windows as the program does when it ends, then the main
// window.
inline void CloseAll(std::unique_ptr<MDIDevFrame>& frame) {
    TestSupport::CloseDeviceWindows();
    frame.reset();
}

}  // namespace K671Tree
