// A modem call's own workbook question, as users meet it: a remote site of
// three controllers that log into their workbooks of the day, the call ended
// and Connect All dialled again, the program on the main window's own timers
// and the wall clock sped up, the question a real modal box left open 20 s.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <vector>

#include "HeldQuestion.h"
#include "RealTimers.h"
#include "ModemFixture.h"
#include "SimRequests.h"
#include "app/GuardedTimer.h"
#include "app/MDIDevFrame.h"
#include "engine/EngineState.h"
#include "engine/WaitForm.h"
#include "links/ModemBar.h"
#include "links/ModemLinkState.h"
#include "links/ModemMsgForm.h"
#include "logs/DeviceLogFiles.h"
#include "platform/Database.h"
#include "platform/Shell.h"
#include "registry/NetConfig.h"
#include "registry/StoredFields.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"
#include "sim/PHInstrument.h"

namespace {

// Asked anything but its identification since the mark.
bool PolledSince(const kvsim::Instrument& instrument, size_t mark) {
    for (const std::string& r : TestSupport::Requests(instrument, mark))
        if (r.rfind("MDR", 0) != 0) return true;
    return false;
}

class RemoteSiteOfThree : public ::testing::Test {
protected:
    // Location "Remote": controllers at addresses 7, 8 and 9 in slots 1-3,
    // each logging automatically every 60 s.
    void SetUp() override {
        instruments[0] = &ModemTest::AddRemoteSite(line);
        auto db = Registry::OpenNetworkDatabase();
        for (int slot : {2, 3}) {
            db->Execute("UPDATE Network SET configured = -1, enabled = -1, DeviceType = 'ZO642', DeviceModel = '0', "
                        "address = ?, Commtype = 0, LogTime = 60, MaxSamples = 2000, DisplaySettingTime = 5, "
                        "Password = 1234 WHERE InstrumentID = ?",
                        {slot + 6, slot - 1});
            instruments[slot - 1] = &static_cast<kvsim::PHInstrument&>(
                line.bus.Add(std::make_unique<kvsim::PHInstrument>(slot + 6, "ZO642", "223")));
        }
        db->Execute("UPDATE Network SET LogRequest = -1 WHERE configured = -1");
        line.DefaultModemSettings();
        Global::SetLogTemplateName();
        program = std::make_unique<ModemTest::ProgramWindows>(line);
        frame = program->frame.get();
    }
    void TearDown() override { program.reset(); }

    ModemMsgForm& Bar() { return *dynamic_cast<ModemMsgForm*>(ModemBar::Existing()); }

    // A first call makes the workbooks of the day (every window opened, its
    // workbook made); End Call.
    void FirstCallMakesTheWorkbooks() {
        ASSERT_TRUE(frame->MenuItem("smnuConnectAll")->isEnabled());
        frame->MenuItem("smnuConnectAll")->trigger();
        ASSERT_TRUE(line.RunUntil(
            [] { return Devices[1].DeviceWindowOpen != 0 && Devices[2].DeviceWindowOpen != 0 && Devices[3].DeviceWindowOpen != 0; },
            90000))
            << "state " << ModemState;
        for (int d = 1; d <= 3; ++d) ASSERT_TRUE(std::filesystem::exists(Global::DefaultLogFileName(d))) << d;
        line.boxes.Answer(Platform::IdYes);
        Bar().CmdBtn->click();
        ASSERT_TRUE(line.RunUntil([] { return ModemState == ModemStates::Idle && !ModemHangingUp; }, 30000));
    }

    // From here the program runs as users run it: the main window's own
    // timers on the wall clock sped up, the modem's end of the line polled as it goes.
    class OnRealTimers {
    public:
        explicit OnRealTimers(RemoteSiteOfThree& site)
            : site_(site), wall_(site.line.clock, TestSupport::RealTimeScale()) {
            site_.line.frame = nullptr;
            Platform::SetShellService(nullptr);
            QObject::connect(&modemEnd_, &QTimer::timeout, [this] { site_.line.modem.Poll(); });
            modemEnd_.start(1);
            for (GuardedTimer* t : Timers()) t->SetEnabled(true);
        }
        ~OnRealTimers() {
            for (GuardedTimer* t : Timers()) t->SetEnabled(false);
            Platform::SetShellService(&site_.line);
        }

    private:
        std::vector<GuardedTimer*> Timers() const {
            return {site_.frame->SerialManagerTimer, site_.frame->MeasQueryTimer, site_.frame->tmrMeasQuery};
        }
        RemoteSiteOfThree& site_;
        TestSupport::ScopedWallClock wall_;
        QTimer modemEnd_;
    };

    ModemTest::Line line{20};
    kvsim::PHInstrument* instruments[3] = {};
    std::unique_ptr<ModemTest::ProgramWindows> program;
    MDIDevFrame* frame = nullptr;
};

// The call's identifications all come before its first question, and the
// question stops nothing: the device whose window opened is polled behind it,
// a device that gave no answer at the call is asked again and, answering
// meanwhile, gets its window once the question is answered, and is polled.
TEST_F(RemoteSiteOfThree, ModemCallQuestionLeavesTheCallPollingAndEveryDeviceItsWindow) {
    // Device 1's workbook is removed after the first call, so that its window
    // opens without a question and device 2's append question is the call's
    // first.
    FirstCallMakesTheWorkbooks();
    std::filesystem::remove(Global::DefaultLogFileName(1));
    instruments[2]->fault = {kvsim::Fault::Silent, -1};
    {
        const OnRealTimers real(*this);
        bool waitShownAtQuestion = true;
        size_t firstAtQuestion = 0, thirdAsked = 0;
        bool firstPolled = false, thirdAnswered = false, thirdAskedAgain = false;
        TestSupport::HeldAppendQuestion boxes(
            line.boxes, 2, 20000,
            [&] {
                waitShownAtQuestion = WaitForm::Current() != nullptr;
                firstAtQuestion = instruments[0]->requests.size();
                thirdAsked = instruments[2]->requests.size();
                instruments[2]->fault = {};
            },
            [&] {
                firstPolled = PolledSince(*instruments[0], firstAtQuestion);
                thirdAskedAgain = instruments[2]->requests.size() > thirdAsked;
                thirdAnswered = Devices[3].Answering != 0;
                EXPECT_EQ(Devices[2].DeviceWindowOpen, 0) << "its window waits for the answer";
            });
        frame->MenuItem("smnuConnectAll")->trigger();
        ASSERT_TRUE(TestSupport::RealTimers::RunUntil([&] { return boxes.heldMs > 0; }, 90))
            << (boxes.shown ? "the question was not answered" : "the append question was not asked") << ", state "
            << ModemState;
        EXPECT_GE(boxes.heldMs, 20000);
        EXPECT_FALSE(waitShownAtQuestion) << "every identification of the call comes before its first question";
        EXPECT_TRUE(firstPolled) << "device 1 was not polled while the question was open";
        EXPECT_TRUE(thirdAskedAgain) << "device 3 was not asked again while the question was open";
        EXPECT_TRUE(thirdAnswered) << "device 3 answered while the question was open";

        // Answered: device 2's window opens, and device 3, which answered
        // meanwhile, gets its own and is polled.
        const size_t thirdMark = instruments[2]->requests.size();
        EXPECT_TRUE(TestSupport::RealTimers::RunUntil(
            [&] {
                return Devices[2].DeviceWindowOpen != 0 && Devices[3].DeviceWindowOpen != 0 &&
                       PolledSince(*instruments[2], thirdMark);
            },
            30))
            << "windows " << Devices[2].DeviceWindowOpen << " " << Devices[3].DeviceWindowOpen;
        EXPECT_EQ(ModemState, ModemStates::Connected);
        bool told = false;
        for (const auto& shown : line.boxes.shown) told |= shown.prompt == Set671::FormatMessage(LanguageTexts(7665), {3});
        EXPECT_TRUE(told) << "the notice names device 3, silent at the call";
    }
}

// Every workbook of the call asks; the first question, device 1's, is left
// open 20 s. Devices 2 and 3 get their windows behind it and are polled; device
// 1 is asked nothing until the answer opens its window.
TEST_F(RemoteSiteOfThree, ModemCallOthersArePolledBehindTheFirstQuestion) {
    FirstCallMakesTheWorkbooks();
    const OnRealTimers real(*this);
    size_t atQuestion[3] = {};
    bool polled[3] = {}, windows[3] = {};
    TestSupport::HeldAppendQuestion boxes(
        line.boxes, 1, 20000,
        [&] {
            for (int i = 0; i < 3; ++i) atQuestion[i] = instruments[i]->requests.size();
        },
        [&] {
            for (int i = 0; i < 3; ++i) {
                polled[i] = PolledSince(*instruments[i], atQuestion[i]);
                windows[i] = Devices[i + 1].DeviceWindowOpen != 0;
            }
        });
    frame->MenuItem("smnuConnectAll")->trigger();
    ASSERT_TRUE(TestSupport::RealTimers::RunUntil([&] { return boxes.heldMs > 0; }, 90))
        << (boxes.shown ? "the question was not answered" : "the append question was not asked") << ", state "
        << ModemState;
    EXPECT_GE(boxes.heldMs, 20000);
    for (int d : {2, 3}) {
        EXPECT_TRUE(windows[d - 1]) << "device " << d << " got no window while the first question was open";
        EXPECT_TRUE(polled[d - 1]) << "device " << d << " was not polled while the first question was open";
    }
    EXPECT_FALSE(windows[0]) << "device 1's window waits for its answer";
    EXPECT_FALSE(polled[0]) << "device 1 is polled only once its window is open";

    const size_t mark = instruments[0]->requests.size();
    EXPECT_TRUE(TestSupport::RealTimers::RunUntil(
        [&] { return Devices[1].DeviceWindowOpen != 0 && PolledSince(*instruments[0], mark); }, 30));
    EXPECT_EQ(ModemState, ModemStates::Connected);
}

}  // namespace
