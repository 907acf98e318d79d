#include "families/ph/PHEditorRules.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "services/Globals.h"
#include "services/NumberText.h"
#include "services/Utilities.h"

namespace PHEditorRules {

namespace {

// Which settings each procedure has: the relay codes 11..16, 21..26 and the
// codes 30, 31, 32, 33, 34, 40, 41, 42 ('1' present). Codes 00, 01, 02 and the
// date and time are present in every model.
struct ModelRow {
    const char* procedure;
    const char* relays;
    const char* others;
    char list1, list2;
};

constexpr ModelRow kRows[] = {
    {"Init_PH640_112", "111000000000", "11010000", 'A', 0},
    {"Init_PH640_122", "111100000000", "11110000", 'A', 0},
    {"Init_PH640_212", "111000111000", "11010000", 'B', 'B'},
    {"Init_PH640_222", "111100111100", "11110000", 'A', 'A'},
    {"Init_PH642_113", "111000000000", "11011111", 'B', 0},
    {"Init_PH642_115", "111000000000", "11011111", 'B', 0},
    {"Init_PH642_123", "111111000000", "11111111", 'C', 0},
    {"Init_PH642_213", "111000111000", "11011111", 'B', 'B'},
    {"Init_PH642_223", "111111111111", "11111111", 'C', 'C'},
    {"Init_PH642_322", "111111000000", "11111000", 'C', 0},
    {"Init_PH642_323", "111111000000", "11111111", 'C', 0},
    {"Init_PH642_422", "111111111111", "11111000", 'C', 'C'},
    {"Init_PH642_423", "111111111111", "11111111", 'C', 'C'},
    {"Init_PH642_523", "110111000000", "11001100", 'D', 0},
    {"Init_KV51_222", "111100111100", "11110000", 'A', 'A'},
    {"Init_KV51_523", "110111000000", "11001100", 'D', 0},
};

std::string Dispatch(const std::string& type, const std::string& v) {
    if (type == "ZO642" || type == "ZI640") {
        if (v == "112") return "Init_PH640_112";
        if (v == "122") return "Init_PH640_122";
        if (v == "212") return "Init_PH640_212";
        if (v == "222") return "Init_PH640_222";
        if (v == "113") return "Init_PH642_113";
        if (v == "115") return "Init_PH642_115";
        if (v == "123") return "Init_PH642_123";
        if (v == "213") return "Init_PH642_213";
        if (v == "223" || v == "225") return "Init_PH642_223";
        if (v == "322") return "Init_PH642_322";
        if (v == "323") return "Init_PH642_323";
        if (v == "422") return "Init_PH642_422";
        if (v == "423") return "Init_PH642_423";
        if (v == "523" || v == "525") return "Init_PH642_523";
        return {};
    }
    if (type == "UKV51") {
        if (v == "222") return "Init_KV51_222";
        if (v == "523") return "Init_KV51_523";
    }
    return {};
}

}  // namespace

EditorSetup SetupOfProcedure(const std::string& procedure) {
    EditorSetup s;
    const ModelRow* row = nullptr;
    for (const auto& r : kRows)
        if (procedure == r.procedure) row = &r;
    if (!row) return s;
    s.procedure = procedure;
    using namespace PHCode;
    // Presence in the order of the setting codes, which is the entry order.
    std::array<bool, SettingCount> has{};
    has[FactoryID] = has[ProcessID] = has[ControlEnable] = true;
    const int relaySettings[] = {R1Mode, R1SetPoint, R1Hysteresis, R1Deviation, R1ResetTime, R1RateTime,
                                 R2Mode, R2SetPoint, R2Hysteresis, R2Deviation, R2ResetTime, R2RateTime};
    for (int i = 0; i < 12; ++i) has[relaySettings[i]] = row->relays[i] == '1';
    const int otherSettings[] = {MaxAlarm, MinAlarm, PropControlMode, MaxRelayONTime,
                                 AlarmMask, AnalogOutputSelection, AnalogOutputLow, AnalogOutputHigh};
    for (int i = 0; i < 8; ++i) has[otherSettings[i]] = row->others[i] == '1';
    has[CurrentDay] = has[CurrentMonth] = has[CurrentYear] = has[CurrentTime] = true;
    int next = FirstSettingEntry;
    for (int k = 0; k < SettingCount; ++k)
        if (has[k]) s.entry[k] = next++;
    s.relay1List = row->list1;
    s.relay2List = row->list2;
    s.analogList = has[AnalogOutputSelection];
    s.noticeShown = !has[AnalogOutputSelection] && !has[AnalogOutputLow] && !has[AnalogOutputHigh];
    s.analogFrame = !s.noticeShown;
    s.relay2Frame = false;
    for (int i = 6; i < 12; ++i) s.relay2Frame = s.relay2Frame || has[relaySettings[i]];
    return s;
}

EditorSetup SetupFor(const std::string& typeCode, const std::string& variantCode) {
    return SetupOfProcedure(Dispatch(typeCode, variantCode));
}

std::vector<int> RelayListTexts(char list) {
    switch (list) {
    case 'A': return {409, 420, 421, 422, 423};
    case 'B': return {409, 420, 421};
    case 'C': return {409, 420, 421, 428, 429};
    case 'D': return {409, 410, 411};
    default: return {};
    }
}

const std::array<const char*, 6>& AnalogOutputItems() {
    static const std::array<const char*, 6> items{"0:  0 -  1 mA ", "1:  0 - 20 mA ", "2:  4 - 20 mA ",
                                                  "3:  0 -  5 VDC", "4:  1 -  5 VDC", "5:  0 - 10 VDC"};
    return items;
}

// ---------------------------------------------------------------- field checks

bool MaxAlarmAccepted(const std::string& maxText, const std::string& minText) {
    const auto mx = ToNumber(maxText), mn = ToNumber(minText);
    if (!mn) return true;
    return mx && *mn < *mx;
}

bool MinAlarmAccepted(const std::string& minText, const std::string& maxText) {
    const auto mx = ToNumber(maxText), mn = ToNumber(minText);
    return mx && mn && *mx > *mn;
}

bool MaxOutputAccepted(const std::string& maxText, const std::string& minText) {
    const auto mx = ToNumber(maxText), mn = ToNumber(minText);
    if (!mn) return true;
    return mx && !(*mn + 1 > *mx);
}

bool MinOutputAccepted(const std::string& minText, const std::string& maxText) {
    const auto mx = ToNumber(maxText), mn = ToNumber(minText);
    return mx && mn && *mx >= *mn + 1;
}

// ---------------------------------------------------------------- saving

const std::array<SaveStep, static_cast<int>(SaveControl::Count)>& SaveSteps() {
    using C = SaveControl;
    using K = ControlKind;
    static const std::array<SaveStep, static_cast<int>(SaveControl::Count)> steps{{
        {C::CheckCtrlEnabled, K::Check, 0, 0},   {C::TextMaxAlarm, K::Text, 767, 1},
        {C::TextMinAlarm, K::Text, 768, 1},      {C::ComboRelay0, K::List, 769, 1},
        {C::TextSetPoint0, K::Text, 737, 1},     {C::TextHysteresis0, K::Text, 738, 1},
        {C::TextDeviation0, K::Text, 739, 1},    {C::TextResetTime0, K::Text, 740, 1},
        {C::TextRateTime0, K::Text, 741, 1},     {C::ComboRelay1, K::List, 770, 1},
        {C::TextSetPoint1, K::Text, 742, 1},     {C::TextHysteresis1, K::Text, 743, 1},
        {C::TextDeviation1, K::Text, 744, 1},    {C::TextResetTime1, K::Text, 745, 1},
        {C::TextRateTime1, K::Text, 746, 1},     {C::TextPropControl, K::Text, 781, 1},
        {C::MaskEdBoxAlarm, K::HoursMinutes, 728, 1}, {C::TextRelayOnTime, K::Text, 726, 1},
        {C::ComboAnalogOutput, K::List, 782, 2}, {C::TextMaxOutputValue, K::Text, 783, 2},
        {C::TextMinOutputValue, K::Text, 784, 2}, {C::MaskEdBoxDate, K::Date, 731, 3},
        {C::MaskEdBoxTime, K::HoursMinutes, 732, 3},
    }};
    return steps;
}

SaveOutcome CollectValues(const std::array<ControlContent, static_cast<int>(SaveControl::Count)>& controls) {
    std::vector<ControlKind> kinds;
    for (const SaveStep& step : SaveSteps()) kinds.push_back(step.kind);
    return FieldRules::CollectValues(kinds, {controls.begin(), controls.end()});
}

}  // namespace PHEditorRules
