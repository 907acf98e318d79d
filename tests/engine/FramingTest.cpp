// Command texts as they are queued, for every template type of both protocols.
#include <gtest/gtest.h>

#include <stdexcept>

#include "EngineFixture.h"
#include "ScopedFamily.h"
#include "engine/Core.h"
#include "engine/EngineHooks.h"
#include "engine/Float.h"
#include "engine/LineProtocol.h"
#include "engine/Modbus.h"
#include "engine/NativeProtocol.h"
#include "engine/SerialClass.h"
#include "families/k676/Kv676Protocol.h"
#include "registry/FamilyDescriptor.h"
#include "services/Globals.h"

namespace {

using EngineTest::ResetEngine;

// The command tables, device records and links are globals shared by the whole test program, so
// each test of this fixture begins with ResetEngine. Without it, entries and queued commands of
// one test would still be there for the next. Tests written with plain TEST get no such reset and
// call it themselves where they need it.
class Framing : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }

    // Queues one command at high priority and returns what was queued.
    QueuedCommand Queue(int device, int templateEntry, int code, const Variant& value) {
        // Clearing first means that whatever stands at the back of the high queue afterwards came
        // from this call and not from an earlier case of the same table.
        DeviceLinks[device].ClearTxBuffers();
        Core::QueueDeviceCommand(device, templateEntry, code, value, true);
        // A refused command leaves the queue empty. The helper then returns a blank QueuedCommand,
        // so the case fails on its text; back() on an empty queue would be undefined behaviour.
        auto& high = DeviceLinks[device].HighQueue();
        if (high.empty()) return QueuedCommand{};
        return high.back();
    }
};

// One value to write and the field expected for it. valueType 3 is a number, 4 an option picked by
// its index, 5 a text. digits sets the width of the field and the blanks after it, and scale turns
// display units into what is sent: 7.5 with scale 10 goes out as 75.
struct SettingCase {
    const char* name;
    int16_t valueType;
    int16_t digits;
    int16_t scale;
    Variant value;
    std::string field;
};

// The code queued need not be the code passed in. Get and log page commands keep the caller's
// entry (47 and 191), while the other types are called with 0 and the engine fills in the entry
// itself, for example 25 for the identification and 43 for a password.
TEST_F(Framing, OwnProtocolCommandOfEachTemplateType) {
    EngineTest::SetUpDevice(5, 5, 0);
    EngineTest::InstallNativeSet(5);
    // The CodeText of the entry is appended to the template's text: GET with entry 47 becomes
    // GET01, and LGP with entry 191 becomes LGP07.
    CommandTable[5][47].CodeText = Variant("01");
    // The stored-value command takes its value from entry 153 and not from the argument: the case
    // passes 0 and still expects C*!A1234.
    CommandTable[5][153].Value = Variant("A1234");
    CommandTable[5][191].CodeText = Variant("07");
    struct Case { const char* name; int tpl; int code; Variant value; std::string text; int answerCode; int type; };
    // A password is filled with zeros to four digits, so 42 becomes 0042, but a longer one is not
    // cut: 12345 goes out with its five digits.
    const Case cases[] = {
        {"identification", 1, 0, Variant(0), "MDR", 25, TemplateType::Identification},
        {"reading", 2, 0, Variant(0), "PHR", 1, TemplateType::Measurement},
        {"password, four digits", 6, 0, Variant(42), "PWD0042", 43, TemplateType::Password},
        {"password, five digits", 6, 0, Variant(12345), "PWD12345", 43, TemplateType::Password},
        {"get", 8, 47, Variant(0), "GET01", 47, TemplateType::GetSetting},
        {"key", 9, 0, Variant(0), "KUP", 28, TemplateType::Key},
        {"stored value", 10, 0, Variant(0), "C*!A1234", 153, TemplateType::SendStoredValue},
        {"special", 11, 0, Variant(), "RST", 162, TemplateType::Special},
        {"log page", 12, 191, Variant(0), "LGP07", 191, TemplateType::LogPage},
    };
    for (const Case& c : cases) {
        QueuedCommand q = Queue(5, c.tpl, c.code, c.value);
        EXPECT_EQ(q.Text, c.text) << c.name;
        EXPECT_EQ(q.Code, c.answerCode) << c.name;
        EXPECT_EQ(q.Type, c.type) << c.name;
        EXPECT_EQ(q.ReqEntry, c.tpl) << c.name;
        EXPECT_EQ(q.TimeoutMs, CommandTemplates[5][c.tpl].TimeoutMs) << c.name;
    }
}

// A numeric field of classes 1 to 4 is a sign, the padded digits and then blanks, six characters
// together: class 1 has two digits and three blanks, class 4 five digits and none. The field is
// built by FormatSetValue and appended to SET and the entry's CodeText when queued.
TEST_F(Framing, SetValueByWidthClassSignListAndText) {
    EngineTest::SetUpDevice(5, 5, 0);
    EngineTest::InstallNativeSet(5);
    CommandEntry& e = CommandTable[5][48];
    e.CodeText = Variant("02");
    e.Options = {"Off", "On", "Auto"};
    // The value is scaled before it is padded, and the sign is taken off to the front. For -12.34
    // with scale 100 the number is -1234, so class 3 gives "-", "1234" and one blank. A list sends
    // "+0" and the option's text in place of digits, and a text sends "+0" and stars up to its
    // width: "123" at width 6 becomes "***123".
    const SettingCase cases[] = {
        {"class 1: two digits, three blanks", 3, 1, 1, Variant(7), "+07   "},
        {"class 2 with one decimal", 3, 2, 10, Variant(7.5), "+075  "},
        {"class 3, negative, two decimals", 3, 3, 100, Variant(-12.34), "-1234 "},
        {"class 4: five digits, no blank", 3, 4, 1, Variant(123), "+00123"},
        {"any other class as 4", 3, 0, 1, Variant(5), "+00005"},
        {"zero is positive", 3, 2, 1, Variant(0), "+000  "},
        {"text in display units with a comma", 3, 2, 10, Variant("7,5"), "+075  "},
        {"text in display units with a point", 3, 2, 10, Variant("-0.5"), "-005  "},
        {"a wider value is not cut", 3, 1, 1, Variant(1234), "+1234   "},
        {"list: option text after 0", 4, 2, 1, Variant(1), "+0On  "},
        {"list: first option", 4, 4, 1, Variant(0), "+0Off"},
        {"text: stars up to the width", 5, 6, 1, Variant("123"), "+0***123"},
        {"text of width class 2 keeps its blanks", 5, 2, 1, Variant("7"), "+0*7  "},
    };
    // The cases share one table entry, so each has to set type, digits and scale anew; a member
    // left out would keep the value of the case before.
    for (const SettingCase& c : cases) {
        e.ValueType = c.valueType;
        e.Digits = c.digits;
        e.Scale = c.scale;
        EXPECT_EQ(Core::FormatSetValue(5, 48, c.value), c.field) << c.name;
        EXPECT_EQ(Queue(5, 7, 48, c.value).Text, "SET02" + c.field) << c.name;
    }
}

// This dialect uses one wider field: a sign, a zero and then at least seven characters, with the
// decimal point sent as it is. A set command also ends in a two-digit checksum, while its remote
// password command does not.
TEST_F(Framing, KV676FieldsAndSetChecksum) {
    EngineTest::SetUpDevice(1, 1, 0, "KV676");
    CommandTemplates[1][8] = {TemplateType::SetSetting, 2000, 40, "SET", 0};
    // Entries 19 and 20 are defined alike, so the different endings expected below, Onn and Off,
    // can come from the template's number alone.
    CommandTemplates[1][19] = {TemplateType::Password, 2000, 16, "REM", 43};
    CommandTemplates[1][20] = {TemplateType::Password, 2000, 16, "REM", 43};
    CommandEntry& e = CommandTable[1][59];
    e.CodeText = Variant("G27");
    e.Options = {"ATC", "MTC", "N/A"};

    // The worked example: address 1, SET, G27, value 5.
    e.ValueType = 3;
    // The field for 5 is "+00000005" and its checksum is 52. The bytes of "01SETG27+00000005" add
    // up to 3ADh; the low byte is ADh, and its complement is 52h.
    QueuedCommand q = Queue(1, 8, 59, Variant(5));
    EXPECT_EQ(q.Text, "SETG27+0000000552");
    // ReqValue keeps the field without the checksum, although the queued text carries it.
    EXPECT_EQ(q.ReqValue.ToText(), "+00000005");
    EXPECT_EQ(q.Code, 59);

    struct Case { const char* name; int16_t type; int16_t digits; int16_t scale; Variant value; std::string field; };
    // After the sign and the zero the number is filled to seven characters, the point counted
    // among them: 1.25 with scale 10 is 12.5 and gives "00012.5". Nine digits exceed the seven and
    // are kept, hence "+0123456789". A list fills with stars instead, and a text has neither sign
    // nor zero in front, just stars up to its own width.
    const Case cases[] = {
        {"negative number", 3, 0, 1, Variant(-2.5), "-000002.5"},
        {"scaled number with a comma", 3, 0, 10, Variant("1,25"), "+000012.5"},
        {"longer number not cut", 3, 0, 1, Variant(123456789), "+0123456789"},
        {"list", 4, 0, 1, Variant(1), "+0****MTC"},
        {"text", 5, 4, 1, Variant("pH"), "**pH"},
        {"text with its stars", 5, 4, 1, Variant("*Off"), "*Off"},
    };
    for (const Case& c : cases) {
        e.ValueType = c.type;
        e.Digits = c.digits;
        e.Scale = c.scale;
        EXPECT_EQ(Core::FormatSetValue(1, 59, c.value), c.field) << c.name;
        // The sum begins with the device address, here 01, though the queued text does not hold
        // it: the address is put in front later, when the command is framed.
        std::string summed = "01SETG27" + c.field;
        EXPECT_EQ(Queue(1, 8, 59, c.value).Text, "SETG27" + c.field + Kv676Protocol::Checksum(summed)) << c.name;
    }
    e.ValueType = 3;
    // A text that is no number cannot fill a numeric field; the call throws instead of returning
    // some field that would then be queued.
    EXPECT_THROW(Core::FormatSetValue(1, 59, Variant("abc")), std::invalid_argument);

    // An option beyond ASCII counts as the one byte it is on the line, in the
    // padding, the checksum and the frame.
    e.ValueType = 4;
    e.Options = {"\u00B0C", "\u00B0F"};
    q = Queue(1, 8, 59, Variant(1));
    // The literal is split after \xB0 because a hex escape takes in all hex digits that follow it,
    // and F is one.
    const std::string cs = Kv676Protocol::Checksum("01SETG27+0*****\xB0" "F");
    EXPECT_EQ(q.Text, "SETG27+0*****\u00B0F" + cs);
    // The queue holds UTF-8, and Frame is where the text turns into line bytes, gets its address
    // in front and its carriage return behind. The checksum was worked out earlier, so it has to
    // be over those same single bytes.
    EXPECT_EQ(DeviceLinks[1].Protocol().Frame(q, "01", true), "01SETG27+0*****\xB0" "F" + cs + "\r");

    EXPECT_EQ(Queue(1, 19, 0, Variant(123)).Text, "REM00123Onn");
    EXPECT_EQ(Queue(1, 20, 0, Variant(123)).Text, "REM00123Off");
}

// An address below 10 enters the sum with a leading zero and one of three digits enters whole, so
// the same setting has a different checksum on each device.
TEST_F(Framing, KV676ChecksumCoversTheAddress) {
    EngineTest::SetUpDevice(1, 0, 0, "KV676");
    CommandTemplates[1][8] = {TemplateType::SetSetting, 2000, 40, "SET", 0};
    CommandTable[1][59].CodeText = Variant("G27");
    struct Case { int16_t address; std::string summedPrefix; };
    for (const Case& c : {Case{0, "00"}, Case{12, "12"}, Case{100, "100"}}) {
        Devices[1].Address = c.address;
        // BuildSetPayload takes the value by reference and may change it, so every round starts
        // with a fresh string.
        std::string value = "+00000005";
        EXPECT_EQ(Kv676Protocol::BuildSetPayload(1, 8, 59, value),
                  "+00000005" + Kv676Protocol::Checksum(c.summedPrefix + "SETG27+00000005"))
            << c.address;
    }
    // A checksum below 10h keeps its leading zero; a comma becomes a point in place.
    EXPECT_EQ(Kv676Protocol::Checksum("\xFA"), "05");
    EXPECT_EQ(Kv676Protocol::Checksum("01SETG27+00000005"), "52");
    CommandTable[1][59].ValueType = 3;
    // LocaleDecimal is a global. It is put back straight after the one call that needs the comma,
    // so that the checks after it run with the point again.
    LocaleDecimal = ",";
    std::string comma = "+0000012,5";
    Kv676Protocol::BuildSetPayload(1, 8, 59, comma);
    LocaleDecimal = ".";
    EXPECT_EQ(comma, "+0000012.5");
    // The family may build its own payload.
    struct OwnPayload : Registry::FamilyEngine {
        // This hook returns the value with ZZ behind it. The text expected at the end has ZZ where
        // the checksum would stand, so a payload from the family replaces the standard one,
        // checksum included, while SET and G27 are still put in front.
        std::optional<std::string> SetPayload(int16_t, int, int, std::string& v) override { return v + "ZZ"; }
    };
    Registry::FamilyDescriptor family = TestSupport::ScopedFamily::Copy("PH676");
    family.Engine = std::make_shared<OwnPayload>();
    // The changed family applies while this object lives. It is created before the device is set
    // up and the command queued, so both already meet the new engine.
    TestSupport::ScopedFamily own(std::move(family));
    EngineTest::SetUpDevice(1, 1, 0, "KV676");
    EXPECT_EQ(Queue(1, 8, 59, Variant(5)).Text, "SETG27+00000005ZZ");
}

// The expected body is written without its framing: address, function (03 reads, 10 writes),
// register and register count, and for a write the byte count and the data. Colon, LRC, carriage
// return and line feed are added in the loop.
TEST_F(Framing, ModbusFramesOfEachTemplateType) {
    EngineTest::SetUpDevice(1, 1, 1, "QMA26");
    EngineTest::InstallModbusSet(1);
    // For a Modbus device CodeText is the register's address as four hex digits, and it goes into
    // the frame unchanged.
    CommandTable[1][100].CodeText = Variant("0100");
    struct Case { const char* name; int tpl; int code; int16_t dataType; int16_t valueType; int16_t scale; Variant value; std::string body; int answerCode; };
    // The scaled two-byte write traces as 25.5 times 10 = 255, sent as 00FF behind byte count 02.
    // 70000 is 11170h and fills eight digits behind 04. The text AB sends 41 42 and a closing zero
    // byte, so its byte count is 03. The register count stays 0001 in each of these writes,
    // whatever the number of bytes.
    const Case cases[] = {
        {"identification", 1, 0, 0, 3, 1, Variant(0), "010300000005", 25},
        {"reading", 2, 0, 0, 3, 1, Variant(0), "010301000001", 1},
        {"get", 3, 100, 0, 3, 1, Variant(0), "010301000001", 100},
        {"set, one byte", 4, 100, 1, 3, 1, Variant(0), "0110010000010100", 100},
        {"set, two bytes scaled", 4, 100, 3, 3, 10, Variant(25.5), "01100100000102" "00FF", 100},
        {"set, negative stored positive", 4, 100, 3, 3, 1, Variant(-3), "01100100000102" "0003", 100},
        {"set, four bytes as eight hex digits", 4, 100, 5, 3, 1, Variant(70000), "01100100000104" "00011170", 100},
        {"set, text", 4, 100, 8, 5, 1, Variant("AB"), "01100100000103" "414200", 100},
        {"set, no number", 4, 100, 3, 3, 1, Variant("x"), "01100100000102", 100},
        {"password, four hex digits after the byte count", 5, 0, 0, 3, 1, Variant(4660), "01101E000001041234", 43},
    };
    for (const Case& c : cases) {
        CommandEntry& e = CommandTable[1][100];
        e.ModbusDataType = c.dataType;
        e.ValueType = c.valueType;
        e.Scale = c.scale;
        QueuedCommand q = Queue(1, c.tpl, c.code, c.value);
        EXPECT_EQ(q.Text, ":" + c.body + Float::ComputeLrc(c.body) + "\r\n") << c.name;
        EXPECT_EQ(q.Code, c.answerCode) << c.name;
    }
    // Published vectors.
    EXPECT_EQ(Queue(1, 1, 0, Variant(0)).Text, ":010300000005F7\r\n");
    // The LRC makes the bytes add up to zero in eight bits. Here they sum to 39h, and 100h less
    // 39h is C7h.
    EXPECT_EQ(Float::ComputeLrc("0110101600010100"), "C7");
    CommandTable[1][101].CodeText = Variant("1016");
    CommandTable[1][101].ModbusDataType = 1;
    EXPECT_EQ(Queue(1, 4, 101, Variant(0)).Text, ":0110101600010100C7\r\n");
}

// The count depends on the data type alone for these cases; types 0 and 16 lie outside the known
// range and give 0. Type 8 is left out of the table because its length follows from the value:
// four characters and the closing zero byte make 5.
TEST_F(Framing, ModbusByteCountByDataType) {
    EngineTest::SetUpDevice(1, 1, 1);
    const struct { int16_t type; int count; } cases[] = {
        {1, 1}, {2, 1}, {9, 1}, {10, 1}, {3, 2}, {4, 2}, {11, 2}, {12, 2},
        {5, 4}, {6, 4}, {7, 4}, {13, 4}, {14, 4}, {15, 4}, {0, 0}, {16, 0},
    };
    for (const auto& c : cases) {
        CommandTable[1][100].ModbusDataType = c.type;
        EXPECT_EQ(Modbus::GetParamByteCount(1, 100, Variant(0)), c.count) << c.type;
    }
    CommandTable[1][100].ModbusDataType = 8;
    EXPECT_EQ(Modbus::GetParamByteCount(1, 100, Variant("ABCD")), 5);
}

// Nothing is cleared between the three calls, so the one check at the end covers them all.
TEST_F(Framing, NothingQueuedForAnInactiveDeviceOrUndefinedTemplate) {
    EngineTest::SetUpDevice(5, 5, 0);
    EngineTest::InstallNativeSet(5);
    Devices[5].Enabled = 0;
    Core::QueueDeviceCommand(5, 1, 0, Variant(0), true);
    // Enabled is set again before Configured is taken away, and Configured before the undefined
    // template is tried, so each call has a single reason to be refused.
    Devices[5].Enabled = -1;
    Devices[5].Configured = 0;
    Core::QueueDeviceCommand(5, 1, 0, Variant(0), false);
    Devices[5].Configured = -1;
    Core::QueueDeviceCommand(5, 30, 0, Variant(0), true);  // type 0
    EXPECT_FALSE(DeviceLinks[5].HasQueued());
}

// The answer side of each protocol, frame by frame: the bytes that arrived since
// the send, and what the link hands on (nothing while incomplete).
const LineProtocol& Own() { return LineProtocol::For(CommProtocol::Native, "ZI640"); }
// For returns a reference, and the tests below compare addresses to tell which protocol object was
// chosen.
const LineProtocol& Dialect676() { return LineProtocol::For(CommProtocol::Native, "KV676"); }
const LineProtocol& ModbusAscii() { return LineProtocol::For(CommProtocol::Modbus, "QMA26"); }

// Builds the parts of a sent command that the decoders are tested with: its text, its code and,
// for a block read, the number of registers and the bytes in each. Count and bytes stay 0 for an
// ordinary request.
QueuedCommand Request(const std::string& text, int code, int count = 0, int bytes = 0) {
    QueuedCommand q;
    q.Text = text;
    q.Code = static_cast<int16_t>(code);
    q.Count = static_cast<int16_t>(count);
    q.RegisterBytes = static_cast<int16_t>(bytes);
    return q;
}

std::string ModbusFrame(const std::string& body) { return ":" + body + Float::ComputeLrc(body) + "\r\n"; }

// Decode is given the bytes received so far and the request they should answer. Its result says
// whether an answer is complete, what it is and how many bytes from the front are used up.
TEST(Protocols, AnswersTheLinkHandsOn) {
    const std::string none = "<incomplete>";
    const std::string invalid(1, AnswerCode::Invalid);
    // An answer's checksum covers the data alone, unlike that of a set command, which takes in the
    // address and the command text.
    const std::string cs = Kv676Protocol::Checksum("+00000005");
    // The image runs through all byte values, so 02h, 03h and the lone answer codes occur inside
    // it. Ending it at the first 03h would cut it after three bytes; it has to be taken by its
    // length.
    const std::string image = [] {
        std::string i;
        for (int k = 0; k < Kv676Protocol::ImageBytes; ++k) i.push_back(static_cast<char>(k % 256));
        return i;
    }();
    const std::string read = ModbusFrame("010301000001");
    // A block read has a known answer size. Eight registers of two bytes must come back with byte
    // count 10h and of one byte with 08h; another count, or fewer data than the count says, makes
    // the answer invalid.
    const std::string block = ModbusFrame("010301000008");
    struct Case {
        const char* name;
        const LineProtocol& protocol;
        QueuedCommand request;
        bool addressed;
        std::string received;
        std::string answer;
    };
    // Literals are split after \x02 where a digit or a letter from A to F follows, as the escape
    // would swallow it. An invalid answer is a complete one that ends the wait, whereas an
    // incomplete one leaves the link waiting: frames of other addresses and an ordinary read with
    // a wrong LRC fall under the second, a block read with a wrong LRC under the first.
    const Case cases[] = {
        {"own: data after the address", Own(), Request("PHR", 1), true, "05\x02" "7.00N\x03", "7.00N"},
        {"own: ETX not yet here", Own(), Request("PHR", 1), true, "05\x02" "7.0", none},
        {"own: noise before the address", Own(), Request("PHR", 1), true, "zz05\x02" "7.00N\x03", "7.00N"},
        {"own: data of another address", Own(), Request("PHR", 1), true, "07\x02" "7.00N\x03", none},
        {"own: another address, then ours", Own(), Request("PHR", 1), true,
         "07\x02" "25.3N\x03" "05\x02" "7.00N\x03", "7.00N"},
        {"own: no address on RS-232", Own(), Request("PHR", 1), false, "\x02" "7.00N\x03", "7.00N"},
        {"own: acknowledge alone", Own(), Request("PWD0000", 43), true, "\x06", "\x06"},
        {"own: refusal after the address", Own(), Request("GET01", 47), true, "05\x15", "\x15"},
        {"own: cancel of another address", Own(), Request("GET01", 47), true, "07\x18", none},
        {"own: refusal of another address, then our data", Own(), Request("GET01", 47), true,
         "07\x15" "05\x02+0070  \x03", "+0070  "},
        {"own: 07h is no answer of its own", Own(), Request("GET01", 47), true, "\x07", none},
        // A frame broken off (its end lost on the line) ends at the next
        // frame or lone answer, which is read whole.
        {"own: a broken frame, then ours", Own(), Request("PHR", 1), true, "05\x02" "7.0" "05\x02" "7.04N\x03", "7.04N"},
        {"own: a broken frame, then a refusal", Own(), Request("PHR", 1), true, "05\x02" "7.0\x15", "\x15"},
        {"own: a broken frame, then another address's and ours", Own(), Request("PHR", 1), true,
         "05\x02" "7.0" "07\x02" "25.3N\x03" "05\x02" "7.04N\x03", "7.04N"},
        {"own: a broken frame on RS-232, then the answer", Own(), Request("PHR", 1), false,
         "\x02" "7.0\x02" "7.04N\x03", "7.04N"},
        // The rest of a frame whose start was dropped, then a lone answer:
        // its last two digits are no address.
        {"own: the digits of a broken text, then an acknowledge", Own(), Request("PWD0000", 43), true,
         "0112\x06", "\x06"},
        {"own: the digits of a broken text, then a refusal", Own(), Request("GET01", 47), true, "64017\x15", "\x15"},
        {"own: the digits of a broken text, then ours", Own(), Request("PHR", 1), true, "011205\x02" "7.04N\x03",
         "7.04N"},
        {"676: checksum checked and taken off", Dialect676(), Request("GETG27", 59), true,
         "05\x02+00000005" + cs + "\x03", "+00000005"},
        {"676: wrong checksum", Dialect676(), Request("GETG27", 59), true, "05\x02+00000005" "00\x03", invalid},
        {"676: too short for a checksum", Dialect676(), Request("GETG27", 59), true, "05\x02" "5\x03", invalid},
        {"676: the identification carries none", Dialect676(), Request("MDR", 25), true, "05\x02KV67601021\x03",
         "KV67601021"},
        {"676: 07h alone", Dialect676(), Request("GETG27", 59), true, "\x07", invalid},
        {"676: image taken by its length", Dialect676(), Request("LCD", 10), true, "05\x02" + image + "\x03", image},
        {"676: image not yet whole", Dialect676(), Request("LCD", 10), true, "05\x02" + image.substr(0, 1000), none},
        // Text answers come in the instruments' code page and are read into UTF-8.
        {"own: the degree sign is one byte", Own(), Request("GET26", 58), true, "05\x02+0*\xB0" "C  \x03",
         "+0*\u00B0C  "},
        {"676: the checksum is over the bytes", Dialect676(), Request("GETG26", 58), true,
         "05\x02+0*****\xB0" "C" + Kv676Protocol::Checksum("+0*****\xB0" "C") + "\x03", "+0*****\u00B0C"},
        {"own: the display answer stays bytes", Own(), Request("LCD", 10), true, "05\x02\xC2\xB0\xFF\x03",
         "\xC2\xB0\xFF"},
        {"Modbus: data answer", ModbusAscii(), Request(read, 1), true, ModbusFrame("01030202BC"), "030202BC"},
        {"Modbus: noise and a broken frame first", ModbusAscii(), Request(read, 1), true,
         "x:0103\r\n" + ModbusFrame("01030202BC"), "030202BC"},
        {"Modbus: CR LF not yet here", ModbusAscii(), Request(read, 1), true, ":01030202BC", none},
        {"Modbus: wrong LRC", ModbusAscii(), Request(read, 1), true, ":01030202BC00\r\n", none},
        {"Modbus: wrong LRC of a block read", ModbusAscii(), Request(block, 201, 2, 1), true, ":0103020102FF\r\n",
         invalid},
        {"Modbus: lower-case hex", ModbusAscii(), Request(read, 1), true, ":01030202bc3E\r\n", none},
        {"Modbus: another address", ModbusAscii(), Request(read, 1), true, ModbusFrame("02030202BC"), none},
        {"Modbus: another address, then ours", ModbusAscii(), Request(read, 1), true,
         ModbusFrame("02030202BC") + ModbusFrame("01030202BD"), "030202BD"},
        {"Modbus: exception answer", ModbusAscii(), Request(read, 1), true, ModbusFrame("018302"), invalid},
        {"Modbus: write echo", ModbusAscii(), Request(ModbusFrame("0110010000010100"), 100), true,
         ModbusFrame("011001000001"), "1001000001"},
        {"Modbus: block of 8 registers", ModbusAscii(), Request(block, 201, 8, 2), true,
         ModbusFrame("010310" "00010002000300040005000600070008"), "0310" "00010002000300040005000600070008"},
        {"Modbus: block answered with another byte count", ModbusAscii(), Request(block, 201, 8, 2), true,
         ModbusFrame("01030E" "0001000200030004000500060007"), invalid},
        {"Modbus: block shorter than its byte count", ModbusAscii(), Request(block, 201, 8, 2), true,
         ModbusFrame("010310" "0001000200030004000500060007"), invalid},
        {"Modbus: block of one-byte registers", ModbusAscii(), Request(block, 201, 8, 1), true,
         ModbusFrame("010308" "0102030405060708"), "0308" "0102030405060708"},
    };
    for (const Case& c : cases) {
        // The address given is 05 for every case, yet the Modbus frames carry 01 and are accepted,
        // because they answer requests whose own text starts with 01.
        PendingRequest request{c.request, "05", c.addressed};
        DecodedAnswer d = c.protocol.Decode(c.received, request);
        EXPECT_EQ(d.complete ? d.answer : none, c.answer) << c.name;
        // consumed counts bytes from the front of what was received, so it must not go past the
        // end.
        EXPECT_LE(d.consumed, c.received.size()) << c.name;
    }
    // Digits that may begin an address are kept with the digits before them:
    // read again with what follows, they tell whether they are one.
    for (const std::string& rest : {std::string("0112"), std::string("x0112")}) {
        DecodedAnswer part = Own().Decode(rest, PendingRequest{Request("PWD0000", 43), "05", true});
        EXPECT_FALSE(part.complete);
        // The x cannot begin an address and is used up; the four digits stay.
        EXPECT_EQ(rest.substr(part.consumed), "0112");
        // Had just "12" been kept, "12" and the acknowledge would look like the answer of device
        // 12 and be passed over. With "01" still in front the digits show themselves as the rest
        // of a text, and the acknowledge counts as ours.
        DecodedAnswer whole = Own().Decode(rest.substr(part.consumed) + "\x06", PendingRequest{Request("PWD0000", 43), "05", true});
        EXPECT_EQ(whole.answer, "\x06");
    }
    // What a broken Modbus frame leaves behind is never read again.
    DecodedAnswer broken = ModbusAscii().Decode("x:0103\r\n:0103", PendingRequest{Request(read, 1), "01", true});
    EXPECT_FALSE(broken.complete);
    // Used up are the x, the five characters of ":0103" and CR LF, eight in all. The second
    // ":0103" stays, since it may be the start of a frame still arriving.
    EXPECT_EQ(broken.consumed, 8u);
}

// FrameAnswer builds what an instrument would send, and Decode reads it back. Each frame is also
// compared with a written-out one, so a mistake made alike in both directions would still show.
TEST(Protocols, InstrumentSideFramesDecodeBack) {
    const std::string cs = Kv676Protocol::Checksum("+00000005");
    struct Case {
        const char* name;
        const LineProtocol& protocol;
        int address;
        bool addressed;
        std::string payload;
        std::string frame;
        QueuedCommand request;
        std::string answer;
    };
    // The Modbus payload is given as raw bytes and comes back as hex text: the bytes 03 02 02 BC
    // are framed behind address 05 and decoded to "030202BC". A lone refusal is framed without an
    // address, and on RS-232 the address given is left out.
    const Case cases[] = {
        {"own data", Own(), 5, true, "7.00N", "05\x02" "7.00N\x03", Request("PHR", 1), "7.00N"},
        {"own refusal", Own(), 5, true, "\x15", "\x15", Request("GET01", 47), "\x15"},
        {"own on RS-232", Own(), 1, false, "7.00N", "\x02" "7.00N\x03", Request("PHR", 1), "7.00N"},
        {"676 data with its checksum", Dialect676(), 5, true, "+00000005", "05\x02+00000005" + cs + "\x03",
         Request("GETG27", 59), "+00000005"},
        {"Modbus register read", ModbusAscii(), 5, true, std::string("\x03\x02\x02\xBC", 4), ModbusFrame("05030202BC"),
         Request(ModbusFrame("050301000001"), 1), "030202BC"},
        {"Modbus exception", ModbusAscii(), 5, true, std::string("\x83\x02", 2), ModbusFrame("058302"),
         Request(ModbusFrame("050301000001"), 1), std::string(1, AnswerCode::Invalid)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.protocol.FrameAnswer(c.address, c.addressed, c.payload), c.frame) << c.name;
        DecodedAnswer d = c.protocol.Decode(c.frame, PendingRequest{c.request, "05", c.addressed});
        EXPECT_TRUE(d.complete) << c.name;
        EXPECT_EQ(d.answer, c.answer) << c.name;
    }
}

TEST(Protocols, EachDeviceSpeaksTheProtocolItsNumberAndModelName) {
    struct Case { int16_t commtype; const char* model; const LineProtocol& protocol; };
    // The device's number decides first: Modbus, its trial and Unknown lead to the Modbus object
    // whatever the model. For the native numbers the model chooses, and a model no family knows
    // falls back to the own protocol.
    const Case cases[] = {
        {CommProtocol::Native, "ZI640", Own()},         {CommProtocol::Native, "KV676", Dialect676()},
        {CommProtocol::Native, "0", Own()},             {CommProtocol::NativeTrial, "0", Own()},
        {CommProtocol::Modbus, "QMA26", ModbusAscii()}, {CommProtocol::Unknown, "0", ModbusAscii()},
        {CommProtocol::ModbusTrial, "0", ModbusAscii()}, {CommProtocol::Native, "NOSUCH", Own()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(&LineProtocol::For(c.commtype, c.model), &c.protocol) << c.commtype << " " << c.model;
    // The table above compares objects with each other, so it would also pass if there were just
    // one; these two lines rule that out.
    EXPECT_NE(&Own(), &Dialect676());
    EXPECT_NE(&Own(), &ModbusAscii());

    // The framing is the one the model's family offers; the device's number
    // still puts it on Modbus.
    {
        struct OwnFraming : NativeProtocol {
            const char* Name() const override { return "the family's own"; }
        };
        // The descriptor holds a plain pointer to this object. It is declared before the scoped
        // family, so it is destroyed after it and the pointer stays valid while the family is in
        // use.
        const OwnFraming framing;
        Registry::FamilyDescriptor family = TestSupport::ScopedFamily::Copy("BasicPH");
        family.Line.Protocol = &framing;
        TestSupport::ScopedFamily offered(std::move(family));
        EXPECT_EQ(&LineProtocol::For(CommProtocol::Native, "ZI640"), &framing);
        EXPECT_EQ(&LineProtocol::For(CommProtocol::NativeTrial, "ZI640"), &framing);
        EXPECT_EQ(&LineProtocol::For(CommProtocol::Modbus, "ZI640"), &ModbusAscii());
        EXPECT_EQ(&LineProtocol::For(CommProtocol::Native, "KV676"), &Dialect676());
    }
    EXPECT_EQ(&LineProtocol::For(CommProtocol::Native, "ZI640"), &Own());

    // The link chooses when it is made, when the device type is set and when it
    // is set up again from the record.
    EngineTest::ResetEngine();
    // This is a plain TEST without the fixture, hence the reset by hand before the device is set
    // up and again at the end.
    EngineTest::SetUpDevice(3, 3, 0, "ZI640");
    SerialClass& link = DeviceLinks[3];
    EXPECT_EQ(&link.Protocol(), &Own());
    link.SetDeviceType("KV676");
    EXPECT_EQ(&link.Protocol(), &Dialect676());
    Devices[3].Commtype = CommProtocol::Modbus;
    Devices[3].DeviceType = "QMA27";
    CurrentDevice = 3;
    // SetDeviceType had left the link at KV676. Init goes back to the record, so number and type
    // must be written there first; afterwards the link reports QMA27 and speaks Modbus.
    link.Init();
    EXPECT_EQ(&link.Protocol(), &ModbusAscii());
    EXPECT_EQ(link.DeviceType(), "QMA27");
    EngineTest::ResetEngine();
}

TEST(Protocols, PasswordValuesAreMaskedInTheTrace) {
    // One star stands for each hidden character, so the length of the frame can still be read.
    // Address, command and a trailing Onn stay visible. In a Modbus write the LRC is hidden along
    // with the value, since it is worked out from it.
    struct { const char* name; const LineProtocol& protocol; std::string frame; int type; std::string shown; } cases[] = {
        {"own password", Own(), "05PWD1234\r", TemplateType::Password, "05PWD****\r"},
        {"own password on RS-232", Own(), "PWD01234\r", TemplateType::Password, "PWD*****\r"},
        {"KV 676 remote password", Dialect676(), "01REM12345Onn\r", TemplateType::Password, "01REM*****Onn\r"},
        {"typed free command", Own(), "05PWD0042\r", TemplateType::Special, "05PWD****\r"},
        {"Modbus password write", ModbusAscii(), ":01101E0000010412349F\r\n", TemplateType::Password,
         ":01101E00000104******\r\n"},
        {"Modbus register 1E00 written", ModbusAscii(), ":01101E0000010412349F\r\n", TemplateType::SetSetting,
         ":01101E00000104******\r\n"},
        {"other commands untouched", Own(), "05SET01+0070  \r", TemplateType::SetSetting, "05SET01+0070  \r"},
        {"other Modbus writes untouched", ModbusAscii(), ":0110101600010100C7\r\n", TemplateType::SetSetting,
         ":0110101600010100C7\r\n"},
    };
    // The text counts as well as the type: a PWD command typed as a free command and a write to
    // register 1E00 queued as a setting are masked too.
    for (const auto& c : cases) EXPECT_EQ(c.protocol.MaskSecrets(c.frame, c.type), c.shown) << c.name;
}

TEST_F(Framing, ModbusBlockReadCarriesItsRegisterAndCount) {
    EngineTest::SetUpDevice(1, 1, 1, "QMA26");
    EngineTest::InstallModbusSet(1);
    // A log page of the analyzers: 255 one-byte registers from 30FFh.
    QueuedCommand page = Modbus::BlockRead(1, 3, 202, {0x30FF, 0xFF, 1});
    EXPECT_EQ(page.Text, ModbusFrame("010330FF00FF"));
    EXPECT_EQ(page.Code, 202);
    EXPECT_EQ(page.Register, 0x30FF);
    EXPECT_EQ(page.Count, 255);
    EXPECT_EQ(page.RegisterBytes, 1);
    EXPECT_EQ(page.TimeoutMs, 8000) << "timed as the get template";
    EXPECT_EQ(page.Type, TemplateType::GetSetting);

    Modbus::QueueBlockRead(1, 3, 201, {0x0100, 8}, false);
    Modbus::QueueBlockRead(1, 3, 201, {0x0100, 8}, false);
    ASSERT_EQ(DeviceLinks[1].LowQueue().size(), 1u) << "a queue refuses a read it holds";
    EXPECT_EQ(DeviceLinks[1].LowQueue().front().Text, ModbusFrame("010301000008"));
    // The earlier reads went to the low queue, so the high queue is still empty here and would
    // show this read if a disabled device accepted it.
    Devices[1].Enabled = 0;
    Modbus::QueueBlockRead(1, 3, 203, {0x0200, 8}, true);
    EXPECT_TRUE(DeviceLinks[1].HighQueue().empty());
}

}  // namespace

namespace {

TEST(Protocols, AnalyzerTextsAreReadFromTheCodePage) {
    // The identification's fields as the analyzer sends them: 8-bit text, the
    // degree sign one byte; the program keeps them in UTF-8 and writes a text
    // setting back in the same bytes.
    const std::string bytes("QMA270\0V1.2\xB0\0", 13);
    QueuedCommand answer;
    answer.Code = LineProtocol::IdentificationEntry;
    // The first four digits stand for function and byte count as Decode hands them on. ReadAnswer
    // drops them and turns the rest into text.
    answer.Text = "0308" + Float::BytesToHex(bytes);
    const AnswerPayload payload = ModbusAscii().ReadAnswer(1, answer);
    // Thirteen bytes become fourteen, because the degree sign takes two in UTF-8. The lengths are
    // given explicitly as the zero bytes between the fields would otherwise end the literal.
    EXPECT_EQ(payload.data, std::string("QMA270\0V1.2\u00B0\0", 14));
    EXPECT_EQ(ModbusAscii().ParseIdentity(payload.data).Variant, "V1.2\u00B0");

    EngineTest::SetUpDevice(2, 2, CommProtocol::Modbus, "QMA27");
    CommandEntry& text = CommandTable[2][65];
    text.ValueType = 5;
    text.ModbusDataType = 8;
    EXPECT_EQ(Modbus::EncodeValue(2, 65, Variant("5\u00B0")), Float::BytesToHex("5\xB0") + "00");
    // The count is taken from the line bytes: 35, B0 and the closing 00 make 3, where the UTF-8
    // text would give 4.
    EXPECT_EQ(Modbus::GetParamByteCount(2, 65, Variant("5\u00B0")), 3);
}

}  // namespace
