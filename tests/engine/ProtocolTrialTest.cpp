// The protocol trial of a device whose protocol is not known: asked in Modbus
// first, then in the own protocol. A request is built in the protocol the
// device is asked in when it is queued; framed in the other one it is
// neither's, and the instrument refuses it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EndToEndFixture.h"
#include "SimRequests.h"
#include "engine/Core.h"
#include "engine/Identify.h"
#include "engine/SerialClass.h"

namespace {

using namespace EndToEndLine;

using ProtocolTrial = EndToEnd;

// An instrument of the own protocol; the device is asked in Modbus, and a
// second identification is queued while the first is on the line (as a
// connect queues one behind a try of the polling). The first goes unanswered
// through its sends and the trial moves on to the own protocol: the
// identification queued in Modbus does not go out framed in the own protocol
// (there the instrument refused it, and the refusal was taken as the
// identification's answer); the trial's own identification is answered.
TEST_P(ProtocolTrial, NothingQueuedInTheProtocolItLeavesGoesOut) {
    kvsim::Instrument& instrument = NativeDevice(1, 1);
    Devices[1].Commtype = CommProtocol::Unknown;
    Trial::Prepare(1);
    Core::QueueDeviceCommand(1, 1, 0, Variant(0), true);
    ASSERT_TRUE(RunUntil([] { return DeviceLinks[1].Busy() && !DeviceLinks[1].HasQueued(); }, 50));
    Core::QueueDeviceCommand(1, 1, 0, Variant(0), true);
    ASSERT_TRUE(DeviceLinks[1].HasQueued());
    std::vector<std::string> records;
    ASSERT_TRUE(RunUntil([&] {
        QueuedCommand a;
        while (DeviceLinks[1].TakeReceived(a)) {
            records.push_back(a.Text);
            // The dispatch's step for an identification's no-answer.
            if (records.size() == 1) EXPECT_TRUE(Trial::OnNoAnswer(1));
        }
        return !records.empty() && records.back() == instrument.identification && !DeviceLinks[1].Busy();
    }, 1500)) << "the own identification answered";
    EXPECT_EQ(records, (std::vector<std::string>{std::string(1, AnswerCode::NoAnswer), instrument.identification}));
    EXPECT_EQ(TestSupport::Requests(instrument), std::vector<std::string>{"MDR"}) << "only the own identification";
    EXPECT_FALSE(DeviceLinks[1].HasQueued());
}

INSTANTIATE_TEST_SUITE_P(Links, ProtocolTrial, ::testing::Values(Transport::Pty, Transport::Tcp), Name);

}  // namespace
