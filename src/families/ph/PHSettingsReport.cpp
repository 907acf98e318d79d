#include "families/ph/PHSettingsReport.h"

#include <cmath>
#include <optional>

#include "engine/EngineState.h"
#include "families/common/SettingsReportWriter.h"
#include "families/ph/PHEditorRules.h"
#include "registry/DeviceRecord.h"
#include "services/LanguageTexts.h"

namespace PHSettingsReport {

namespace {

namespace P = PHCode;

enum class Shape { Label, Indented };
enum class Show { Pattern, OnOff, Relay1List, Relay2List, AnalogList, Address };

struct Row {
    int setting;
    int text;
    Shape shape;
    Show show;
    const char* pattern;
};

// The settings in the order they are printed.
constexpr Row Rows[] = {
    {P::FactoryID, 553, Shape::Label, Show::Pattern, "0000"},
    {P::ProcessID, 554, Shape::Label, Show::Address, "###0"},
    {P::ControlEnable, 557, Shape::Label, Show::OnOff, nullptr},
    {P::R1Mode, 558, Shape::Label, Show::Relay1List, nullptr},
    {P::R1SetPoint, 560, Shape::Indented, Show::Pattern, "#0.00"},
    {P::R1Hysteresis, 561, Shape::Indented, Show::Pattern, "#0.00"},
    {P::R1Deviation, 562, Shape::Indented, Show::Pattern, "#0.00"},
    {P::R1ResetTime, 564, Shape::Indented, Show::Pattern, "##0.0"},
    {P::R1RateTime, 565, Shape::Indented, Show::Pattern, "##0.0"},
    {P::R2Mode, 559, Shape::Label, Show::Relay2List, nullptr},
    {P::R2SetPoint, 560, Shape::Indented, Show::Pattern, "#0.00"},
    {P::R2Hysteresis, 561, Shape::Indented, Show::Pattern, "#0.00"},
    {P::R2Deviation, 562, Shape::Indented, Show::Pattern, "#0.00"},
    {P::R2ResetTime, 564, Shape::Indented, Show::Pattern, "##0.0"},
    {P::R2RateTime, 565, Shape::Indented, Show::Pattern, "##0.0"},
    {P::MaxAlarm, 568, Shape::Label, Show::Pattern, "#0.00"},
    {P::MinAlarm, 569, Shape::Label, Show::Pattern, "#0.00"},
    {P::PropControlMode, 570, Shape::Label, Show::Pattern, "#0"},
    {P::MaxRelayONTime, 571, Shape::Label, Show::Pattern, "#0"},
    {P::AlarmMask, 573, Shape::Label, Show::Pattern, "00:00"},
    {P::AnalogOutputSelection, 574, Shape::Label, Show::AnalogList, nullptr},
    {P::AnalogOutputLow, 575, Shape::Label, Show::Pattern, "#0.00"},
    {P::AnalogOutputHigh, 576, Shape::Label, Show::Pattern, "#0.00"},
};

// The relay-2 hysteresis line has always shown one blank more.
const char* const Relay2HysteresisPlaceholder = "   -    ";

// The option of a list whose index is the value; an index the list lacks shows
// the stored number itself.
std::string ListItem(const std::vector<std::string>& list, double value) {
    if (value >= 0 && value < static_cast<double>(list.size()) && value == std::floor(value))
        return list[static_cast<size_t>(value)];
    return PHEditorRules::GeneralForm(value);
}

}  // namespace

void PutPHSettings(int device, const PHCode::SettingItems* items, const ListOptions& lists) {
    SettingsReportWriter out;
    if (device < 1 || device > MaxDevices) return;
    const DeviceRecord& d = Devices[device];
    if (d.DeviceWindowOpen == 0 || items == nullptr) return;
    const auto& table = CommandTable[device];
    out.Header(d, table[25].Value.ToText());

    for (const Row& row : Rows) {
        if (!items->Present(row.setting)) continue;
        std::string value;
        if (row.show == Show::Address) {
            value = PHEditorRules::FormatPattern(d.Address, row.pattern);
        } else {
            const int entry = items->Item(row.setting);
            if (entry < 0 || entry > MaxCommandEntry) return;
            const CommandEntry& e = table[entry];
            if (e.Valid == 0) {
                value = row.setting == P::R2Hysteresis ? Relay2HysteresisPlaceholder : SettingsReportWriter::NotRead;
            } else {
                const std::optional<double> n = e.Value.ToNumber();
                if (!n) return;
                switch (row.show) {
                case Show::Pattern: value = PHEditorRules::FormatPattern(*n, row.pattern); break;
                case Show::OnOff: value = LanguageTexts(*n != 0 ? 555 : 556); break;
                case Show::Relay1List: value = ListItem(lists.relay1, *n); break;
                case Show::Relay2List: value = ListItem(lists.relay2, *n); break;
                case Show::AnalogList: value = ListItem(lists.analogOutput, *n); break;
                case Show::Address: break;
                }
            }
        }
        if (!(row.shape == Shape::Label ? out.Label(row.text, value) : out.Indented(row.text, value))) return;
    }

    out.CalibrationTitle(577);
    const auto valid = [&](int e) { return table[e].Valid != 0; };
    std::string when = "Not calibrated !";
    if (valid(12) && table[12].Value.ToDouble(-1) == 1 && valid(13) && valid(14))
        when = SettingsReportWriter::CalibrationDate(table[13].Value.ToText()) + " - " + table[14].Value.ToText();
    out.Label(579, when);
    struct Calib {
        int text, entry;
        const char* unit;
    };
    constexpr Calib calib[] = {{580, 18, " pH"}, {581, 19, " pH"},    {582, 20, " pH"},
                               {583, 15, " mV"}, {584, 16, " mv/pH"}, {585, 17, " mV/pH"}};
    for (const Calib& c : calib) {
        std::string value = SettingsReportWriter::NotRead;
        if (valid(c.entry)) {
            const std::string stored = SettingsReportWriter::CalibrationValue(table[c.entry].Value.ToText());
            value = stored == "N" ? stored : stored + c.unit;
        }
        out.Label(c.text, value);
    }
}

}  // namespace PHSettingsReport
