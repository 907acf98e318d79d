// The check of analyzer answers (DevQMA::valid), the settings-changed reset and
// the firmware check.
#include "QMAFixture.h"
#include "engine/SerialClass.h"
#include "engine/ModbusAsciiProtocol.h"
#include "families/qma/QMA2XX/CommandSetQMA.h"
#include "families/qma/QMA2XX/QMAAnswers.h"
#include "families/qma/QMA2XX/QMAResetAndFirmware.h"
#include "services/Globals.h"

using namespace QMA2XX;
using QMATest::Dev;

namespace {

// Answers are fed to Valid as hex text, without a serial link. The effects are then read from the
// command table, the device record and the high-priority queue.
class AnswersTest : public QMATest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        LocaleDecimal = ".";
        Analyzer("QMA27");
        // Must follow Analyzer(): the entry limits depend on the device record, as the
        // older-firmware row below shows by running it again after a version change.
        InitDevEngine(Dev);
    }
    // Takes the text by value, so the decoded number Valid writes back is lost here. Tests that
    // look at it call Valid with a string of their own.
    bool Check(int code, std::string value) { return Valid(code, value, Dev, true); }
    std::vector<std::string> HighQueue() {
        std::vector<std::string> out;
        for (const QueuedCommand& q : DeviceLinks[Dev].HighQueue()) out.push_back(q.Text);
        return out;
    }
};

TEST_F(AnswersTest, AnswersByEntryAreDecodedCheckedAndStored) {
    struct Case {
        int code;
        const char* answer;
        bool accepted;
        const char* value;   // the stored Value
        // Accepted rows end with valid -1 and error 0, refused ones with 0 and -1. The nonexistent
        // entry sets neither.
        int16_t valid, error;
    };
    // The code decides how the hex is read. 0FA0h is 4000 and is stored as 40 for code 91 but as
    // 4000 for code 168; 0005 becomes the bit text "101" for code 7. Refusals differ as well:
    // codes 1 and 3 store the bound that was passed, while 46, 47 and 48 keep the old value.
    const Case cases[] = {
        {1, "01F4", true, "5", -1, 0},        // 500 / 100, inside 0..5
        {1, "01F5", false, "5", 0, -1},       // above: the bound it passed
        {3, "0190", false, "5", 0, -1},       // 4.00 below the minimum 5 of older firmware: stored as 5
        {7, "0005", true, "101", -1, 0},
        {7, "0000", true, "0", -1, 0},
        {6, "80", true, "10000000", -1, 0},
        {10, "03", true, "3", -1, 0},
        {76, "09", true, "9", -1, 0},         // no range check
        {48, "0F", true, "15", -1, 0},        // 0..15 whatever the entry's maximum
        {48, "10", false, "0", 0, -1},
        {106, "0C", true, "12", -1, 0},
        {47, "01F4", false, "0", 0, -1},      // 5.00 above 4.9: refused, Value kept
        {47, "0064", true, "1", -1, 0},
        {65, "2B333900", true, "+39", -1, 0},
        {90, "3F800000", true, "1", -1, 0},   // an IEEE single, no range check
        {91, "0FA0", true, "40", -1, 0},      // no range check
        {46, "003C", true, "60", -1, 0},      // settings: the entry's limits
        {46, "00C8", false, "0", 0, -1},
        {168, "0FA0", true, "4000", -1, 0},
        {432, "01", false, "0", 0, 0},        // no such entry: nothing touched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.answer);
        // Codes above MaxCommandEntry have no table entry, so they are neither prepared here nor
        // compared below.
        if (c.code <= MaxCommandEntry) {
            // A known start value: in the refused rows for 46, 47 and 48 the expected "0" means
            // that this value was left alone.
            E(c.code).Value = Variant(0);
            E(c.code).Valid = E(c.code).ErrorFlag = 0;
        }
        if (c.code == 3) {
            Devices[Dev].Version = Devices[Dev].VersionClass = "1.1c";
            // The minimum follows the firmware version, so the limits are set up again after the
            // change. The later rows run with this version too.
            InitDevEngine(Dev);
        }
        EXPECT_EQ(Check(c.code, c.answer), c.accepted);
        if (c.code > MaxCommandEntry) continue;
        if (c.code == 65)
            EXPECT_EQ(E(c.code).Value.ToText(), "+39") << "the terminating character 0 is no part of the number";
        else
            EXPECT_EQ(E(c.code).Value.ToText(), c.value);
        EXPECT_EQ(E(c.code).Valid, c.valid);
        EXPECT_EQ(E(c.code).ErrorFlag, c.error);
    }
}

TEST_F(AnswersTest, AnAcceptedReadingIsStampedARefusedOneIsNot) {
    // Entries 182 and 183 hold the date and time of the last accepted reading. The marker "old"
    // survives only if the refused answer leaves the stamp alone.
    CommandTable[Dev][182].Value = Variant("old");
    std::string v = "01F5";
    EXPECT_FALSE(Valid(1, v, Dev, true));
    // The caller gets the raw number, 01F5h = 501, before the division by 100 that applies to the
    // stored value.
    EXPECT_EQ(v, "501") << "the caller's value becomes the decoded number";
    EXPECT_EQ(CommandTable[Dev][182].Value.ToText(), "old");
    // 02EEh = 750, divided by 100 gives 7.5.
    EXPECT_TRUE(Check(2, "02EE"));
    EXPECT_EQ(E(2).Value.ToText(), "7.5");
    EXPECT_EQ(CommandTable[Dev][182].Value.ToText(), "05/03/2021");
    EXPECT_EQ(CommandTable[Dev][183].Value.ToText(), "10:30:00");
    EXPECT_EQ(CommandTable[Dev][183].Valid, -1);
}

TEST_F(AnswersTest, FourByteValuesAreBinaryNumbers) {
    // Type 5 is a four-byte value. The maximum is raised as well, so that the range does not
    // decide the outcome.
    E(150).ModbusDataType = 5;
    E(150).MaxValue = Variant(100000);
    std::string v = "00001234";
    EXPECT_TRUE(Valid(150, v, Dev, true));
    EXPECT_EQ(v, "4660");
    EXPECT_EQ(E(150).Value.ToText(), "4660");
    // The password 4321 as the password frame writes it (10E1h) reads back as 4321.
    v = "000010E1";
    EXPECT_TRUE(Valid(150, v, Dev, true));
    EXPECT_EQ(v, "4321");
    // 1234h would fit the range, but four digits are only two bytes, so the length alone refuses
    // it.
    EXPECT_FALSE(Check(150, "1234")) << "four bytes are eight hex digits";
}

TEST_F(AnswersTest, ATypeWithoutByteCountRefusesEveryAnswer) {
    E(150).ModbusDataType = 0;
    EXPECT_FALSE(Check(150, "01"));
}

TEST_F(AnswersTest, SettingsChangedAtTheKeypadAreResetAndReadAgain) {
    EXPECT_TRUE(Check(11, "00"));
    EXPECT_TRUE(HighQueue().empty()) << "0 only stores";

    EXPECT_TRUE(Check(11, "01"));
    std::vector<std::string> q = HighQueue();
    // The accesses below, and the iterator q.begin() + 3, need at least three commands.
    ASSERT_GE(q.size(), 3u);
    // Two password writes (4321 = 10E1h), then 00 into register 1016.
    EXPECT_EQ(q[0], q[1]);
    EXPECT_EQ(q[0].substr(0, 19), ":07101E0000010410E1");
    // The last byte is the Modbus ASCII checksum, the two's complement of the byte sum:
    // 07+10+10+16+00+01+01+00 = 3Fh, giving C1h.
    EXPECT_EQ(q[2], ":0710101600010100C1\r\n");
    EXPECT_EQ(Devices[Dev].RefreshRequest, -1);
    // Then the marked settings (47, 76, 105, 124) are read again.
    std::vector<std::string> reads(q.begin() + 3, q.end());
    ASSERT_EQ(reads.size(), 4u);
    // After the colon come two digits of address and two of function, so the register starts at
    // position 5.
    EXPECT_EQ(reads[0].substr(5, 4), "0610");
    EXPECT_EQ(reads[3].substr(5, 4), "0129");

    DeviceLinks[Dev].Unconnect();
    Devices[Dev].SettingsWindowOpen = -1;
    EXPECT_TRUE(Check(11, "01"));
    // With the window closed there were seven commands, three writes and four reads, so more than
    // 50 cannot come from the marked settings alone.
    EXPECT_GT(HighQueue().size(), 50u) << "with the settings window open every setting is read again";
}

TEST_F(AnswersTest, TheResetFrameForAddressOne) {
    Devices[Dev].Address = 1;
    ResetSettingsChangedFlag(Dev);
    const auto& q = DeviceLinks[Dev].HighQueue();
    // Called directly, the reset queues just its three writes. The reads in the test above are
    // added by the handling of answer 11.
    ASSERT_EQ(q.size(), 3u);
    // Address 01 instead of 07 lowers the byte sum by 6, so the checksum rises from C1 to C7.
    EXPECT_EQ(q[2].Text, ":0110101600010100" + std::string("C7") + "\r\n");
    EXPECT_EQ(q[2].Code, 11);
    EXPECT_EQ(q[2].Type, TemplateType::SetSetting);
    EXPECT_EQ(q[2].TimeoutMs, 1000);
    EXPECT_EQ(q[2].AnswerLen, 45);
    // The type matters beyond the queue: MaskSecrets is given it along with the text.
    EXPECT_EQ(q[0].Type, TemplateType::Password);
}

TEST_F(AnswersTest, TheResetsPasswordsNeverReachTheTrace) {
    ResetSettingsChangedFlag(Dev);   // password 4321 = 10E1h
    const auto& q = DeviceLinks[Dev].HighQueue();
    ASSERT_EQ(q.size(), 3u);
    for (int i : {0, 1}) {
        const std::string shown = ModbusAsciiProtocol().MaskSecrets(q[i].Text, q[i].Type);
        EXPECT_EQ(shown.find("10E1"), std::string::npos) << shown;
        // The first 15 characters, up to the byte count, stay readable, so the trace still shows
        // which register was written.
        EXPECT_EQ(shown.substr(0, 15), ":07101E00000104");
        // Confirms that the queued frame does contain the password; otherwise its absence from the
        // masked text would prove nothing.
        EXPECT_EQ(q[i].Text.substr(15, 4), "10E1") << "four hex digits";
    }
    EXPECT_EQ(ModbusAsciiProtocol().MaskSecrets(q[2].Text, q[2].Type), q[2].Text) << "the flag's write carries no secret";
}

TEST_F(AnswersTest, SupportedFirmware) {
    // The version class counts as well as the version: QMA27 with 1.2c passes under class 1.2x and
    // fails under 1.2c. The type counts too, since 1.0b fails for QMA28 but passes for ZI640.
    struct Case { const char* type; const char* version; const char* versionClass; bool ok; };
    for (const Case& c : {Case{"QMA27", "1.2c", "1.2x", true}, Case{"QMA27", "1.2c", "1.2c", false},
                          Case{"QMA27", "1.1b", "1.1b", false}, Case{"QMA26", "1.1a", "1.1a", true},
                          Case{"QMA28", "1.3", "1.3", true}, Case{"QMA28", "1.0b", "1.0b", false},
                          Case{"QMA29", "1.1A", "1.1A", false}, Case{"ZI640", "1.0b", "1.0b", true}}) {
        SCOPED_TRACE(std::string(c.type) + " " + c.version + "/" + c.versionClass);
        // Only the record is changed, without InitDevEngine, so the check has to answer from the
        // record as it stands at the call.
        Devices[Dev].DeviceType = c.type;
        Devices[Dev].Version = c.version;
        Devices[Dev].VersionClass = c.versionClass;
        EXPECT_EQ(IsSupportedFirmware(Dev), c.ok);
    }
}

}  // namespace
