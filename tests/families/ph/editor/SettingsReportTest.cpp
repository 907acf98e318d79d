// The printable settings report of a basic pH controller, built from the
// command table and the live view's entries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WindowChecks.h"
#include "EngineReset.h"
#include "engine/EngineState.h"
#include "families/ph/PHCode.h"
#include "families/ph/PHSettingsReport.h"
#include "logs/SettingsLines.h"
#include "platform/DateText.h"
#include "registry/DeviceRecord.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

namespace P = PHCode;

namespace {

const auto L = TestSupport::ReportLine;
const auto I = TestSupport::ReportSubLine;

// Each test gets a new fixture object, and the report depends on global state (device records,
// command table, texts, decimal separator), so that state is reset before and after. The helpers
// are public because the case lambdas reach them through a PHSettingsReportTest reference, which
// protected access would not allow from a test's derived class.
class PHSettingsReportTest : public ::testing::Test {
public:
    void SetUp() override {
        TestSupport::ResetEngineState();
        TestSupport::LoadEnglishTexts();
        // LocaleDecimal is a process-wide global. It is kept here and put back in TearDown, so a
        // test that sets a comma cannot change the number texts of later tests.
        savedDecimal = LocaleDecimal;
        LocaleDecimal = ".";
    }
    void TearDown() override {
        LocaleDecimal = savedDecimal;
        LanguageTexts.Clear();
        TestSupport::ResetEngineState();
    }

    // Device 4 at bus address 9 with its live view open and the variant's entries.
    void Device(const std::string& type, const std::string& variant, const std::string& ident) {
        // Type and model also select the variant below. The address 9 is what the report prints on
        // its 554 line.
        DeviceRecord& d = Devices[4];
        d.DeviceType = type;
        d.DeviceModel = variant;
        d.Address = 9;
        d.DeviceWindowOpen = -1;
        // Start from empty entries, since the case loop calls Device repeatedly and nothing of an
        // earlier variant may remain.
        items = P::SettingItems{};
        // A failing ASSERT leaves only this helper, not the calling test, so the identification in
        // entry 25 would then stay unset.
        ASSERT_TRUE(Basic::RunVariant(P::Rules(), P::ChooseVariant(type, variant), 4, items));
        // The report cuts the model and version out of this text: ZI640 + 222 + 21 prints as "222"
        // and "2.1".
        Put(25, ident);
    }
    // Stands in for an answer from the device by writing the table directly. Valid = -1 marks the
    // value as arrived; settings that are never put show up as dashes.
    void Put(int entry, const Variant& value) {
        CommandTable[4][entry].Value = value;
        CommandTable[4][entry].Valid = -1;
    }
    // The table entry of a setting comes from the variant's items, so Device() has to run first.
    void PutSetting(int setting, const Variant& value) { Put(items.Item(setting), value); }
    // A complete calibration record. Entry 12 says whether there is data at all, and 13 and 14
    // hold date and time; the cases below spoil one of them at a time.
    void Calibration() {
        Put(12, Variant(1));
        Put(13, "15/06/2026");
        Put(14, "09:30");
        Put(15, Variant(-3));
        Put(16, Variant(58.5));
        Put(18, Variant(4.01));
        Put(19, Variant(7));
        Put(20, "N");
    }
    // Only empty lines at the end are dropped, so an index in the result is still the line number
    // in SettingsLines. Lines made of blanks count as content and stay.
    std::vector<std::string> Report() {
        PHSettingsReport::PutPHSettings(4, &items, lists);
        std::vector<std::string> out(Global::SettingsLines.begin(), Global::SettingsLines.begin() + 40);
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    }

    P::SettingItems items;
    // A setting's value is the zero-based index into its list: relay mode 1 prints "High", analog
    // output 1 prints "4-20 mA".
    PHSettingsReport::ListOptions lists{{"Off", "High", "Low"}, {"Off", "High", "Low", "Alarm"}, {"0-20 mA", "4-20 mA"}};
    TestSupport::TempProgramFolder folder;
    std::string savedDecimal;
};

}  // namespace

// The whole vector is compared, so an added, missing or shifted line fails too. Relay 1 gets no
// deviation and relay 2 no hysteresis, which puts a placeholder into each block.
TEST_F(PHSettingsReportTest, TwoRelayModelWholeReport) {
    Device("ZI640", "222", "ZI64022221");
    // Padded to four digits: 42 prints as "0042".
    PutSetting(P::FactoryID, Variant(42));
    PutSetting(P::ControlEnable, Variant(1));
    PutSetting(P::R1Mode, Variant(1));
    PutSetting(P::R1SetPoint, Variant(7.25));
    PutSetting(P::R1Hysteresis, Variant(0.1));
    PutSetting(P::R2Mode, Variant(2));
    // Set points are printed with two decimals, 4 as "4.00", while the calibration value 7 stays
    // "7 pH".
    PutSetting(P::R2SetPoint, Variant(4));
    PutSetting(P::R2Deviation, Variant(1.5));
    PutSetting(P::MaxAlarm, Variant(13.5));
    PutSetting(P::MinAlarm, Variant(2));
    PutSetting(P::PropControlMode, Variant(15));
    PutSetting(P::MaxRelayONTime, Variant(60));
    Calibration();
    const std::vector<std::string> expected = {
        "",
        "   ",
        " ",
        L(549, "pH 640"),
        L(550, "222"),
        L(551, "2.1"),
        L(553, "0042"),
        L(554, "9"),
        L(557, LanguageTexts(555)),
        L(558, "High"),
        I(560, "7.25"),
        I(561, "0.10"),
        I(562, "   -   "),  // the deviation has not arrived yet
        L(559, "Low"),
        I(560, "4.00"),
        I(561, "   -    "),  // the relay-2 hysteresis placeholder is one blank longer
        I(562, "1.50"),
        L(568, "13.50"),
        L(569, "2.00"),
        L(570, "15"),
        L(571, "60"),
        "   ",
        " " + LanguageTexts(577) + " ",
        L(579, Platform::ShortDateText({2026, 6, 15}) + " - 09:30"),
        L(580, "4.01 pH"),
        L(581, "7 pH"),
        L(582, "N"),
        L(583, "-3 mV"),
        L(584, "58.5 mv/pH"),
        L(585, "   -   "),
    };
    // The expected lines are built from the text table too, so with no texts loaded both sides
    // could agree on blank labels. A known text rules that out.
    ASSERT_EQ(LanguageTexts(549), "Type");
    EXPECT_EQ(Report(), expected);
    // Values start in column 51 on label and indented lines alike.
    EXPECT_EQ(expected[9].size() - 4, 50u);
    // Both values measured are four characters long ("High" and "7.25"), so taking 4 off the
    // length leaves the width in front of the value.
    EXPECT_EQ(expected[10].size() - 4, 50u);
}

TEST_F(PHSettingsReportTest, OneRelayModelHeaderAndCalibrationCases) {
    struct Case {
        const char* what;
        std::string ident;
        // Applied after the defaults are in place, so a case states only what differs.
        std::function<void(PHSettingsReportTest&)> change;
        std::vector<std::pair<int, std::string>> lines;  // line number, expected text
    };
    const Case cases[] = {
        {"identification of 9 characters", "ZO642523",
         [](PHSettingsReportTest&) {},
         {{4, L(550, " - ")}, {5, L(551, " - ")}}},
        {"no relay 2: the maximum alarm follows the relay-1 block, the mask time as hh:mm", "ZO64252331",
         [](PHSettingsReportTest& t) {
             // Mode 0 is a valid list index and prints "Off", not a placeholder.
             t.PutSetting(P::R1Mode, Variant(0));
             t.PutSetting(P::MaxAlarm, Variant(12));
             // The number is read by its digits, not as minutes: 130 is 1 hour and 30 minutes,
             // giving "01:30".
             t.PutSetting(P::AlarmMask, Variant(130));
             t.PutSetting(P::AnalogOutputSelection, Variant(1));
         },
         {{4, L(550, "523")},
          {5, L(551, "3.1")},
          {9, L(558, "Off")},
          {10, I(560, "   -   ")},
          {11, I(562, "   -   ")},
          {12, I(564, "   -   ")},
          {13, I(565, "   -   ")},
          {14, L(568, "12.00")},
          {16, L(573, "01:30")},
          {17, L(574, "4-20 mA")},
          {18, "   "}}},
        {"a relay mode the list lacks prints its number", "ZO64252331",
         [](PHSettingsReportTest& t) { t.PutSetting(P::R1Mode, Variant(7)); },
         {{9, L(558, "7")}}},
        {"calibration record without data", "ZO64252331",
         [](PHSettingsReportTest& t) { t.Put(12, Variant(0)); },
         {{20, L(579, "Not calibrated !")}, {21, L(580, "4.01 pH")}, {23, L(582, "N")}}},
        {"calibration time not valid", "ZO64252331",
         [](PHSettingsReportTest& t) { CommandTable[4][14].Valid = 0; },
         {{20, L(579, "Not calibrated !")}, {24, L(583, "-3 mV")}}},
        {"regional decimal comma on settings and calibration values", "ZO64252331",
         [](PHSettingsReportTest& t) {
             // Set after Calibration() has stored 4.01 as a number, so the comma has to come from
             // formatting at report time.
             LocaleDecimal = ",";
             t.PutSetting(P::MaxAlarm, Variant(12.5));
         },
         {{14, L(568, "12,50")}, {21, L(580, "4,01 pH")}}},
    };
    // SetUp runs once per test, not per case, so the loop resets the state, texts and separator
    // itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::ResetEngineState();
        TestSupport::LoadEnglishTexts();
        LocaleDecimal = ".";
        Device("ZO642", "523", c.ident);
        Calibration();
        c.change(*this);
        const std::vector<std::string> report = Report();
        for (const auto& [line, text] : c.lines) {
            // Trailing empty lines are cut off, so the report may be shorter than the line asked
            // for. This stops the test before an access past the end.
            ASSERT_LT(static_cast<size_t>(line), report.size());
            EXPECT_EQ(report[line], text) << "line " << line;
        }
    }
}

TEST_F(PHSettingsReportTest, LiveViewClosedLeavesTheReportEmpty) {
    Device("ZI640", "222", "ZI64022221");
    // A leftover line shows that the report clears old content even when it has nothing to print.
    Global::SettingsLines[3] = "left from an earlier report";
    Devices[4].DeviceWindowOpen = 0;
    EXPECT_TRUE(Report().empty());
    // The view is open again, so the null entries are the only reason left for an empty report.
    Devices[4].DeviceWindowOpen = -1;
    PHSettingsReport::PutPHSettings(4, nullptr, lists);
    EXPECT_TRUE(Global::SettingsLines[3].empty());
}
