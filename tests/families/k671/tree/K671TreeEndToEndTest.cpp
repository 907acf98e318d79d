// A DI671 and an FKV55 added to the network and connected from the network
// tree, as the operator does it, with the real engine and the family's device
// windows against the simulated controllers on a pseudo-terminal.
#include <QApplication>

#include <set>

#include "ConnectRun.h"
#include "ScopedFamily.h"
#include "app/NetWinWire.h"
#include "engine/ChangeMarks.h"
#include "engine/Core.h"
#include "engine/Dispatch.h"
#include "engine/HexHelpers.h"
#include "families/common/logs/EventLog.h"
#include "families/common/status/StatusDecoding671.h"
#include "families/k671/K671DisplayView.h"
#include "families/k671/MeasureMode671.h"
#include "families/k671/pH671Code.h"
#include "K671TreeFixture.h"
#include "families/k671/DevPH671.h"
#include "sim/K671Instrument.h"

using namespace NetWin;

using namespace K671Tree;

namespace {

class K671FromTheTree : public ::testing::Test {
protected:
    void TearDown() override { CloseAll(frame); }

    Wire wire;
    std::unique_ptr<MDIDevFrame> frame;
};

TEST_F(K671FromTheTree, ConnectReadEverythingAndChangeTheMeasureMode) {
    auto& di = static_cast<kvsim::K671Instrument&>(
        wire.sim.bus().Add(std::make_unique<kvsim::K671Instrument>(7, "DI671", "224", "31")));
    auto& kv55 = static_cast<kvsim::K671Instrument&>(
        wire.sim.bus().Add(std::make_unique<kvsim::K671Instrument>(8, "FKV55", "124", "30")));
    di.readingLetter = "A";
    di.status = 0x2001;  // new calibration data to be read
    AddPlant({{"DI671", 7}, {"FKV55", 8}});
    Core::InstallWindowServices();
    NetForm* net = OpenNetwork(frame);
    ASSERT_NE(net, nullptr);
    OutlineTree& tree = *net->OutlineDevicesTree;

    // Both devices connected from their tree rows, each with its window.
    for (int d : {1, 2}) {
        const int row = RowOf(tree, TreeNodeKind::Device, d);
        ASSERT_GE(row, 0);
        tree.SetListIndex(row);
        net->OutlineDevicesTree_DblClick(row);
        TestSupport::AwaitConnect();
        ASSERT_EQ(Devices[d].Answering, -1) << d;
        ASSERT_NE(Devices[d].DeviceWindowOpen, 0) << d;
    }
    auto* window = dynamic_cast<DevPH671*>(Devices[1].DeviceWindow.get());
    ASSERT_NE(window, nullptr);
    ASSERT_NE(dynamic_cast<DevPH671*>(Devices[2].DeviceWindow.get()), nullptr);
    EXPECT_EQ(Devices[1].DeviceModel, "224");
    EXPECT_EQ(Devices[2].DeviceModel, "124");
    EXPECT_EQ(Devices[1].Version, "31");

    // The window's first poll: status and alarms (asked as the window opens),
    // the measure mode (read first after a connect: the rows need it), the
    // readings, the serial number, the settings marked for refresh; the status
    // word's calibration bit asks for the calibration record.
    ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[1][65].Valid != 0 && CommandTable[1][12].Valid != 0; }, 30));
    const auto log = Requests(di);
    EXPECT_EQ(log.front(), "MDR");
    InOrder(log, {"MDR", "STS", "AER", "GETG00", "PHR", "MVR", "TMR", "SNR", "GETC00", "GETC10", "GETC11", "GETC20",
                  "GETC21", "GETC30", "GETC31"});
    InOrder(log, {"STS", "CAR"});
    EXPECT_EQ(CommandTable[1][1].Value.ToText(), "7");
    EXPECT_EQ(CommandTable[1][9].Value.ToText(), "A") << "the reading's status letter";
    EXPECT_EQ(CommandTable[1][7].Value.ToDouble(), 0x2001);
    EXPECT_EQ(CommandTable[1][13].Value.ToText(), "01/05/2021");
    EXPECT_EQ(CommandTable[1][15].Value.ToText(), "N");
    EXPECT_EQ(CommandTable[1][18].Value.ToDouble(), 4.01);
    di.status = 0x0001;

    // Everything read as the settings editor asks for it when it opens: one GET
    // per present setup code in ascending order, then the calibration record.
    for (auto [device, inst] : {std::pair<int, kvsim::K671Instrument*>{1, &di}, {2, &kv55}}) {
        SCOPED_TRACE(device);
        const size_t before = inst->requests.size();
        Devices[device].RefreshRequest = -1;
        Core::RequestAllDeviceData(device);
        ASSERT_TRUE(wire.RunUntil([&] { return Idle(device); }, 60));
        std::vector<std::string> gets;
        for (const auto& r : Requests(*inst, before))
            if (r.rfind("GET", 0) == 0) gets.push_back(r.substr(3));
        EXPECT_EQ(gets, inst->Codes()) << "exactly the codes the instrument has, in table order";
        InOrder(Requests(*inst, before), {"PHR", "STS", "AER", "GETG00", "GET" + inst->Codes().back(), "CAR"});
        for (const std::string& code : inst->Codes()) {
            int entry = 0;
            for (int e = 46; e <= 149; ++e)
                if (CommandTable[device][e].CodeText.ToText() == code) entry = e;
            ASSERT_NE(entry, 0) << code;
            EXPECT_EQ(CommandTable[device][entry].Valid, -1) << code;
            EXPECT_NEAR(CommandTable[device][entry].Value.ToDouble(-99999), inst->Value(code), 1e-9) << code;
        }
    }
    EXPECT_EQ(CommandTable[2][140].State, 0) << "firmware 30: no E21";
    EXPECT_EQ(CommandTable[2][96].State, 0) << "an FKV55 has no input type";
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;

    // G00 changed from pH to ORP, as the editor sends it, and read back.
    ASSERT_EQ(window->MeasureUnitFormat, "##0.00");
    ASSERT_EQ(CommandTable[1][53].Scale, 100);
    ASSERT_EQ(CommandTable[1][101].Requested, -1);
    const size_t before = di.requests.size();
    CommandTable[1][46].Value = Variant(1);
    CommandTable[1][46].State = 2;
    Core::SendChangedSettings(1);
    pH671Code::RequestMeasureMode(1);
    ASSERT_TRUE(wire.RunUntil([] { return Idle(1); }, 20));
    InOrder(Requests(di, before), {"PWD0000", "SETG00+0OrP ", "GETG00"});
    EXPECT_EQ(di.Mode(), 1);
    EXPECT_EQ(di.refusedSets, 0);
    EXPECT_EQ(CommandTable[1][46].Value.ToText(), "1");
    EXPECT_EQ(window->MeasureUnitFormat, "####0");
    EXPECT_EQ(CommandTable[1][53].Scale, 1);
    EXPECT_EQ(CommandTable[1][53].MinValue.ToDouble(), -2000);
    EXPECT_EQ(CommandTable[1][97].Digits, 4);
    EXPECT_EQ(CommandTable[1][18].MinValue.ToDouble(), -2000);
    EXPECT_EQ(CommandTable[1][101].Requested, 0) << "I10 is a pH setting";
    EXPECT_EQ(CommandTable[1][47].Supported, 0) << "G01 waits for the input type";
    EXPECT_EQ(CommandTable[1][140].Requested, 0) << "E21 only in pH mode";
    EXPECT_EQ(CommandTable[1][1].Requested, 0);
    EXPECT_EQ(CommandTable[1][2].Requested, -1);
    EXPECT_EQ(CommandTable[1][3].Requested, 0);
    EXPECT_EQ(CommandTable[1][181].Value.ToText(), "mV");

    // The ORP setpoint now reads with scale 1.
    Devices[1].RefreshRequest = -1;
    Core::RequestAllDeviceData(1);
    ASSERT_TRUE(wire.RunUntil([] { return Idle(1); }, 60));
    EXPECT_EQ(CommandTable[1][53].Value.ToDouble(), 250);
    EXPECT_EQ(CommandTable[1][96].Value.ToText(), "0");
    EXPECT_EQ(CommandTable[1][47].Requested, 0) << "the input-type rule after I00 in ORP mode";
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
}

}  // namespace
