#include "families/ph/PHCode.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "engine/Dispatch.h"
#include "engine/EngineState.h"
#include "engine/Polling.h"
#include "families/common/ReadingText.h"
#include "services/Globals.h"
#include "services/Utilities.h"

namespace PHCode {

namespace {

constexpr const char* Codes[SettingCount] = {"00", "01", "02", "11", "12", "13", "14", "15", "16",
                                             "21", "22", "23", "24", "25", "26", "30", "31", "32",
                                             "33", "34", "40", "41", "42", "60", "61", "62", "63"};

int SettingOfCode(const std::string& code) {
    for (int s = 0; s < SettingCount; ++s)
        if (code == Codes[s]) return s;
    return -1;
}

// The settings of each variant, as their codes in entry order.
struct VariantRow {
    const char* procedure;
    const char* codes;
};
constexpr const char* All27 = "00 01 02 11 12 13 14 15 16 21 22 23 24 25 26 30 31 32 33 34 40 41 42 60 61 62 63";
constexpr VariantRow Variants[] = {
    {"Init_PH640_112", "00 01 02 11 12 13 30 31 33 60 61 62 63"},
    {"Init_PH640_122", "00 01 02 11 12 13 14 30 31 32 33 60 61 62 63"},
    {"Init_PH640_212", "00 01 02 11 12 13 21 22 23 30 31 33 60 61 62 63"},
    {"Init_PH640_222", "00 01 02 11 12 13 14 21 22 23 24 30 31 32 33 60 61 62 63"},
    {"Init_PH642_113", "00 01 02 11 12 13 30 31 33 34 40 41 42 60 61 62 63"},
    {"Init_PH642_115", "00 01 02 11 12 13 30 31 33 34 40 41 42 60 61 62 63"},
    {"Init_PH642_123", "00 01 02 11 12 13 14 15 16 30 31 32 33 34 40 41 42 60 61 62 63"},
    {"Init_PH642_213", "00 01 02 11 12 13 21 22 23 30 31 33 34 40 41 42 60 61 62 63"},
    {"Init_PH642_223", All27},
    {"Init_PH642_322", "00 01 02 11 12 13 14 15 16 30 31 32 33 34 60 61 62 63"},
    {"Init_PH642_323", "00 01 02 11 12 13 14 15 16 30 31 32 33 34 40 41 42 60 61 62 63"},
    {"Init_PH642_422", "00 01 02 11 12 13 14 15 16 21 22 23 24 25 26 30 31 32 33 34 60 61 62 63"},
    {"Init_PH642_423", All27},
    {"Init_PH642_523", "00 01 02 11 12 14 15 16 30 31 34 40 60 61 62 63"},
    {"Init_KV51_222", "00 01 02 11 12 13 14 21 22 23 24 30 31 32 33 60 61 62 63"},
    {"Init_KV51_523", "00 01 02 11 12 14 15 16 30 31 34 40 60 61 62 63"},
};

const VariantRow* FindVariant(const std::string& procedure) {
    for (const auto& v : Variants)
        if (procedure == v.procedure) return &v;
    return nullptr;
}

std::vector<int> SettingsOf(const VariantRow& v) {
    std::vector<int> out;
    std::string codes = v.codes;
    for (size_t i = 0; i + 1 < codes.size(); i += 3) out.push_back(SettingOfCode(codes.substr(i, 2)));
    return out;
}

bool IsPH640(const std::string& p) { return p.rfind("Init_PH640_", 0) == 0; }
bool OneOf(const std::string& p, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (p == n) return true;
    return false;
}

CommandEntry& Entry(int device, int entry) { return CommandTable.at(device).at(entry); }

void Accept(CommandEntry& e, const Variant& value) {
    e.Value = value;
    e.Valid = -1;
    e.ErrorFlag = 0;
}

// The two characters at `pos` as a number; a pair holding a non-digit counts 0.
int PairValue(const std::string& s, size_t pos) {
    if (s.size() < pos + 2) return 0;
    if (!std::isdigit(static_cast<unsigned char>(s[pos])) || !std::isdigit(static_cast<unsigned char>(s[pos + 1])))
        return 0;
    return (s[pos] - '0') * 10 + (s[pos + 1] - '0');
}

int MonthLength(int year, int month) {
    if (month < 1 || month > 12) return 0;
    return DaysInMonth[month] + Global::IsLeapFebruary(static_cast<int16_t>(year), static_cast<int16_t>(month));
}

std::string Two(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

bool Matches(int item, int paramIndex) { return item >= FirstSettingEntry && item <= MaxCommandEntry && item == paramIndex; }

}  // namespace

const char* SettingCode(int setting) { return setting >= 0 && setting < SettingCount ? Codes[setting] : ""; }

// ---------------------------------------------------------------- items

namespace {
// The members in the order of the settings.
constexpr int SettingItems::* ItemMembers[SettingCount] = {
    &SettingItems::FactoryIDItem, &SettingItems::ProcessIDItem, &SettingItems::ControlEnableItem,
    &SettingItems::R1ModeItem, &SettingItems::R1SetPointItem, &SettingItems::R1HysteresisItem,
    &SettingItems::R1DeviationItem, &SettingItems::R1ResetTimeItem, &SettingItems::R1RateTimeItem,
    &SettingItems::R2ModeItem, &SettingItems::R2SetPointItem, &SettingItems::R2HysteresisItem,
    &SettingItems::R2DeviationItem, &SettingItems::R2ResetTimeItem, &SettingItems::R2RateTimeItem,
    &SettingItems::MaxAlarmItem, &SettingItems::MinAlarmItem, &SettingItems::PropControlModeItem,
    &SettingItems::MaxRelayONTimeItem, &SettingItems::AlarmMaskItem, &SettingItems::AnalogOutputSelectionItem,
    &SettingItems::AnalogOutputLowItem, &SettingItems::AnalogOutputHighItem, &SettingItems::CurrentDayItem,
    &SettingItems::CurrentMonthItem, &SettingItems::CurrentYearItem, &SettingItems::CurrentTimeItem};
constexpr bool SettingItems::* FlagMembers[SettingCount] = {
    &SettingItems::SetCtrlState_FACTORY_ID_PARAM, &SettingItems::SetCtrlState_PROCESS_ID_PARAM,
    &SettingItems::SetCtrlState_CONTROL_ENABLE_PARAM, &SettingItems::SetCtrlState_RELAY1_MODE_PARAM,
    &SettingItems::SetCtrlState_RELAY1_SETPOINT_PARAM, &SettingItems::SetCtrlState_RELAY1_HYSTERESIS_PARAM,
    &SettingItems::SetCtrlState_RELAY1_DEVIATION_PARAM, &SettingItems::SetCtrlState_RELAY1_RESET_TIME_PARAM,
    &SettingItems::SetCtrlState_RELAY1_RATE_TIME_PARAM, &SettingItems::SetCtrlState_RELAY2_MODE_PARAM,
    &SettingItems::SetCtrlState_RELAY2_SETPOINT_PARAM, &SettingItems::SetCtrlState_RELAY2_HYSTERESIS_PARAM,
    &SettingItems::SetCtrlState_RELAY2_DEVIATION_PARAM, &SettingItems::SetCtrlState_RELAY2_RESET_TIME_PARAM,
    &SettingItems::SetCtrlState_RELAY2_RATE_TIME_PARAM, &SettingItems::SetCtrlState_RELAY3_MAX_ALARM_PARAM,
    &SettingItems::SetCtrlState_RELAY3_MIN_ALARM_PARAM, &SettingItems::SetCtrlState_PROP_CONTROL_MODE_PARAM,
    &SettingItems::SetCtrlState_MAX_RELAY_ON_TIME_PARAM, &SettingItems::SetCtrlState_ALARM_MASK_TIME_PARAM,
    &SettingItems::SetCtrlState_ANALOG_OUTPUT_SELECTION_PARAM, &SettingItems::SetCtrlState_ANALOG_OUTPUT_LOW_PARAM,
    &SettingItems::SetCtrlState_ANALOG_OUTPUT_HIGH_PARAM, &SettingItems::SetCtrlState_CURRENT_DAY_PARAM,
    &SettingItems::SetCtrlState_CURRENT_MONTH_PARAM, &SettingItems::SetCtrlState_CURRENT_YEAR_PARAM,
    &SettingItems::SetCtrlState_CURRENT_TIME_PARAM};
}  // namespace

int& SettingItems::Item(int s) { return this->*ItemMembers[s]; }
int SettingItems::Item(int s) const { return this->*ItemMembers[s]; }
bool& SettingItems::Present(int s) { return this->*FlagMembers[s]; }
bool SettingItems::Present(int s) const { return this->*FlagMembers[s]; }

// ---------------------------------------------------------------- variants

std::string ChooseVariantProcedure(const std::string& type, const std::string& v) {
    if (type == "ZI640" || type == "ZO642") {
        if (v == "112" || v == "122" || v == "212" || v == "222") return "Init_PH640_" + v;
        if (v == "113" || v == "115" || v == "123" || v == "213" || v == "322" || v == "323" || v == "422" ||
            v == "423")
            return "Init_PH642_" + v;
        if (v == "223" || v == "225") return "Init_PH642_223";
        if (v == "523" || v == "525") return "Init_PH642_523";
        return "";
    }
    if (type == "UKV51" && (v == "222" || v == "523")) return "Init_KV51_" + v;
    return "";
}

std::string VariantCodes(const std::string& procedure) {
    const VariantRow* v = FindVariant(procedure);
    return v ? v->codes : "";
}

SettingSpec SpecOf(const std::string& p, int s) {
    SettingSpec r;
    switch (s) {
    case FactoryID: r = {4, 1, 0, 9999}; break;
    case ProcessID: r = IsPH640(p) ? SettingSpec{4, 1, 0, 9999} : SettingSpec{2, 1, 0, 99}; break;
    case ControlEnable: r = {1, 1, 0, 1}; break;
    case R1Mode:
        r = {1, 1, 0, OneOf(p, {"Init_PH640_212", "Init_PH642_113", "Init_PH642_115", "Init_PH642_523", "Init_KV51_523"})
                           ? 2.0
                           : 4.0};
        break;
    case R1SetPoint: case R1Hysteresis: case R2SetPoint: case R2Hysteresis: case MaxAlarm: case MinAlarm:
        r = {4, 100, 0, 14};
        break;
    case R1Deviation: r = {4, 100, OneOf(p, {"Init_PH642_123", "Init_PH642_523"}) ? 0.0 : 0.5, 14}; break;
    case R2Deviation: r = {4, 100, 0.5, 14}; break;
    case R1ResetTime: case R2ResetTime: r = {4, 10, 0.1, 999.9}; break;
    case R1RateTime: case R2RateTime: r = {4, 10, 0, 999.9}; break;
    case R2Mode: r = {1, 1, 0, 4}; break;
    case PropControlMode: r = {2, 1, 1, 30}; break;
    case MaxRelayONTime: r = IsPH640(p) ? SettingSpec{4, 1, 10, 9999} : SettingSpec{2, 1, 1, 60}; break;
    case AlarmMask: r = {4, 1, 0, 3000}; break;
    case AnalogOutputSelection: r = {1, 1, 0, 5}; break;
    case AnalogOutputLow: r = {4, 100, 0, p == "Init_PH642_115" ? 14.0 : 13.0}; break;
    case AnalogOutputHigh: r = {4, 100, 1, 14}; break;
    case CurrentDay: r = {2, 1, 1, 31}; break;
    case CurrentMonth: r = {2, 1, 1, 12}; break;
    case CurrentYear: r = {4, 1, 1997, 2099}; break;
    case CurrentTime: r = {4, 1, 0, 14, false}; break;
    default: break;
    }
    return r;
}

bool RunVariantProcedure(const std::string& procedure, int device, SettingItems& items) {
    const VariantRow* v = FindVariant(procedure);
    if (!v) return false;
    const std::vector<int> present = SettingsOf(*v);
    for (int s = 0; s < SettingCount; ++s) {
        items.Item(s) = AbsentItem;
        items.Present(s) = false;
    }
    int entry = FirstSettingEntry;
    for (int s : present) {
        items.Item(s) = entry;
        items.Present(s) = true;
        CommandEntry& e = Entry(device, entry);
        const SettingSpec set = SpecOf(procedure, s);
        e.CodeText = Variant(std::string(Codes[s]));
        e.State = 3;
        e.Digits = static_cast<int16_t>(set.widthClass);
        if (set.scale != 1) e.Scale = static_cast<int16_t>(set.scale);
        if (set.ranged) {
            e.MinValue = set.minimum == std::floor(set.minimum) ? Variant(static_cast<int>(set.minimum))
                                                                 : Variant(set.minimum);
            e.MaxValue = set.maximum == std::floor(set.maximum) ? Variant(static_cast<int>(set.maximum))
                                                                 : Variant(set.maximum);
        }
        if (s == R1SetPoint || s == R2SetPoint || s == MaxAlarm || s == MinAlarm) e.RefreshMark = -1;
        ++entry;
    }
    return true;
}

// ---------------------------------------------------------------- engine set-up

namespace {
struct TemplateRow {
    const char* mnemonic;
    int16_t type, timeout, answerLen, code;  // code -1: not written
};
constexpr TemplateRow CommandSetPH[19] = {
    {"MDR", TemplateType::Identification, 2000, 25, 25},
    {"PHR", TemplateType::Measurement, 1000, 16, 1},
    {"MVR", TemplateType::Measurement, 1000, 16, 2},
    {"TMR", TemplateType::Measurement, 1000, 16, 3},
    {"CAR", TemplateType::Calibration, 7000, 50, 12},
    {"PWD", TemplateType::Password, 1500, 16, 43},
    {"SET", TemplateType::SetSetting, 2000, 40, -1},
    {"GET", TemplateType::GetSetting, 2000, 35, -1},
    {"KUP", TemplateType::Key, 2000, 7, 28},
    {"KST", TemplateType::Key, 2000, 7, 29},
    {"KRG", TemplateType::Key, 2000, 7, 30},
    {"KDW", TemplateType::Key, 2000, 7, 31},
    {"KDS", TemplateType::Key, 2000, 7, 32},
    {"KCL", TemplateType::Key, 2000, 7, 33},
    {"KCF", TemplateType::Key, 2000, 7, 34},
    {"KCD", TemplateType::Key, 2000, 7, 35},
    {"K02", TemplateType::Key, 2000, 7, 36},
    {"K01", TemplateType::Key, 2000, 7, 37},
    {"K00", TemplateType::Key, 2000, 7, 38},
};

void SetLimits(CommandEntry& e, int lo, int hi) {
    e.MinValue = Variant(lo);
    e.MaxValue = Variant(hi);
}
}  // namespace

void InitMeasParams(int device) {
    const DeviceRecord& r = Devices.at(device);
    Entry(device, 1).Requested = r.ParamReq1;
    Entry(device, 2).Requested = r.ParamReq2;
    Entry(device, 3).Requested = r.ParamReq3;
}

void InitDevEngine(int device, SettingItems& items) {
    DeviceTemplates& t = CommandTemplates.at(device);
    for (int i = 0; i < 19; ++i) {
        CommandTemplate& ct = t[i + 1];
        ct.Type = CommandSetPH[i].type;
        ct.TimeoutMs = CommandSetPH[i].timeout;
        ct.AnswerLen = CommandSetPH[i].answerLen;
        ct.Mnemonic = CommandSetPH[i].mnemonic;
        if (CommandSetPH[i].code >= 0) ct.Code = CommandSetPH[i].code;
    }
    for (int i = 1; i <= 3; ++i) {
        CommandEntry& e = Entry(device, i);
        e.ExtraValues = 1;
        e.FollowCodes[1] = 9;
        e.ValueType = 3;
    }
    Entry(device, 9).ValueType = 4;
    CommandEntry& cal = Entry(device, 12);
    cal.ValueType = 3;
    cal.ExtraValues = 8;
    for (int k = 1; k <= 8; ++k) cal.FollowCodes[k] = static_cast<int16_t>(12 + k);
    Entry(device, 13).ValueType = 1;
    Entry(device, 14).ValueType = 2;
    Entry(device, 15).ValueType = 3;
    Entry(device, 16).ValueType = 3;
    Entry(device, 17).ValueType = 4;
    Entry(device, 18).ValueType = 3;
    Entry(device, 19).ValueType = 4;
    Entry(device, 20).ValueType = 4;
    Entry(device, 25).ValueType = 4;
    SetLimits(Entry(device, 1), 0, 14);
    SetLimits(Entry(device, 2), -1999, 1999);
    SetLimits(Entry(device, 3), -10, 100);
    SetLimits(Entry(device, 12), 0, 1);
    SetLimits(Entry(device, 15), -100, 100);
    SetLimits(Entry(device, 16), 40, 80);
    SetLimits(Entry(device, 17), 40, 80);
    for (int i = 18; i <= 20; ++i) SetLimits(Entry(device, i), -2, 100);

    InitMeasParams(device);
    const DeviceRecord& r = Devices.at(device);
    RunVariantProcedure(ChooseVariantProcedure(r.DeviceType, r.DeviceModel), device, items);

    const int16_t minimum = Global::ComputeMinRefreshTime(device);
    Global::RaiseDisplaySettingTime(minimum, device);
}

int KeyCodeOfButton(int button) {
    static constexpr int Keys[11] = {32, 35, 28, 30, 29, 33, 31, 34, 38, 36, 37};
    return button >= 0 && button <= 10 ? Keys[button] : -1;
}

// ---------------------------------------------------------------- answers

bool Valid(int paramIndex, std::string& pValue, int device, bool update, const SettingItems& items) {
    if (paramIndex > MaxCommandEntry) return false;
    try {
        CommandEntry& e = Entry(device, paramIndex);
        const std::optional<double> number = ParseNumber(pValue);
        double scaled = -1;
        std::string scaledText = "0";
        if (number && e.Scale > 0) {
            scaled = *number / e.Scale;
            scaledText = NumberText(scaled);
        }
        if (update) {
            e.Valid = 0;
            e.ErrorFlag = -1;
        }

        if (paramIndex >= 1 && paramIndex <= 3) return ReadingText::AcceptReading(device, paramIndex, pValue);
        if (paramIndex == 9) {
            if (!pValue.empty() && std::string("NAC").find(pValue) != std::string::npos) {
                Accept(e, Variant(pValue));
                return true;
            }
            return false;
        }
        if (paramIndex == 13) {
            const int day = PairValue(pValue, 0), month = PairValue(pValue, 2), year = PairValue(pValue, 4);
            if (year < 0 || year > 98 || month < 1 || month > 12) return false;
            if (day < 1 || day > MonthLength(2000 + year, month)) return false;
            Accept(e, Variant(Two(day) + "/" + Two(month) + "/" + std::to_string(2000 + year)));
            return true;
        }
        if (paramIndex == 14) {
            const int h = PairValue(pValue, 0), m = PairValue(pValue, 2);
            if (h < 0 || h > 23 || m < 0 || m > 59) return false;
            Accept(e, Variant(Two(h) + ":" + Two(m)));
            return true;
        }
        if (paramIndex >= 15 && paramIndex <= 20) {
            if (pValue == "N") {
                Accept(e, Variant("N"));
                return true;
            }
            return Core::ValidateNumericValue(paramIndex, pValue, device, true);
        }
        if (Matches(items.AlarmMaskItem, paramIndex) || Matches(items.PropControlModeItem, paramIndex)) {
            const double seconds = scaled - 100 * std::trunc(scaled / 100);
            const double lo = e.MinValue.ToDouble(), hi = e.MaxValue.ToDouble();
            if (seconds < 0 || seconds > 59 || scaled < lo || scaled > hi) return false;
            if (update) Accept(e, Variant(scaledText));
            return true;
        }
        if (Matches(items.CurrentYearItem, paramIndex)) {
            const int year = static_cast<int16_t>(std::lround(scaled));
            const int day = static_cast<int>(Entry(device, paramIndex - 2).Value.ToDouble());
            const int month = static_cast<int>(Entry(device, paramIndex - 1).Value.ToDouble());
            if (year < 1997 || year > 2099 || month < 1 || month > 12) return false;
            if (day < 1 || day > MonthLength(year, month)) return false;
            if (update) {
                Accept(e, Variant(year));
                for (int k : {paramIndex - 2, paramIndex - 1}) {
                    Entry(device, k).Valid = -1;
                    Entry(device, k).ErrorFlag = 0;
                }
            }
            return true;
        }
        if (Matches(items.CurrentTimeItem, paramIndex)) {
            const double hours = std::trunc(scaled / 100);
            const double minutes = scaled - 100 * hours;
            if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return false;
            if (update) Accept(e, Variant(scaledText));
            return true;
        }
        return Core::ValidateNumericValue(paramIndex, pValue, device, update);
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------- display

namespace {
DisplayField Field(const CommandEntry& e, int decimals, const char* refused, const char* none) {
    DisplayField f;
    f.visible = e.Requested != 0;
    if (!f.visible) return f;
    if (e.Valid != 0)
        f.text = ReadingText::FormatFixed(e.Value.ToDouble(), decimals);
    else
        f.text = e.ErrorFlag != 0 ? refused : none;
    return f;
}
}  // namespace

DisplayTexts ComposeDisplay(int device, int16_t tempUnit) {
    DisplayTexts d;
    d.pH = Field(Entry(device, 1), 2, ">>>>", "----");
    d.pH.unit = "pH";
    d.mV = Field(Entry(device, 2), 1, ">>>>", "----");
    d.mV.unit = "mV";
    const CommandEntry& t = Entry(device, 3);
    d.temperature = Field(t, 1, ">>>", "---");
    if (d.temperature.visible && t.Valid != 0) {
        if (tempUnit == 1) {
            d.temperature.text = ReadingText::FormatFixed(Global::CelsiusToFahrenheit(t.Value.ToDouble()), 1);
            d.temperature.unit = "\u00B0F";
        } else {
            d.temperature.unit = "\u00B0C";
        }
    }
    return d;
}

std::string DeriveStatusLetter(int device, const SettingItems& items) {
    const CommandEntry& ph = Entry(device, 1);
    if (ph.Requested == 0) return "E";
    if (ph.Valid == 0 && ph.ErrorFlag == 0) return "E";
    auto valid = [&](int item) { return item >= 0 && item <= MaxCommandEntry && Entry(device, item).Valid != 0; };
    if (!valid(items.ControlEnableItem) || !valid(items.MinAlarmItem) || !valid(items.MaxAlarmItem)) return "E";
    if (Entry(device, items.ControlEnableItem).Value.ToDouble(-1) != 1) return "N";
    if (Global::IsOutOfRange(ph.Value.ToDouble(), Entry(device, items.MinAlarmItem).Value.ToDouble(),
                             Entry(device, items.MaxAlarmItem).Value.ToDouble()))
        return "A";
    return "C";
}

void UpdateLeds(int device, const SettingItems& items, bool logTransfer, PanelColours& c, bool& blinking) {
    const DeviceRecord& r = Devices.at(device);
    c.text = Colour::TextGreen;
    if (logTransfer) {
        c.controlLamp = c.alarmLamp = Colour::DarkGrey;
        c.panel = Colour::TransferGrey;
        c.text = Colour::DarkGrey;
        return;
    }
    if (r.Answering == 0) {
        c.controlLamp = c.alarmLamp = Colour::DarkGrey;
        c.panel = Colour::Black;
        return;
    }
    CommandEntry& status = Entry(device, 9);
    if (r.DeviceType == "ZI640" || r.DeviceType == "UKV51") {
        status.Value = Variant(DeriveStatusLetter(device, items));
        status.Valid = -1;
    }
    if (status.Valid == 0) return;
    const std::string letter = status.Value.ToText();
    if (letter == "N") {
        c = {Colour::Green, Colour::Red, Colour::Black, c.text};
    } else if (letter == "C") {
        c = {Colour::Green, Colour::DarkGrey, Colour::Black, c.text};
    } else if (letter == "A") {
        c.controlLamp = Colour::DarkGrey;
        if (!blinking) {
            c.alarmLamp = Colour::Red;
            c.panel = Colour::Black;
        } else {
            c.alarmLamp = Colour::DarkGrey;
            c.panel = Colour::Red;
        }
        blinking = !blinking;
    } else {
        c = {Colour::DarkGrey, Colour::DarkGrey, Colour::Black, c.text};
    }
}

// ---------------------------------------------------------------- log records

LogRow ComposeLogRow(int device, const SettingItems& items, int16_t tempUnit) {
    LogRow row;
    row[0] = Entry(device, 182).Value.ToText();
    row[1] = Entry(device, 183).Value.ToText();
    auto reading = [&](int entry, int decimals, bool fahrenheit) -> std::string {
        const CommandEntry& e = Entry(device, entry);
        if (e.Requested == 0 || e.ErrorFlag != 0 || e.Valid == 0) return " -- ";
        double v = e.Value.ToNumber().value();  // a value that is not a number ends the sample
        if (fahrenheit) v = Global::CelsiusToFahrenheit(v);
        return ReadingText::FormatFixed(v, decimals);
    };
    row[2] = reading(1, 2, false);
    row[3] = reading(2, 1, false);
    row[4] = reading(3, 1, tempUnit == 1);
    const int settings[4] = {items.MaxAlarmItem, items.MinAlarmItem, items.R1SetPointItem, items.R2SetPointItem};
    for (int k = 0; k < 4; ++k) {
        const int item = settings[k];
        if (item >= AbsentItem) continue;
        const CommandEntry& e = Entry(device, item);
        row[5 + k] = e.Valid != 0 ? ReadingText::FormatFixed(e.Value.ToNumber().value(), 2) : " -- ";
    }
    return row;
}

std::string GridRowText(const LogRow& row) {
    std::string s;
    for (size_t i = 0; i < row.size(); ++i) {
        if (i) s += '\t';
        if (row[i]) s += *row[i];
    }
    return s;
}

}  // namespace PHCode
