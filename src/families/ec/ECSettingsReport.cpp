/*
 * Prints one conductivity or TDS controller's settings as a report, driven by a table that fixes
 * the order, caption text and number format of the lines. SetRangeOfReport derives the pattern and
 * unit of the measured quantities from the device's range and leaves them in the list options.
 * PutECSettings takes those options as they are and does not set the range itself, so the other
 * call belongs before it. It then writes the header, the setting lines, the last calibration and a
 * closing line from entry 15.
 */
#include "families/ec/ECSettingsReport.h"

#include "engine/EngineState.h"
#include "families/common/editor/FieldRules.h"
#include "families/common/editor/SettingsReportWriter.h"
#include "registry/DeviceRecord.h"

namespace ECSettingsReport {

namespace {

using Basic::ReportRow;
using Shape = Basic::ReportShape;
using Show = Basic::ReportValue;
namespace B = Basic;
constexpr const char* Celsius = " \u00B0C";

// The settings in the order they are printed: the basic controllers' by their
// setting, the family's own by their fixed entry.
constexpr ReportRow Rows[] = {
    {B::FactoryID, 553, Shape::Label, Show::Pattern, "0000"},
    {B::ProcessID, 554, Shape::Label, Show::Address, "###0"},
    {B::ControlEnable, 557, Shape::Label, Show::OnOff, nullptr, nullptr, 0, " "},
    {-1, 481, Shape::Label, Show::RangeList, nullptr, nullptr, 49},
    {-1, 599, Shape::Label, Show::Pattern, "00", nullptr, 50, Celsius},
    {-1, 600, Shape::Label, Show::Pattern, "#0.00", nullptr, 51, " %/\u00B0C"},
    {-1, 601, Shape::Label, Show::TextOfValue, nullptr, nullptr, 52, "", 226},
    {-1, 602, Shape::Label, Show::TextOfValue, nullptr, nullptr, 53, "", 223},
    {-1, 194, Shape::Label, Show::Pattern, "#0.00", nullptr, 54},
    {B::R1Mode, 558, Shape::Label, Show::Relay1List, nullptr},
    {B::R1SetPoint, 560, Shape::Indented, Show::Ranged, nullptr},
    {B::R1Hysteresis, 561, Shape::Indented, Show::Ranged, nullptr},
    {B::R1Deviation, 562, Shape::Indented, Show::Ranged, nullptr},
    {B::R1ResetTime, 564, Shape::Indented, Show::Pattern, "##0.0"},
    {B::R1RateTime, 565, Shape::Indented, Show::Pattern, "##0.0"},
    {B::R2Mode, 559, Shape::Label, Show::Relay2List, nullptr},
    {B::R2SetPoint, 560, Shape::Indented, Show::Ranged, nullptr},
    {B::R2Hysteresis, 561, Shape::Indented, Show::Ranged, nullptr},
    {B::R2Deviation, 562, Shape::Indented, Show::Ranged, nullptr},
    {B::R2ResetTime, 564, Shape::Indented, Show::Pattern, "##0.0"},
    {B::R2RateTime, 565, Shape::Indented, Show::Pattern, "##0.0"},
    {B::MaxAlarm, 568, Shape::Label, Show::Ranged, nullptr},
    {B::MinAlarm, 569, Shape::Label, Show::Ranged, nullptr},
    {B::PropControlMode, 570, Shape::Label, Show::Pattern, "#0"},
    {B::MaxRelayONTime, 571, Shape::Label, Show::Pattern, "#0"},
    {B::AlarmMask, 573, Shape::Label, Show::Pattern, "00:00"},
    {B::AnalogOutputSelection, 574, Shape::Label, Show::AnalogList, nullptr},
    {B::AnalogOutputLow, 575, Shape::Label, Show::RangedBare, nullptr},
    {B::AnalogOutputHigh, 576, Shape::Label, Show::RangedBare, nullptr},
    {-1, 606, Shape::Label, Show::Pattern, "###0", nullptr, 79},
    {-1, 607, Shape::Label, Show::Date, nullptr, nullptr, 80},
    {-1, 608, Shape::Label, Show::Pattern, "00:00", nullptr, 83},
    {-1, 609, Shape::Label, Show::Pattern, "####0", nullptr, 84},
};

}  // namespace

void SetRangeOfReport(int device, Basic::ListOptions& lists) {
    const CommandEntry& range = CommandTable[device][49];
    const double r = range.Value.ToDouble(0);
    const bool tds = ECCode::IsTdsModel(Devices[device].DeviceType);
    struct Form {
        const char* pattern;
        bool thousandths;  // mS or ppt
    };
    constexpr Form forms[] = {{"##0.0", false}, {"###0", false}, {"#0.00", true}, {"##0.0", true}};
    // Both texts are cleared first because the options belong to the caller and may still hold
    // another device's range; an unknown range then leaves them empty.
    lists.rangePattern.clear();
    lists.rangeUnit.clear();
    // Only the exact values 1 to 4 pass, so 0 or 2.5 stops here and the index below stays within
    // the four forms.
    if (r != 1 && r != 2 && r != 3 && r != 4) return;
    const Form& f = forms[static_cast<int>(r) - 1];
    lists.rangePattern = f.pattern;
    // A range of 3 takes the third form, "#0.00" in thousandths, and so gives " mS", or " ppt" on
    // a TDS model; a range of 1 gives "##0.0" with " uS" or " ppm".
    lists.rangeUnit = tds ? (f.thousandths ? " ppt" : " ppm") : (f.thousandths ? " mS" : " uS");
}

bool PutECSettings(int device, const Basic::SettingItems& items, const Basic::ListOptions& lists) {
    SettingsReportWriter out;
    // Device numbers start at 1, and the check has to come before the number is used as an index
    // into Devices and CommandTable.
    if (device < 1 || device > MaxDevices) return false;
    const DeviceRecord& d = Devices[device];
    if (d.DeviceWindowOpen == 0) return false;
    const auto& table = CommandTable[device];
    out.Header(d, table[25].Value.ToText());
    // The header has already gone to the writer when this fails, so false here does not mean that
    // nothing was put out.
    if (!Basic::WriteSettingLines(out, device, items, lists, Rows)) return false;

    out.LastCalibration(device);
    const std::optional<double> cell = table[15].Value.ToNumber();
    // The entry must be both marked valid and numeric, otherwise the NotRead text is printed; the
    // test also guards the dereference of cell. The value is divided by 1000 and shown with three
    // decimals, so 985 prints as 0.985.
    out.Label(611, table[15].Valid != 0 && cell ? FieldRules::FormatPattern(*cell / 1000, "0.000")
                                     : std::string(SettingsReportWriter::NotRead));
    return true;
}

}  // namespace ECSettingsReport
