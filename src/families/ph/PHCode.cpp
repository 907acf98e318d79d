#include "families/ph/PHCode.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "engine/Dispatch.h"
#include "engine/EngineState.h"
#include "engine/Polling.h"
#include "families/basic/BasicAnswers.h"
#include "families/common/CommandSet.h"
#include "families/common/ReadingText.h"
#include "services/Globals.h"
#include "services/Utilities.h"

namespace PHCode {

namespace {

using Basic::VariantsOf;

// The settings of each variant, as their codes in entry order, and the set-up
// of the family's windows.
constexpr const char* All27 = "00 01 02 11 12 13 14 15 16 21 22 23 24 25 26 30 31 32 33 34 40 41 42 60 61 62 63";
constexpr Basic::VariantRow Variants[] = {
    {"Init_PH640_112", "00 01 02 11 12 13 30 31 33 60 61 62 63", 'A', 0, false},
    {"Init_PH640_122", "00 01 02 11 12 13 14 30 31 32 33 60 61 62 63", 'A', 0, false},
    {"Init_PH640_212", "00 01 02 11 12 13 21 22 23 30 31 33 60 61 62 63", 'B', 'B', false},
    {"Init_PH640_222", "00 01 02 11 12 13 14 21 22 23 24 30 31 32 33 60 61 62 63", 'A', 'A', false},
    {"Init_PH642_113", "00 01 02 11 12 13 30 31 33 34 40 41 42 60 61 62 63", 'B', 0},
    {"Init_PH642_115", "00 01 02 11 12 13 30 31 33 34 40 41 42 60 61 62 63", 'B', 0},
    {"Init_PH642_123", "00 01 02 11 12 13 14 15 16 30 31 32 33 34 40 41 42 60 61 62 63", 'C', 0},
    {"Init_PH642_213", "00 01 02 11 12 13 21 22 23 30 31 33 34 40 41 42 60 61 62 63", 'B', 'B'},
    {"Init_PH642_223", All27, 'C', 'C'},
    {"Init_PH642_322", "00 01 02 11 12 13 14 15 16 30 31 32 33 34 60 61 62 63", 'C', 0},
    {"Init_PH642_323", "00 01 02 11 12 13 14 15 16 30 31 32 33 34 40 41 42 60 61 62 63", 'C', 0},
    {"Init_PH642_422", "00 01 02 11 12 13 14 15 16 21 22 23 24 25 26 30 31 32 33 34 60 61 62 63", 'C', 'C'},
    {"Init_PH642_423", All27, 'C', 'C'},
    {"Init_PH642_523", "00 01 02 11 12 14 15 16 30 31 34 40 60 61 62 63", 'D', 0},
    {"Init_KV51_222", "00 01 02 11 12 13 14 21 22 23 24 30 31 32 33 60 61 62 63", 'A', 'A'},
    {"Init_KV51_523", "00 01 02 11 12 14 15 16 30 31 34 40 60 61 62 63", 'D', 0},
};

// The two PH type codes share one chain on the variant code.
constexpr Basic::ChoiceRow Choices[] = {
    {"ZI640 ZO642", "112", PH640_112}, {"ZI640 ZO642", "122", PH640_122},
    {"ZI640 ZO642", "212", PH640_212}, {"ZI640 ZO642", "222", PH640_222},
    {"ZI640 ZO642", "113", PH642_113}, {"ZI640 ZO642", "115", PH642_115},
    {"ZI640 ZO642", "123", PH642_123}, {"ZI640 ZO642", "213", PH642_213},
    {"ZI640 ZO642", "223 225", PH642_223}, {"ZI640 ZO642", "322", PH642_322},
    {"ZI640 ZO642", "323", PH642_323}, {"ZI640 ZO642", "422", PH642_422},
    {"ZI640 ZO642", "423", PH642_423}, {"ZI640 ZO642", "523 525", PH642_523},
    {"UKV51", "222", KV51_222}, {"UKV51", "523", KV51_523},
};

constexpr Basic::VariantSet PH640 = VariantsOf({PH640_112, PH640_122, PH640_212, PH640_222});

// The settings as most variants have them: width class, scale, range.
constexpr std::array<SettingSpec, Basic::SettingCount> Specs{{
    {4, 1, 0, 9999},                  // factory ID
    {2, 1, 0, 99},                    // process ID
    {1, 1, 0, 1},                     // control enabled
    {1, 1, 0, 4},                     // relay 1 mode
    {4, 100, 0, 14, true, true},      // relay 1 setpoint
    {4, 100, 0, 14},                  // relay 1 hysteresis
    {4, 100, 0.5, 14},                // relay 1 deviation
    {4, 10, 0.1, 999.9},              // relay 1 reset time
    {4, 10, 0, 999.9},                // relay 1 rate time
    {1, 1, 0, 4},                     // relay 2 mode
    {4, 100, 0, 14, true, true},      // relay 2 setpoint
    {4, 100, 0, 14},                  // relay 2 hysteresis
    {4, 100, 0.5, 14},                // relay 2 deviation
    {4, 10, 0.1, 999.9},              // relay 2 reset time
    {4, 10, 0, 999.9},                // relay 2 rate time
    {4, 100, 0, 14, true, true},      // maximum alarm
    {4, 100, 0, 14, true, true},      // minimum alarm
    {2, 1, 1, 30},                    // proportional control period
    {2, 1, 1, 60},                    // maximum relay ON time
    {4, 1, 0, 3000},                  // alarm mask time
    {1, 1, 0, 5},                     // analog output type
    {4, 100, 0, 13},                  // analog output low value
    {4, 100, 1, 14},                  // analog output high value
    {2, 1, 1, 31},                    // day
    {2, 1, 1, 12},                    // month
    {4, 1, 1997, 2099},               // year
    {4, 1, 0, 14, false},             // time of day: the engine's bounds
}};

// Where variants differ from the specs above.
constexpr Basic::SpecOverride Overrides[] = {
    {ProcessID, PH640, {4, 1, 0, 9999}},
    {MaxRelayONTime, PH640, {4, 1, 10, 9999}},
    {R1Mode, VariantsOf({PH640_212, PH642_113, PH642_115, PH642_523, KV51_523}), {1, 1, 0, 2}},
    {R1Deviation, VariantsOf({PH642_123, PH642_523}), {4, 100, 0, 14}},
    {AnalogOutputLow, VariantsOf({PH642_115}), {4, 100, 0, 14}},
};

const Basic::FamilyTable Table{Variants, Choices, Specs, Overrides};

// The answers of the family: a pair of a calibration date that is not two
// digits reads 0; dates up to 2098; the clock from 1997; "NA" is a status.
const Basic::AnswerMap Answers{{true, 98, 1997, 2099, "NAC", true}, 20, true};

CommandEntry& Entry(int device, int entry) { return CommandTable.at(device).at(entry); }

}  // namespace

const Basic::FamilyTable& Family() { return Table; }

int ChooseVariant(const std::string& typeCode, const std::string& variantCode) {
    return Basic::ChooseVariant(Table, typeCode, variantCode);
}

bool RunVariantProcedure(int row, int device, SettingItems& items) { return Basic::LayOut(Table, row, device, items); }

SettingSpec SpecOf(int row, int setting) { return Basic::SpecOf(Table, row, setting); }

// ---------------------------------------------------------------- engine set-up

namespace {
using T = CommandSet::Row;
constexpr int16_t Keep = CommandSet::KeepCode;
constexpr T CommandSetPH[] = {
    {1, "MDR", TemplateType::Identification, 2000, 25, 25},
    {2, "PHR", TemplateType::Measurement, 1000, 16, 1},
    {3, "MVR", TemplateType::Measurement, 1000, 16, 2},
    {4, "TMR", TemplateType::Measurement, 1000, 16, 3},
    {5, "CAR", TemplateType::Calibration, 7000, 50, 12},
    {6, "PWD", TemplateType::Password, 1500, 16, 43},
    {7, "SET", TemplateType::SetSetting, 2000, 40, Keep},
    {8, "GET", TemplateType::GetSetting, 2000, 35, Keep},
    {9, "KUP", TemplateType::Key, 2000, 7, 28},
    {10, "KST", TemplateType::Key, 2000, 7, 29},
    {11, "KRG", TemplateType::Key, 2000, 7, 30},
    {12, "KDW", TemplateType::Key, 2000, 7, 31},
    {13, "KDS", TemplateType::Key, 2000, 7, 32},
    {14, "KCL", TemplateType::Key, 2000, 7, 33},
    {15, "KCF", TemplateType::Key, 2000, 7, 34},
    {16, "KCD", TemplateType::Key, 2000, 7, 35},
    {17, "K02", TemplateType::Key, 2000, 7, 36},
    {18, "K01", TemplateType::Key, 2000, 7, 37},
    {19, "K00", TemplateType::Key, 2000, 7, 38},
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
    CommandSet::Write(device, CommandSetPH);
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
    RunVariantProcedure(ChooseVariant(r.DeviceType, r.DeviceModel), device, items);

    const int16_t minimum = Global::ComputeMinRefreshTime(device);
    Global::RaiseDisplaySettingTime(minimum, device);
}

// ---------------------------------------------------------------- answers

bool Valid(int paramIndex, std::string& pValue, int device, bool update, const SettingItems& items) {
    return Basic::Valid(paramIndex, pValue, device, update, items, Answers);
}

// ---------------------------------------------------------------- display

DisplayTexts ComposeDisplay(int device, int16_t tempUnit) {
    DisplayTexts d;
    d.pH = Basic::ReadingField(Entry(device, 1), 2, ">>>>", "----");
    d.pH.unit = "pH";
    d.mV = Basic::ReadingField(Entry(device, 2), 1, ">>>>", "----");
    d.mV.unit = "mV";
    const CommandEntry& t = Entry(device, 3);
    d.temperature = Basic::ReadingField(t, 1, ">>>", "---");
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
    if (logTransfer) {
        Basic::TransferColours(c);
        return;
    }
    if (r.Answering == 0) {
        Basic::IdleColours(c);
        return;
    }
    c.text = Colour::TextGreen;
    CommandEntry& status = Entry(device, 9);
    if (r.DeviceType == "ZI640" || r.DeviceType == "UKV51") {
        status.Value = Variant(DeriveStatusLetter(device, items));
        status.Valid = -1;
    }
    if (status.Valid == 0) return;
    const std::string letter = status.Value.ToText();
    using L = Basic::LetterLamps;
    Basic::LetterColours(letter == "N" ? L::Both : letter == "C" ? L::Control : letter == "A" ? L::AlarmBlinking : L::None,
                         c, blinking);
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
