#include "families/ph/PHSettingsReport.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/EngineState.h"
#include "families/ph/PHEditorRules.h"
#include "logs/SettingsLines.h"
#include "platform/DateText.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "services/IniFiles.h"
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

const char* const Placeholder = "   -   ";
// The relay-2 hysteresis line has always shown one blank more.
const char* const Relay2HysteresisPlaceholder = "   -    ";

std::string LabelLine(int text, const std::string& value) {
    return Global::PadSettingsLabel(LanguageTexts(text)) + value;
}
std::string IndentedLine(int text, const std::string& value) {
    return "  " + Global::PadSettingsLabelShort(LanguageTexts(text)) + value;
}

std::string TrimLeft(const std::string& s) {
    const auto p = s.find_first_not_of(' ');
    return p == std::string::npos ? std::string() : s.substr(p);
}

// The option of a list whose index is the value; an index the list lacks shows
// the stored number itself.
std::string ListItem(const std::vector<std::string>& list, double value) {
    if (value >= 0 && value < static_cast<double>(list.size()) && value == std::floor(value))
        return list[static_cast<size_t>(value)];
    return PHEditorRules::GeneralForm(value);
}

class Writer {
public:
    bool Add(std::string line) {
        if (next_ > Global::SettingsLinesLast) return false;
        Global::SettingsLines[next_++] = std::move(line);
        Global::SettingsLineCount = static_cast<int16_t>(next_);
        return true;
    }

private:
    int next_ = 0;
};

}  // namespace

std::string CalibrationDate(const std::string& stored) {
    int d = 0, m = 0, y = 0;
    char a = 0, b = 0;
    if (stored.size() == 10 && std::sscanf(stored.c_str(), "%2d%c%2d%c%4d", &d, &a, &m, &b, &y) == 5 && a == '/' &&
        b == '/') {
        const std::string shown = Platform::ShortDateText({y, m, d});
        if (!shown.empty()) return shown;
    }
    return stored;
}

std::string CalibrationValue(const std::string& stored) { return Global::ToLocaleDecimal(stored); }

void PutPHSettings(int device, const PHCode::SettingItems* items, const ListOptions& lists) {
    Global::ClearSettingsLines();
    if (device < 1 || device > MaxDevices) return;
    const DeviceRecord& d = Devices[device];
    if (d.DeviceWindowOpen == 0 || items == nullptr) return;
    const auto& table = CommandTable[device];

    Writer out;
    out.Add("");
    out.Add("   ");
    out.Add(" ");
    out.Add(LabelLine(549, TrimLeft(Global::GetModelName(d.DeviceType))));
    const std::string ident = table[25].Value.ToText();
    if (ident.size() >= 10) {
        out.Add(LabelLine(550, ident.substr(5, 3)));
        out.Add(LabelLine(551, ident.substr(8, 1) + "." + ident.substr(9, 1)));
    } else {
        out.Add(LabelLine(550, " - "));
        out.Add(LabelLine(551, " - "));
    }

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
                value = row.setting == P::R2Hysteresis ? Relay2HysteresisPlaceholder : Placeholder;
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
        if (!out.Add(row.shape == Shape::Label ? LabelLine(row.text, value) : IndentedLine(row.text, value))) return;
    }

    out.Add("   ");
    out.Add(" " + LanguageTexts(577) + " ");
    const auto valid = [&](int e) { return table[e].Valid != 0; };
    std::string when = "Not calibrated !";
    if (valid(12) && table[12].Value.ToDouble(-1) == 1 && valid(13) && valid(14))
        when = CalibrationDate(table[13].Value.ToText()) + " - " + table[14].Value.ToText();
    out.Add(LabelLine(579, when));
    struct Calib {
        int text, entry;
        const char* unit;
    };
    constexpr Calib calib[] = {{580, 18, " pH"}, {581, 19, " pH"},    {582, 20, " pH"},
                               {583, 15, " mV"}, {584, 16, " mv/pH"}, {585, 17, " mV/pH"}};
    for (const Calib& c : calib) {
        std::string value = Placeholder;
        if (valid(c.entry)) {
            const std::string stored = CalibrationValue(table[c.entry].Value.ToText());
            value = stored == "N" ? stored : stored + c.unit;
        }
        out.Add(LabelLine(c.text, value));
    }
}

}  // namespace PHSettingsReport
