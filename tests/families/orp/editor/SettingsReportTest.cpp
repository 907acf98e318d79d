// The printable settings report of an ORP controller, built from the command
// table and the live view's entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineReset.h"
#include "TestSupport.h"
#include "WindowChecks.h"
#include "engine/EngineState.h"
#include "families/orp/MVCode.h"
#include "families/orp/MVSettingsReport.h"
#include "logs/SettingsLines.h"
#include "platform/DateText.h"
#include "registry/DeviceRecord.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

using namespace Basic;

namespace {

// Checks the printed settings report line by line against texts built with ReportLine and
// ReportSubLine. A test lays out device 4 with Device, fills its command table through Put,
// PutSetting or AllSettings, then calls Report, which runs the report and reads it back from the
// shared Global::SettingsLines. The tests cover one full report, the lines each variant prints,
// and the cases of values not read, calibration and a closed live view.
const auto L = TestSupport::ReportLine;
const auto I = TestSupport::ReportSubLine;

class MVSettingsReportTest : public ::testing::Test {
public:
    void SetUp() override {
        TestSupport::ResetEngineState();
        TestSupport::LoadEnglishTexts();
        // Fixes the decimal sign, so that expected texts such as 12.0 and 0.5 do not depend on the
        // machine's locale.
        LocaleDecimal = ".";
    }
    void TearDown() override {
        LanguageTexts.Clear();
        TestSupport::ResetEngineState();
    }

    // Device 4 at bus address 7 with its live view open and the variant's entries.
    void Device(const std::string& type, const std::string& variant, const std::string& ident) {
        DeviceRecord& d = Devices[4];
        d.DeviceType = type;
        d.DeviceModel = variant;
        d.Address = 7;
        d.DeviceWindowOpen = -1;
        items = SettingItems{};
        // A failed ASSERT returns from this helper only: entry 25 then stays unset and the calling
        // test goes on. PutSetting and AllSettings find their entries through the layout made
        // here, so both need Device first.
        ASSERT_TRUE(LayOut(MVCode::Family(), ChooseVariant(MVCode::Family(), type, variant), 4, items));
        // The identification is type, variant and two version digits: UM73212314 prints as variant
        // 123 and version 1.4.
        Put(25, ident);
    }
    // No entry of device 4 read yet.
    static void Clear() {
        for (CommandEntry& e : CommandTable[4]) {
            e.Value = Variant();
            e.Valid = 0;
        }
    }
    void Put(int entry, const Variant& value) {
        CommandTable[4][entry].Value = value;
        CommandTable[4][entry].Valid = -1;
    }
    void PutSetting(int setting, const Variant& value) { Put(items.Item(setting), value); }
    // Every setting the variant has, as a UM732 123 holds them.
    void AllSettings() {
        // Raw values, which the report formats: 42 prints as 0042, a reset time of 12 as 12.0, and
        // an alarm mask of 130 as 01:30, its last two digits going behind the colon (130 taken as
        // minutes would be 02:10). R1Mode 2 and AnalogOutputSelection 2 are positions in lists
        // counted from 0, giving "Above" and "4-20 mA".
        const std::pair<int, Variant> values[] = {
            {FactoryID, Variant(42)},       {ControlEnable, Variant(1)},     {R1Mode, Variant(2)},
            {R1SetPoint, Variant(-350)},    {R1Hysteresis, Variant(10)},     {R1Deviation, Variant(100)},
            {R1ResetTime, Variant(12)},     {R1RateTime, Variant(0.5)},      {MaxAlarm, Variant(600)},
            {MinAlarm, Variant(-200)},      {PropControlMode, Variant(15)},  {MaxRelayONTime, Variant(45)},
            {AlarmMask, Variant(130)},      {AnalogOutputSelection, Variant(2)}, {AnalogOutputLow, Variant(0)},
            {AnalogOutputHigh, Variant(1000)}};
        for (const auto& [setting, value] : values)
            if (items.Present(setting)) PutSetting(setting, value);
    }
    std::vector<std::string> Report() {
        MVSettingsReport::PutMVSettings(4, &items, lists);
        // Copies a fixed 40 lines, then drops the empty ones at the end. Lines made of spaces are
        // not empty and stay. SettingsLineCount tells separately how far the report wrote.
        std::vector<std::string> out(Global::SettingsLines.begin(), Global::SettingsLines.begin() + 40);
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    }

    SettingItems items;
    ListOptions lists{{"Off", "Below", "Above", "Deviation above", "Deviation below"}, {}, {"0-1 mA", "0-20 mA", "4-20 mA"}};
    TestSupport::TempProgramFolder folder;
};

}  // namespace

TEST_F(MVSettingsReportTest, WholeReportOfTheFullestVariant) {
    Device("UM732", "123", "UM73212314");
    AllSettings();
    // Entries 12 to 16 are the calibration record: flag, date, time and two points. A numeric
    // point prints with its unit, the text N as it is.
    Put(12, Variant(1));
    Put(13, "15/06/2026");
    Put(14, "09:30");
    Put(15, Variant(-3));
    Put(16, "N");
    const std::vector<std::string> expected = {
        "",
        "   ",
        " ",
        L(549, "mV 732"),
        L(550, "123"),
        L(551, "1.4"),
        L(553, "0042"),
        L(554, "07"),
        L(557, LanguageTexts(555)),
        L(558, "Above"),
        I(560, "-350 mV"),
        I(561, "10 mV"),
        I(562, "100 mV"),
        I(564, "12.0"),
        I(565, "0.5"),
        L(568, "600 mV"),
        L(569, "-200 mV"),
        L(570, "15"),
        L(571, "45"),
        L(573, "01:30"),
        L(574, "4-20 mA"),
        L(575, "0 mV"),
        L(576, "1000 mV"),
        "   ",
        " " + LanguageTexts(577) + " ",
        L(579, Platform::ShortDateText({2026, 6, 15}) + " - 09:30"),
        L(580, "-3 mV"),
        L(581, "N"),
    };
    EXPECT_EQ(Report(), expected);
    EXPECT_EQ(Global::SettingsLineCount, 28);
}

// Which setting lines each variant prints, by their labels.
TEST_F(MVSettingsReportTest, EachVariantPrintsTheSettingsItHas) {
    // The labels are text numbers in printed order. UM732 523 prints the output selection 574
    // without its limits 575 and 576; UM732 322 prints none of the three.
    struct Case {
        const char *type, *variant;
        std::vector<int> labels;
    } cases[] = {
        {"UM732", "323", {553, 554, 557, 558, 560, 561, 562, 564, 565, 568, 569, 570, 571, 573, 574, 575, 576}},
        {"UM732", "322", {553, 554, 557, 558, 560, 561, 562, 564, 565, 568, 569, 570, 571, 573}},
        {"UM732", "113", {553, 554, 557, 558, 560, 561, 568, 569, 571, 573, 574, 575, 576}},
        {"UM732", "523", {553, 554, 557, 558, 560, 562, 564, 565, 568, 569, 573, 574}},
        {"UKV52", "122", {553, 554, 557, 558, 560, 561, 562, 568, 569, 570, 571}},
        {"UM730", "122", {553, 554, 557, 558, 560, 561, 562, 568, 569, 570, 571}},
        {"UM730", "112", {553, 554, 557, 558, 560, 561, 568, 569, 571}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.variant);
        // Has to come before Device, which puts the identification that Clear would wipe.
        Clear();
        Device(c.type, c.variant, std::string(c.type) + c.variant + "14");
        AllSettings();
        const std::vector<std::string> lines = Report();
        const auto end = std::find(lines.begin() + 6, lines.end(), "   ");
        ASSERT_NE(end, lines.end());
        std::vector<int> labels;
        // A line counts under the first label it starts with, either padded in full or indented by
        // two spaces and padded short. A line matching no label adds nothing, so the size check
        // below finds it: UM732 113 must give 13 labels from 13 lines.
        for (auto l = lines.begin() + 6; l != end; ++l)
            for (int t : {553, 554, 557, 558, 560, 561, 562, 564, 565, 568, 569, 570, 571, 573, 574, 575, 576})
                if (l->rfind(Global::PadSettingsLabel(LanguageTexts(t)), 0) == 0 ||
                    l->rfind("  " + Global::PadSettingsLabelShort(LanguageTexts(t)), 0) == 0) {
                    labels.push_back(t);
                    break;
                }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(static_cast<size_t>(end - lines.begin() - 6), c.labels.size()) << "no line without its label";
    }
}

TEST_F(MVSettingsReportTest, HeaderValuesNotReadAndTheCalibrationCases) {
    // With nine characters, UM7301121 prints a dash for the variant as well as the version,
    // although 112 is there in full. Text 3560 stands in the time line both when entry 12 is 0 and
    // when it is 1 but the time in entry 14 was not read.
    struct Case {
        const char* what;
        const char* ident;
        int address;
        std::vector<std::pair<int, Variant>> calibration;  // entries 12..16
        std::vector<std::string> expectedHead;            // lines 4, 5, 7
        std::vector<std::string> expectedTail;            // the lines after the calibration title
    } cases[] = {
        {"identification one character short, no calibration record",
         "UM7301121",
         100,
         {},
         {L(550, " - "), L(551, " - "), L(554, "100")},
         {}},
        {"not calibrated: the points are still printed",
         "UM73011214",
         7,
         {{12, Variant(0)}, {15, Variant(200)}, {16, Variant(470)}},
         {L(550, "112"), L(551, "1.4"), L(554, "07")},
         {L(579, LanguageTexts(3560)), L(580, "200 mV"), L(581, "470 mV")}},
        {"calibrated, its time and a point not read",
         "UM73011214",
         7,
         {{12, Variant(1)}, {13, "15/06/2026"}, {15, Variant(200)}},
         {L(550, "112"), L(551, "1.4"), L(554, "07")},
         {L(579, LanguageTexts(3560)), L(580, "200 mV"), L(581, "   -   ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        Device("UM730", "112", c.ident);
        // Replaces the 7 set by Device, so it must follow that call.
        Devices[4].Address = static_cast<int16_t>(c.address);
        PutSetting(ControlEnable, Variant(0));
        PutSetting(R1SetPoint, Variant(350));
        for (const auto& [entry, value] : c.calibration) Put(entry, value);
        const std::vector<std::string> lines = Report();
        ASSERT_GT(lines.size(), 9u);
        EXPECT_EQ((std::vector<std::string>{lines[4], lines[5], lines[7]}), c.expectedHead);
        EXPECT_EQ(lines[8], L(557, LanguageTexts(556)));
        EXPECT_EQ(lines[6], L(553, "   -   ")) << "a setting not read keeps its line";
        const auto title = std::find(lines.begin(), lines.end(), " " + LanguageTexts(577) + " ");
        ASSERT_NE(title, lines.end());
        // The title is printed even without a calibration record; the tail after it is then empty.
        EXPECT_EQ(std::vector<std::string>(title + 1, lines.end()), c.expectedTail);
        EXPECT_EQ(Global::SettingsLineCount, static_cast<int>(lines.size()))
            << "the count is the line after the last one written, with or without a calibration record";
    }
    // The live view closed: nothing at all.
    Devices[4].DeviceWindowOpen = 0;
    // The last case left its report in the shared lines, so this also shows that a closed view
    // clears them instead of leaving the old report.
    EXPECT_TRUE(Report().empty());
    EXPECT_EQ(Global::SettingsLineCount, 0);
}
