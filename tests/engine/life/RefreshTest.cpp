// The once-a-second window refresh: what the device window is asked to draw and
// log, and the status lines of the settings, special-options and remote keypad
// windows, read back from the windows' controls.
#include <gtest/gtest.h>

#include <QLabel>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "LifeFixture.h"
#include "engine/ChangeMarks.h"
#include "engine/Core.h"
#include "engine/EngineHooks.h"
#include "engine/LifeState.h"
#include "engine/Refresh.h"
#include "engine/SampleRound.h"
#include "engine/SerialClass.h"
#include "TestSupport.h"

using namespace LifeTest;

namespace {

// Every reading of the device's round answered, each sent at `sentAt`.
void SettleRound(int device, int64_t sentAt) {
    for (int t = 1; t <= MaxTemplateEntry; ++t) {
        const CommandTemplate& tpl = CommandTemplates[device][t];
        if (!SampleRound::InRound(device, tpl)) continue;
        QueuedCommand answer;
        answer.Type = tpl.Type;
        answer.Code = tpl.Code;
        answer.FirstSentAt = sentAt;
        SampleRound::Settled(device, answer);
    }
}

class Refresh : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngine();
        SetUpDevice(4, 4, 0);
        InstallNativeSet(4);
        InstallSettings(4);
        Devices[4].Connected = -1;
        Devices[4].Answering = -1;
        window.Attach();
    }
    void TearDown() override { ResetEngine(); }

    TestSupport::TempProgramFolder folder{false};
    TestDeviceWindow window{4, "ZI640"};
};

// The display is drawn in a second whose readings changed; a due sample is
// written once every reading of its round (sent since it fell due) is settled
// and a reading came since the row before, and the next waits for a new one.
TEST_F(Refresh, DisplayAndLogRecordOnlyInSecondsWithNewReadings) {
    struct Case {
        bool changed, due, logging, settled;
        int lcd, log;
        bool dueAfter;
    };
    const Case cases[] = {
        {false, true, true, true, 0, 0, true},    // the sample waits for a new reading
        {true, false, true, true, 1, 0, false},
        {true, true, false, true, 1, 0, false},   // due but logging off: dropped
        {true, true, true, true, 1, 1, false},
        {true, true, true, false, 1, 0, true},    // a reading of its round still on its way: the row waits for it
    };
    TestSupport::ScopedManualClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.changed << c.due << c.logging << c.settled);
        clock.Advance(1000);
        window.lcd = window.logRecords = window.leds = 0;
        CommandTable[4][183].Valid = c.changed ? -1 : 0;
        if (c.changed) Core::MarkGroupChanged(4, 0);
        SampleRound::Begin(4);
        DeviceLinks[4].ClearTxBuffers();
        if (c.settled) SettleRound(4, clock.TickMs());
        Devices[4].LogDue = c.due ? -1 : 0;
        Devices[4].LogRequest = c.logging ? -1 : 0;
        Core::RefreshDeviceWindows();
        EXPECT_EQ(window.leds, 1);
        EXPECT_EQ(window.lcd, c.lcd);
        EXPECT_EQ(window.logRecords, c.log);
        EXPECT_EQ(Devices[4].LogDue != 0, c.dueAfter);
        EXPECT_EQ(CommandTable[4][183].Valid != 0, c.changed && c.log == 0) << "a row uses up the reading's time";
        EXPECT_FALSE(Core::IsGroupChanged(4, 0));
        EXPECT_FALSE(Core::IsEntryChanged(4, 1));
    }
    DeviceLinks[4].ClearTxBuffers();
    CommandTable[4][7].Changed = -1;
    Core::RefreshDeviceWindows();
    EXPECT_FALSE(Core::IsEntryChanged(4, 7)) << "the status word's mark lasts one pass";
}

// A sample falls due every log period, or every poll period where that is
// longer (the period the options show for the rows); each sample's round is
// asked for as it falls due and answered half a second later, some rounds late
// (behind a neighbour's long queue, an editor's read or a Set read-back), one
// just before the next round is asked for: each round still gives its sample,
// written in the first second after its last reading, and the rounds keep the
// rhythm of the samples. A device polled more slowly than it logs (eight
// windows at the default 10 s, a full site's 60 s floor) logs a row every poll
// round: no due time falls between a round's readings and its row.
TEST_F(Refresh, ALateRoundCostsNoSample) {
    struct Case {
        const char* name;
        int logTime, displayTime, minPollPeriod;
        std::map<int, double> lateBy;  // round -> seconds its readings come late
    };
    const Case cases[] = {
        {"every round on time", 10, 10, 0, {}},
        {"one round 0.6 s late", 10, 10, 0, {{3, 0.6}}},
        {"one round 3 s late", 10, 10, 0, {{3, 3.0}}},
        {"two rounds in a row late", 10, 10, 0, {{3, 1.2}, {4, 2.5}}},
        {"every other round late", 10, 10, 0, {{2, 1.0}, {4, 1.0}, {6, 1.0}, {8, 1.0}}},
        {"a round answered just before the next is asked for", 10, 10, 0, {{3, 8.2}}},
        {"eight windows (a poll every 14 s) at the default 10 s, every round on time", 10, 10, 14, {}},
        {"eight windows at the default 10 s, rounds late behind the others'", 10, 10, 14,
         {{2, 0.8}, {3, 1.5}, {4, 2.5}, {5, 3.5}, {6, 4.5}, {7, 1.2}}},
        {"a full site (a poll every 60 s) at the default 10 s, rounds 1.3-1.7 s late behind a settings re-read",
         10, 10, 60, {{2, 0.8}, {3, 1.2}, {4, 1.5}, {5, 1.7}}},
        {"a display period of 20 s at a log period of 15 s", 15, 20, 0, {{2, 1.6}, {3, 5.5}}},
    };
    constexpr int Rounds = 8;
    for (const Case& c : cases) {
        for (int phase = 0; phase < 10; ++phase) {
            SCOPED_TRACE(testing::Message() << c.name << ", the log count started " << phase << " s on");
            ResetEngine();
            SetUpDevice(4, 4, 0);
            InstallNativeSet(4);
            TestSupport::ScopedManualClock clock;
            DeviceRecord& r = Devices[4];
            r.Connected = r.Answering = -1;
            r.IdentState = 1;
            AfterConnectRefreshDone[4] = -1;
            r.LogRequest = -1;
            r.LogTime = static_cast<int16_t>(c.logTime);
            r.DisplaySettingTime = static_cast<int16_t>(c.displayTime);
            r.MinPollPeriod = static_cast<int16_t>(c.minPollPeriod);
            // The window opened at another moment of the poll's count.
            PollingStates[4].LogTicks = static_cast<int16_t>(phase);
            window.Attach();
            window.logRecords = 0;
            const int period = std::max({c.logTime, c.displayTime, c.minPollPeriod});
            // Each round's readings: when they were asked for (queued) and when
            // they come, half a second later and late by the case's seconds.
            std::vector<int64_t> asked;
            std::vector<double> answered;
            std::vector<int> written;
            for (int s = 1; static_cast<int>(asked.size()) <= Rounds; ++s) {
                for (size_t k = 0; k < answered.size(); ++k)
                    if (answered[k] > s - 1 && answered[k] <= s) {
                        SettleRound(4, asked[k]);
                        CommandTable[4][183].Valid = -1;
                        Core::MarkGroupChanged(4, 0);
                    }
                const int before = window.logRecords;
                Core::PollDevice(4);
                // Nothing goes on a line here: the round's requests stand for
                // the readings the case gives (in either queue: a sample's
                // round joins the readings the connect asked for).
                const auto reading = [](const QueuedCommand& q) { return q.Type == TemplateType::Measurement; };
                const auto& high = DeviceLinks[4].HighQueue();
                if (!DeviceLinks[4].LowQueue().empty() || std::any_of(high.begin(), high.end(), reading)) {
                    asked.push_back(clock.TickMs());
                    const auto late = c.lateBy.find(static_cast<int>(asked.size()));
                    answered.push_back(s + 0.5 + (late == c.lateBy.end() ? 0.0 : late->second));
                }
                DeviceLinks[4].ClearTxBuffers();
                Core::RefreshDeviceWindows();
                if (window.logRecords > before) written.push_back(s);
                clock.Advance(1000);
            }
            // The first round is the first poll's, which may come before any
            // sample falls due; from the samples' rounds on, a round every
            // sample period, each with its row (the last's still to come).
            for (size_t k = 2; k < asked.size(); ++k)
                EXPECT_EQ(asked[k] - asked[k - 1], period * 1000LL) << "round " << k + 1;
            std::vector<int> expected;
            for (size_t k = 1; k + 1 < answered.size(); ++k)
                expected.push_back(static_cast<int>(std::ceil(answered[k])));
            written.erase(std::remove_if(written.begin(), written.end(),
                                         [&](int s) { return s <= answered[0] + 1 || s >= answered.back(); }),
                          written.end());
            EXPECT_EQ(written, expected);
        }
    }
}

// Device 4 logs every 10 s, its rounds behind its samples: the round of the
// sample due at 10 s is still on its way when the next falls due at 20 s.
// Lost at 21 s as that round settles (the request it left unanswered was the
// round's last), the round writes its row though the device no longer
// answers; the sample behind it does not begin its round then (a device that
// does not answer is asked nothing but its identification) but is kept for
// the try at the device's next poll round: answered, its round is asked at
// once.
TEST_F(Refresh, ARoundSettledAsItsDeviceIsLostWritesItsRowAndTheSampleBehindWaitsForTheTry) {
    TestSupport::ScopedManualClock clock;
    DeviceRecord& r = Devices[4];
    r.IdentState = 1;
    AfterConnectRefreshDone[4] = -1;
    r.LogRequest = -1;
    r.LogTime = 10;
    r.DisplaySettingTime = 10;
    int64_t roundAsked = 0;
    int tried = 0, rowAt = 0;
    std::vector<int> asked;
    for (int s = 1; s <= 34; ++s) {
        if (s == 21) {
            // The round of the sample due at 10 s settles as the device is lost.
            r.Answering = 0;
            SettleRound(4, roundAsked);
            CommandTable[4][183].Valid = -1;
            Core::MarkGroupChanged(4, 0);
        }
        if (tried != 0 && s == tried + 1) r.Answering = -1;
        Core::PollDevice(4);
        const auto queued = [](const std::string& text) {
            for (const auto* q : {&DeviceLinks[4].HighQueue(), &DeviceLinks[4].LowQueue()})
                for (const QueuedCommand& c : *q)
                    if (c.Text == text) return true;
            return false;
        };
        if (queued("PHR")) {
            asked.push_back(s);
            if (roundAsked == 0) roundAsked = clock.TickMs();
        }
        if (queued("MDR") && tried == 0) tried = s;
        DeviceLinks[4].ClearTxBuffers();
        const int before = window.logRecords;
        Core::RefreshDeviceWindows();
        if (window.logRecords > before && rowAt == 0) rowAt = s;
        clock.Advance(1000);
    }
    EXPECT_EQ(rowAt, 21) << "the round's row, written as the device was lost";
    ASSERT_NE(tried, 0) << "tried again";
    SCOPED_TRACE(testing::Message() << "tried at " << tried << " s");
    EXPECT_EQ(asked.front(), 10) << "the sample's round";
    std::vector<int> whileLost;
    for (int s : asked)
        if (s >= 21 && s <= tried) whileLost.push_back(s);
    EXPECT_TRUE(whileLost.empty()) << "its readings asked while it did not answer, at " << whileLost.front() << " s";
    EXPECT_NE(std::find(asked.begin(), asked.end(), tried + 1), asked.end()) << "the kept sample's round once it answered";
}

TEST_F(Refresh, SettingsWindowStatusFollowsTheTraffic) {
    TestSettingsWindow settings(4);
    settings.Attach();
    struct Case {
        const char* what;
        int connected, answering, lastType;
        bool allValid;
        int pendingBefore;
        std::string caption;
        int colour;
        int setEnabled;   // -1 unchanged
        int pendingAfter;
        int queued = TemplateType::None;  // a command of the device still waiting to go out
        int in = TemplateType::None;      // the answer of one, in and not yet dispatched
    };
    const std::string t1700 = "   " + Text(1700), t1701 = "   " + Text(1701),
                      t1702 = "   " + Text(1702), t1703 = "   " + Text(1703),
                      t1704 = "   " + Text(1704);
    const Case cases[] = {
        {"not connected", 0, 0, 0, true, 0, t1703, 255, -1, 0},
        {"not answering", -1, 0, 0, true, 0, t1704, 255, -1, 0},
        {"reading", -1, -1, 7, false, -1, t1700 + " 0 of 1", 255, 0, 0, TemplateType::GetSetting},
        // The last settings read is in: the count has come to the end, and
        // the read is done once that answer is dispatched, not when the next
        // poll goes out (the last command sent a read meanwhile).
        {"the last settings answer in, not yet dispatched", -1, -1, 7, true, -1, t1700 + " 1 of 1", 255, 0, 0,
         TemplateType::None, TemplateType::GetSetting},
        {"the last settings answer dispatched, the last command sent a read", -1, -1, 7, true, 0, t1702, 12582912, 1,
         0},
        {"writing", -1, -1, 9, false, 0, t1701, 255, -1, -1, TemplateType::SetSetting},
        {"still reading some", -1, -1, 1, false, 0, " ", 255, -1, 0},
        {"all read", -1, -1, 1, true, 0, t1702, 12582912, 1, 0},
        // The last SET answered: the last command sent stays a SET until the
        // next poll goes out, and nothing is being sent any more.
        {"every write answered, the last command sent a SET", -1, -1, 9, true, 0, t1702, 12582912, 1, 0},
        // A reading went out between the settings reads asked for (a read-back,
        // a Request): they are still being read, the fields not yet up to date;
        // the status line counts them (none read of the one ahead).
        {"a reading sent last, settings reads still queued", -1, -1, 1, true, -1, t1700 + " 0 of 1", 255, 0, 0,
         TemplateType::GetSetting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Devices[4].Connected = static_cast<int16_t>(c.connected);
        Devices[4].Answering = static_cast<int16_t>(c.answering);
        Devices[4].LastCmdType = static_cast<int16_t>(c.lastType);
        CommandTable[4][46].Valid = -1;
        CommandTable[4][47].Valid = c.allValid ? -1 : 0;
        SettingsTransferPending = static_cast<int16_t>(c.pendingBefore);
        DeviceLinks[4].HighQueue().clear();
        DeviceLinks[4].ReceivedQueue().clear();
        if (c.queued != TemplateType::None) {
            QueuedCommand waiting;
            waiting.Text = c.queued == TemplateType::SetSetting ? "04SET12+00990\r" : "04GET12\r";
            waiting.Type = static_cast<int16_t>(c.queued);
            DeviceLinks[4].HighQueue().push_back(waiting);
        }
        if (c.in != TemplateType::None) {
            QueuedCommand answer;
            answer.Text = "+00990";
            answer.Type = static_cast<int16_t>(c.in);
            DeviceLinks[4].ReceivedQueue().push_back(answer);
        }
        settings.setButton->setEnabled(c.setEnabled != 1);
        bool before = settings.setButton->isEnabled();
        Core::RefreshDeviceWindows();
        EXPECT_EQ(settings.panel->text().toStdString(), c.caption);
        EXPECT_EQ(settings.statusColour, c.colour);
        EXPECT_EQ(settings.setButton->isEnabled(), c.setEnabled == -1 ? before : c.setEnabled == 1);
        EXPECT_EQ(SettingsTransferPending, c.pendingAfter);
    }
    DeviceLinks[4].HighQueue().clear();
    DeviceLinks[4].ReceivedQueue().clear();
    // All read while a transfer is pending: nothing changes.
    settings.panel->setText("x");
    SettingsTransferPending = -1;
    Core::RefreshDeviceWindows();
    EXPECT_EQ(settings.panel->text().toStdString(), "x");
}

TEST_F(Refresh, SettingsWindowReloadsWhenItsGroupsChanged) {
    TestSettingsWindow settings(4);
    settings.Attach();
    Core::RefreshDeviceWindows();
    EXPECT_EQ(settings.loads, 0);
    for (int g : {3, 2, 6, 4}) {
        SCOPED_TRACE(g);
        settings.loads = 0;
        Devices[4].GroupChanged0 = 0;
        Core::MarkGroupChanged(4, g);
        Core::RefreshDeviceWindows();
        EXPECT_EQ(settings.loads, 1);
        for (int h : {3, 2, 6, 4}) EXPECT_FALSE(Core::IsGroupChanged(4, h));
    }
}

TEST_F(Refresh, SpecialAndKeypadWindows) {
    TestSpecialWindow special;
    TestKeypadWindow keypad;
    Devices[4].SpecialWindow = &special;
    Devices[4].SpecialWindowOpen = -1;
    Devices[4].KeypadWindow = &keypad;
    Devices[4].KeypadWindowOpen = -1;
    Devices[4].LastCmdType = 7;
    Core::RefreshDeviceWindows();
    EXPECT_EQ(special.loads, 0) << "only when group 5, 1 or 8 changed";
    EXPECT_EQ(keypad.loads, 1) << "every second";
    // A read on its way: the window waits for the instrument; once the link
    // has nothing more for the device, the wait ends.
    QueuedCommand read;
    read.Code = 8;
    read.Text = "EVL";
    DeviceLinks[4].AddBufferHigh(read);
    Core::MarkEntryChanged(4, 8);
    Core::RefreshDeviceWindows();
    EXPECT_EQ(special.loads, 1);
    EXPECT_EQ(special.status, "   " + Text(4172));
    EXPECT_FALSE(Core::IsGroupChanged(4, 1));
    DeviceLinks[4].HighQueue().clear();
    Core::RefreshDeviceWindows();
    EXPECT_EQ(special.status, " ");
    EXPECT_EQ(special.loads, 1) << "nothing changed: not loaded again";

    KeypadStates[4].RemoteControlLCDStatus = 3;
    Core::RefreshDeviceWindows();
    EXPECT_EQ(keypad.status, Text(4199));
    Devices[4].Answering = 0;
    CommandTable[4][10].Requested = 0;
    KeypadStates[4].RemoteControlLCDStatus = 5;
    Core::RefreshDeviceWindows();
    EXPECT_EQ(keypad.status, Text(4171));
    EXPECT_EQ(CommandTable[4][10].Requested, -1) << "the display is asked for while the device is silent";

    // A window that has gone is no longer reached.
    {
        TestSpecialWindow gone;
        Devices[4].SpecialWindow = &gone;
    }
    Core::MarkEntryChanged(4, 8);
    EXPECT_NO_THROW(Core::RefreshDeviceWindows());
}

TEST_F(Refresh, LostConnectionClosesTheLogWindowsAndShowsTheLabel) {
    Devices[4].DeviceType = "DI671";
    QWidget data;
    TestLogLotsWindow lots;
    data.show();
    lots.show();
    Devices[4].LogDataWindow = &data;
    Devices[4].LogDataWindowOpen = -1;
    Devices[4].LogLotsWindow = &lots;
    Devices[4].LogLotsWindowOpen = -1;
    Devices[4].NativeTrialFailed = -1;
    Core::RefreshDeviceWindows();
    EXPECT_FALSE(window.LostConnectionShown());
    EXPECT_TRUE(data.isVisible());

    Devices[4].Answering = 0;
    Core::RefreshDeviceWindows();
    EXPECT_TRUE(window.LostConnectionShown());
    EXPECT_FALSE(data.isVisible());
    EXPECT_FALSE(lots.isVisible());
    EXPECT_EQ(lots.closedForLoss, 1) << "closed as the device was lost";
    EXPECT_EQ(Devices[4].LogDataWindowOpen, 0);
    EXPECT_EQ(Devices[4].LogLotsWindowOpen, 0);
    EXPECT_EQ(Devices[4].NativeTrialFailed, 0);

    Devices[4].Answering = -1;
    Core::RefreshDeviceWindows();
    EXPECT_FALSE(window.LostConnectionShown());
}

}  // namespace
