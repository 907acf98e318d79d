#pragma once
// What a KV 671 device window does with the engine's tables, without drawing:
// the stand-in the end-to-end runs from the network tree use until the
// family's device window exists, and their helpers for the simulator's log.
#include <gtest/gtest.h>

#include <QApplication>

#include <cctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/NetWinWire.h"
#include "registry/FamilyDescriptor.h"
#include "engine/Core.h"
#include "engine/Dispatch.h"
#include "engine/HexHelpers.h"
#include "families/common/EventLog.h"
#include "families/common/LogData.h"
#include "families/common/StatusDecoding671.h"
#include "families/k671/K671DisplayView.h"
#include "families/k671/MeasureMode671.h"
#include "families/k671/pH671Code.h"
#include "registry/StoredFields.h"
#include "sim/Instrument.h"

namespace K671Tree {

using namespace NetWin;

// What a KV 671 device window does with the engine's tables, without a window:
// its engine set-up, and its check of every answer (the value stored when it
// passes, the measure-mode and input-type sequences after G00 and I00, the log
// pages handed to the log download).
class K671StandIn : public GenericDeviceWindow, public K671DisplayView {
public:
    void InitDevEngine(int device) override { pH671Code::InitDevEngine(device); }

    bool valid(int entry, std::string& value, int device, bool update) override {
        answers.push_back({entry, value});
        if (entry >= LogData::FirstPageEntry && entry < LogData::FirstPageEntry + LogData::PageCount)
            return LogData::AcceptLogPage(device, entry, value);
        CommandEntry& e = CommandTable[device][entry];
        if (update) {
            e.Valid = 0;
            e.ErrorFlag = -1;
        }
        if (e.DependsOn != 0 && CommandTable[device][e.DependsOn].Valid == 0) return false;
        bool ok = false;
        switch (entry) {
        case 7:
        case 8: {
            std::string hex = value;
            std::string number = std::to_string(static_cast<long long>(Global::HexToNumber(hex)));
            ok = Core::ValidateNumericValue(entry, number, device, update);
            if (ok && update && entry == 7 && pH671Code::IsCalibrationRequestNeeded(device) != 0)
                pH671Code::RequestCalibrationData(device);
            break;
        }
        case 9:
        case 13:
        case 14:
        case 161:
            ok = Store(e, value, update);
            break;
        case 15: case 16: case 17: case 18: case 19: case 20:
            ok = value == "N" ? Store(e, value, update) : Core::ValidateNumericValue(entry, value, device, update);
            break;
        case 110: {  // a time of day, hours times 100 plus minutes
            const int hhmm = std::atoi(value.c_str());
            ok = hhmm / 100 < 24 && hhmm % 100 < 60 && Store(e, std::to_string(hhmm), update);
            break;
        }
        case 159:
            ok = Special::DecodeEventLogReply(device, value) && Store(e, value, update);
            break;
        default:
            ok = Core::ValidateNumericValue(entry, value, device, update);
        }
        if (ok && update && entry == 46) {
            pH671Code::HandleMeasureModeAnswer(device, firstModeAnswer);
            firstModeAnswer = false;
        }
        if (ok && update && entry == 96) pH671Code::ApplyInputType(device, e.Value.ToDouble() != 1 ? -1 : 0);
        return ok;
    }

    void ApplyLcdLayout(const LcdLayout671& layout) override {
        if (layout.measureUnitFormat) format = *layout.measureUnitFormat;
    }
    void RefreshPanel() override {}
    void DoLog() override {}
    void RenewLogForMeasureMode() override {}
    void ShowDisplayMessage(int, const pH671Code::DisplayMessageLine&) override {}

    std::vector<std::pair<int, std::string>> answers;
    std::string format;
    bool firstModeAnswer = true;

private:
    static bool Store(CommandEntry& e, const std::string& value, bool update) {
        if (update) {
            e.Value = Variant(value);
            e.Valid = -1;
            e.ErrorFlag = 0;
        }
        return true;
    }
};

// Nothing left to send for the device, and every answer handed to its window.
inline bool Idle(int device) {
    SerialClass& link = DeviceLinks[device];
    return !link.HasQueued() && !link.Busy() && link.ReceivedQueue().empty();
}

inline int RowOf(OutlineTree& tree, TreeNodeKind kind, int device) {
    for (int r = 0; r < tree.ListCount(); ++r)
        if (Global::NetTreeQuery(KindOfRow, r) == static_cast<int16_t>(kind) &&
            Global::NetTreeQuery(DeviceOfRow, r) == device)
            return r;
    return -1;
}

// The requests an instrument received from `from` on, without address and CR.
inline std::vector<std::string> Requests(const kvsim::Instrument& inst, size_t from = 0) {
    std::vector<std::string> out;
    for (size_t i = from; i < inst.requests.size(); ++i) {
        std::string r = inst.requests[i];
        if (r.size() >= 2 && std::isdigit(static_cast<unsigned char>(r[0]))) r = r.substr(2);
        if (!r.empty() && r.back() == '\r') r.pop_back();
        out.push_back(r);
    }
    return out;
}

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

// The KV 671 family with the stand-in for its device windows (the families are
// registered anew after every test).
inline void UseStandInWindows() {
    Registry::FamilyDescriptor k671 = *Registry::FamilyNamed("PH671");
    k671.MakeDeviceWindow = [] { return new K671StandIn; };
    Registry::RegisterFamily(std::move(k671));
}

// Closes the device windows as the program does when it ends, then the main
// window, and puts back what the KV 671 family code keeps.
inline void CloseAll(std::unique_ptr<MDIDevFrame>& frame) {
    AppClosing = -1;
    for (int d = 1; d <= MaxDevices; ++d)
        if (Devices[d].DeviceWindowOpen != 0 && Devices[d].DeviceWindow) Devices[d].DeviceWindow->Unload();
    AppClosing = 0;
    QApplication::processEvents();
    frame.reset();
    pH671Code::ClearRelayFunctionCache();
    Special::EventLogCount = 0;
}

}  // namespace K671Tree
