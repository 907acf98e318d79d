// The KV 671 command set: the frames every template and every kind of set
// command put on the line, the fixed entries, and the reading requests and
// calibration limits that follow the measure mode.
#include "K671Fixture.h"

#include "engine/Core.h"

using namespace K671Test;

namespace {

class CommandSet671Test : public K671Fixture {};

TEST_F(CommandSet671Test, EveryTemplateBuildsItsFrame) {
    Make("DI671", "224");
    Devices[Dev].Password = 1234;
    E(153).Value = Variant("7654321");
    struct Row {
        int entry;
        int code;
        const char* frame;
        int type, timeout, length, answerEntry;
    };
    // Codes of get, set and log page name their entry; 0 for the others.
    const Row rows[] = {
        {1, 0, "MDR", 4, 2000, 25, 25},        {2, 0, "PHR", 1, 1000, 16, 1},
        {3, 0, "MVR", 1, 1000, 16, 2},         {4, 0, "TMR", 1, 1000, 16, 3},
        {5, 0, "STS", 2, 2000, 12, 7},         {6, 0, "AER", 2, 2000, 12, 8},
        {7, 0, "CAR", 3, 7000, 50, 12},        {9, 46, "GETG00", 7, 2000, 35, 46},
        {10, 0, "KDS", 5, 2000, 7, 28},        {11, 0, "KCD", 5, 2000, 7, 29},
        {12, 0, "KUP", 5, 2000, 7, 30},        {13, 0, "KRG", 5, 2000, 7, 31},
        {14, 0, "KST", 5, 2000, 7, 32},        {15, 0, "KCL", 5, 2000, 7, 33},
        {16, 0, "KDW", 5, 2000, 7, 34},        {17, 0, "KCF", 5, 2000, 7, 35},
        {18, 0, "K&%", 5, 2000, 7, 36},        {19, 0, "K02", 5, 2000, 7, 37},
        {20, 0, "PWD1234", 6, 1500, 16, 43},   {23, 0, "C*!7654321", 10, 2000, 7, 153},
        {24, 0, "CLS", 11, 2000, 7, 156},      {25, 0, "CLP", 11, 2000, 7, 157},
        {26, 0, "HLD", 11, 2000, 7, 158},      {27, 0, "EVF", 11, 8000, 8000, 159},
        {28, 0, "EVN", 11, 8000, 8000, 160},   {29, 0, "SNR", 8, 2000, 12, 166},
        {30, 0, "HOP", 8, 2000, 12, 167},      {31, 0, "LCD", 2, 2000, 25, 10},
        {32, 0, "GEN", 11, 8000, 8000, 161},   {33, 0, "RST", 11, 2000, 7, 162},
        {34, 0, "LOG", 11, 8000, 24036, 163},  {35, 214, "GLD24", 12, 8000, 2058, 214},
        {37, 0, "LDE", 11, 2000, 2058, 165},   {38, 0, "LWF", 11, 2000, 2058, 168},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        DeviceLinks[Dev].ClearTxBuffers();
        Core::QueueDeviceCommand(Dev, r.entry, r.code, r.entry == 20 ? Variant(1234) : Variant(0), true);
        ASSERT_EQ(Queued(), std::vector<std::string>{r.frame});
        const QueuedCommand& q = DeviceLinks[Dev].HighQueue().front();
        EXPECT_EQ(q.Type, r.type);
        EXPECT_EQ(q.TimeoutMs, r.timeout);
        EXPECT_EQ(q.AnswerLen, r.length);
        EXPECT_EQ(q.Code, r.answerEntry);
    }
    for (int undefined : {21, 22, 36, 39, 40}) EXPECT_EQ(CommandTemplates[Dev][undefined].Type, 0) << undefined;
    // The engine finds password, get, set and calibration record here.
    EXPECT_EQ(Core::FirstTemplate(Dev, TemplateType::Password), 20);
    EXPECT_EQ(Core::FirstTemplate(Dev, TemplateType::GetSetting), 9);
    EXPECT_EQ(Core::FirstTemplate(Dev, TemplateType::SetSetting), 8);
    EXPECT_EQ(Core::FirstTemplate(Dev, TemplateType::Calibration), 7);
}

TEST_F(CommandSet671Test, SetFramesOfEveryWidthClassAndKind) {
    Make("DI671", "224");
    struct Case {
        int mode;  // -1: before any measure-mode answer
        int entry;
        Variant value;
        const char* frame;
    };
    const Case cases[] = {
        {0, 53, Variant(7.0), "SETC11+00700"},          // width 4, scale 100 in pH mode
        {1, 53, Variant(-150), "SETC11-00150"},         // the same entry, scale 1 in ORP mode
        {0, 97, Variant(-150.5), "SETI01-01505"},       // width 5 in pH mode
        {1, 97, Variant(-150), "SETI01-00150"},         // width 4 in ORP mode, scale 1
        {-1, 103, Variant(5.5), "SETI12+0055 "},        // width 3, scale 10
        {-1, 50, Variant(42), "SETG11+042  "},          // width 2
        {-1, 52, Variant(1), "SETC10+0OOHI"},           // list, width 4
        {-1, 46, Variant(1), "SETG00+0OrP "},           // list, width 3
        {-1, 147, Variant(1), "SETI17+060  "},          // list, width 2
        {-1, 90, Variant(3), "SETO20+0*SEt"},           // O20's index 3 repeats index 1's text
        {-1, 127, Variant(2), "SETL15+0ti E"},          // a list text with a blank
        {-1, 130, Variant(7), "SETE00+07   "},          // text, width 1
        {-1, 134, Variant(5), "SETE10+0*5  "},          // text, width 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        if (c.mode >= 0) AnswerMode(c.mode);
        DeviceLinks[Dev].ClearTxBuffers();
        Core::QueueDeviceCommand(Dev, 8, c.entry, c.value, true);
        EXPECT_EQ(Queued(), std::vector<std::string>{c.frame});
    }
}

TEST_F(CommandSet671Test, FixedEntries) {
    Make("FKV55", "124");
    Devices[Dev].ParamReq3 = 0;  // the record's flags are copied
    pH671Code::InitMeasurementEntries(Dev);
    EXPECT_EQ(E(1).Requested, -1);
    EXPECT_EQ(E(3).Requested, 0);
    struct Limits { int entry; double lo, hi; };
    for (const Limits& l : {Limits{1, -2, 16}, Limits{2, -2000, 2000}, Limits{3, -30, 130}, Limits{7, 0, 65535},
                            Limits{8, 0, 16777215}, Limits{12, 0, 1}, Limits{153, 0, 9999999},
                            Limits{166, 0, 9999999}, Limits{167, 0, 65535}}) {
        EXPECT_EQ(E(l.entry).MinValue.ToDouble(), l.lo) << l.entry;
        EXPECT_EQ(E(l.entry).MaxValue.ToDouble(), l.hi) << l.entry;
    }
    for (int reading : {1, 2, 3}) {
        EXPECT_EQ(E(reading).ExtraValues, 1);
        EXPECT_EQ(E(reading).FollowCodes[1], 9);
    }
    EXPECT_EQ(E(12).ExtraValues, 8);
    EXPECT_EQ(E(12).FollowCodes[1], 13);
    EXPECT_EQ(E(12).FollowCodes[8], 20);
    for (int e = 12; e <= 20; ++e) {
        EXPECT_EQ(E(e).State, 1) << "present but not a setting: " << e;
        EXPECT_EQ(E(e).Requested, -1);
    }
    EXPECT_EQ(E(13).DependsOn, 46);
    EXPECT_EQ(E(12).DependsOn, 0);
    EXPECT_EQ(E(167).Requested, 0) << "HOP is never asked for";
    EXPECT_EQ(E(166).Digits, 7);
    EXPECT_EQ(E(167).Digits, 4);
    for (int e : {9, 25, 34, 161}) {
        EXPECT_EQ(E(e).Requested, -1) << e;
        EXPECT_EQ(E(e).ValueType, 4) << e;
    }
    EXPECT_EQ(E(10).Requested, 0) << "LCD only while the keypad window is open";

    // The device-information request sends SNR and never HOP.
    Core::RequestDeviceInfo(Dev, true);
    EXPECT_EQ(Queued(), std::vector<std::string>{"SNR"});
}

TEST_F(CommandSet671Test, ReadingRequestsAndCalibrationLimitsFollowTheMode) {
    Make("DI671", "224");
    // Before any answer the record's flags hold and the calibration values keep
    // the limits of the table reset.
    EXPECT_EQ(E(1).Requested, -1);
    EXPECT_EQ(E(3).Requested, -1);
    EXPECT_EQ(E(15).MaxValue.ToDouble(), 14);

    Store(46, "1");
    pH671Code::SetReadingRequests(Dev);
    pH671Code::SetCalibrationLimits(Dev);
    EXPECT_EQ(E(1).Requested, 0);
    EXPECT_EQ(E(2).Requested, -1);
    EXPECT_EQ(E(3).Requested, 0);
    EXPECT_EQ(E(18).MinValue.ToDouble(), -2000);
    EXPECT_EQ(E(15).MaxValue.ToDouble(), 14) << "ORP mode leaves the offset and slopes alone";

    Store(46, "0");
    pH671Code::SetReadingRequests(Dev);
    pH671Code::SetCalibrationLimits(Dev);
    EXPECT_EQ(E(1).Requested, -1);
    EXPECT_EQ(E(3).Requested, -1);
    EXPECT_EQ(E(15).MinValue.ToDouble(), -100);
    EXPECT_EQ(E(16).MinValue.ToDouble(), 40);
    EXPECT_EQ(E(17).MaxValue.ToDouble(), 80);
    EXPECT_EQ(E(20).MaxValue.ToDouble(), 20);

    Store(46, "1");
    pH671Code::SetCalibrationLimits(Dev);
    EXPECT_EQ(E(15).MinValue.ToDouble(), -100) << "keeps the last pH limits";

    Store(46, "2");
    pH671Code::SetReadingRequests(Dev);
    pH671Code::SetCalibrationLimits(Dev);
    EXPECT_EQ(E(1).Requested, -1) << "another mode value changes nothing";
    EXPECT_EQ(E(18).MinValue.ToDouble(), -2000);
}

}  // namespace
