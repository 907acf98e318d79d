// The KV 671 device window's check of every answer: the bounds and the stored
// form of each entry with rules of its own, the settings editor's check-only
// calls, and what follows the status word, the control answer and the event
// log with the special-options dialog open.
#include <QWidget>

#include "K671Fixture.h"
#include "engine/LifeState.h"
#include "families/k671/Answers671.h"
#include "families/k671/ExtraOptions671View.h"
#include "platform/Clock.h"
#include "families/common/logs/EventLog.h"

using namespace K671Test;
using namespace pH671Code;

namespace {

class SpecialRecorder : public QWidget, public SpecialWindow, public Special671View {
public:
    void LoadInformation() override {}
    void SetStatus(const std::string&, int) override {}
    QWidget* Widget() override { return this; }
    void SetLogRequestButton(int device) override { calls.push_back("SetLogRequestButton " + std::to_string(device)); }
    void DisplayLogRecords() override { calls.push_back("DisplayLogRecords " + std::to_string(Special::EventLogCount)); }
    void ShowControlStatus(const ControlStatusLabel& l) override {
        calls.push_back(std::string("ControlStatus ") + (l.visible ? "shown" : "hidden"));
    }
    std::vector<std::string> calls;
};

class Answers671Test : public K671Fixture {
protected:
    void SetUp() override {
        K671Fixture::SetUp();
        Make("DI671", "224");
    }
    // The engine's call: the answer checked and stored.
    bool Answer(int entry, std::string value) { return Valid(entry, value, Dev, true, first); }
    // The settings editor's call: checked only.
    bool Check(int entry, std::string value) { return Valid(entry, value, Dev, false, first); }
    bool first = true;
};

TEST_F(Answers671Test, ReadingsWordsAndLetters) {
    TestSupport::ScopedManualClock clock;
    clock.SetNow({2026, 3, 5, 14, 7, 9});
    struct Case {
        int entry;
        const char* value;
        bool ok;
        const char* stored;  // the entry's value afterwards
        int16_t error;
    };
    const Case cases[] = {
        {1, "7.02", true, "7.02", 0},
        {1, "17.5", false, "16", -1},  // above the bounds: the bound it passed
        {1, "-3", false, "-2", -1},
        {1, "abc", false, "-2", -1},   // no number: the value stays
        {7, "FFFF", true, "65535", 0},
        {7, "10000", false, "65535", -1},
        {8, "000100", true, "256", 0},
        {167, "01F4", true, "500", 0},
        {9, "A", true, "A", 0},
        {9, "N", true, "N", 0},
        {9, "NAC", false, "N", -1},    // one status letter only
        {9, "X", false, "N", -1},
        {15, "N", true, "N", 0},
        {15, "n", false, "N", -1},
    };
    Store(46, "0");
    SetCalibrationLimits(Dev);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entry) + " " + c.value);
        std::string value = c.value;
        EXPECT_EQ(Valid(c.entry, value, Dev, true, first), c.ok);
        EXPECT_EQ(E(c.entry).Value.ToText(), c.stored);
        EXPECT_EQ(E(c.entry).ErrorFlag, c.error);
        if (c.ok && (c.entry == 7 || c.entry == 8 || c.entry == 167)) EXPECT_EQ(value, c.stored) << "as a number";
    }
    EXPECT_EQ(E(182).Value.ToText(), "05/03/2026");
    EXPECT_EQ(E(183).Value.ToText(), "14:07:09");
    EXPECT_EQ(E(182).Valid, -1);

    // The settings editor's check of a reading stores it all the same.
    E(182).Valid = 0;
    EXPECT_TRUE(Check(2, "-150"));
    EXPECT_EQ(E(2).Value.ToText(), "-150");
    EXPECT_EQ(E(182).Valid, -1);

    std::string beyond = "1";
    EXPECT_FALSE(Valid(432, beyond, Dev, true, first));
}

TEST_F(Answers671Test, CalibrationDateAndTime) {
    struct Case {
        int entry;
        const char* value;
        bool ok;
        const char* stored;
    };
    // Years 00..99 and the real leap-year rule: a 29 February calibration is
    // taken in a leap year and never asked for again.
    const Case cases[] = {
        {13, "290224", true, "29/02/2024"}, {13, "290223", false, ""},   {13, "010100", true, "01/01/2000"},
        {13, "311299", true, "31/12/2099"}, {13, "310499", false, ""},   {13, "001224", false, ""},
        {13, "0112", false, ""},            {14, "2359", true, "23:59"}, {14, "2400", false, ""},
        {14, "1260", false, ""},            {14, "0000", true, "00:00"},
    };
    Store(46, "0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        E(c.entry).Value = Variant();
        EXPECT_EQ(Answer(c.entry, c.value), c.ok);
        EXPECT_EQ(E(c.entry).Value.ToText(), c.stored);
    }
    // The calibration values wait for the measure mode.
    E(46).Valid = 0;
    EXPECT_FALSE(Answer(13, "010121"));
    EXPECT_EQ(E(13).Valid, 0);
    EXPECT_EQ(E(13).ErrorFlag, -1);
}

TEST_F(Answers671Test, TimesDurationsAndTheInstrumentsDate) {
    struct Case {
        int entry;
        const char* value;
        bool ok;
    };
    E(67).MaxValue = Variant(3000);
    const Case cases[] = {
        {67, "1960", false}, {67, "3000", true}, {67, "3001", false}, {77, "145", true},
        {68, "2400", false}, {68, "0", true},    {110, "2359", true}, {110, "1275", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entry) + " " + c.value);
        E(c.entry).Valid = 0;
        EXPECT_EQ(Check(c.entry, c.value), c.ok);
        EXPECT_EQ(E(c.entry).Valid, 0) << "a check stores nothing";
        if (c.ok) {
            EXPECT_TRUE(Answer(c.entry, c.value));
            EXPECT_EQ(E(c.entry).Value.ToText(), c.value);
        }
    }
    // Day 29 of February by the year.
    Store(107, "29");
    Store(108, "2");
    E(107).Valid = E(108).Valid = 0;
    EXPECT_TRUE(Check(109, "2024"));
    EXPECT_EQ(E(107).Valid, 0);
    EXPECT_FALSE(Answer(109, "2023"));
    EXPECT_TRUE(Answer(109, "2024"));
    EXPECT_EQ(E(107).Valid, -1);
    EXPECT_EQ(E(108).Valid, -1);
    EXPECT_EQ(E(109).Value.ToText(), "2024");
}

TEST_F(Answers671Test, AlarmAndErrorActionCodes) {
    struct Case {
        int entry;
        int value;
        bool ok;
    };
    const Case cases[] = {
        {130, 5, true},   {130, 24, true},  {130, 12, false}, {132, 29, true},  {135, 47, true},
        {135, 48, false}, {133, 11, true},  {133, 12, false}, {145, 35, true},  {143, 6, true},
        {143, 30, true},  {143, 5, false},  {143, 12, false}, {143, 29, false}, {140, 23, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entry) + " " + std::to_string(c.value));
        Store(c.entry, "1");
        // Even the editor's check marks a refused code in error.
        EXPECT_EQ(Check(c.entry, std::to_string(c.value)), c.ok);
        EXPECT_EQ(E(c.entry).ErrorFlag, c.ok ? 0 : -1);
    }
}

TEST_F(Answers671Test, StatusWordAsksForSettingsAndCalibration) {
    NumberTexts();
    Answer(7, "3401");  // settings changed (bit 12), calibration (13), setup view (10)
    const auto queued = Queued();
    EXPECT_EQ(Devices[Dev].RefreshRequest, -1);
    EXPECT_NE(std::find(queued.begin(), queued.end(), "CAR"), queued.end());
    EXPECT_NE(std::find(queued.begin(), queued.end(), "GETG00"), queued.end()) << "the marked settings";

    // With the remote keypad open the settings are not asked for.
    DeviceLinks[Dev].ClearTxBuffers();
    Devices[Dev].RefreshRequest = 0;
    Devices[Dev].KeypadWindowOpen = -1;
    Answer(7, "1001");
    EXPECT_EQ(Devices[Dev].RefreshRequest, 0);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(Answers671Test, MeasureModeAndInputType) {
    // The first mode answer after the window loaded does not choose the readings.
    Devices[Dev].NeedmVOnLCD = 0;
    EXPECT_TRUE(Answer(46, "0"));
    EXPECT_FALSE(first);
    EXPECT_EQ(E(2).Requested, -1);
    EXPECT_TRUE(Answer(46, "0"));
    EXPECT_EQ(E(2).Requested, 0) << "the second one does";

    // A check of the mode changes nothing.
    EXPECT_TRUE(Check(46, "1"));
    EXPECT_EQ(E(46).Value.ToText(), "0");
    EXPECT_FALSE(Check(46, "2"));

    // The input type; G01 decides F11.
    EXPECT_TRUE(Answer(96, "1"));
    EXPECT_EQ(E(99).Requested, -1) << "a transmitter's I03";
    EXPECT_EQ(E(100).Requested, 0);
    EXPECT_TRUE(Answer(47, "1"));
    EXPECT_EQ(E(114).Requested, 0);
    EXPECT_TRUE(Answer(47, "0"));
    EXPECT_EQ(E(114).Requested, -1);
}

TEST_F(Answers671Test, EventLogRequestSwitchesControlOnAgainOnlyAtItsDevice) {
    NumberTexts();
    SpecialRecorder special;
    Devices[Dev].SpecialWindow = &special;
    Devices[Dev].SpecialWindowOpen = -1;
    Special::EventLogRequestState& state = Special::EventLogRequest(Dev);
    state.EventLogControlOff = state.ControlOnNoticePending = -1;
    Special::EventLogRequest(5).EventLogControlOff = -1;  // another device's request

    // The event log: decoded, control switched on and read back here only.
    EXPECT_TRUE(Answer(159, "0"));
    EXPECT_EQ(state.EventLogControlOff, 0);
    EXPECT_EQ(Special::EventLogRequest(5).EventLogControlOff, -1);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"PWD0000", "SETC00+0*On ", "GETC00"}));
    EXPECT_EQ(special.calls, std::vector<std::string>{"DisplayLogRecords 0"});

    // Control still off: switched on again; then on: the notice once.
    DeviceLinks[Dev].ClearTxBuffers();
    special.calls.clear();
    EXPECT_TRUE(Answer(51, "0"));
    EXPECT_EQ(Queued(), (std::vector<std::string>{"PWD0000", "SETC00+0*On ", "GETC00"}));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(Answer(51, "1"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "T4731");
    EXPECT_EQ(boxes.shown[0].title, "T4738 4 - T4732");
    EXPECT_EQ(boxes.shown[0].style, Platform::MbInformation);
    EXPECT_EQ(state.ControlOnNoticePending, 0);
    EXPECT_EQ(special.calls, (std::vector<std::string>{"SetLogRequestButton 4", "ControlStatus shown",
                                                       "SetLogRequestButton 4", "ControlStatus hidden"}));
    EXPECT_TRUE(Answer(51, "1"));
    EXPECT_EQ(boxes.shown.size(), 1u) << "told once";

    // An unanswered request leaves control off: the next control answer switches it on.
    DeviceLinks[Dev].ClearTxBuffers();
    state.EventLogControlOff = state.ControlOnNoticePending = state.ControlOnRetryPending = -1;
    EXPECT_TRUE(Answer(51, "0"));
    EXPECT_EQ(state.ControlOnRetryPending, 0);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"PWD0000", "SETC00+0*On ", "GETC00"}));

    // An answer that does not decode lists as such.
    special.calls.clear();
    std::string tokens = "1";
    for (int i = 0; i < 710; ++i) tokens += " x";
    EXPECT_TRUE(Answer(159, tokens));
    EXPECT_EQ(special.calls, std::vector<std::string>{"DisplayLogRecords -1"});
}

}  // namespace
