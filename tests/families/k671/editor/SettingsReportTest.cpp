// The KV 671 settings report from fixture command tables: the head lines, one
// line per setting the model has in entry order with the editor's formats,
// list texts and units, the calibration block, and a fill that fails.
#include <gtest/gtest.h>

#include "families/k671/K671Fixture.h"
#include "families/k671/SetPH671Rules.h"
#include "families/k671/SettingsReport671.h"
#include "families/k671/SettingsWorkTable671.h"

using namespace K671Test;
namespace R = SetPH671Rules;

namespace {

// The editor as the report reads it, with the lists and units of the rules.
class EditorStandIn : public Set671::ReportSource671 {
public:
    // The formats start from the rules' common set and are then changed for the measure mode, so
    // ApplyMeasureModeFormats has to come second.
    EditorStandIn(const std::string& variant, int mode) : variant_(variant), mode_(mode) {
        Set671::InitSettingsWorkTable(table_);
        formats_ = R::InitNumberFormats();
        R::ApplyMeasureModeFormats(formats_, mode);
    }
    int16_t ControlKind(int e) const override { return table_.Row(e).ControlKind; }
    std::string NumberFormat(int e) const override { return R::FormatOf(formats_, e); }
    // Takes the fixed list of the entry, or the variant's list when there is no fixed one. For
    // OutputTwoModeEntry the list of the measure mode replaces whatever was found before.
    std::optional<std::string> OptionText(int e, int value) const override {
        std::vector<R::ListItem> items = R::FixedList(e);
        if (items.empty()) items = R::VariantList(e, variant_);
        if (e == R::OutputTwoModeEntry) items = R::OutputTwoModeList(mode_);
        // Depending on the entry, a stored value means either the number an item carries or the
        // item's position from 0. Entry 90 goes by carried numbers: in ORP mode 3 finds the second
        // item, while 1 finds none although position 1 exists.
        for (size_t i = 0; i < items.size(); ++i)
            if ((R::ListByItemData(e) ? items[i].value : static_cast<int>(i)) == value)
                return items[i].fixed ? items[i].fixed : LanguageTexts(items[i].text);
        // No item stands for the value. The report then prints the stored number itself and goes
        // on with the next line.
        return std::nullopt;
    }
    // Static labels are asked first and get a made-up caption such as u56, which tells from the
    // printed line which entry the unit was asked for. An entry in neither array has no unit, and
    // its line ends with the value.
    std::optional<std::string> UnitCaption(int e) const override {
        if (R::HasElement(R::Array::StaticUnitLabel, e)) return "u" + std::to_string(e);
        if (R::HasElement(R::Array::UnitLabel, e)) return mode_ == 0 ? "pH" : "mV";
        return std::nullopt;
    }
    std::string CalibrationUnit(int e) const override { return e == 15 ? "mV" : "%"; }

private:
    Set671::SettingsWorkTable671 table_;
    R::NumberFormats671 formats_{};
    std::string variant_;
    int mode_;
};

// Fills the command table with readings and takes the finished report back as lines. NumberTexts
// makes a text show as T and its number, so an expected line can be written from the text number
// alone.
class SettingsReport671Test : public K671Fixture {
protected:
    void SetUp() override {
        K671Fixture::SetUp();
        NumberTexts();
    }
    // Every present setting read from the instrument as `value`, lists as their first item.
    void ReadAll(double number) {
        // Entries with State 0 do not exist for the model and stay untouched. A number is stored
        // with the six decimals of to_string, 5 as 5.000000, so a printed 5.0 proves that the
        // editor's format was applied.
        for (int e = 46; e <= 149; ++e) {
            if (E(e).State == 0) continue;
            const bool list = R::HasElement(R::Array::Combo, e);
            Store(e, list ? "0" : std::to_string(number));
        }
        Store(46, "0");
    }
    // A controller whose window is open, in the measure mode, every setting read.
    void OpenInMode(const std::string& variant, const std::string& firmware, int mode) {
        Make("DI671", variant, firmware);
        Devices[Dev].DeviceWindowOpen = -1;
        AnswerMode(mode);
        ReadAll(5);
        // Has to follow ReadAll, which leaves entry 46 at 0 and would overwrite the mode.
        Store(46, std::to_string(mode));
    }
    // Entry 12 at 1 announces a calibration; at 0 the report has one line with T3560 in place of
    // the block. Entries 13 to 20 become the block's eight lines, and N stands where there is no
    // number.
    void Calibrated() {
        Store(12, "1");
        Store(13, "05/01/2021");
        Store(14, "12:30");
        Store(15, "N");
        Store(16, "58.5");
        Store(17, "59");
        Store(18, "4.01");
        Store(19, "7");
        Store(20, "N");
    }
    static std::vector<std::string> Lines() {
        // SettingsLines reaches past the end of the report, so only the first SettingsLineCount
        // lines count as printed.
        return {Global::SettingsLines.begin(), Global::SettingsLines.begin() + Global::SettingsLineCount};
    }
    static std::string Line(int text, const std::string& value) { return Global::PadSettingsLabel("T" + std::to_string(text)) + value; }
};

}  // namespace

TEST_F(SettingsReport671Test, AFullControllerWithItsCalibration) {
    Make("DI671", "224", "32");
    Devices[Dev].DeviceWindowOpen = -1;
    // Requested decides whether a setting gets a line. With all 104 entries from 46 to 149 shown
    // there is no gap, so entry e stands at index 6 + e - 46: entry 53 at 13 and entry 149 at 109.
    for (int e = 46; e <= 149; ++e) E(e).Requested = -1;  // every setting shown
    ReadAll(5);
    // The head lines take the variant and the firmware from this text: after DI671 come 224 and
    // then 32, printed as 3.2.
    Store(25, "DI671224320");
    Store(49, "7");
    Store(50, "5");
    Store(135, "3");
    Store(131, "3");
    Store(53, "7.456");
    Store(110, "905");
    Store(51, "1");
    Store(79, "2");
    E(60).Valid = 0;  // not read yet
    Calibrated();
    ASSERT_EQ(Set671::PutPHSettings(Dev, EditorStandIn("224", 0)), std::nullopt);
    const auto lines = Lines();
    // Six head lines, 104 settings, the calibration caption and eight calibration values: 6 + 104
    // + 1 + 8 = 119.
    ASSERT_EQ(lines.size(), 119u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "   ");
    EXPECT_EQ(lines[2], "   ");
    EXPECT_EQ(lines[3], Line(549, "KV 671"));
    EXPECT_EQ(lines[4], Line(550, "224"));
    EXPECT_EQ(lines[5], Line(551, "3.2"));
    EXPECT_EQ(lines[6], Line(3846, "T3990"));
    EXPECT_EQ(lines[6 + 49 - 46], Line(3849, "0007"));
    EXPECT_EQ(lines[6 + 50 - 46], Line(3850, "05"));
    EXPECT_EQ(lines[6 + 51 - 46], Line(3851, "T3561"));
    EXPECT_EQ(lines[6 + 53 - 46], Line(3853, "7.46 pH"));
    EXPECT_EQ(lines[6 + 56 - 46], Line(3856, "5.0 u56"));
    EXPECT_EQ(lines[6 + 60 - 46], Line(3860, Set671::NotRead671)) << "no unit for a value not read";
    EXPECT_EQ(lines[6 + 79 - 46], Line(3879, "T4012")) << "relay 1 shows the item carrying the value";
    EXPECT_EQ(lines[6 + 110 - 46], Line(3910, "09:05 u110"));
    EXPECT_EQ(lines[6 + 131 - 46], Line(3931, "3"));
    // Entries 131 and 135 both store 3, but only 135 is padded to two digits.
    EXPECT_EQ(lines[6 + 135 - 46], Line(3935, "03"));
    EXPECT_EQ(lines[109], Line(3949, "5.0 u149"));
    EXPECT_EQ(lines[110], "T3515");
    EXPECT_EQ(lines[111], Line(3813, "05/01/2021"));
    EXPECT_EQ(lines[113], Line(3815, "N")) << "an offset reported as N has no unit";
    EXPECT_EQ(lines[114], Line(3816, "58.5 %"));
    EXPECT_EQ(lines[118], Line(3820, "N"));
    EXPECT_EQ(Global::SettingsLineCount, 119);
}

TEST_F(SettingsReport671Test, TheMeasuringOnlyVariantInOrpModeWithoutCalibration) {
    OpenInMode("910", "20", 1);
    Store(112, "-150");
    Store(12, "0");
    Store(25, "DI671910");  // nine characters or fewer: no variant or firmware
    ASSERT_EQ(Set671::PutPHSettings(Dev, EditorStandIn("910", 1)), std::nullopt);
    const auto lines = Lines();
    EXPECT_EQ(lines[4], "T550 - ");
    EXPECT_EQ(lines[5], "T551 - ");
    // Leaves out the six head lines and the closing line that reports the missing calibration.
    std::vector<std::string> settings(lines.begin() + 6, lines.end() - 1);
    std::vector<std::string> expected;
    for (int e = 46; e <= 149; ++e)
        if (E(e).Requested != 0) expected.push_back(Global::PadSettingsLabel("T" + std::to_string(3800 + e)));
    ASSERT_EQ(settings.size(), expected.size()) << "one line per setting the variant shows";
    // Only the padded label is compared, as the values differ between entries. Searching backwards
    // from position 0 can match only at the start of the line.
    for (size_t i = 0; i < settings.size(); ++i) EXPECT_EQ(settings[i].rfind(expected[i], 0), 0u) << settings[i];
    EXPECT_EQ(settings.size() < 30u, true) << "the 910 lacks most settings";
    const std::string offset = Line(3912, "-150 mV");
    EXPECT_NE(std::find(settings.begin(), settings.end(), offset), settings.end()) << "ORP format and unit";
    EXPECT_EQ(lines.back(), Line(3515, "T3560"));
}

TEST_F(SettingsReport671Test, OutputTwoInOrpModeAndAValueWithoutItem) {
    OpenInMode("924", "31", 1);
    Store(90, "3");
    ASSERT_EQ(Set671::PutPHSettings(Dev, EditorStandIn("924", 1)), std::nullopt);
    const auto lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), Line(3890, "T4036")), lines.end()) << "value 3 is the second item";

    // A stored value the list of the mode has no item for (0..3 are allowed in
    // either mode) prints as the number, and the report is made whole.
    for (const char* stored : {"0", "1"}) {
        SCOPED_TRACE(stored);
        Store(90, stored);
        ASSERT_EQ(Set671::PutPHSettings(Dev, EditorStandIn("924", 1)), std::nullopt);
        const auto all = Lines();
        EXPECT_NE(std::find(all.begin(), all.end(), Line(3890, stored)), all.end());
        EXPECT_EQ(all.back(), Line(3515, "T3560")) << "the lines after it are there";
    }

    // A closed device window gives an empty report.
    Devices[Dev].DeviceWindowOpen = 0;
    // The result is empty for a closed window just as for a filled report, so the line count has
    // to tell them apart. Index 3 held the model's head line after the previous fill; finding it
    // blank shows that the old report was wiped.
    EXPECT_EQ(Set671::PutPHSettings(Dev, EditorStandIn("924", 1)), std::nullopt);
    EXPECT_EQ(Global::SettingsLineCount, 0);
    EXPECT_EQ(Global::SettingsLines[3], "");
}
