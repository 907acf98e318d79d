// A connect pressed while the polling tries a device that was off at Connect
// All. A device whose protocol is not known yet is tried in one protocol a
// try, the own protocol and Modbus by turns; the operator, having switched the
// instrument on, connects it while such a try is on its way: on the line, or
// sent and waiting for a late answer within its owed window. The connect asks
// the device in both protocols, each with all its sends, as a connect from
// rest does: the device is identified in the protocol it speaks, whichever
// the try was in, and no box names it as not answering.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <QTreeWidget>

#include "ConnectRun.h"
#include "FreshSite.h"
#include "registry/OutlineTree.h"
#include "engine/EngineState.h"
#include "engine/SerialClass.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

using TestSupport::FreshSite;

namespace {

// The device off at Connect All is the site's first (bus address 1), so that
// Connect All starts it first, while its try is in the state the case asks for.
constexpr int kOff = 1;

// A frame of the device's identification in one protocol: the own protocol's
// "MDR", or the Modbus read of the identification registers from 0.
bool IdentificationFrame(const std::string& frame, bool modbus) {
    return frame.rfind(modbus ? ":010300000005" : "01MDR", 0) == 0;
}

// The newest frame on the line since the mark is the device's identification
// in that protocol.
bool TryGoneOut(const kvsim::Bus& bus, size_t mark, bool modbus) {
    return bus.log.size() > mark && IdentificationFrame(bus.log.back(), modbus);
}

size_t IdentificationsSince(const kvsim::Bus& bus, size_t mark, bool modbus) {
    size_t n = 0;
    for (size_t i = mark; i < bus.log.size(); ++i) n += IdentificationFrame(bus.log[i], modbus);
    return n;
}

enum class Moment { OnTheLine, AwaitedLate };
enum class Command { Connect, DoubleClick, ConnectAll };

// The slot's device row double-clicked in the network tree, as the operator
// connects a device there; the connect it starts is awaited.
bool DoubleClickDevice(FreshSite& site, int slot) {
    if (!site.SelectDevice(slot)) return false;
    QTreeWidgetItem* item = site.net->OutlineDevicesTree->Item(site.net->OutlineDevicesTree->ListIndex());
    if (!item) return false;
    emit site.net->Tree()->itemDoubleClicked(item, 0);
    return TestSupport::AwaitConnect();
}

bool Press(FreshSite& site, Command command, int slot) {
    switch (command) {
    case Command::Connect:
        return site.ConnectOne(slot);
    case Command::DoubleClick:
        return DoubleClickDevice(site, slot);
    case Command::ConnectAll:
        break;
    }
    return site.ConnectAll();
}

struct Case {
    const char* instrument;   // the simulator's family
    bool modbusSpeaker;       // the protocol the instrument speaks
    bool modbusTry;           // the protocol of the try the connect meets
    Moment moment;
    Command command;
};

std::string Describe(const Case& c) {
    return std::string(c.instrument) + (c.modbusTry ? ", Modbus try" : ", own-protocol try") +
           (c.moment == Moment::OnTheLine ? " on the line" : " awaited late") +
           (c.command == Command::Connect       ? ", Device > Connect"
            : c.command == Command::DoubleClick ? ", double-click"
                                                : ", Connect All");
}

}  // namespace

// Every combination of the instrument's protocol (a basic ORP controller
// speaks the own protocol, the analyzer Modbus), the try's protocol, the
// try's state and the command.
TEST(ConnectDuringATry, TheDeviceIsIdentifiedInItsProtocolAndNoBoxNamesIt) {
    std::vector<Case> cases;
    for (const auto& [instrument, modbus] : {std::pair{"orp", false}, std::pair{"qma", true}})
        for (bool modbusTry : {true, false})
            for (Moment moment : {Moment::OnTheLine, Moment::AwaitedLate})
                for (Command command : {Command::Connect, Command::DoubleClick, Command::ConnectAll})
                    cases.push_back({instrument, modbus, modbusTry, moment, command});
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c));
        FreshSite site({{c.instrument, 1}, {"ph", 2}});
        site.Instrument(kOff).fault = {kvsim::Fault::Silent, -1};
        ASSERT_TRUE(site.ConnectAll());
        ASSERT_EQ(site.wire.boxes.shown.size(), 1u) << "Connect All tells of the device off";
        ASSERT_EQ(Devices[kOff].Commtype, CommProtocol::Unknown);

        // The polling's try in the case's protocol goes out while the
        // instrument is still off; it is switched on as the try waits.
        const kvsim::Bus& bus = site.wire.sim.bus();
        const size_t mark = bus.log.size();
        ASSERT_TRUE(site.wire.RunUntil([&] { return TryGoneOut(bus, mark, c.modbusTry); }, 120))
            << "no try in the protocol";
        const SerialClass& link = DeviceLinks[kOff];
        if (c.moment == Moment::AwaitedLate)
            ASSERT_TRUE(site.wire.RunUntil([&] { return link.AwaitsIdentification(); }, 10));
        ASSERT_TRUE(c.moment == Moment::AwaitedLate ? link.AwaitsIdentification() : link.Current().has_value());
        site.Instrument(kOff).fault = {};

        ASSERT_TRUE(Press(site, c.command, kOff));
        EXPECT_NE(Devices[kOff].DeviceWindowOpen, 0) << "identified by the connect";
        EXPECT_EQ(Devices[kOff].Commtype, c.modbusSpeaker ? CommProtocol::Modbus : CommProtocol::Native);
        for (size_t i = 1; i < site.wire.boxes.shown.size(); ++i)
            ADD_FAILURE() << "a box: " << site.wire.boxes.shown[i].prompt;
        // Polled from then on, the other device too.
        EXPECT_TRUE(site.RunUntilPolled({1, 2}, {site.Requests(1), site.Requests(2)}, 12));
    }
}

// A device still off when the operator connects it during a try (on the
// line): the connect asks it in both protocols, as a connect from rest does,
// before it tells the operator that the device does not answer. The try's
// protocol is asked with the rest of the try's sends (once more where a
// command has one send only), the other with all of them; that box is the
// only one after Connect All's, and the device is no longer asked.
TEST(ConnectDuringATry, ADeviceStillOffIsAskedInBothProtocolsThenTold) {
    for (int sends : {3, 1})
        for (bool modbusTry : {true, false}) {
            SCOPED_TRACE(std::string(modbusTry ? "Modbus try, " : "own-protocol try, ") + std::to_string(sends) +
                         " sends a command");
            FreshSite site({{"orp", 1}, {"ph", 2}});
            site.Instrument(kOff).fault = {kvsim::Fault::Silent, -1};
            ASSERT_TRUE(site.ConnectAll());
            Devices[kOff].MaxAttemptDevice = static_cast<int16_t>(sends);
            DeviceLinks[kOff].MaxAttemptDevice = static_cast<int16_t>(sends);
            const kvsim::Bus& bus = site.wire.sim.bus();
            size_t mark = bus.log.size();
            ASSERT_TRUE(site.wire.RunUntil([&] { return TryGoneOut(bus, mark, modbusTry); }, 120));
            mark = bus.log.size();
            ASSERT_TRUE(site.ConnectOne(kOff));
            EXPECT_EQ(IdentificationsSince(bus, mark, modbusTry), static_cast<size_t>(std::max(sends - 1, 1)));
            EXPECT_EQ(IdentificationsSince(bus, mark, !modbusTry), static_cast<size_t>(sends));
            EXPECT_EQ(Devices[kOff].Connected, 0);
            ASSERT_EQ(site.wire.boxes.shown.size(), 2u);
            EXPECT_EQ(site.wire.boxes.shown[1].prompt, Set671::FormatMessage(LanguageTexts(7674), {kOff}));
            const size_t asked = bus.log.size();
            site.wire.RunSeconds(30);
            EXPECT_EQ(IdentificationsSince(bus, asked, true) + IdentificationsSince(bus, asked, false), 0u);
        }
}

// A controller polled in its window goes silent: after its request goes
// unanswered its link sends the identification once (the probe) before its
// next command. Switched on again and connected while that probe is on the
// line, it is identified by the connect: the probe's no-answer ends the
// commands queued behind it unsent, the connect's identification among them,
// which is asked again with all its sends.
TEST(ConnectDuringATry, AConnectDuringTheProbeOfAControllerGoneSilentIdentifiesIt) {
    FreshSite site({{"orp", 1}, {"ph", 2}});
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_NE(Devices[kOff].DeviceWindowOpen, 0);
    site.Instrument(kOff).fault = {kvsim::Fault::Silent, -1};
    const kvsim::Bus& bus = site.wire.sim.bus();
    const size_t mark = bus.log.size();
    ASSERT_TRUE(site.wire.RunUntil([&] { return TryGoneOut(bus, mark, false); }, 60)) << "no probe";
    ASSERT_NE(Devices[kOff].Answering, 0) << "a probe, not a try";
    site.Instrument(kOff).fault = {};
    ASSERT_TRUE(site.ConnectOne(kOff));
    EXPECT_EQ(Devices[kOff].IdentState, 1);
    EXPECT_NE(Devices[kOff].Connected, 0);
    EXPECT_EQ(site.wire.boxes.shown.size(), 0u) << site.wire.boxes.shown.front().prompt;
}
