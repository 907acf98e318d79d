/*
 * Finds the model row that a device's type and variant codes choose, and turns the row's setting
 * codes into consecutive command-table entries from 46 on. LayOut writes those entries for a
 * device and publishes their numbers in SettingItems. EditorSetupOf numbers the same codes by the
 * same rule for the settings editor, so the two must keep counting alike. Code that handles a
 * setting by its number goes through the tables at the top, which share the order of the Setting
 * enum. The family tables are only read; what changes is CommandTable and the items passed in.
 */
#include "families/basic/BasicSettings.h"

#include <cmath>
#include <sstream>

#include "engine/EngineState.h"

namespace Basic {

namespace {

// Indexed by Setting, as are the two member tables below: R1Mode is 3, so its code is Codes[3],
// "11", and its entry is ItemMembers[3], R1ModeItem. A new setting needs its place in all three
// tables and in the enum.
constexpr const char* Codes[SettingCount] = {"00", "01", "02", "11", "12", "13", "14", "15", "16",
                                             "21", "22", "23", "24", "25", "26", "30", "31", "32",
                                             "33", "34", "40", "41", "42", "60", "61", "62", "63"};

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

// Stores a whole bound as an integer and another as a double: 14.0 becomes the integer 14, while
// 0.5 stays 0.5. A whole bound has to fit an int.
Variant Bound(double v) { return v == std::floor(v) ? Variant(static_cast<int>(v)) : Variant(v); }

constexpr int Relay2Settings[] = {R2Mode, R2SetPoint, R2Hysteresis, R2Deviation, R2ResetTime, R2RateTime};

}  // namespace

// The stream splits the list at white space and whole words are compared, so "5" does not match a
// listed "50". An empty code matches nothing, since no word is empty.
bool Listed(const char* list, const std::string& code) {
    std::istringstream words(list);
    std::string word;
    while (words >> word)
        if (word == code) return true;
    return false;
}

const char* SettingCode(int setting) { return setting >= 0 && setting < SettingCount ? Codes[setting] : ""; }

int SettingOfCode(const std::string& code) {
    for (int s = 0; s < SettingCount; ++s)
        if (code == Codes[s]) return s;
    return -1;
}

// The four accessors index the member tables without a range check, so s must lie from 0 to
// SettingCount - 1; the -1 of SettingOfCode must not get here.
int& SettingItems::Item(int s) { return this->*ItemMembers[s]; }
int SettingItems::Item(int s) const { return this->*ItemMembers[s]; }
bool& SettingItems::Present(int s) { return this->*FlagMembers[s]; }
bool SettingItems::Present(int s) const { return this->*FlagMembers[s]; }

// Copies the flags of mode, set point, hysteresis and deviation for both relays. The reset and
// rate times and the alarms are not passed on.
Checking::RelayFlags SettingItems::RelayFlags() const {
    Checking::RelayFlags f;
    f.r1Mode = SetCtrlState_RELAY1_MODE_PARAM;
    f.r1SetPoint = SetCtrlState_RELAY1_SETPOINT_PARAM;
    f.r1Hysteresis = SetCtrlState_RELAY1_HYSTERESIS_PARAM;
    f.r1Deviation = SetCtrlState_RELAY1_DEVIATION_PARAM;
    f.r2Mode = SetCtrlState_RELAY2_MODE_PARAM;
    f.r2SetPoint = SetCtrlState_RELAY2_SETPOINT_PARAM;
    f.r2Hysteresis = SetCtrlState_RELAY2_HYSTERESIS_PARAM;
    f.r2Deviation = SetCtrlState_RELAY2_DEVIATION_PARAM;
    return f;
}

// ---------------------------------------------------------------- a family's table

int ChooseVariant(const FamilyTable& family, const std::string& typeCode, const std::string& variantCode) {
    // The first row that lists both codes wins, so where two rows overlap, the narrower one has to
    // stand first.
    for (const ChoiceRow& c : family.choices)
        if (Listed(c.types, typeCode) && Listed(c.variants, variantCode)) return c.row;
    return -1;
}

const VariantRow* ChosenRow(const FamilyTable& family, const std::string& typeCode, const std::string& variantCode) {
    const int row = ChooseVariant(family, typeCode, variantCode);
    return row < 0 ? nullptr : &family.variants[static_cast<size_t>(row)];
}

// The order of the codes is kept because it decides the entry numbers. A code missing from Codes
// would come out as -1, and callers use the results as indices, so a row may hold known codes
// only.
std::vector<int> SettingsOf(const VariantRow& row) {
    std::vector<int> out;
    std::istringstream words(row.codes);
    std::string code;
    while (words >> code) out.push_back(SettingOfCode(code));
    return out;
}

bool Has(const VariantRow& row, int setting) { return Listed(row.codes, SettingCode(setting)); }

SettingLimits LimitsOf(const FamilyTable& family, int row, int setting) {
    // Bit n of the set stands for row n: a set of rows 1 and 3 is binary 1010, which shifted right
    // by 3 leaves 1, so row 3 matches. The first matching override replaces all the limits, not
    // just those that differ. A negative row gets the family's limits.
    for (const LimitsOverride& o : family.overrides)
        if (o.setting == setting && row >= 0 && (o.variants >> row & 1u)) return o.limits;
    return family.limits.at(static_cast<size_t>(setting));
}

bool LayOut(const FamilyTable& family, int row, int device, SettingItems& items) {
    if (row < 0 || row >= static_cast<int>(family.variants.size())) return false;
    // Every setting is first marked absent, so that one laid out for an earlier variant does not
    // stay present.
    for (int s = 0; s < SettingCount; ++s) {
        items.Item(s) = AbsentItem;
        items.Present(s) = false;
    }
    // Entries are handed out without gaps: the codes "00 01 11" take 46, 47 and 48, whatever the
    // codes' own numbers are.
    int entry = FirstSettingEntry;
    for (int s : SettingsOf(family.variants[static_cast<size_t>(row)])) {
        items.Item(s) = entry;
        items.Present(s) = true;
        CommandEntry& e = CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry));
        const SettingLimits limits = LimitsOf(family, row, s);
        e.CodeText = Variant(std::string(Codes[s]));
        e.State = 3;
        if (family.requestSettings) e.Requested = -1;
        e.Digits = static_cast<int16_t>(limits.widthClass);
        // A scale of 1, an unranged setting and one without refresh write nothing, so the entry
        // keeps the scale, bounds or mark it had.
        if (limits.scale != 1) e.Scale = static_cast<int16_t>(limits.scale);
        if (limits.ranged) {
            e.MinValue = Bound(limits.minimum);
            e.MaxValue = Bound(limits.maximum);
        }
        if (limits.refresh) e.RefreshMark = -1;
        ++entry;
    }
    return true;
}

// ---------------------------------------------------------------- the settings editor's set-up

EditorSetup EditorSetupOf(const FamilyTable& family, int row) {
    EditorSetup s;
    // An unknown row returns the defaults: row -1, no entries, no lists and every frame flag
    // false.
    if (row < 0 || row >= static_cast<int>(family.variants.size())) return s;
    const VariantRow& v = family.variants[static_cast<size_t>(row)];
    s.row = row;
    s.procedure = v.procedure;
    int next = FirstSettingEntry;
    // Counts as LayOut does, so an entry number here names the same setting in the table. Absent
    // settings stay 0 here, whereas SettingItems marks them with 255.
    for (int setting : SettingsOf(v)) s.entry[setting] = next++;
    s.relay1List = v.relay1List;
    s.relay2List = v.relay2List;
    s.analogList = s.Has(AnalogOutputSelection);
    s.noticeShown = !s.Has(AnalogOutputSelection) && !s.Has(AnalogOutputLow) && !s.Has(AnalogOutputHigh);
    s.analogFrame = !s.noticeShown;
    for (int setting : Relay2Settings) s.relay2Frame = s.relay2Frame || s.Has(setting);
    return s;
}

// The position of a text is its index in the editor's list. An index plus FirstRelayMode gives the
// mode: in list 'D' index 1 is mode 3, in 'A' it is mode 1.
std::vector<int> RelayListTexts(RelayList list) {
    switch (list) {
    case 'A': return {409, 420, 421, 422, 423};
    case 'B': return {409, 420, 421};
    case 'C': return {409, 420, 421, 428, 429};
    case 'D': return {409, 410, 411};
    default: return {};
    }
}

int FirstRelayMode(RelayList list) { return list == 'D' ? 2 : 0; }

int RelayModeOffset(const FamilyTable& family, const std::string& typeCode, const std::string& variantCode) {
    const VariantRow* row = ChosenRow(family, typeCode, variantCode);
    return row ? FirstRelayMode(row->relay1List) : 0;
}

const std::array<const char*, 6>& AnalogOutputItems() {
    static const std::array<const char*, 6> items{"0:  0 -  1 mA ", "1:  0 - 20 mA ", "2:  4 - 20 mA ",
                                                  "3:  0 -  5 VDC", "4:  1 -  5 VDC", "5:  0 - 10 VDC"};
    return items;
}

}  // namespace Basic
