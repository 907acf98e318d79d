// The answer dispatch on answers put straight into a device's received queue:
// where each answer's values go, what is marked changed, what is asked again,
// and the answers the engine handles itself.
#include <gtest/gtest.h>

#include "LifeFixture.h"
#include "engine/ChangeMarks.h"
#include "engine/Core.h"
#include "engine/Dispatch.h"
#include "engine/EngineHooks.h"
#include "engine/LifeHooks.h"
#include "engine/LifeState.h"
#include "engine/Refresh.h"
#include "engine/LineProtocol.h"
#include "engine/SerialClass.h"
#include "families/common/logs/EventLog.h"
#include "families/k676/PH676Family.h"
#include "registry/StoredFields.h"

using namespace LifeTest;

namespace {

// Drives the engine's answer dispatch without a serial line: an answer is pushed into a link's
// received queue and dispatched at once, and the tests then read the outcome from the global
// tables, the link queues and the calls a scripted window recorded. The fixture starts each test
// with device 4 connected, identified and watched by that window. Answers either go through the
// window's own check and its valid call, or are handled by the engine and never reach it. All
// state is global, so it is reset around each fixture test; the plain tests at the end reset it
// themselves before they start.
class Dispatch : public ::testing::Test {
protected:
    // The reset has to come first, since the following lines fill the tables it clears. Flags are
    // stored as 0 and -1, so -1 means connected. IdentState 1 is the value a successful
    // identification leaves, which keeps an unidentified device from influencing the other tests.
    void SetUp() override {
        ResetEngine();
        SetUpDevice(4, 4, 0);
        InstallNativeSet(4);
        InstallSettings(4);
        Devices[4].Connected = -1;
        Devices[4].IdentState = 1;
        window.Attach();
    }
    void TearDown() override { ResetEngine(); }

    // Code is the CommandTable entry the answer belongs to, while reqEntry is the template entry
    // of the request it answers; 0 stands for a test that does not care about the request.
    // Dispatching happens before the return, so a test can check the results on its next line.
    void Answer(int code, const std::string& text, int reqEntry = 0, int device = 4) {
        QueuedCommand a;
        a.Code = static_cast<int16_t>(code);
        a.Text = text;
        a.ReqEntry = static_cast<int16_t>(reqEntry);
        DeviceLinks[device].ReceivedQueue().push_back(a);
        Core::DispatchResponses();
    }
    // Returns only the command texts, in queue order, and always those of device 4. Tests with
    // another device look into its link directly.
    std::vector<std::string> Queued(bool high) {
        std::vector<std::string> out;
        for (const auto& c : high ? DeviceLinks[4].HighQueue() : DeviceLinks[4].LowQueue()) out.push_back(c.Text);
        return out;
    }

    // Members are built before SetUp and destroyed after TearDown, in reverse order. The window
    // therefore still exists while TearDown resets the engine that refers to it.
    TestSupport::TempProgramFolder folder{true};
    TestSupport::ScopedManualClock clock;
    TestSupport::ScriptedMessageBoxes boxes;
    TestDeviceWindow window{4, "ZI640"};
};

TEST_F(Dispatch, ValuesReachTheirEntriesAndAreMarkedChanged) {
    struct Case {
        const char* what;
        int code;
        std::string answer;
        std::vector<std::pair<int, std::string>> expectValid;   // what valid receives
        std::vector<int> changed;
    };
    // Entry 12 heads a record of three values. FollowCodes counts from 1 and names the entry for
    // each further value, so "1 20 30" gives 1 to entry 12, 20 to 13 and 30 to 14.
    CommandTable[4][12].ExtraValues = 2;
    CommandTable[4][12].FollowCodes[1] = 13;
    CommandTable[4][12].FollowCodes[2] = 14;
    for (int e : {12, 13, 14}) CommandTable[4][e].MaxValue = Variant(100);
    // Copying entry 46 gives the new entries a working setting to start from, and only the
    // differing fields are changed. ValueType 4 turns the text into an option position, ValueType
    // 5 keeps its digits.
    CommandTable[4][48] = CommandTable[4][46];
    CommandTable[4][48].ValueType = 4;
    CommandTable[4][48].Options = {"Off", "On", "Auto"};
    // Entry 46 divides by its scale, as the stored 15 for "+0150" shows. An option position must
    // stay as it is, hence scale 1.
    CommandTable[4][48].Scale = 1;
    CommandTable[4][48].MaxValue = Variant(2);   // the window takes option positions 0..2
    CommandTable[4][49] = CommandTable[4][46];
    CommandTable[4][49].ValueType = 5;
    // expectValid lists every call in order, so an extra call fails the case too. "7.02A" is cut
    // into 7.02 for entry 1 and the letter for entry 9, while "25.0" has no letter and gives one
    // call. "+0Auto" becomes 2, the position of Auto counted from 0; a text not in the list
    // becomes 255, which lies above the maximum of 2.
    const Case cases[] = {
        {"reading with a status letter", 1, "7.02A", {{1, "7.02"}, {9, "A"}}, {1, 9}},
        {"reading of digits only", 3, "25.0", {{3, "25.0"}}, {3}},
        {"refused reading is still marked", 2, "9999", {{2, "9999"}}, {2}},
        {"record split at blanks", 12, "1 20 30", {{12, "1"}, {13, "20"}, {14, "30"}}, {12, 13, 14}},
        {"list setting as option index", 48, "+0Auto", {{48, "2"}}, {48}},
        // A refused setting is marked too: its window shows it as out of range.
        {"unknown option", 48, "+0Manual", {{48, "255"}}, {48}},
        {"text setting as its digits", 49, "*12:30", {{49, "1230"}}, {49}},
        {"setting in range", 46, "+0150", {{46, "+0150"}}, {46}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.validCalls.clear();
        // Marks stay set until someone clears them, so without this a mark from an earlier case
        // could satisfy a later one.
        for (int i = 1; i <= MaxCommandEntry; ++i) CommandTable[4][i].Changed = 0;
        Answer(c.code, c.answer);
        EXPECT_EQ(window.validCalls, c.expectValid);
        for (int e : c.changed) EXPECT_TRUE(Core::IsEntryChanged(4, e)) << e;
        if (c.changed.empty()) EXPECT_FALSE(Core::IsEntryChanged(4, c.code));
    }
    // The window was handed the raw "+0150", but the table keeps 150 / 10 = 15. The check works
    // because the setting in range is the last case to write entry 46.
    EXPECT_EQ(CommandTable[4][46].Value.ToText(), "15") << "stored divided by the scale";
    EXPECT_EQ(Devices[4].Answering, -1);
}

// The device type selects the separator: "1$5" is cut at the dollar, giving 1 to entry 12 and 5 to
// its one follow entry 13, where the other record test cuts at blanks.
TEST_F(Dispatch, RecordOfTheKV880SplitsAtDollar) {
    Devices[4].DeviceType = "DO880";
    CommandTable[4][12].ExtraValues = 1;
    CommandTable[4][12].FollowCodes[1] = 13;
    Answer(12, "1$5");
    EXPECT_EQ(window.validCalls, (std::vector<std::pair<int, std::string>>{{12, "1"}, {13, "5"}}));
}

TEST_F(Dispatch, RefusedValueIsAskedAgainAtLowPriority) {
    struct Case {
        const char* what;
        int code;
        std::string answer;
        std::string expectLow;
    };
    CommandTable[4][12].ExtraValues = 1;
    CommandTable[4][12].FollowCodes[1] = 13;
    // Entry 13 gets its value only as part of the record of entry 12. Repeating it therefore means
    // finding the main entry first and sending that entry's template, CAR.
    CommandTemplates[4][8] = {TemplateType::Calibration, 7000, 50, "CAR", 12};
    const Case cases[] = {
        {"reading: its own template", 1, "99.00N", "PHR"},
        {"further value: the template of its main entry", 13, "x", "CAR"},
        {"setting: a get of the setting", 46, "+9999", "GET01"},
    };
    // The window now turns down whatever it is given, so the outcome depends on the entry and the
    // request type and not on the answer texts.
    window.refuseAll = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceLinks[4].ClearTxBuffers();
        QueuedCommand a;
        a.Code = static_cast<int16_t>(c.code);
        a.Text = c.answer;
        a.Type = c.code == 46 ? TemplateType::GetSetting : TemplateType::Measurement;
        // ValidateWithWindow is called directly here, without the dispatcher, so the answer being
        // checked has to be put into LastAnswer by hand. Its Type decides about repeating: entry
        // 46 is asked again as a GetSetting but not, further down, as a SetSetting.
        LastAnswer = a;
        EXPECT_FALSE(Core::ValidateWithWindow(4, c.code, c.answer));
        // The repeat goes to the low queue, and the high queue must stay empty, so a value refused
        // time after time does not push ahead of urgent commands.
        EXPECT_EQ(Queued(false), std::vector<std::string>{c.expectLow});
        EXPECT_TRUE(Queued(true).empty());
    }
    // A reading switched off since it was sent (its instrument lost the probe)
    // is not asked again: it would be refused for as long.
    DeviceLinks[4].ClearTxBuffers();
    // Entry 1 was repeated as PHR in the first case. With Requested at 0 the same kind of answer
    // is refused without a repeat.
    CommandTable[4][1].Requested = 0;
    LastAnswer = QueuedCommand{};
    LastAnswer.Code = 1;
    LastAnswer.Type = TemplateType::Measurement;
    EXPECT_FALSE(Core::ValidateWithWindow(4, 1, "\x15"));
    EXPECT_TRUE(Queued(false).empty());
    CommandTable[4][1].Requested = -1;
    // A refused answer to a password, key or set is not sent again.
    CommandTemplates[4][9] = {TemplateType::Key, 2000, 7, "KUP", 28};
    // The type is what matters, not the entry: 46 with GetSetting queued GET01 above, while 46
    // with SetSetting must leave both queues empty.
    for (auto [code, type] : {std::pair{43, TemplateType::Password}, std::pair{28, TemplateType::Key},
                              std::pair{46, TemplateType::SetSetting}}) {
        SCOPED_TRACE(code);
        DeviceLinks[4].ClearTxBuffers();
        LastAnswer.Code = static_cast<int16_t>(code);
        LastAnswer.Type = type;
        EXPECT_FALSE(Core::ValidateWithWindow(4, code, "\x15"));
        EXPECT_TRUE(Queued(false).empty());
        EXPECT_TRUE(Queued(true).empty());
    }
    // A leftover SetSetting would itself prevent a repeat. Clearing it means that the empty queue
    // below is owed to the closed window.
    LastAnswer = QueuedCommand{};
    // With no window open nothing is checked and nothing asked again.
    Devices[4].DeviceWindowOpen = 0;
    DeviceLinks[4].ClearTxBuffers();
    // refuseAll is still on, so the true result shows that the window was not consulted at all.
    EXPECT_TRUE(Core::ValidateWithWindow(4, 46, "garbage"));
    EXPECT_TRUE(Queued(false).empty());
}

// The answer to entry 25 is consumed by the engine: IdentState goes from 0 to 1 and group 6 is
// marked, with no valid call.
TEST_F(Dispatch, IdentificationNeverReachesTheWindow) {
    AddNetworkRow(4, "Plant", "ZI640");
    Devices[4].IdentState = 0;
    Answer(25, "ZI64052321");
    EXPECT_TRUE(window.validCalls.empty());
    EXPECT_EQ(Devices[4].IdentState, 1);
    EXPECT_TRUE(Core::IsGroupChanged(4, 6));

    // A late identification of a device that was disconnected meanwhile changes nothing.
    Devices[4].Connected = 0;
    // 3 differs from the 1 a successful identification writes, so finding 3 afterwards proves that
    // the late answer was dropped before it touched the state.
    Devices[4].IdentState = 3;
    Answer(25, "ZI64052321");
    EXPECT_EQ(Devices[4].IdentState, 3);
}

TEST_F(Dispatch, AFirstIdentificationIsReadInTheLayoutOfTheModelItNames) {
    // A slot met for the first time knows no model: its link reads the own
    // protocol's layout, whose variant has three characters.
    struct Case { const char* answer; const char* model; const char* variant; const char* firmware; const char* line; };
    // The model takes the first five characters and the firmware the last two; the variant between
    // them has four characters for a KV676 and three for a ZI640. So KV676054020 reads as KV676,
    // 0540, 20, and ZI64052321 as ZI640, 523, 21. Cutting the first with a three-character variant
    // would give wrong variant and firmware.
    for (const Case& c : {Case{"KV676054020", "KV676", "0540", "20", "KV 676"},
                          Case{"KV676032012", "KV676", "0320", "12", "KV 676"},
                          Case{"ZI64052321", "ZI640", "523", "21", "own"}}) {
        SCOPED_TRACE(c.answer);
        // The slot is set up anew in each pass with model "0" and the native protocol, because the
        // previous pass left it with a model and possibly another protocol.
        SetUpDevice(6, 6, CommProtocol::Native, "0");
        AddNetworkRow(6, "Plant", "0");
        Devices[6].Location = "Plant";
        Devices[6].Connected = -1;
        Devices[6].IdentState = 0;
        AddKnownModel("ZI640", "523");
        Answer(25, c.answer, 0, 6);
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().prompt;
        EXPECT_EQ(Devices[6].IdentState, 1);
        EXPECT_EQ(Devices[6].DeviceType, c.model);
        EXPECT_EQ(Devices[6].DeviceModel, c.variant);
        EXPECT_EQ(Devices[6].Version, c.firmware);
        // Naming a KV676 also switches the link to that model's protocol, while a ZI640 stays on
        // the one the slot began with.
        EXPECT_STREQ(DeviceLinks[6].Protocol().Name(), c.line);
        auto db = Registry::OpenNetworkDatabase();
        // The row added for device 6 is found under InstrumentID 5, one below the device number.
        auto rs = db->OpenTable("Network", "InstrumentID = 5", {}, "id");
        EXPECT_EQ(rs->Field("DeviceModel").ToText(), c.variant);
        // Each pass adds a row for the same device. Without the delete the next lookup could read
        // the variant of the previous pass.
        db->Execute("DELETE FROM Network", {});
    }
}

// "\x08" in the received queue stands for a request that got no answer. Both protocols clear
// Answering; they differ in what happens to the commands still waiting.
TEST_F(Dispatch, NoAnswerOfTheOwnProtocolKeepsTheQueuesButModbusDropsThem) {
    Core::QueueDeviceCommand(4, 3, 0, Variant(0), false);
    Devices[4].Answering = -1;
    AfterConnectRefreshDone[4] = -1;
    Answer(1, "\x08");
    EXPECT_EQ(Devices[4].Answering, 0);
    EXPECT_EQ(AfterConnectRefreshDone[4], 0);
    // MVR was queued before the loss and is still there, so one missing answer does not cost the
    // own protocol its pending reads.
    EXPECT_EQ(Queued(false), std::vector<std::string>{"MVR"});
    EXPECT_EQ(Devices[4].IdentState, 1);

    SetUpDevice(5, 5, 1, "QMA26");
    // Device 5 has no native command set installed, so the test supplies the one template it
    // queues. The lost answer is that of entry 25, the identification.
    CommandTemplates[5][1] = {TemplateType::Identification, 1000, 75, "03", 25};
    Devices[5].Connected = -1;
    Devices[5].Answering = -1;
    Devices[5].IdentState = 1;
    CommandTable[5][1].Valid = -1;
    Core::QueueDeviceCommand(5, 1, 0, Variant(0), false);
    Answer(25, "\x08", 0, 5);
    EXPECT_EQ(Devices[5].Answering, 0);
    EXPECT_TRUE(DeviceLinks[5].LowQueue().empty()) << "reads behind a lost answer are never sent";
    // Besides emptying the queue, the loss moves IdentState from 1 to 2 and takes Valid from entry
    // 1, so an old value no longer counts as current.
    EXPECT_EQ(Devices[5].IdentState, 2);
    EXPECT_EQ(CommandTable[5][1].Valid, 0);
}

TEST_F(Dispatch, ModbusDataGoesToValidWithoutFunctionAndCount) {
    SetUpDevice(5, 5, 1, "QMA26");
    Devices[5].Connected = -1;
    TestDeviceWindow analyzer(5, "QMA26");
    analyzer.Attach();
    CommandTable[5][1].MaxValue = Variant(100000);
    // The text is hexadecimal: function 03, byte count 02, then the data 02BC. Only the data is
    // passed on, still as hex digits; 02BC is 700, well under the maximum set above.
    Answer(1, "030202BC", 0, 5);
    EXPECT_EQ(analyzer.validCalls, (std::vector<std::pair<int, std::string>>{{1, "02BC"}}));
    EXPECT_EQ(Devices[5].Answering, -1);
    analyzer.validCalls.clear();
    // The echo carries no value, so the window gets no call, yet the entry becomes valid: the
    // write counts as answered.
    Answer(46, "10", 0, 5);   // a register write's echo
    EXPECT_TRUE(analyzer.validCalls.empty());
    EXPECT_EQ(CommandTable[5][46].Valid, -1);
    Answer(1, "\x07", 0, 5);  // an exception answer stores nothing
    EXPECT_TRUE(analyzer.validCalls.empty());
    // Answering was -1 after the first reading. The same text that delivered 02BC then now only
    // sets it to 0.
    Devices[5].Connected = 0;
    Answer(1, "030202BC", 0, 5);
    EXPECT_EQ(Devices[5].Answering, 0) << "answers of a device not started only clear Answering";
    EXPECT_TRUE(analyzer.validCalls.empty());
}

TEST_F(Dispatch, LogCommandAnswersFollowTheLogTable) {
    struct Case {
        int code;
        char answer;
        int state;          // LogDownloadState afterwards
        int result;         // ShowLogCommandResult argument (0 none)
        bool cancelled;     // page requests cancelled
        int box;            // message text shown (0 none)
    };
    // No answer (\x08) ends in state 25 for all three codes, a refusal in 21. An acknowledge gives
    // 21, 27 and 21 for 163, 165 and 168. Only 163 reports through a message box; the others pass
    // a result to the hook, except for the acknowledged 165, which reports nothing. Each failure
    // also cancels the page requests.
    const Case cases[] = {
        {163, '\x06', 21, 0, false, 4710}, {163, '\x15', 21, 0, true, 4711}, {163, '\x08', 25, 0, true, 4711},
        {165, '\x06', 27, 0, false, 0},    {165, '\x07', 21, 2, true, 0},    {165, '\x08', 25, 2, true, 0},
        {168, '\x06', 21, 1, false, 0},    {168, '\x15', 21, 2, true, 0},    {168, '\x08', 25, 2, true, 0},
    };
    // The hooks outlive the loop (the answers after it call them too), so what
    // they record lives as long as the test.
    int result = 0;
    bool cancelled = false;
    LifeHooks::ShowLogCommandResult = [&](int16_t, int r) { result = r; };
    LifeHooks::CancelLogPageRequests = [&](int16_t) { cancelled = true; };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << int(c.answer));
        // No case expects 23, so each expected state proves a real change and cannot be left over
        // from the start value.
        LogDownloadState = 23;
        result = 0;
        cancelled = false;
        boxes.shown.clear();
        CommandTable[4][c.code].Changed = 0;
        Answer(c.code, std::string(1, c.answer));
        EXPECT_EQ(LogDownloadState, c.state);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(cancelled, c.cancelled);
        if (c.box) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].prompt, Text(c.box));
            EXPECT_EQ(boxes.shown[0].title, Text(4712));
        } else {
            EXPECT_TRUE(boxes.shown.empty());
        }
        // The entry is marked whether the command succeeded or failed, although the window gets no
        // valid call for it.
        EXPECT_TRUE(Core::IsEntryChanged(4, c.code));
        EXPECT_TRUE(window.validCalls.empty());
    }
    // A cancel to LWF counts only a minute after the erase was acknowledged.
    LogDownloadState = 23;
    // With the acknowledge time set to now, the first cancel arrives after 0 ms and is ignored.
    // Advancing the manual clock by 61000 ms passes the minute, and the same answer then moves the
    // state to 21.
    LogEraseAckTime = Platform::TickMs();
    Answer(168, "\x18");
    EXPECT_EQ(LogDownloadState, 23);
    clock.Advance(61000);
    Answer(168, "\x18");
    EXPECT_EQ(LogDownloadState, 21);
}

TEST_F(Dispatch, MissingDisplayAnswersWithTheKeypadOpenAreCounted) {
    // Template 31 asks for the display and its answers go to entry 10. The request is queued high,
    // and the missing answer has to remove it again.
    CommandTemplates[4][31] = {TemplateType::Status, 1000, 25, "LCD", 10};
    Devices[4].KeypadWindowOpen = -1;
    Devices[4].Answering = -1;
    Core::QueueDeviceCommand(4, 31, 0, Variant(0), true);
    Answer(10, "\x08");
    EXPECT_TRUE(Queued(true).empty()) << "queued display requests removed";
    // Valid and ErrorFlag are both set: the request is finished, but with an error.
    EXPECT_EQ(CommandTable[4][10].Valid, -1);
    EXPECT_EQ(CommandTable[4][10].ErrorFlag, -1);
    EXPECT_EQ(KeypadStates[4].LcdAnswers.NoAnswerCount, 1);
    EXPECT_EQ(KeypadStates[4].RemoteControlLCDStatus, 5) << "the device stopped answering";
    // Clearing the status shows that the later answers write it anew. By the third missing answer
    // it is 2 instead of 5, and the run of good answers is back at 0.
    KeypadStates[4].RemoteControlLCDStatus = 0;
    KeypadStates[4].LcdAnswers.GoodCount = 7;
    Answer(10, "\x08");
    Answer(10, "\x08");
    EXPECT_EQ(KeypadStates[4].RemoteControlLCDStatus, 2);
    EXPECT_EQ(KeypadStates[4].LcdAnswers.GoodCount, 0);
    // The counter does not grow without end: from 101, one more missing answer brings it to 5 and
    // not to 0, so the run of failures is not forgotten.
    KeypadStates[4].LcdAnswers.NoAnswerCount = 101;
    Answer(10, "\x08");
    EXPECT_EQ(KeypadStates[4].LcdAnswers.NoAnswerCount, 5);
}

TEST_F(Dispatch, MissingEventLogAndResetAnswers) {
    Devices[4].DeviceType = "DI671";  // a family that keeps an event log
    // The request state says that the log control was being switched off. The missing answer
    // clears that flag, notes a pending retry and shows a warning that contains the device number.
    Special::EventLogRequest(4).EventLogControlOff = -1;
    Answer(159, "\x08");
    EXPECT_EQ(Special::EventLogRequest(4).ControlOnRetryPending, -1);
    EXPECT_EQ(Special::EventLogRequest(4).EventLogControlOff, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].style, Platform::MbExclamation);
    EXPECT_NE(boxes.shown[0].prompt.find("4"), std::string::npos);

    CommandTemplates[4][11] = {TemplateType::Special, 2000, 7, "RST", 162};
    // Two commands wait when the reset answer fails to come. Only the RST itself is removed; PHR
    // keeps its place.
    Core::QueueDeviceCommand(4, 11, 0, Variant(0), true);
    Core::QueueDeviceCommand(4, 2, 0, Variant(0), true);
    Answer(162, "\x08");
    EXPECT_EQ(Queued(true), std::vector<std::string>{"PHR"});
    EXPECT_EQ(CommandTable[4][162].Valid, -1);
    // Unlike a missing display answer, a missing reset answer finishes the entry without an error
    // flag.
    EXPECT_EQ(CommandTable[4][162].ErrorFlag, 0);
}

TEST_F(Dispatch, SetAndSaveAnswersOfTheKV676GoToTheWindowsOwnCheckFirst) {
    Devices[4].DeviceType = "KV676";
    // While the window's own check reports an answer as handled, dispatch ends there and valid is
    // not called.
    window.specialHandles = true;
    // The request's template entry selects this route, 8 for SET and 22 for SAV, not the code:
    // entry 46 arrives with 8 here, and the reading further down with 2 is not routed there.
    Answer(46, "\x06", 8);   // answer to a SET (template entry 8)
    EXPECT_EQ(window.specialCalls, 1);
    EXPECT_TRUE(window.validCalls.empty());
    Answer(40, "\x06", 22);  // answer to SAV
    EXPECT_EQ(window.specialCalls, 2);
    EXPECT_EQ(LastAnswer.ReqEntry, 22);
    window.specialHandles = false;
    Answer(46, "+0150", 8);
    EXPECT_EQ(window.specialCalls, 3);
    EXPECT_EQ(window.validCalls.size(), 1u) << "not handled there: on to valid";
    Answer(1, "7.00", 2);
    EXPECT_EQ(window.specialCalls, 3) << "other answers do not go there";
}

// The save of a KV 676 transfer is queued by the settings window's status
// step once no set is left, once; reading the busy or window state queues
// nothing, however often it is read.
TEST_F(Dispatch, SaveOfAKV676TransferIsQueuedOnceNoSetIsLeft) {
    Devices[4].DeviceType = "KV676";
    Devices[4].Answering = -1;
    CommandTemplates[4][8] = {TemplateType::SetSetting, 2000, 40, "SET", 0};
    CommandTemplates[4][22] = {TemplateType::SettingsSave, 10000, 16, "SAV", 40};
    TestSettingsWindow settings(4);
    settings.Attach();
    SettingsTransferPending = -1;
    // A waiting set is recognised by its command type in the queue. Sending SAV before it would
    // save the settings without that set.
    DeviceLinks[4].AddBufferLow([] {
        QueuedCommand c;
        c.Text = "SETG01+0000001FF";
        c.Type = TemplateType::SetSetting;
        return c;
    }());
    Global::ShowSettingsStatus(4);
    EXPECT_TRUE(Queued(true).empty()) << "a set is still waiting";
    DeviceLinks[4].ClearTxBuffers();
    // The state is read several times because windows poll it. A getter that queued the save would
    // add one SAV for each reading.
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(Core::GetDeviceBusyState(4), DeviceBusyStates::Writing);
        EXPECT_EQ(Core::GetSettingsWindowState(4), SettingsWindowStates::Writing);
    }
    EXPECT_TRUE(Queued(true).empty()) << "queued by a getter";
    EXPECT_EQ(PH676Family::Transaction(4).WriteTransaction, 0);
    Global::ShowSettingsStatus(4);
    EXPECT_EQ(Queued(true), std::vector<std::string>{"SAV"});
    // WriteTransaction is raised together with the queued SAV. The next status step then finds the
    // save under way and adds no second one.
    EXPECT_EQ(PH676Family::Transaction(4).WriteTransaction, -1);
    Global::ShowSettingsStatus(4);
    EXPECT_EQ(Queued(true).size(), 1u) << "once";
    Devices[4].SettingsWindowOpen = 0;
    // The settings window is a local and is destroyed before TearDown runs, so the device must not
    // keep a pointer to it.
    Devices[4].SettingsWindow = nullptr;

    // When the save answer has ended the transfer, the settings window shows its outcome.
    SettingsTransferPending = 0;
    Devices[4].Answering = -1;
    Devices[4].LastCmdType = TemplateType::SettingsSave;
    CommandTable[4][46].Valid = CommandTable[4][47].Valid = -1;
    struct Case {
        int sets, save, ack, state;
    };
    // One flag is set at a time: refused sets give state 8, a refused save 9 and an acknowledged
    // save 7. With none set the open transaction gives 0.
    for (const Case& c : {Case{-1, 0, 0, 8}, Case{0, -1, 0, 9}, Case{0, 0, -1, 7}, Case{0, 0, 0, 0}}) {
        PH676Family::Transaction(4).SetsRefused = static_cast<int16_t>(c.sets);
        PH676Family::Transaction(4).SaveRefused = static_cast<int16_t>(c.save);
        PH676Family::Transaction(4).SaveAcknowledged = static_cast<int16_t>(c.ack);
        EXPECT_EQ(Core::GetSettingsWindowState(4), c.state);
    }
    // The flags are all 0 from the last case, so only the end of the transaction turns the state
    // from 0 into 2.
    PH676Family::Transaction(4).WriteTransaction = 0;
    EXPECT_EQ(Core::GetSettingsWindowState(4), 2);
}

// The limits apply after dividing by the scale and are inclusive. With scale 10 and limits -5 to
// 20, "200" is 20 and passes, while "201" is 20.1 and fails. A comma is read as the decimal point,
// so "12,5" is stored as 1.25.
TEST(ValueChecks, NumericRangeOptionsAndDigits) {
    ResetEngine();
    CommandEntry& e = CommandTable[3][46];
    e.Scale = 10;
    e.MinValue = Variant(-5);
    e.MaxValue = Variant(20);
    struct Case {
        std::string value;
        bool ok;
        std::string stored;
    };
    const Case cases[] = {{"150", true, "15"}, {"200", true, "20"}, {"201", false, ""}, {"-50", true, "-5"},
                          {"-51", false, ""},  {"12,5", true, "1.25"}, {"abc", false, ""}, {"", false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Known contents are put in before each case, so a refused value can be seen to leave both
        // Value and Valid untouched.
        e.Value = Variant("old");
        e.Valid = 0;
        std::string v = c.value;
        EXPECT_EQ(Core::ValidateNumericValue(46, v, 3, true), c.ok);
        EXPECT_EQ(e.Value.ToText(), c.ok ? c.stored : "old");
        EXPECT_EQ(e.Valid, c.ok ? -1 : 0);
    }
    std::string v = "150";
    e.Value = Variant("old");
    // With the last argument false the value passes the same check but the table is not written.
    EXPECT_TRUE(Core::ValidateNumericValue(46, v, 3, false));
    EXPECT_EQ(e.Value.ToText(), "old") << "only checked";
    // "150" passed a moment ago; a scale of 0 makes it fail, since there is nothing valid to
    // divide by.
    e.Scale = 0;
    EXPECT_FALSE(Core::ValidateNumericValue(46, v, 3, true));

    e.Options = {"pH", "ORP", "mV"};
    // The leading fill and the trailing blanks around the option are ignored. 255 is the position
    // returned when no option fits.
    EXPECT_EQ(Core::FindOptionIndex(3, 46, "+0ORP  "), "1");
    EXPECT_EQ(Core::FindOptionIndex(3, 46, "*mV"), "2");
    EXPECT_EQ(Core::FindOptionIndex(3, 46, "none"), "255");
    // An option inside another is not taken for it, whichever comes first.
    e.Options = {"10s", "1m", "5m", "10m", "15m", "120m", "20m"};
    struct OptionCase { const char* answer; const char* index; };
    // "15m" ends in "5m", which stands earlier in the list, and must still give 4 and not 2.
    // "120m" ends in "20m", which stands later, and must give 5 and not 6. The pairs cover both
    // orders.
    for (const OptionCase& c : {OptionCase{"+0****15m", "4"}, OptionCase{"+0*****5m", "2"},
                                OptionCase{"+0****10m", "3"}, OptionCase{"+0***120m", "5"},
                                OptionCase{"+0*****1m", "1"}})
        EXPECT_EQ(Core::FindOptionIndex(3, 46, c.answer), c.index) << c.answer;
    // Everything but digits is dropped and the order kept; a text without digits gives an empty
    // string.
    EXPECT_EQ(Core::KeepDigits("*12:3a4"), "1234");
    EXPECT_EQ(Core::KeepDigits("abc"), "");
}

// The entries are set up in pairs, one that qualifies for its group and one that lacks a
// condition. Group 0 asks only for Requested, groups 1 and 8 also for Valid, and group 3 also for
// a State other than 0.
TEST(ChangeMarks, GroupsMarkOnlyTheirRequestedValidEntries) {
    ResetEngine();
    auto& t = CommandTable[2];
    t[1].Requested = -1;                       // group 0: requested is enough
    t[2].Requested = 0;
    t[6].Requested = -1; t[6].Valid = -1;      // group 1
    t[7].Requested = -1; t[7].Valid = 0;
    t[46].Requested = -1; t[46].Valid = -1; t[46].State = 3;   // group 3
    t[47].Requested = -1; t[47].Valid = -1; t[47].State = 0;
    t[200].Requested = -1; t[200].Valid = -1; t[200].State = 3;
    t[176].Requested = -1; t[176].Valid = -1;  // group 8
    for (int g : {0, 1, 3, 8}) Core::MarkGroupChanged(2, g);
    EXPECT_TRUE(t[1].Changed);
    EXPECT_FALSE(t[2].Changed);
    EXPECT_TRUE(t[6].Changed);
    EXPECT_FALSE(t[7].Changed);
    EXPECT_TRUE(t[46].Changed);
    EXPECT_FALSE(t[47].Changed);
    EXPECT_FALSE(t[200].Changed) << "beyond 161 only for a KV 676";
    EXPECT_TRUE(t[176].Changed);
    // Entry 200 already met the conditions of group 3. Changing the device type alone brings it
    // into the group's range.
    Devices[2].DeviceType = "KV676";
    Core::MarkGroupChanged(2, 3);
    EXPECT_TRUE(t[200].Changed);

    // Clearing works on two levels: the flag of the group, which 1 and 8 share, and the marks of
    // the entries, which belong to one group. Whoever clears group 8 thus also hides a pending
    // change of group 1 from IsGroupChanged.
    Core::ClearGroupChanged(2, 8);
    EXPECT_FALSE(Core::IsGroupChanged(2, 1)) << "groups 1 and 8 share one flag";
    EXPECT_TRUE(t[6].Changed) << "but each clears its own entries";
    EXPECT_FALSE(t[176].Changed);
    EXPECT_FALSE(Core::IsGroupChanged(2, 7));
    // Marking a single entry raises the flag of its group as well, so a caller that looks only at
    // groups still notices it.
    Core::MarkEntryChanged(2, 160);
    EXPECT_TRUE(Core::IsGroupChanged(2, 5)) << "156..165 are group 5";
    // There is no fixture here to clean up, so the test itself removes its marks and device type
    // before the next one runs.
    ResetEngine();
}

}  // namespace
