// The protocol trial of a device whose protocol is not known: asked in Modbus
// and in the own protocol. A request is built in the protocol the device is
// asked in when it is queued; framed in the other one it is neither's, and
// the instrument refuses it. The site starts from a fresh program folder and
// Connect All; the operator connects the device through the main window's menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FreshSite.h"
#include "SimRequests.h"
#include "engine/EngineState.h"
#include "engine/SerialClass.h"

using TestSupport::FreshSite;
using TestSupport::SimLine;

// A controller of the own protocol is off at Connect All and is asked by the
// polling one protocol a try. Switched on, it is connected by the operator
// (Device > Connect) while a try in Modbus is on the line: the connect queues
// its identification in Modbus, the protocol the device is asked in then,
// behind the try's, which gets the rest of its sends and goes unanswered. The
// trial moves on to the own protocol: the identification queued in Modbus
// does not go out framed in the own protocol (there the instrument refused
// it, the refusal was taken as the identification's answer, and the device
// was given up with "Device 1 does not answer ..."); the own identification
// is the first request the instrument gets, and the device is identified in
// its protocol with no box.
TEST(ProtocolTrial, NothingQueuedInTheProtocolItLeavesGoesOut) {
    for (const SimLine line : {SimLine::PseudoTerminal, SimLine::LoopbackTcp}) {
        SCOPED_TRACE(line == SimLine::PseudoTerminal ? "RS-485" : "GPRS");
        FreshSite site({{"orp", 1}, {"ph", 2}}, line);
        kvsim::Instrument& instrument = site.Instrument(1);
        instrument.fault = {kvsim::Fault::Silent, -1};
        ASSERT_TRUE(site.ConnectAll());
        ASSERT_EQ(site.wire.boxes.shown.size(), 1u) << "Connect All tells of the device off";
        ASSERT_EQ(Devices[1].Commtype, CommProtocol::Unknown);

        const kvsim::Bus& bus = site.wire.sim.bus();
        const size_t mark = bus.log.size();
        ASSERT_TRUE(site.wire.RunUntil(
            [&] { return bus.log.size() > mark && bus.log.back().rfind(":010300000005", 0) == 0; }, 120))
            << "no try in Modbus";
        ASSERT_TRUE(DeviceLinks[1].Current().has_value()) << "the try on the line";
        const size_t asked = instrument.requests.size();
        instrument.fault = {};

        ASSERT_TRUE(site.ConnectOne(1));
        const std::vector<std::string> requests = TestSupport::Requests(instrument, asked);
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.front(), "MDR") << "the own identification first";
        for (const std::string& r : requests)
            EXPECT_EQ(r.find("0103"), std::string::npos) << "a Modbus request framed in the own protocol: " << r;
        EXPECT_EQ(Devices[1].Commtype, CommProtocol::Native);
        EXPECT_NE(Devices[1].DeviceWindowOpen, 0) << "identified by the connect";
        for (size_t i = 1; i < site.wire.boxes.shown.size(); ++i)
            ADD_FAILURE() << "a box: " << site.wire.boxes.shown[i].prompt;
    }
}
