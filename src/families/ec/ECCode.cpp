/*
 * Fills the engine's tables for the conductivity and TDS controllers, checks their answers and
 * turns stored values into display and log texts. InitDevEngine runs first: it writes templates
 * and parameter rows, then the model's set-up switches off what the model lacks. Answers then go
 * through Valid, which holds range-dependent values back until the range reading (entry 4) is
 * valid and recomputes limits and formats when a range arrives. The display format follows that
 * reading, while the settings' scales and limits, kept per device in DeviceRanges, prefer the
 * range setting (entry 49). ComposeDisplay and ComposeLogRow read the results.
 */
#include "families/ec/ECCode.h"

#include <algorithm>
#include <sstream>

#include "engine/Trace.h"
#include "platform/StateRegistry.h"
#include "engine/Core.h"
#include "engine/Dispatch.h"
#include "engine/EngineState.h"
#include "engine/Polling.h"
#include "families/common/window/AnswerKinds.h"
#include "families/common/window/CommandSet.h"
#include "families/common/window/ReadingText.h"
#include "logs/LogSheets.h"
#include "services/Globals.h"
#include "services/Utilities.h"

namespace ECCode {

namespace {

using B = Basic::Setting;
using R = RangeRole;
// Marks a row that is no basic setting. Such a row must name its own ECItems member instead,
// because InitParamIndex follows that pointer whenever the basic number is negative.
constexpr int None = -1;

// The fixed parameter table: entry, code, width class, scale (0 by range),
// limits (a range-dependent limit is set by the range), refresh mark, and the
// member that publishes the entry.
const std::array<SettingRow, SettingCount> Table{{
    {46, "00", 4, 1, 0, 9999, false, B::FactoryID, nullptr, R::None},
    {47, "01", 2, 1, 0, 99, false, B::ProcessID, nullptr, R::None},
    {48, "02", 1, 1, 0, 1, false, B::ControlEnable, nullptr, R::None},
    {49, "03", 1, 1, 1, 4, true, None, &ECItems::Range, R::None},
    {50, "04", 2, 1, 20, 25, false, None, &ECItems::ReferenceTemperature, R::None},
    {51, "05", 4, 100, 0, 10, false, None, &ECItems::TemperatureCoeficient, R::None},
    {52, "06", 1, 1, 0, 1, false, None, &ECItems::InputSelection, R::None},
    {53, "07", 1, 1, 0, 1, false, None, &ECItems::TemperatureCompensation, R::None},
    {54, "08", 3, 100, 0, 1, false, None, &ECItems::TDSFactor, R::None},
    {55, "11", 1, 1, 0, 4, false, B::R1Mode, nullptr, R::None},
    {56, "12", 4, 0, 0, 0, true, B::R1SetPoint, nullptr, R::SetPoint},
    {57, "13", 4, 0, 0, 0, false, B::R1Hysteresis, nullptr, R::Hysteresis},
    {58, "14", 4, 0, 0, 0, false, B::R1Deviation, nullptr, R::Deviation},
    {59, "15", 4, 10, 0.1, 999.9, false, B::R1ResetTime, nullptr, R::None},
    {60, "16", 4, 10, 0, 999.9, false, B::R1RateTime, nullptr, R::None},
    {61, "21", 1, 1, 0, 4, false, B::R2Mode, nullptr, R::None},
    {62, "22", 4, 0, 0, 0, true, B::R2SetPoint, nullptr, R::SetPoint},
    {63, "23", 4, 0, 0, 0, false, B::R2Hysteresis, nullptr, R::Hysteresis},
    {64, "24", 4, 0, 0, 0, false, B::R2Deviation, nullptr, R::Deviation},
    {65, "25", 4, 10, 0.1, 999.9, false, B::R2ResetTime, nullptr, R::None},
    {66, "26", 4, 10, 0, 999.9, false, B::R2RateTime, nullptr, R::None},
    {67, "30", 4, 0, 0, 0, true, B::MaxAlarm, nullptr, R::SetPoint},
    {68, "31", 4, 0, 0, 0, true, B::MinAlarm, nullptr, R::SetPoint},
    {69, "32", 2, 1, 1, 30, false, B::PropControlMode, nullptr, R::None},
    {70, "33", 2, 1, 1, 10, false, B::MaxRelayONTime, nullptr, R::None},
    {71, "34", 4, 1, 0, 3000, false, B::AlarmMask, nullptr, R::None},
    {72, "40", 1, 1, 0, 5, false, B::AnalogOutputSelection, nullptr, R::None},
    {73, "41", 4, 0, 0, 0, false, B::AnalogOutputLow, nullptr, R::Output},
    {74, "42", 4, 0, 0, 0, false, B::AnalogOutputHigh, nullptr, R::Output},
    {75, "60", 2, 1, 1, 31, false, B::CurrentDay, nullptr, R::None},
    {76, "61", 2, 1, 1, 12, false, B::CurrentMonth, nullptr, R::None},
    {77, "62", 4, 1, 1998, 9999, false, B::CurrentYear, nullptr, R::None},
    {78, "63", 4, 1, 0, 2359, false, B::CurrentTime, nullptr, R::None},
    {79, "72", 4, 1, 0, 9999, false, None, &ECItems::CleaningTimer, R::None},
    {80, "73", 2, 1, 1, 31, false, None, &ECItems::InitialCleaningDay, R::None},
    {81, "74", 2, 1, 1, 12, false, None, &ECItems::InitialCleaningMonth, R::None},
    {82, "75", 4, 1, 1998, 9999, false, None, &ECItems::InitialCleaningYear, R::None},
    {83, "76", 4, 1, 0, 2359, false, None, &ECItems::InitialCleaningTime, R::None},
    {84, "77", 5, 1, 0, 19999, false, None, &ECItems::CleaningONInterval, R::None},
}};

// The rows stand in the order of the enum SetUp, whose values index this table, so a new row needs
// its enum value at the same place.
constexpr SetUpRow SetUps[] = {
    {"Init_DO815_222", 1, "54 72 73 74"},
    {"Init_DO815_223", 1, "54"},
    {"Init_RI810_222", 2, "54 72 73 74"},
    {"Init_RI810_223", 2, "54"},
    {"Init_KV53_212", 2, "54 58 59 60 64 65 66 69 72 73 74"},
    {"Init_VU820_222", 0, "72 73 74"},
    {"Init_VU820_223", 0, ""},
    {"Init_KV54__212", 0, "58 59 60 64 65 66 69 72 73 74"},
};

// The last column is a row of SetUps. Type VI815 with variant 225 gives DO815_223, row 1, whose
// absent list is "54", so that model loses the TDS factor entry.
constexpr Basic::ChoiceRow Choices[] = {
    {"VI815", "222 224", DO815_222},        {"VI815", "223 225", DO815_223},
    {"ZI810 UE53_", "222 224", RI810_222},  {"ZI810 UE53_", "223 225", RI810_223},
    {"ZI810 UE53_", "212", KV53_212},       {"DA820 UE54_", "222 224", VU820_222},
    {"DA820 UE54_", "223 225", VU820_223},  {"DA820 UE54_", "212", KV54_212},
};

// The set-ups as the basic controllers' variant table: the names, the choice
// and the relay-mode lists; which settings a model has is told by the
// entries' State instead.
// The "212" set-ups offer three relay modes (list 'B'), the others five ('C').
constexpr Basic::VariantRow RowOfSetUp(int row) {
    const Basic::RelayList modes = row == KV53_212 || row == KV54_212 ? 'B' : 'C';
    return {SetUps[row].procedure, "", modes, modes};
}
// Same order as SetUps and the enum, since the row ChooseVariant finds here is used by
// InitModelSettings as an index into SetUps.
constexpr Basic::VariantRow Variants[] = {RowOfSetUp(DO815_222), RowOfSetUp(DO815_223), RowOfSetUp(RI810_222),
                                          RowOfSetUp(RI810_223), RowOfSetUp(KV53_212), RowOfSetUp(VU820_222),
                                          RowOfSetUp(VU820_223), RowOfSetUp(KV54_212)};
const Basic::FamilyTable Choice{Variants, Choices, {}, {}};

// The display's layout and the kind of the full scales by type code: the
// one-reading models move their value label (0 conductivity, 2 TDS); the
// TDS model's full scales are those of TDS.
struct ModelRow {
    const char* types;
    // Copied into Layout::movedValueLabel; -1 leaves both readings where they are.
    int movedValueLabel;
    bool tds;
};
constexpr ModelRow Models[] = {
    {"VI815", 2, true},
    {"ZI810 UE53_", 0, false},
    {"DA820 UE54_", -1, false},
};
// Null for a type code outside the table. InitModelSettings then returns the default layout, and
// IsTdsModel answers false, which means conductivity full scales.
const ModelRow* ModelOf(const std::string& typeCode) {
    for (const ModelRow& m : Models)
        if (Basic::Listed(m.types, typeCode)) return &m;
    return nullptr;
}
// Gives a reference into the engine's table, so callers change the live entry. The checked at()
// throws on a device or entry out of bounds; Valid turns that into a refused answer, the other
// callers here let it pass on.
CommandEntry& Entry(int device, int entry) {
    return CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry));
}

using T = CommandSet::Row;
// SET and GET serve many settings, so their rows carry this mark where the others name one entry,
// such as 4 for the range reading or 12 for the calibration.
constexpr int16_t Keep = CommandSet::KeepCode;
constexpr T Templates[] = {
    {1, "MDR", TemplateType::Identification, 2000, 25, 25},
    {2, "RNG", TemplateType::Measurement, 2000, 16, 4},
    {3, "CVR", TemplateType::Measurement, 2000, 16, 1},
    {4, "TDR", TemplateType::Measurement, 2000, 16, 2},
    {5, "TMR", TemplateType::Measurement, 2000, 16, 3},
    {6, "CAR", TemplateType::Calibration, 2000, 50, 12},
    {7, "PWD", TemplateType::Password, 2000, 16, 43},
    {8, "SET", TemplateType::SetSetting, 2000, 40, Keep},
    {9, "GET", TemplateType::GetSetting, 2000, 35, Keep},
    {10, "KUP", TemplateType::Key, 2000, 7, 28},
    {11, "KST", TemplateType::Key, 2000, 7, 29},
    {12, "KRG", TemplateType::Key, 2000, 7, 30},
    {13, "KDW", TemplateType::Key, 2000, 7, 31},
    {14, "KDS", TemplateType::Key, 2000, 7, 32},
    {15, "KCL", TemplateType::Key, 2000, 7, 33},
    {16, "KCF", TemplateType::Key, 2000, 7, 34},
    {17, "KCD", TemplateType::Key, 2000, 7, 35},
    {18, "K02", TemplateType::Key, 2000, 7, 36},
    {19, "K01", TemplateType::Key, 2000, 7, 37},
    {20, "K00", TemplateType::Key, 2000, 7, 38},
};

// The template that polls each reading.
constexpr int TemplateOfReading[3] = {3, 4, 5};

void SetLimits(CommandEntry& e, double lo, double hi) {
    e.MinValue = Variant(lo);
    e.MaxValue = Variant(hi);
}

// Indexed by device number, with one slot more than MaxDevices so that MaxDevices itself is a
// valid index. ApplyRange overwrites a slot in place, so a reference handed out earlier shows the
// new range afterwards.
std::array<SettingsRange, MaxDevices + 1> DeviceRanges{};
KV_REGISTER_START_VALUE(DeviceRanges, {});

// The answers of the family: a calibration date pair that is not two digits
// reads 0, dates up to 2098; the clock from 1997; a letter of "NMABCD".
constexpr AnswerKinds::Rules Answers{true, 98, 1997, 2099, "NMABCD", true};

}  // namespace

const std::array<SettingRow, SettingCount>& Settings() { return Table; }

// Finds the row by position, not by search: entry 49 is row 3, code "03". This holds only while
// the table runs from 46 to 84 in order without gaps.
const SettingRow* RowOf(int entry) {
    if (entry < FirstSettingEntry || entry > LastSettingEntry) return nullptr;
    return &Table[static_cast<size_t>(entry - FirstSettingEntry)];
}

// Sets every basic setting of the table to present, whatever the model; MarkPresentSettings
// corrects that once the model's set-up has run.
void InitParamIndex(Basic::SettingItems& basic, ECItems& items) {
    for (const SettingRow& s : Table) {
        if (s.basic >= 0) {
            basic.Item(s.basic) = s.entry;
            basic.Present(s.basic) = true;
        } else {
            // Reached only by rows without a basic number; in the others this member pointer is
            // null and must not be followed.
            items.*(s.own) = s.entry;
        }
    }
}

// Must follow InitModelSettings, which puts State 0 into the entries the model lacks. The family's
// own settings have no presence flag here, so for them State alone tells.
void MarkPresentSettings(int device, Basic::SettingItems& basic) {
    for (const SettingRow& s : Table)
        if (s.basic >= 0) basic.Present(s.basic) = Entry(device, s.entry).State != 0;
}

// Must run before InitModelSettings, which clears the request of a reading the model lacks; run
// afterwards, it could switch that reading on again from the device record.
void InitMeasParams(int device) {
    const DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    Entry(device, 1).Requested = r.ParamReq1;
    Entry(device, 2).Requested = r.ParamReq2;
    Entry(device, 3).Requested = r.ParamReq3;
}

// ---------------------------------------------------------------- model set-ups

const SetUpRow& SetUpOf(int row) { return SetUps[static_cast<size_t>(row)]; }

const Basic::FamilyTable& Family() { return Choice; }

bool IsTdsModel(const std::string& typeCode) {
    const ModelRow* m = ModelOf(typeCode);
    return m && m->tds;
}

int ChooseSetUp(const std::string& typeCode, const std::string& variantCode) {
    return Basic::ChooseVariant(Choice, typeCode, variantCode);
}

// An unknown type code changes nothing but ReqInstrSetting. A known type with an unknown variant
// still gets its moved label, but all readings and settings stay on.
Layout InitModelSettings(int device) {
    DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    r.ReqInstrSetting = 0;
    Layout layout;
    const ModelRow* model = ModelOf(r.DeviceType);
    if (!model) return layout;
    const int row = ChooseSetUp(r.DeviceType, r.DeviceModel);
    if (row >= 0) {
        const SetUpRow& s = SetUpOf(row);
        // The number serves twice: as the reading's entry and, less one, as its place in
        // TemplateOfReading. With 2 (TDS), entry 2 is no longer requested and template 4, "TDR",
        // gets type 0.
        if (s.readingOff != 0) {
            Entry(device, s.readingOff).Requested = 0;
            CommandTemplates.at(static_cast<size_t>(device))[TemplateOfReading[s.readingOff - 1]].Type = 0;
            (s.readingOff == 1 ? r.ParamReqShow1 : r.ParamReqShow2) = 0;
            layout.hideConductivity = s.readingOff == 1;
        }
        // Reads the blank-separated entry numbers until the text ends: "54 72 73 74" puts four
        // entries into State 0, and an empty list none.
        std::istringstream absent(s.absent);
        int entry = 0;
        while (absent >> entry) Entry(device, entry).State = 0;
    }
    layout.movedValueLabel = model->movedValueLabel;
    return layout;
}

// ---------------------------------------------------------------- ranges

SettingsRange RangeOf(int range, bool tds) {
    SettingsRange s;
    // Scale and format must agree: the scale is ten to the number of decimals, so "###0.00" goes
    // with 100 and "####0" with 1. The default takes range 4 and also any number outside 1..3, so
    // the result is always a usable range.
    switch (range) {
    case 1: s = {tds ? "ppm" : "uS", "###0.0", 10, tds ? 100.0 : 199.9}; break;
    case 2: s = {tds ? "ppm" : "uS", "####0", 1, tds ? 1000.0 : 1999.0}; break;
    case 3: s = {tds ? "ppt" : "mS", "###0.00", 100, tds ? 10.0 : 19.99}; break;
    default: s = {tds ? "ppt" : "mS", "###0.0", 10, tds ? 100.0 : 199.9}; break;
    }
    return s;
}

int DecimalsOf(const std::string& format) {
    // Counts the characters after the point: "###0.00" has 7 characters with the point at index 4,
    // so 7 - 4 - 1 = 2.
    const size_t dot = format.find('.');
    return dot == std::string::npos ? 0 : static_cast<int>(format.size() - dot - 1);
}

void AdjustMeasureDomain(int device, ECItems& items) {
    const CommandEntry& range = Entry(device, 4);
    // Only the range reading counts here, not the setting, because the readings arrive in the
    // range the instrument is measuring in.
    const int r = range.Valid != 0 ? static_cast<int>(range.Value.ToDouble(4)) : 4;
    const SettingsRange s = RangeOf(r, IsTdsModel(Devices.at(static_cast<size_t>(device)).DeviceType));
    items.strLCDRangeFormat = s.format;
    // Both readings share one full scale. Only the maxima change; the minima of 0 come from
    // InitDevEngine.
    Entry(device, 1).MaxValue = Variant(s.fullScale);
    Entry(device, 2).MaxValue = Variant(s.fullScale);
}

namespace {

// The device's range-dependent settings in range r: its unit and format, the
// ten entries' scale and limits.
const SettingsRange& ApplyRange(int device, int r) {
    SettingsRange& s = DeviceRanges.at(static_cast<size_t>(device));
    s = RangeOf(r, IsTdsModel(Devices.at(static_cast<size_t>(device)).DeviceType));
    const double f = s.fullScale;
    for (const SettingRow& row : Table) {
        // Rows without a role keep the fixed scale and limits that InitDevEngine took from the
        // table.
        if (row.role == RangeRole::None) continue;
        CommandEntry& e = Entry(device, row.entry);
        e.Scale = static_cast<int16_t>(s.scale);
        // For a TDS model in range 2 the full scale is 1000: set points and alarms run from 5 to
        // 995, deviations from 5 to 100, hysteresis up to 50 and the analog output limits up to
        // 1000. Hysteresis and output keep the minimum of 0 that InitDevEngine gave them.
        switch (row.role) {
        case RangeRole::SetPoint: SetLimits(e, 0.005 * f, 0.995 * f); break;
        case RangeRole::Deviation: SetLimits(e, 0.005 * f, 0.1 * f); break;
        case RangeRole::Hysteresis: e.MaxValue = Variant(0.05 * f); break;
        case RangeRole::Output: e.MaxValue = Variant(f); break;
        case RangeRole::None: break;
        }
    }
    return s;
}

}  // namespace

// The setting goes first because the settings are held in the range the instrument is set to.
// RangeOf treats a number outside 1..3 as range 4.
const SettingsRange& AdjustSettingsParams(int device) {
    const CommandEntry& setting = Entry(device, 49);
    const CommandEntry& reading = Entry(device, 4);
    return ApplyRange(device,
                      static_cast<int>(setting.Valid != 0 ? setting.Value.ToDouble(4) : reading.Value.ToDouble(4)));
}

// Entry 49 itself is not written, so the chosen range lasts only until the next
// AdjustSettingsParams, which computes from the entries again. Valid therefore spares it while the
// settings window is open.
const SettingsRange* ChangeRange(int device, int position) {
    if (position < 0 || position > 3) return nullptr;
    return &ApplyRange(device, position + 1);
}

const SettingsRange& SettingsRangeOf(int device) { return DeviceRanges.at(static_cast<size_t>(device)); }

// ---------------------------------------------------------------- engine set-up

Layout InitDevEngine(int device, Basic::SettingItems& basic, ECItems& items) {
    // Comes before InitModelSettings, which sets the type of a missing reading's template to 0;
    // writing the templates later would bring that template back.
    CommandSet::Write(device, Templates);
    // The marked entries are the range setting, both set points and both alarms (49, 56, 62, 67,
    // 68), the settings that RangesAgree and ComposeLogRow use.
    for (const SettingRow& s : Table)
        if (s.refresh) Entry(device, s.entry).RefreshMark = -1;
    // Each of these readings brings one further value, which goes to entry 9, the status letter
    // that Valid checks and the lamps follow.
    for (int i = 1; i <= 4; ++i) {
        CommandEntry& e = Entry(device, i);
        e.ExtraValues = 1;
        e.FollowCodes[1] = 9;
        e.ValueType = 3;
    }
    // The range is requested whatever the device record says, because Valid refuses nearly
    // everything else until it is known.
    Entry(device, 4).Requested = -1;
    Entry(device, 9).ValueType = 4;
    CommandEntry& cal = Entry(device, 12);
    cal.ExtraValues = 8;
    // The eight values after the calibration go to entries 13 to 20: k = 1 gives 13, k = 8 gives
    // 20.
    for (int k = 1; k <= 8; ++k) cal.FollowCodes[static_cast<size_t>(k)] = static_cast<int16_t>(12 + k);
    cal.ValueType = 3;
    Entry(device, 13).ValueType = 1;
    Entry(device, 14).ValueType = 2;
    Entry(device, 15).ValueType = 3;
    Entry(device, 25).ValueType = 4;
    for (const SettingRow& s : Table) {
        CommandEntry& e = Entry(device, s.entry);
        e.CodeText = Variant(std::string(s.code));
        // Every setting starts as available; the model's set-up below then puts the missing ones
        // into State 0.
        e.State = 3;
        e.Requested = -1;
        e.Digits = static_cast<int16_t>(s.width);
        // A table scale of 0 means the range decides, so the entry's scale is left for
        // AdjustSettingsParams to fill.
        if (s.scale > 0) e.Scale = static_cast<int16_t>(s.scale);
        if (s.role == RangeRole::None) SetLimits(e, s.minimum, s.maximum);
        else e.MinValue = Variant(0);
    }
    Entry(device, 1).MinValue = Variant(0);
    Entry(device, 2).MinValue = Variant(0);
    SetLimits(Entry(device, 3), -10, 100);
    SetLimits(Entry(device, 4), 1, 4);
    SetLimits(Entry(device, 12), 0, 1);
    SetLimits(Entry(device, 15), 0, 10000);

    InitParamIndex(basic, items);
    InitMeasParams(device);
    // The order matters: members and requests are set for a full model first, then the model takes
    // away what it lacks, then presence is read from the State left behind.
    const Layout layout = InitModelSettings(device);
    MarkPresentSettings(device, basic);
    AdjustMeasureDomain(device, items);
    AdjustSettingsParams(device);

    const int16_t minimum = Global::ComputeMinRefreshTime(device);
    Global::RaiseDisplaySettingTime(minimum, device);
    return layout;
}

// ---------------------------------------------------------------- answers

bool Valid(int paramIndex, std::string& pValue, int device, bool update, ECItems& items) {
    using K = AnswerKinds::Kind;
    if (paramIndex < 0 || paramIndex > MaxCommandEntry) return false;
    try {
        // Handled ahead of the check below, which needs a valid range: otherwise the range reading
        // could never get in.
        if (paramIndex == 4) {
            if (!Core::ValidateNumericValue(4, pValue, device, true)) return false;
            // With the settings window open, the editor may have chosen another range through
            // ChangeRange; a polled reading must not put the old limits back under it. The display
            // format below is adjusted either way.
            if (Devices.at(static_cast<size_t>(device)).SettingsWindowOpen == 0) AdjustSettingsParams(device);
            AdjustMeasureDomain(device, items);
            return true;
        }
        CommandEntry& e = Entry(device, paramIndex);
        // Nothing that depends on the range is taken before the range is
        // known; the temperature does not (its limits are its own), so a
        // temperature answered while the range is being read again (after a
        // lost reading) is shown, not taken for one out of range.
        if (update && paramIndex != 3 && Entry(device, 4).Valid == 0) {
            // Clears the entry as well as refusing the answer, so a value from an earlier range no
            // longer counts as valid for the log.
            e.Valid = 0;
            return false;
        }
        const AnswerKinds::Scaled scaled = AnswerKinds::Begin(e, pValue, update);
        if (paramIndex >= 1 && paramIndex <= 3) {
            if (!Core::ValidateNumericValue(paramIndex, pValue, device, true)) return false;
            // Runs only after the value was accepted, so a refused reading leaves the stamp alone.
            ReadingText::StampReading(device);
            return true;
        }
        if (paramIndex == 49) {
            // ValidateNumericValue takes pValue by reference and may rewrite it, so the text is
            // copied first and Accept gets it as it stood before the check.
            const std::string passed = pValue;
            if (!Core::ValidateNumericValue(49, pValue, device, true)) return false;
            AnswerKinds::Accept(e, passed);
            AdjustSettingsParams(device);
            return true;
        }
        // An entry not listed below is checked as a plain number. The clock of the device (77, 78)
        // and that of the first cleaning (82, 83) share their kinds.
        K kind = K::Number;
        switch (paramIndex) {
        case 9: kind = K::StatusLetter; break;
        case 13: kind = K::CalibrationDate; break;
        case 14: kind = K::CalibrationTime; break;
        case 71: kind = K::MinutesSeconds; break;
        case 77: case 82: kind = K::Year; break;
        case 78: case 83: kind = K::HoursMinutes; break;
        default: break;
        }
        if (!AnswerKinds::Check(kind, Answers, device, paramIndex, pValue, update, scaled)) return false;
        // Only a letter that passed the check gets here. N, C and A light the same lamps as M, D
        // and B but ask for no settings.
        if (paramIndex == 9 && (pValue == "M" || pValue == "D" || pValue == "B")) {
            // The instrument's settings were changed at its keys: the range
            // setting, set points and alarms the log and display depend on are
            // read again (queued once; a later letter replaces the reads still
            // waiting), and a settings editor opened reads them all.
            Devices.at(static_cast<size_t>(device)).RefreshRequest = -1;
            if (update) Core::RequestMarkedSettings(device, false);
        }
        return true;
    } catch (const std::exception&) {
        Trace::GaveUp("an answer that breaks a conversion (refused)");
        // An answer that breaks a conversion is refused; the engine asks again.
        return false;
    }
}

// ---------------------------------------------------------------- display

const Basic::FamilyRules& Rules() {
    static const Basic::FamilyRules rules{
        Choice, {}, {Answers}, {1, "", false, true, "MN DC BA", true}, {}, 0};
    return rules;
}

DisplayTexts ComposeDisplay(int device, const ECItems& items, int16_t tempUnit) {
    DisplayTexts d;
    // The format is the one AdjustMeasureDomain stored for the range reading, so both readings
    // show the decimals of the range being measured.
    const int decimals = DecimalsOf(items.strLCDRangeFormat);
    const auto dev = static_cast<int16_t>(device);
    d.conductivity = Basic::ReadingField(device, 1, decimals, ">>>>", "----");
    // The unit numbers run opposite to the entries: conductivity is entry 1 with unit 2, TDS is
    // entry 2 with unit 1.
    d.conductivity.unit = Global::GetRangeUnit(dev, 2);
    d.tds = Basic::ReadingField(device, 2, decimals, ">>>>", "----");
    d.tds.unit = Global::GetRangeUnit(dev, 1);
    d.temperature = Basic::TemperatureField(device, tempUnit);
    return d;
}

// ---------------------------------------------------------------- log records

bool RangesAgree(int device) {
    // The two fallbacks differ on purpose: if neither entry holds a number, -1 and -2 are unequal
    // and no sample is logged.
    return Entry(device, 49).Value.ToDouble(-1) == Entry(device, 4).Value.ToDouble(-2);
}

std::array<std::string, 9> ComposeLogRow(int device, int16_t tempUnit) {
    std::array<std::string, 9> row;
    row[0] = Entry(device, 182).Value.ToText();
    row[1] = Entry(device, 183).Value.ToText();
    const double range = Entry(device, 4).Value.ToDouble(0);
    const double factor = range == 1 || range == 2 ? 1 : 1000;
    // Values keep the decimals the range shows them with, fewer the three a
    // mS or ppt value loses in uS or ppm: 66.0 uS in range 1 stays 66.0.
    const bool tds = IsTdsModel(Devices.at(static_cast<size_t>(device)).DeviceType);
    // In range 3 the format has 2 decimals, less 3 gives -1, raised to 0: 12.34 mS is logged as
    // 12340 uS.
    const int decimals =
        std::max(0, DecimalsOf(RangeOf(static_cast<int>(range), tds).format) - (factor == 1 ? 0 : 3));
    auto number = [&](double v) { return ReadingText::FormatFixed(v * factor, decimals); };
    // A reading counts only if it is requested, free of error and valid. The reading a model lacks
    // has its request cleared, so its cell shows " -- ".
    auto logged = [&](int entry) {
        const CommandEntry& e = Entry(device, entry);
        return e.Requested != 0 && e.ErrorFlag == 0 && e.Valid != 0;
    };
    for (int k : {1, 2})
        row[static_cast<size_t>(k + 1)] = logged(k) ? number(Entry(device, k).Value.ToNumber().value()) : " -- ";
    if (logged(3)) {
        // The temperature bypasses number(), because the range factor must not touch it.
        double t = Entry(device, 3).Value.ToNumber().value();
        if (tempUnit == 1) t = Global::CelsiusToFahrenheit(t);
        row[4] = ReadingText::FormatFixed(t, 1);
    } else {
        row[4] = " -- ";
    }
    // Fixes the order of the last four cells: maximum alarm, minimum alarm, set point of relay 1,
    // set point of relay 2.
    const int settings[4] = {67, 68, 56, 62};
    for (size_t k = 0; k < 4; ++k) {
        const CommandEntry& e = Entry(device, settings[k]);
        const auto v = e.Value.ToNumber();
        // A setting above its present maximum is left out, as one kept from a higher range would
        // be. In conductivity range 1 the set point maximum is 0.995 * 199.9 = 198.9, so 500 gives
        // " -- ". An entry without a maximum is not held to one.
        const auto max = e.MaxValue.ToNumber();
        row[5 + k] = e.Valid != 0 && v && (!max || *v <= *max) ? number(*v) : " -- ";
    }
    return row;
}

}  // namespace ECCode

