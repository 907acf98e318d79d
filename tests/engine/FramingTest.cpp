// Command texts as they are queued, for every template type of both protocols.
#include <gtest/gtest.h>

#include <stdexcept>

#include "EngineFixture.h"
#include "engine/Core.h"
#include "engine/EngineHooks.h"
#include "engine/Float.h"
#include "engine/Modbus.h"
#include "engine/SerialClass.h"
#include "services/Globals.h"

namespace {

using EngineTest::ResetEngine;

class Framing : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }

    // Queues one command at high priority and returns what was queued.
    QueuedCommand Queue(int device, int templateEntry, int code, const Variant& value) {
        DeviceLinks[device].ClearTxBuffers();
        Core::QueueDeviceCommand(device, templateEntry, code, value, true);
        auto& high = DeviceLinks[device].HighQueue();
        if (high.empty()) return QueuedCommand{};
        return high.back();
    }
};

struct SettingCase {
    const char* name;
    int16_t valueType;
    int16_t digits;
    int16_t scale;
    Variant value;
    std::string field;
};

TEST_F(Framing, OwnProtocolCommandOfEachTemplateType) {
    EngineTest::SetUpDevice(5, 5, 0);
    EngineTest::InstallNativeSet(5);
    CommandTable[5][47].CodeText = Variant("01");
    CommandTable[5][153].Value = Variant("A1234");
    CommandTable[5][191].CodeText = Variant("07");
    struct Case { const char* name; int tpl; int code; Variant value; std::string text; int answerCode; int type; };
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

TEST_F(Framing, SetValueByWidthClassSignListAndText) {
    EngineTest::SetUpDevice(5, 5, 0);
    EngineTest::InstallNativeSet(5);
    CommandEntry& e = CommandTable[5][48];
    e.CodeText = Variant("02");
    e.Options = {"Off", "On", "Auto"};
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
    for (const SettingCase& c : cases) {
        e.ValueType = c.valueType;
        e.Digits = c.digits;
        e.Scale = c.scale;
        EXPECT_EQ(Core::FormatSetValue(5, 48, c.value), c.field) << c.name;
        EXPECT_EQ(Queue(5, 7, 48, c.value).Text, "SET02" + c.field) << c.name;
    }
}

TEST_F(Framing, KV676FieldsAndSetChecksum) {
    EngineTest::SetUpDevice(1, 1, 0, "KV676");
    CommandTemplates[1][8] = {TemplateType::SetSetting, 2000, 40, "SET", 0};
    CommandTemplates[1][19] = {TemplateType::Password, 2000, 16, "REM", 43};
    CommandTemplates[1][20] = {TemplateType::Password, 2000, 16, "REM", 43};
    CommandEntry& e = CommandTable[1][59];
    e.CodeText = Variant("G27");
    e.Options = {"ATC", "MTC", "N/A"};

    // The worked example: address 1, SET, G27, value 5.
    e.ValueType = 3;
    QueuedCommand q = Queue(1, 8, 59, Variant(5));
    EXPECT_EQ(q.Text, "SETG27+0000000552");
    EXPECT_EQ(q.ReqValue.ToText(), "+00000005");
    EXPECT_EQ(q.Code, 59);

    struct Case { const char* name; int16_t type; int16_t digits; int16_t scale; Variant value; std::string field; };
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
        std::string summed = "01SETG27" + c.field;
        EXPECT_EQ(Queue(1, 8, 59, c.value).Text, "SETG27" + c.field + SerialClass::Checksum676(summed)) << c.name;
    }
    e.ValueType = 3;
    EXPECT_THROW(Core::FormatSetValue(1, 59, Variant("abc")), std::invalid_argument);

    EXPECT_EQ(Queue(1, 19, 0, Variant(123)).Text, "REM00123Onn");
    EXPECT_EQ(Queue(1, 20, 0, Variant(123)).Text, "REM00123Off");
}

TEST_F(Framing, KV676ChecksumCoversTheAddress) {
    EngineTest::SetUpDevice(1, 0, 0, "KV676");
    CommandTemplates[1][8] = {TemplateType::SetSetting, 2000, 40, "SET", 0};
    CommandTable[1][59].CodeText = Variant("G27");
    struct Case { int16_t address; std::string summedPrefix; };
    for (const Case& c : {Case{0, "00"}, Case{12, "12"}, Case{100, "100"}}) {
        Devices[1].Address = c.address;
        std::string value = "+00000005";
        EXPECT_EQ(Core::BuildSetPayload676(1, 8, 59, value),
                  "+00000005" + SerialClass::Checksum676(c.summedPrefix + "SETG27+00000005"))
            << c.address;
    }
    // A checksum below 10h keeps its leading zero; a comma becomes a point in place.
    EXPECT_EQ(SerialClass::Checksum676("\xFA"), "05");
    EXPECT_EQ(SerialClass::Checksum676("01SETG27+00000005"), "52");
    CommandTable[1][59].ValueType = 3;
    LocaleDecimal = ",";
    std::string comma = "+0000012,5";
    Core::BuildSetPayload676(1, 8, 59, comma);
    LocaleDecimal = ".";
    EXPECT_EQ(comma, "+0000012.5");
    // The family may install its own payload builder.
    EngineHooks::BuildSetPayload = [](int, int, int, std::string& v) { return v + "ZZ"; };
    EngineTest::SetUpDevice(1, 1, 0, "KV676");
    EXPECT_EQ(Queue(1, 8, 59, Variant(5)).Text, "SETG27+00000005ZZ");
}

TEST_F(Framing, ModbusFramesOfEachTemplateType) {
    EngineTest::SetUpDevice(1, 1, 1, "QMA26");
    EngineTest::InstallModbusSet(1);
    CommandTable[1][100].CodeText = Variant("0100");
    struct Case { const char* name; int tpl; int code; int16_t dataType; int16_t valueType; int16_t scale; Variant value; std::string body; int answerCode; };
    const Case cases[] = {
        {"identification", 1, 0, 0, 3, 1, Variant(0), "010300000005", 25},
        {"reading", 2, 0, 0, 3, 1, Variant(0), "010301000001", 1},
        {"get", 3, 100, 0, 3, 1, Variant(0), "010301000001", 100},
        {"set, one byte", 4, 100, 1, 3, 1, Variant(0), "0110010000010100", 100},
        {"set, two bytes scaled", 4, 100, 3, 3, 10, Variant(25.5), "01100100000102" "00FF", 100},
        {"set, negative stored positive", 4, 100, 3, 3, 1, Variant(-3), "01100100000102" "0003", 100},
        {"set, four bytes as decimal text", 4, 100, 5, 3, 1, Variant(70000), "01100100000104" "70000", 100},
        {"set, text", 4, 100, 8, 5, 1, Variant("AB"), "01100100000103" "414200", 100},
        {"set, no number", 4, 100, 3, 3, 1, Variant("x"), "01100100000102", 100},
        {"password", 5, 0, 0, 3, 1, Variant(4660), "01101E0000010412" "34", 43},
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
    EXPECT_EQ(Float::ComputeLrc("0110101600010100"), "C7");
    CommandTable[1][101].CodeText = Variant("1016");
    CommandTable[1][101].ModbusDataType = 1;
    EXPECT_EQ(Queue(1, 4, 101, Variant(0)).Text, ":0110101600010100C7\r\n");
}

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

TEST_F(Framing, NothingQueuedForAnInactiveDeviceOrUndefinedTemplate) {
    EngineTest::SetUpDevice(5, 5, 0);
    EngineTest::InstallNativeSet(5);
    Devices[5].Enabled = 0;
    Core::QueueDeviceCommand(5, 1, 0, Variant(0), true);
    Devices[5].Enabled = -1;
    Devices[5].Configured = 0;
    Core::QueueDeviceCommand(5, 1, 0, Variant(0), false);
    Devices[5].Configured = -1;
    Core::QueueDeviceCommand(5, 30, 0, Variant(0), true);  // type 0
    EXPECT_FALSE(DeviceLinks[5].HasQueued());
}

}  // namespace
