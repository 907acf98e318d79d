// The queue rules, the group requests built on the one command builder, the
// removal of queued commands and the table resets.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Core.h"
#include "engine/EngineServices.h"
#include "registry/DeviceWindowFactory.h"
#include "engine/Init.h"
#include "engine/SerialClass.h"

namespace {

using EngineTest::QueueTexts;

// Works on the engine's global tables without a line or an instrument: a test writes entries of
// CommandTable, CommandTemplates or Devices, calls a Core, Init or SerialClass function, and
// compares the resulting queue as one string, its texts joined by "|" from the front. Because that
// state is shared by the whole process, SetUp puts device 5 back to a known start before each
// fixture test. Nothing is sent, so answers are played by moving a command from the high queue to
// the received one. The last test stands outside the fixture, resets the engine itself and reaches
// it through the function registry.
class Queues : public ::testing::Test {
protected:
    // The tests rely on this state: both queues of device 5 empty, and templates 1, 2 and 3 of the
    // native set giving MDR, PHR and MVR.
    void SetUp() override {
        EngineTest::ResetEngine();
        EngineTest::SetUpDevice(5, 5, 0);
        EngineTest::InstallNativeSet(5);
    }
    // Bypasses the templates, so a test controls the exact text that duplicates are compared on
    // and the type that IsMsgInTxBuffer looks for. Left out, the type is a settings read, which is
    // also what the progress count below takes into account.
    static QueuedCommand Command(const std::string& text, int type = TemplateType::GetSetting) {
        QueuedCommand q;
        q.Text = text;
        q.Type = static_cast<int16_t>(type);
        return q;
    }
};

TEST_F(Queues, HighQueueRefusesDuplicatesExceptPasswordsAndTakesOverFromLow) {
    SerialClass& link = DeviceLinks[5];
    link.AddBufferLow(Command("GET01"));
    link.AddBufferLow(Command("GET02"));
    link.AddBufferLow(Command("GET01"));  // a duplicate in the low queue
    EXPECT_EQ(QueueTexts(5, false), "GET01|GET02");

    // The first copy moves GET01 out of the low queue, leaving GET02 there; the second finds it
    // already queued high and is refused. Both password commands stay, since each set needs its
    // own password in front of it.
    link.AddBufferHigh(Command("GET01"));
    link.AddBufferHigh(Command("GET01"));
    link.AddBufferHigh(Command("PWD0000", TemplateType::Password));
    link.AddBufferHigh(Command("PWD0000", TemplateType::Password));
    EXPECT_EQ(QueueTexts(5, true), "GET01|PWD0000|PWD0000");
    EXPECT_EQ(QueueTexts(5, false), "GET02") << "the high-priority copy replaces the low one";
    EXPECT_TRUE(link.IsMsgInTxBuffer(TemplateType::Password));
    EXPECT_FALSE(link.IsMsgInTxBuffer(TemplateType::Key));

    // The same rule on a Modbus device, where a password is an ordinary register write: of the
    // four frames queued, the two equal writes stay and the two equal reads become one.
    EngineTest::SetUpDevice(1, 1, 1, "QMA26");
    SerialClass& analyzer = DeviceLinks[1];
    analyzer.AddBufferHigh(Command(":01101E00000104000016\r\n", TemplateType::Password));
    analyzer.AddBufferHigh(Command(":01101E00000104000016\r\n", TemplateType::Password));
    analyzer.AddBufferHigh(Command(":010301000001FA\r\n"));
    analyzer.AddBufferHigh(Command(":010301000001FA\r\n"));
    EXPECT_EQ(QueueTexts(1, true), ":01101E00000104000016\r\n|:01101E00000104000016\r\n|:010301000001FA\r\n")
        << "Modbus password writes may repeat";
}

// The read of the settings an editor tells of: it runs from the first
// settings read queued ahead of the polling until the last answer of those
// queued since is taken to be dispatched, and counts them all. Readings,
// status reads, a read queued twice and the low queue's reads count for
// nothing; an answer in and not yet taken keeps it running ("4 of 4"); a read
// queued once none runs begins a new count.
TEST_F(Queues, TheSettingsReadRunsUntilItsLastAnswerIsTaken) {
    SerialClass& link = DeviceLinks[5];
    using Read = SerialClass::SettingsRead;
    // Needs a command in the high queue, because front() of an empty queue is undefined. The tests
    // below call it only as often as there are commands left.
    const auto answer = [&link] {
        // The head of the high queue went out and its answer is in.
        link.ReceivedQueue().push_back(link.HighQueue().front());
        // Popped only after the copy is stored, as front() refers to the element being removed.
        link.HighQueue().pop_front();
    };
    // Taking an answer is what the dispatch does first, and the read's end is tied to this step,
    // not to the answer's arrival.
    const auto take = [&link] {
        QueuedCommand taken;
        return link.TakeReceived(taken);
    };
    EXPECT_EQ(link.SettingsReadProgress(), Read{});
    link.AddBufferLow(Command("GET09"));
    EXPECT_EQ(link.SettingsReadProgress(), Read{}) << "a re-read's, queued low";
    // Three gets and the calibration record make the 4 expected below; the repeated GET02, the
    // reading PHR and the status read STS add nothing.
    for (const char* get : {"GET01", "GET02", "GET03"}) link.AddBufferHigh(Command(get));
    link.AddBufferHigh(Command("GET02"));
    link.AddBufferHigh(Command("PHR", TemplateType::Measurement));
    link.AddBufferHigh(Command("STS", TemplateType::Status));
    link.AddBufferHigh(Command("CAR", TemplateType::Calibration));
    EXPECT_EQ(link.SettingsReadProgress(), (Read{0, 4}));
    answer();
    EXPECT_EQ(link.SettingsReadProgress(), (Read{1, 4})) << "GET01 answered";
    ASSERT_TRUE(take());
    EXPECT_EQ(link.SettingsReadProgress(), (Read{1, 4})) << "...and dispatched";
    link.AddBufferHigh(Command("GET09"));  // taken over from the low queue: one more to read
    EXPECT_EQ(link.SettingsReadProgress(), (Read{1, 5}));
    // The six left are GET02, GET03, PHR, STS, CAR and GET09. Four of them count, which with GET01
    // makes 5 of 5.
    for (int i = 0; i < 6; ++i) answer();  // the rest, the reading and status read among them
    EXPECT_EQ(link.SettingsReadProgress(), (Read{5, 5})) << "every answer in, none dispatched";
    EXPECT_TRUE(link.SettingsReadProgress().Runs());
    // Five taken leaves GET09, the last settings answer, still in the received queue, so the read
    // must go on running.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(take());
    EXPECT_EQ(link.SettingsReadProgress(), (Read{5, 5})) << "the last answer still to be dispatched";
    ASSERT_TRUE(take());
    EXPECT_EQ(link.SettingsReadProgress(), Read{}) << "over once its last answer is taken";
    EXPECT_FALSE(link.SettingsReadProgress().Runs());
    link.AddBufferHigh(Command("GET04"));
    EXPECT_EQ(link.SettingsReadProgress(), (Read{0, 1})) << "a new read counts from its own start";
    // Emptied directly, with no answer in: a read whose commands are all gone must end as well, or
    // the next one would start from an old count.
    link.HighQueue().clear();
    EXPECT_EQ(link.SettingsReadProgress(), Read{}) << "dropped";
    link.AddBufferHigh(Command("GET05"));
    EXPECT_EQ(link.SettingsReadProgress(), (Read{0, 1})) << "the next counts from its own start";
}

TEST_F(Queues, FullQueues) {
    SerialClass& link = DeviceLinks[5];
    // Fills the queue exactly, with H0 to H499. The next command replaces H0 in place, so the size
    // stays the same and the newest text stands at the front.
    for (int i = 0; i < HighQueueSize; ++i) link.AddBufferHigh(Command("H" + std::to_string(i)));
    link.AddBufferHigh(Command("LAST"));
    EXPECT_EQ(link.HighQueue().size(), static_cast<size_t>(HighQueueSize));
    EXPECT_EQ(link.HighQueue().front().Text, "LAST") << "a full high queue overwrites its first slot";
    EXPECT_EQ(link.HighQueue().back().Text, "H499");
    // Offers five more than fit: L0 to L109 are kept and L110 to L114 are dropped.
    for (int i = 0; i < LowQueueSize + 5; ++i) link.AddBufferLow(Command("L" + std::to_string(i)));
    EXPECT_EQ(link.LowQueue().size(), static_cast<size_t>(LowQueueSize));
    EXPECT_EQ(link.LowQueue().back().Text, "L109") << "a full low queue takes nothing more";
}

TEST_F(Queues, GroupRequestsInTemplateAndEntryOrder) {
    // Written out of order on purpose: the gets must come out by entry number, 47 before 60 before
    // 150, not in the order they were set.
    for (int e : {60, 47, 150}) {
        CommandTable[5][e].State = 3;
        CommandTable[5][e].CodeText = Variant(std::to_string(e));
    }
    // State 2 marks a setting changed here and not yet sent, state 3 one that is known and
    // unchanged. Both are read by RequestAllSettings, but only state 2 is sent.
    CommandTable[5][48].State = 2;
    CommandTable[5][48].CodeText = Variant("48");
    CommandTable[5][48].Value = Variant(1);
    CommandTable[5][48].Digits = 4;
    CommandTable[5][47].RefreshMark = -1;
    CommandTable[5][150].RefreshMark = -1;
    // Takes MVR out of the readings: a request with this entry still on gives PHR, MVR and TMR.
    CommandTable[5][2].Requested = 0;
    Devices[5].Password = 321;

    Core::RequestMeasurements(5, false);
    EXPECT_EQ(QueueTexts(5, false), "PHR|TMR") << "only requested readings";
    Core::RequestAllSettings(5, false);
    EXPECT_EQ(QueueTexts(5, false), "PHR|TMR|GET47|GET48|GET60|GET150");
    EXPECT_EQ(QueueTexts(5, true), "CAR") << "the calibration record goes at high priority";
    // Drops the four gets queued before and adds only the two entries with a RefreshMark, 47 and
    // 150. The readings in the same queue stay.
    Core::RequestMarkedSettings(5, false);
    EXPECT_EQ(QueueTexts(5, false), "PHR|TMR|GET47|GET150") << "queued gets removed first";

    DeviceLinks[5].ClearTxBuffers();
    // Password 321 is padded to PWD0321 and the value 1 goes out as +00001. Sending puts the entry
    // back to state 3, so a second call would not send it again.
    Core::SendChangedSettings(5);
    EXPECT_EQ(QueueTexts(5, true), "PWD0321|SET48+00001");
    EXPECT_EQ(CommandTable[5][48].State, 3);
    EXPECT_FALSE(Core::HasChangedSettings(5));

    CommandTable[5][60].State = 2;
    CommandTable[5][60].Value = Variant(2);
    CommandTable[5][60].Digits = 4;
    // Only entry 60 is in state 2 now. The second PWD0321 equals one already waiting and gets in
    // only because passwords are exempt from the duplicate rule.
    Core::SendChangedSettings(5);
    EXPECT_EQ(QueueTexts(5, true), "PWD0321|SET48+00001|PWD0321|SET60+00002") << "a password before every set";

    DeviceLinks[5].ClearTxBuffers();
    // Four calls give three texts, so one of the two key codes adds nothing to the queue.
    Core::StartDevice(5);
    Core::SendKeyCommand(5, 28);
    Core::SendKeyCommand(5, 99);
    Core::SendSpecialCommand(5, 162);
    EXPECT_EQ(QueueTexts(5, true), "MDR|KUP|RST");
    EXPECT_EQ(Devices[5].Connected, -1);
    EXPECT_EQ(Devices[5].IdentState, 0);
}

TEST_F(Queues, ChangedSettingsBookkeeping) {
    CommandTable[5][50].State = 2;
    CommandTable[5][51].State = 0;
    CommandTable[5][200].State = 3;
    CommandTable[5][200].Requested = -1;
    CommandTable[5][200].Valid = -1;
    EXPECT_TRUE(Core::HasChangedSettings(5));
    // Only state 2 goes back to 3; entry 51 in state 0 must not be turned into a known setting.
    Core::DiscardChangedSettings(5);
    EXPECT_EQ(CommandTable[5][50].State, 3);
    EXPECT_EQ(CommandTable[5][51].State, 0);
    Core::InvalidateSettings(5);
    EXPECT_EQ(CommandTable[5][200].Valid, 0);
}

TEST_F(Queues, RequestAllDeviceDataNeedsARequestOrTheSetupBit) {
    CommandTemplates[5][13] = {TemplateType::Status, 1000, 16, "STW", 7};
    CommandTable[5][7].Requested = -1;
    Core::RequestAllDeviceData(5);
    EXPECT_FALSE(DeviceLinks[5].HasQueued());
    // 4096 is 2 to the power of 12, so only that bit is set. The value is held as text here and
    // still has to be read as a number.
    CommandTable[5][7].Value = Variant("4096");  // bit 12: setup changed
    Core::RequestAllDeviceData(5);
    EXPECT_EQ(QueueTexts(5, true), "PHR|MVR|TMR|STW|CAR");
    DeviceLinks[5].ClearTxBuffers();
    CommandTable[5][7].Value = Variant(0);
    // The second way in: with the status word at 0 the request flag alone starts the refresh, and
    // it is cleared so that one request gives one refresh.
    Devices[5].RefreshRequest = -1;
    Core::RequestAllDeviceData(5);
    EXPECT_EQ(Devices[5].RefreshRequest, 0);
    EXPECT_TRUE(DeviceLinks[5].HasQueued());
}

TEST_F(Queues, TheKV676RefreshesOnItsOwnRequestAndReadsNoCalibrationRecord) {
    EngineTest::SetUpDevice(5, 5, 0, "KV676");
    CommandTemplates[5][13] = {TemplateType::Status, 1000, 16, "STW", 7};
    CommandTable[5][7].Requested = -1;
    CommandTable[5][46].State = 3;
    CommandTable[5][46].CodeText = Variant("G00");
    // The value that starts a refresh in the test above must queue nothing here.
    CommandTable[5][7].Value = Variant("4096");  // its status word has no setup bit 12
    Core::RequestAllDeviceData(5);
    EXPECT_FALSE(DeviceLinks[5].HasQueued());
    Devices[5].RefreshRequest = -1;
    Core::RequestAllDeviceData(5);
    EXPECT_EQ(Devices[5].RefreshRequest, 0);
    // No CAR at the end, unlike the other device; the code text of entry 46, G00, is appended to
    // GET instead.
    EXPECT_EQ(QueueTexts(5, true), "PHR|MVR|TMR|STW|GETG00");
}

TEST_F(Queues, RemoveQueuedCommandsForBothProtocols) {
    Core::QueueDeviceCommand(5, 2, 0, Variant(0), true);
    Core::QueueDeviceCommand(5, 3, 0, Variant(0), true);
    Core::QueueDeviceCommand(5, 1, 0, Variant(0), true);
    Core::QueueDeviceCommand(5, 2, 0, Variant(0), false);
    // The second argument picks the queue, -1 for high and 0 for low. "HR" matches inside PHR, so
    // only that command goes.
    Core::RemoveQueuedCommands(5, -1, "HR");
    EXPECT_EQ(QueueTexts(5, true), "MVR|MDR") << "every text containing it, the rest closing up";
    EXPECT_EQ(QueueTexts(5, false), "PHR") << "the other queue untouched";
    // No expectation follows: with device numbers 0 and 32 the calls only have to return.
    Core::RemoveQueuedCommands(0, -1, "M");
    Core::RemoveQueuedCommands(32, -1, "M");

    EngineTest::SetUpDevice(1, 1, 1);
    EngineTest::InstallModbusSet(1);
    // Chosen so that a search through the whole frame would also hit the write: its register field
    // contains "03". The function code is the two characters after the colon and the two address
    // digits, hence substr(3, 2).
    CommandTable[1][100].CodeText = Variant("0310");  // a register holding "03" and "10"
    CommandTable[1][100].ModbusDataType = 1;
    Core::QueueDeviceCommand(1, 1, 0, Variant(0), true);     // identification, function 03
    Core::QueueDeviceCommand(1, 4, 100, Variant(1), true);   // write, function 10
    Core::QueueDeviceCommand(1, 3, 100, Variant(0), false);  // read, function 03
    Core::QueueDeviceCommand(1, 4, 100, Variant(2), false);  // write, function 10
    Core::RemoveQueuedCommands(1, 0, "03");
    EXPECT_EQ(DeviceLinks[1].LowQueue().size(), 1u);
    EXPECT_EQ(DeviceLinks[1].LowQueue().front().Text.substr(3, 2), "10") << "matched on the function field only";
    Core::RemoveQueuedCommands(1, -1, "04");
    EXPECT_EQ(DeviceLinks[1].HighQueue().size(), 1u) << "the identification read leaves the high queue too";
    EXPECT_EQ(DeviceLinks[1].HighQueue().front().Text.substr(3, 2), "10");

    // Device 5 still holds MVR, MDR and PHR from the first half, so its empty queues show that the
    // call cleared them, while device 1 keeps its two writes.
    Core::ClearOtherDevicesQueues(1);
    EXPECT_FALSE(DeviceLinks[5].HasQueued());
    EXPECT_TRUE(DeviceLinks[1].HasQueued());
    DeviceLinks[1].Unconnect();
    EXPECT_FALSE(DeviceLinks[1].HasQueued());
}

TEST_F(Queues, TableResetsAndGroups) {
    // Pairs of entry and group at the edges of the ranges, for example 6 and 11 for group 1, then
    // 12 and 24 for group 2, so that a range shifted by one entry shows up.
    const struct { int entry; int group; } groups[] = {
        {1, 0}, {5, 0}, {6, 1}, {11, 1}, {12, 2}, {24, 2}, {25, 6}, {27, 6}, {28, 0}, {46, 3},
        {155, 3}, {156, 5}, {161, 5}, {165, 5}, {166, 4}, {171, 4}, {175, 8}, {180, 8}, {181, 0},
    };
    for (const auto& g : groups) EXPECT_EQ(CommandTable[5][g.entry].Group, g.group) << g.entry;
    EXPECT_EQ(CommandTable[5][181].Value.ToText(), "");
    EXPECT_TRUE(CommandTable[5][181].Value.IsText());

    // A reference into the table, so it shows what the resets write in place. The fields get
    // values unlike the ones the resets give, which tells a field that was reset from one that was
    // kept.
    CommandEntry& e = CommandTable[5][60];
    e.Requested = -1;
    e.State = 3;
    e.Valid = -1;
    e.Value = Variant(5);
    e.MinValue = Variant(-5);
    e.MaxValue = Variant(50);
    e.RefreshMark = -1;
    e.Digits = 2;
    e.ModbusDataType = 3;
    e.CaptionText = 1234;
    e.ErrorFlag = -1;
    e.Scale = 10;
    e.Options = {"A", "B"};
    e.Group = 8;
    CommandTable[5][181].Value = Variant("kept");
    // The lighter reset: it clears what was read from the device, such as value, state and
    // options, but keeps limits, digits, data type and group.
    Init::ResetDeviceCommandTable(5);
    EXPECT_EQ(e.Requested, 0);
    EXPECT_EQ(e.State, 0);
    EXPECT_EQ(e.Valid, 0);
    EXPECT_EQ(e.Value.ToText(), "0");
    EXPECT_EQ(e.Scale, 1);
    EXPECT_EQ(e.Supported, -1);
    EXPECT_EQ(e.Options.size(), 1u);
    EXPECT_EQ(e.MinValue.ToText(), "-5");
    EXPECT_EQ(e.MaxValue.ToText(), "50");
    EXPECT_EQ(e.RefreshMark, -1);
    EXPECT_EQ(e.Digits, 2);
    EXPECT_EQ(e.ModbusDataType, 3);
    EXPECT_EQ(e.CaptionText, 1234);
    EXPECT_EQ(e.ErrorFlag, -1);
    EXPECT_EQ(e.Group, 8);
    EXPECT_EQ(CommandTable[5][181].Value.ToText(), "kept");
    // The full initialisation also restores limits, marks and groups: the maximum goes from 50 to
    // 14 and the group from 8 to 3.
    Init::InitCommandTable();
    EXPECT_EQ(e.MaxValue.ToText(), "14");
    EXPECT_EQ(e.RefreshMark, 0);
    EXPECT_EQ(e.Digits, 2) << "never reset";
    EXPECT_EQ(e.Group, 3);

    Init::AssignCommandGroup(5, 7);  // no such group: nothing written
    EXPECT_EQ(CommandTable[5][60].Group, 3);

    // The protocol has to be set first, since it decides which starting templates a device gets: 0
    // the native pair MDR and PWD, 1 the single Modbus read. Type 0 marks the first unused slot
    // after them.
    Devices[5].Commtype = 0;
    Devices[6].Commtype = 1;
    Init::InitCommandTemplates();
    EXPECT_EQ(CommandTemplates[5][1].Mnemonic, "MDR");
    EXPECT_EQ(CommandTemplates[5][2].Mnemonic, "PWD");
    EXPECT_EQ(CommandTemplates[5][2].Code, 43);
    EXPECT_EQ(CommandTemplates[5][3].Type, 0);
    EXPECT_EQ(CommandTemplates[6][1].Mnemonic, "03");
    EXPECT_EQ(CommandTemplates[6][1].AnswerLen, 75);
    EXPECT_EQ(CommandTemplates[6][2].Type, 0);
}

}  // namespace

namespace {

// Each service is called through the registry and its effect read from the engine's own tables.
// The flag is set to -1 beforehand, so the 0 can only come from the call.
TEST(EngineServicesTest, TheDeviceWindowFactoryReachesTheEngine) {
    EngineTest::ResetEngine();
    EngineServices::Register();
    DeviceWindowServices& s = Registry::Services();
    AfterConnectRefreshDone[4] = -1;
    s.ClearAfterConnectRefresh(4);
    EXPECT_EQ(AfterConnectRefreshDone[4], 0);
    s.SetLinkDeviceType(4, "KV676");
    EXPECT_EQ(DeviceLinks[4].DeviceType(), "KV676");
    s.SetCommandValue(4, 46, -1);
    EXPECT_EQ(CommandTable[4][46].Value.ToText(), "-1");
    // The registry is a global reached by reference and outlives the test, so the three functions
    // used here are taken out again.
    s.ClearAfterConnectRefresh = nullptr;
    s.SetLinkDeviceType = nullptr;
    s.SetCommandValue = nullptr;
}

}  // namespace
