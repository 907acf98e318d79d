// A new user's first hour on a bus of the simulator's instruments: a fresh
// program folder, the site provisioned from a file with nothing known about any
// device, and the operator's Device menu.
#include <gtest/gtest.h>

#include "FreshSite.h"
#include "SimRequests.h"
#include <QLabel>

#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

using TestSupport::FreshSite;
using TestSupport::SiteInstrument;

namespace {

const std::vector<SiteInstrument> kMixedBus = {
    {"ph", 1}, {"orp", 2}, {"ec", 3}, {"k880", 4}, {"k671", 5}, {"ph", 6}, {"orp", 7}, {"ec", 8},
};

std::vector<int> AllSlots(const FreshSite& site) {
    std::vector<int> all;
    for (int s = 1; s <= site.Slots(); ++s) all.push_back(s);
    return all;
}

std::vector<size_t> Marks(const FreshSite& site) {
    std::vector<size_t> marks;
    for (int s = 1; s <= site.Slots(); ++s) marks.push_back(site.Requests(s));
    return marks;
}

}  // namespace

TEST(FreshSite, ConnectAllIdentifiesAndPollsEveryDeviceOfAMixedBus) {
    FreshSite site(kMixedBus);
    for (int s = 1; s <= site.Slots(); ++s) EXPECT_EQ(Devices[s].Commtype, CommProtocol::Unknown) << s;
    ASSERT_TRUE(site.ConnectAll());
    for (int s = 1; s <= site.Slots(); ++s) {
        EXPECT_NE(Devices[s].DeviceWindowOpen, 0) << "slot " << s;
        EXPECT_EQ(Devices[s].Commtype, CommProtocol::Native) << "slot " << s;
    }
    // Every device is asked for its readings within a round of the connect.
    EXPECT_TRUE(site.RunUntilPolled(AllSlots(site), Marks(site), 12));
    for (int s = 1; s <= site.Slots(); ++s) EXPECT_EQ(Devices[s].Answering, -1) << "slot " << s;
}

TEST(FreshSite, ConnectAllOverLoopbackTcpIdentifiesEveryDevice) {
    FreshSite site({{"ph", 11}, {"k880", 12}}, TestSupport::SimLine::LoopbackTcp);
    ASSERT_TRUE(site.ConnectAll());
    for (int s = 1; s <= site.Slots(); ++s) EXPECT_NE(Devices[s].DeviceWindowOpen, 0) << "slot " << s;
}

TEST(FreshSite, OneDeviceConnectedAloneIsPolled) {
    FreshSite site({{"ph", 5}});
    ASSERT_TRUE(site.ConnectOne(1));
    ASSERT_NE(Devices[1].DeviceWindowOpen, 0);
    EXPECT_TRUE(site.RunUntilPolled({1}, Marks(site), 12));
}

TEST(FreshSite, DisconnectAllThenConnectAllAtOncePollsEveryDevice) {
    FreshSite site({{"ph", 1}, {"orp", 2}, {"ec", 3}});
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_TRUE(site.RunUntilPolled(AllSlots(site), Marks(site), 12));
    ASSERT_TRUE(site.DisconnectAll());
    for (int s = 1; s <= site.Slots(); ++s) ASSERT_EQ(Devices[s].DeviceWindowOpen, 0) << "slot " << s;
    ASSERT_TRUE(site.ConnectAll());
    for (int s = 1; s <= site.Slots(); ++s) EXPECT_NE(Devices[s].DeviceWindowOpen, 0) << "slot " << s;
    EXPECT_TRUE(site.RunUntilPolled(AllSlots(site), Marks(site), 12));
}

namespace {

// Any reading, status or alarm of the device still held as valid.
bool AnyValueShown(int device) {
    for (int e = 1; e <= 24; ++e)
        if (CommandTable[device][e].Valid != 0) return true;
    return false;
}

}  // namespace

// One instrument switched off while the site is polled and on again, alone or
// beside one that answers every request 1.5 s late (after its time-out): the
// others keep being polled every round, and the lost device is polled again
// once it is back.
TEST(FreshSite, ADeviceSwitchedOffAndOnIsPolledAgainAndTheOthersKeepTheirRate) {
    struct Case { const char* name; int lateSlot; };
    for (const Case& c : {Case{"one device off", 0}, Case{"one device off, one 1.5 s late", 3}}) {
        SCOPED_TRACE(c.name);
        FreshSite site({{"ph", 1}, {"orp", 2}, {"ec", 3}, {"k880", 4}});
        ASSERT_TRUE(site.ConnectAll());
        ASSERT_TRUE(site.RunUntilPolled(AllSlots(site), Marks(site), 12));
        ASSERT_TRUE(site.wire.RunUntil([] { return AnyValueShown(2); }, 12));
        if (c.lateSlot) site.Instrument(c.lateSlot).fault = {kvsim::Fault::Late, -1, 1500};

        site.Instrument(2).fault = {kvsim::Fault::Silent, -1};
        ASSERT_TRUE(site.wire.RunUntil([] { return Devices[2].Answering == 0; }, 30));
        std::vector<int> others;
        for (int s : {1, 3, 4})
            if (s != c.lateSlot) others.push_back(s);
        // While it is off: the others are asked every round.
        for (int round = 0; round < 3; ++round)
            EXPECT_TRUE(site.RunUntilPolled(others, Marks(site), 11)) << "round " << round;
        site.Instrument(2).fault = {};
        EXPECT_TRUE(site.RunUntilPolled({2}, Marks(site), 11)) << "polled within a round of its return";
        EXPECT_TRUE(site.wire.RunUntil([] { return Devices[2].Answering == -1 && AnyValueShown(2); }, 12));
    }
}

// The first device falls silent once identified, so its after-connect
// requests hold the line through their time-outs while the second is being
// connected, and the second answers only its last identification send: it
// still gets all its sends and its answer is taken.
TEST(FreshSite, ConnectAllWaitsForEachIdentificationWhileAnotherDeviceHoldsTheLine) {
    FreshSite site({{"ph", 1}, {"orp", 2}});
    // Two of its three identification sends go unanswered.
    site.Instrument(2).fault = {kvsim::Fault::Silent, 2};
    bool slowed = false;
    site.wire.onTick = [&] {
        if (!slowed && Devices[1].IdentState == 1) {
            site.Instrument(1).fault = {kvsim::Fault::Silent, -1};
            slowed = true;
        }
    };
    ASSERT_TRUE(site.ConnectAll());
    site.wire.onTick = nullptr;
    ASSERT_TRUE(slowed);
    const std::vector<std::string> asked = TestSupport::Requests(site.Instrument(2));
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 3), std::vector<std::string>(3, "MDR"));
    EXPECT_NE(Devices[2].DeviceWindowOpen, 0) << "the second device was given up while the first held the line";
}

// The communication settings changed while the site is polled (the settings
// dialog closes the port): every window says why its device no longer
// answers, and says it no more once the device answers again.
TEST(FreshSite, ALineWhoseSettingsChangedWhilePollingIsToldInTheWindows) {
    FreshSite site({{"ph", 1}, {"ec", 2}});
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_TRUE(site.RunUntilPolled(AllSlots(site), Marks(site), 12));
    const std::string told = LanguageTexts(7666);
    auto notice = [](int device) {
        auto* label = Devices[device].DeviceWindow->Widget()->findChild<QLabel*>("LostConnectionLabel");
        return label && label->isVisibleTo(label->window()) ? label->text().toStdString() : std::string();
    };
    // As the communication settings dialog's OK does.
    Comm::MSComm1().SetPortOpen(false);
    PortNotOpen = -1;
    site.wire.RunSeconds(2);
    for (int d : {1, 2}) EXPECT_EQ(notice(d), told) << "device " << d;

    ASSERT_TRUE(site.ConnectOne(1));
    EXPECT_TRUE(site.wire.RunUntil([&] { return Devices[1].Answering == -1 && notice(1).empty(); }, 12));
}

// An instrument switched off at Connect All: the operator is told which device
// did not answer; the polling asks it again, one identification send a poll
// round, while the live device keeps its rate; switched on, it is identified,
// its window opens and it is polled.
TEST(FreshSite, ADeviceOffAtConnectAllIsToldAndTakenOnceItAnswers) {
    FreshSite site({{"ph", 1}, {"orp", 2}, {"ec", 3}});
    site.Instrument(2).fault = {kvsim::Fault::Silent, -1};
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_EQ(site.wire.boxes.shown.size(), 1u);
    EXPECT_EQ(site.wire.boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(7665), {2}));
    EXPECT_EQ(Devices[2].DeviceWindowOpen, 0);
    for (int s : {1, 3}) EXPECT_NE(Devices[s].DeviceWindowOpen, 0) << "slot " << s;

    const size_t offMark = site.Requests(2);
    const int rounds = 3;
    for (int round = 0; round < rounds; ++round)
        EXPECT_TRUE(site.RunUntilPolled({1, 3}, {site.Requests(1), site.Requests(3)}, 11)) << "round " << round;
    const size_t asked = site.Requests(2) - offMark;
    EXPECT_GE(asked, 1u) << "asked again while off";
    EXPECT_LE(asked, static_cast<size_t>(rounds) + 1) << "at most one identification send a round";

    site.Instrument(2).fault = {};
    ASSERT_TRUE(site.wire.RunUntil([] { return Devices[2].DeviceWindowOpen != 0; }, 30));
    EXPECT_EQ(Devices[2].Commtype, CommProtocol::Native);
    EXPECT_TRUE(site.RunUntilPolled({1, 2, 3}, Marks(site), 12));
    EXPECT_EQ(site.wire.boxes.shown.size(), 1u) << "told once";
}

// A device silent at Connect All that then answers its identification with a
// refusal is not taken without a window: it is disconnected and the operator
// told which device, once; the others keep being polled.
TEST(FreshSite, ADeviceThatRefusesItsIdentificationAfterConnectAllIsDisconnectedAndTold) {
    FreshSite site({{"ph", 1}, {"orp", 2}});
    site.Instrument(2).fault = {kvsim::Fault::Silent, -1};
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_EQ(site.wire.boxes.shown.size(), 1u);

    site.Instrument(2).fault = {kvsim::Fault::Refuse, -1};
    ASSERT_TRUE(site.wire.RunUntil([] { return Devices[2].Connected == 0; }, 30)) << "still taken after refusing";
    EXPECT_EQ(Devices[2].DeviceWindowOpen, 0);
    ASSERT_EQ(site.wire.boxes.shown.size(), 2u);
    EXPECT_NE(site.wire.boxes.shown[1].prompt.find(Set671::FormatMessage(LanguageTexts(7667), {2})), std::string::npos)
        << site.wire.boxes.shown[1].prompt;
    const size_t mark = site.Requests(2);
    EXPECT_TRUE(site.RunUntilPolled({1}, {site.Requests(1)}, 11));
    EXPECT_TRUE(site.RunUntilPolled({1}, {site.Requests(1)}, 11));
    EXPECT_EQ(site.Requests(2), mark) << "no longer asked";
    EXPECT_EQ(site.wire.boxes.shown.size(), 2u) << "told once";
}
