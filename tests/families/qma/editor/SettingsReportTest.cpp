// The analyzer's settings report from fixture command tables: every row
// present and valid, a bromine analyzer, Fahrenheit, the calibration warning,
// a short identification, rows not read, values outside their lists, and the
// calendar dates of the analyzer's two-digit years.
#include <gtest/gtest.h>

#include <QLocale>

#include <string>
#include <vector>

#include "EngineReset.h"
#include "TestSupport.h"
#include "engine/EngineState.h"
#include "families/qma/QMASettingsReport.h"
#include "logs/SettingsLines.h"
#include "platform/DateText.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "services/LanguageTexts.h"

namespace QR = QMASettingsReport;

namespace {

constexpr int Dev = 5;

class QMAReport : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::ResetEngineState();
        TestSupport::LoadEnglishTexts();
        DeviceRecord& d = Devices[Dev];
        d.DeviceType = "QMA28";
        d.DevSubType = "0";
        d.DeviceModel = "01";
        d.Version = "1.3a";
        d.DeviceWindowOpen = -1;
        // Every reported row present and valid, with a value inside its list.
        for (int row = 46; row <= 141; ++row) Set(row, 1);
        Set(9, std::string("0"));
        Set(25, std::string("QMA280") + '\0' + "01" + '\0' + "1.3a" + '\0' + "2.0" + '\0' + "12345");
        Set(47, 1.25);
        Set(65, std::string("12345----------"));
        for (int row : {87, 115}) Set(row, 21);
        for (int row : {88, 116}) Set(row, 3);
        for (int row : {89, 117}) Set(row, 9);
        Set(69, 2024), Set(70, 12), Set(71, 31);
        Set(90, 1.05), Set(91, 1.5), Set(114, 7.0);
        Set(124, 0);
        Set(125, 25.0);
    }
    void TearDown() override { TestSupport::ResetEngineState(); }

    void Set(int row, const Variant& v) {
        CommandEntry& e = CommandTable[Dev][row];
        e.Value = v;
        e.Valid = -1;
        e.State = 3;
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (int i = 0; i < Global::SettingsLineCount; ++i) out.push_back(Global::SettingsLines[i]);
        return out;
    }
    static std::string L(int text) { return LanguageTexts(text); }
    static std::string Line(const std::string& label, const std::string& value) {
        return Global::PadSettingsLabel(label) + value;
    }
    bool Has(const std::string& line) const {
        for (const std::string& l : Lines())
            if (l == line) return true;
        return false;
    }
    int IndexOf(const std::string& labelStart) const {
        const std::vector<std::string> lines = Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(Global::PadSettingsLabel(labelStart), 0) == 0) return static_cast<int>(i);
        return -1;
    }

    TestSupport::TempProgramFolder folder;  // the program's language file
};

}  // namespace

TEST_F(QMAReport, EveryRowPresentAndValidGivesTheHeaderAndSeventyEightLines) {
    ASSERT_EQ(QR::PutQMASettings(Dev, "0.2"), QR::Result::Written);
    EXPECT_EQ(Global::SettingsLineCount, 86);
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "   ");
    EXPECT_EQ(lines[2], "   ");
    EXPECT_EQ(lines[3], Line(L(4855), "QMA 280"));
    EXPECT_EQ(lines[4], Line(L(4856), "01"));
    EXPECT_EQ(lines[5], Line(L(4857), "1.3a"));
    EXPECT_EQ(lines[6], Line(L(4858), "2.0"));
    EXPECT_EQ(lines[7], Line(L(4859), "12345"));
    EXPECT_EQ(lines[8], Line(L(4902), "L2"));
    EXPECT_EQ(lines[85], Line(L(4991) + " " + L(4993), L(4842)));
    const std::string H = L(4970);
    EXPECT_TRUE(Has(Line(H + " " + L(4860), "1.25 mg/L")));
    EXPECT_TRUE(Has(Line(H + " " + L(4862), "0.2 mg/L"))) << "the delta as the editor's list shows it";
    EXPECT_TRUE(Has(Line(H + " " + L(4900), "1 " + L(4906))));
    EXPECT_TRUE(Has(Line(L(4867) + " " + L(4978), L(4961))));
    EXPECT_TRUE(Has(Line(L(4892), L(4845))));
    EXPECT_TRUE(Has(Line(H + " " + L(4874), QR::CalendarDate(21, 3, 9))));
    EXPECT_TRUE(Has(Line(H + " " + L(4876), "1.050")));
    EXPECT_TRUE(Has(Line(H + " " + L(4877), "1.50")));
    EXPECT_TRUE(Has(Line(L(4961) + " " + L(4877), "7.00")));
    EXPECT_TRUE(Has(Line(L(4964) + " " + L(4985), L(4975))));
    EXPECT_TRUE(Has(Line(L(4964) + " " + L(4864), "25.0\xC2\xB0" "C")));
    EXPECT_TRUE(Has(Line(L(4961) + " " + L(4864), "1.00 pH")));
    EXPECT_TRUE(Has(Line(L(4963) + " " + L(4864), "1 mV")));
    EXPECT_TRUE(Has(Line(L(4882), "12345----------")));
    // The expiry date in the form its label names, whatever the user's.
    EXPECT_TRUE(Has(Line(L(4890), "31/12/2024")));
    // The order of the tabs: the temperature after the pH, the ORP after it, the GSM last.
    EXPECT_LT(IndexOf(L(4961) + " " + L(4983)), IndexOf(L(4964) + " " + L(4985)));
    EXPECT_LT(IndexOf(L(4964) + " " + L(4985)), IndexOf(L(4963) + " " + L(4864)));
    EXPECT_LT(IndexOf(L(4963) + " " + L(4864)), IndexOf(L(4879)));
}

TEST_F(QMAReport, BromineFahrenheitWarningAndShortIdentification) {
    Devices[Dev].DevSubType = "1";
    Set(124, 1);
    Set(9, std::string("10"));  // warning bit 1
    Set(25, std::string("QMA281") + std::string(1, '\0') + "01");  // nine characters
    ASSERT_EQ(QR::PutQMASettings(Dev, "0.4"), QR::Result::Written);
    const std::string H = L(4969);
    EXPECT_TRUE(Has(Line(L(4856), " - ")));
    EXPECT_TRUE(Has(Line(L(4857), " - ")));
    EXPECT_TRUE(Has(Line(L(4858), "")));
    EXPECT_TRUE(Has(Line(H + " " + L(4864), "1.00 mg/L")));
    EXPECT_TRUE(Has(Line(L(4941), L(4845))));
    EXPECT_TRUE(Has(Line(L(4998) + " " + L(4987), L(4842))));
    EXPECT_TRUE(Has(Line(L(4867) + " " + L(4978), L(4961))));
    EXPECT_TRUE(Has(Line(L(4964) + " " + L(4864), "77.0\xC2\xB0" "F")));
    // The calibration warning replaces the factor and point lines.
    EXPECT_TRUE(Has(Line(H + " " + L(4874), QR::CalendarDate(21, 3, 9) + " - " + L(4796))));
    EXPECT_EQ(IndexOf(H + " " + L(4876)), -1);
    EXPECT_EQ(IndexOf(H + " " + L(4877)), -1);
    EXPECT_EQ(Global::SettingsLineCount, 84);
}

TEST_F(QMAReport, RowsNotReadAbsentOrOutsideTheirListsAndGroupsWithoutRows) {
    CommandTable[Dev][108].Valid = 0;
    CommandTable[Dev][113].Valid = 0;
    CommandTable[Dev][124].Valid = 0;
    CommandTable[Dev][91].Valid = 0;
    Set(53, 7);
    Set(62, 2);
    CommandTable[Dev][95].State = 0;
    ASSERT_EQ(QR::PutQMASettings(Dev, "0.2"), QR::Result::Written);
    EXPECT_TRUE(Has(Line(L(4961) + " " + L(4864), std::string(QR::D1) + " pH")));
    EXPECT_TRUE(Has(Line(L(4961) + " " + L(4848) + " " + L(4869), std::string(QR::D2) + " pH")));
    EXPECT_TRUE(Has(Line(L(4964) + " " + L(4985), QR::D1)));
    EXPECT_EQ(IndexOf(L(4964) + " " + L(4864)), -1) << "no temperature values without a unit";
    EXPECT_NE(IndexOf(L(4964) + " " + L(4864) + " " + L(4866)), -1) << "the alarm statuses stay";
    EXPECT_EQ(IndexOf(L(4970) + " " + L(4874)), -1) << "a calibration point not read: no calibration lines";
    EXPECT_TRUE(Has(Line(L(4867), QR::D3)));
    EXPECT_TRUE(Has(Line(L(4879), QR::D3)));
    EXPECT_EQ(IndexOf(L(4990)), -1) << "an absent row has no line";

    // A QMA 26: no pH rows and the pH calibration not read.
    for (int row : {94, 96, 99, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 124, 125, 126, 127, 128,
                    129, 130, 132, 134, 137, 138, 118, 119, 120, 121, 122, 123, 133})
        CommandTable[Dev][row].State = 0;
    CommandTable[Dev][114].Valid = 0;
    ASSERT_EQ(QR::PutQMASettings(Dev, "0.2"), QR::Result::Written);
    EXPECT_EQ(IndexOf(L(4961) + " " + L(4874)), -1);
    EXPECT_EQ(IndexOf(L(4964) + " " + L(4985)), -1);
    EXPECT_EQ(IndexOf(L(4879)), IndexOf(L(4970) + " " + L(4965)) + 1) << "the GSM lines follow the halogen's directly";
}

TEST_F(QMAReport, ClosedDeviceWindowAndUnwritableValues) {
    Devices[Dev].DeviceWindowOpen = 0;
    EXPECT_EQ(QR::PutQMASettings(Dev, "0.2"), QR::Result::NoDeviceWindow);
    EXPECT_EQ(Global::SettingsLineCount, 0);
    EXPECT_EQ(Global::SettingsLines[3], "");
    Devices[Dev].DeviceWindowOpen = -1;
    Set(77, std::string("on"));  // a yes/no row that holds no number
    EXPECT_EQ(QR::PutQMASettings(Dev, "0.2"), QR::Result::Failed);
    EXPECT_EQ(Global::SettingsLines[3], "") << "a report that fails leaves nothing to print";
    EXPECT_EQ(QR::PutQMASettings(99, "0.2"), QR::Result::Failed);
}

TEST(QMAReportDates, TwoDigitYearsAndCarries) {
    const auto date = [](int y, int m, int d) { return Platform::ShortDateText({y, m, d}); };
    EXPECT_EQ(QR::CalendarDate(0, 0, 0), date(1999, 11, 30));
    EXPECT_EQ(QR::CalendarDate(29, 1, 1), date(2029, 1, 1));
    EXPECT_EQ(QR::CalendarDate(30, 1, 1), date(1930, 1, 1));
    EXPECT_EQ(QR::CalendarDate(21, 13, 1), date(2022, 1, 1));
    EXPECT_EQ(QR::CalendarDate(2024, 2, 30), date(2024, 3, 1));
    for (const char* locale : {"en_US", "de_DE", "ja_JP"}) {
        SCOPED_TRACE(locale);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        EXPECT_EQ(QR::CalendarDate(27, 12, 31, QR::DateForm::DayMonthYear), "31/12/2027");
        EXPECT_EQ(QR::CalendarDate(2024, 2, 30, QR::DateForm::DayMonthYear), "01/03/2024");
        QLocale::setDefault(before);
    }
}
