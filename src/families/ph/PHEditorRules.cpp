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

std::optional<double> ToNumber(const std::string& text) {
    // Plain decimal numbers only: no exponent, no hexadecimal, no "inf"/"nan".
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == ' ' || c == '+' || c == '-' || c == '.' ||
              c == ',' || (!LocaleDecimal.empty() && c == LocaleDecimal[0])))
            return std::nullopt;
    return NumberText::ToNumber(text);
}

bool IsNumeric(const std::string& text) { return ToNumber(text).has_value(); }

std::string FormatPattern(double value, const std::string& pattern) {
    // "00:00": a whole number of at least four digits, a colon before the last two.
    if (pattern == "00:00") {
        std::string digits = FormatPattern(value, "0000");
        return digits.insert(digits.size() - 2, ":");
    }
    const auto dot = pattern.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(pattern.size() - dot - 1);
    const std::string whole = pattern.substr(0, dot);
    const int minDigits = static_cast<int>(std::count(whole.begin(), whole.end(), '0'));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    if (s == "-0" || s.rfind("-0.", 0) == 0) {
        // A value that rounds to zero shows without a sign.
        bool allZero = true;
        for (char c : s.substr(1))
            if (c != '0' && c != '.') allZero = false;
        if (allZero) s = s.substr(1);
    }
    // Leading zeros up to the pattern's count of "0" digits before the point.
    const size_t sign = s[0] == '-' ? 1 : 0;
    const size_t intDigits = std::min(s.find('.'), s.size()) - sign;
    if (static_cast<int>(intDigits) < minDigits) s.insert(sign, minDigits - intDigits, '0');
    const auto p = s.find('.');
    if (p != std::string::npos && !LocaleDecimal.empty()) s.replace(p, 1, LocaleDecimal);
    return s;
}

std::string GeneralForm(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string s = buf;
    const auto p = s.find('.');
    if (p != std::string::npos && !LocaleDecimal.empty()) s.replace(p, 1, LocaleDecimal);
    return s;
}

namespace {
std::optional<int> WholeField(const std::string& text, size_t pos, size_t len) {
    if (text.size() < pos + len) return std::nullopt;
    const std::string part = text.substr(pos, len);
    if (!IsNumeric(part)) return std::nullopt;
    return static_cast<int>(std::lround(*ToNumber(part)));
}
}  // namespace

bool DateAccepted(const std::string& text) {
    const auto day = WholeField(text, 0, 2), month = WholeField(text, 3, 2), year = WholeField(text, 6, 4);
    if (!day || !month || !year) return false;
    if (*year < 1997 || *year > 2099) return false;
    if (*month < 1 || *month > 12) return false;
    const int last = DaysInMonth[*month] + Global::IsLeapFebruary(static_cast<int16_t>(*year), static_cast<int16_t>(*month));
    return *day >= 1 && *day <= last;
}

std::optional<std::string> TimeFieldValue(const std::string& text) {
    if (text.size() < 5) return std::nullopt;
    const std::string first = text.substr(0, 2), second = text.substr(3, 2);
    if (!IsNumeric(first) || !IsNumeric(second)) return std::nullopt;
    return first + second;
}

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

std::string SpinStep(const std::string& text, int low, int high, bool up) {
    long v = high;
    if (const auto n = ToNumber(text)) {
        const double r = std::nearbyint(*n);  // halves to the even neighbour
        // A value beyond the 16-bit range comes only from an unchecked text: clamp it.
        v = static_cast<long>(std::max(-32768.0, std::min(32767.0, r)));
    }
    if (up)
        v = v < high ? v + 1 : high;
    else
        v = v > low ? v - 1 : low;
    return FormatPattern(static_cast<double>(v), "#0");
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

namespace {
std::optional<int> TagEntry(const std::string& tag) {
    if (tag.empty() || tag.size() > 4) return std::nullopt;
    for (char c : tag)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const int n = std::stoi(tag);
    if (n <= 0 || n > 431) return std::nullopt;
    return n;
}
}  // namespace

SaveOutcome CollectValues(const std::array<ControlContent, static_cast<int>(SaveControl::Count)>& controls) {
    SaveOutcome out;
    const auto& steps = SaveSteps();
    for (size_t i = 0; i < steps.size(); ++i) {
        const ControlContent& c = controls[i];
        if (!c.enabled) continue;
        const auto refuse = [&] {
            out.failedStep = static_cast<int>(i);
            out.stores.clear();
            return out;
        };
        const std::optional<int> entry = TagEntry(c.tag);
        if (!entry) return refuse();  // an enabled control always carries its entry
        switch (steps[i].kind) {
        case ControlKind::Check: out.stores.emplace_back(*entry, c.checked ? "1" : "0"); break;
        case ControlKind::Text:
            if (!IsNumeric(c.text)) return refuse();
            out.stores.emplace_back(*entry, c.text);
            break;
        case ControlKind::List:
            if (c.listIndex < 0) return refuse();
            out.stores.emplace_back(*entry, std::to_string(c.listIndex));
            break;
        case ControlKind::HoursMinutes: {
            const auto v = TimeFieldValue(c.text);
            if (!v) return refuse();
            out.stores.emplace_back(*entry, *v);
            break;
        }
        case ControlKind::Date: {
            if (c.text.size() < 10) return refuse();
            const std::string parts[] = {c.text.substr(0, 2), c.text.substr(3, 2), c.text.substr(6, 4)};
            for (const auto& p : parts)
                if (!IsNumeric(p)) return refuse();
            for (int k = 0; k < 3; ++k) out.stores.emplace_back(*entry + k, parts[k]);
            break;
        }
        }
    }
    out.ok = true;
    return out;
}

}  // namespace PHEditorRules
