/*
 * Turns the event-log answer of a device into readable lines in Global::SettingsLines.
 * DecodeEventLogReply splits the answer into a count and groups of seven tokens, and RecordLine
 * picks a sentence for each group by its leading letters, with helpers that word the dates, error
 * codes, kinds and setting values. Setting codes are looked up in the device's CommandTable, whose
 * value type, digits and scale decide how a value is written. EventLogCount carries the outcome to
 * the callers. Separately, a request state is kept for each device and a failed read is reported
 * to the operator.
 */
#include "families/common/logs/EventLog.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "engine/EngineState.h"
#include "engine/Variant.h"
#include "families/common/editor/FieldRules.h"
#include "logs/SettingsLines.h"
#include "platform/DateText.h"
#include "platform/MessageBox.h"
#include "platform/StateRegistry.h"
#include "platform/TextHelpers.h"
#include "services/FormatMessage.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

namespace Special {

// Holds the number of decoded records, 0 for an empty log, or -1 when the answer does not agree
// with its own count.
int16_t EventLogCount = 0;
KV_REGISTER_START_VALUE(EventLogCount, 0);

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int AdCLCleaning = 4093;               // "AdCL cleaning"
constexpr int SiclCleaning = 4094;               // "SICL cleaning"
constexpr int UnknownCleaning = 4095;            // "unknown cleaning"
constexpr int ErrorE00 = 4100;                   // "error E00"
constexpr int ErrorE01 = 4101;                   // "error E01"
constexpr int ErrorE02 = 4102;                   // "error E02"
constexpr int ErrorE03 = 4103;                   // "error E03"
constexpr int ErrorE10 = 4104;                   // "error E10"
constexpr int ErrorE11 = 4105;                   // "error E11"
constexpr int ErrorE12 = 4106;                   // "error E12"
constexpr int ErrorE13 = 4107;                   // "error E13"
constexpr int ErrorE20 = 4109;                   // "error E20"
constexpr int ErrorE30 = 4110;                   // "error E30"
constexpr int ErrorE40 = 4111;                   // "error E40"
constexpr int ErrorE90 = 4112;                   // "error E90"
constexpr int ErrorE91 = 4113;                   // "error E91"
constexpr int ErrorE92 = 4114;                   // "error E92"
constexpr int UnknownError = 4115;               // "unknown error"
constexpr int UnknownEvent = 4116;               // "Unknown event"
constexpr int SettingProgramDoesNotKnow = 4117;  // "A setting the program does not know was changed"
constexpr int UnknownCalibration = 4127;         // "unknown calibration"
constexpr int ErrorE21 = 4129;                   // "error E21"
constexpr int ErrorFromTo = 4130;                // "%v from %v to %v"
constexpr int CalibrationOn = 4131;              // "%v on %v"
constexpr int CleaningOn = 4132;                 // "%v on %v"
constexpr int SettingChanged = 4133;             // "Setting %v changed on %v from %v to %v"
constexpr int ErrorE50 = 4500;                   // "error E50"
constexpr int EventLogDeviceCouldNot = 4737;     // "The event log of device %v could not be read. Please switch ..."
}  // namespace Txt

// The extra element lets a device number serve directly as the index; at() throws for a number
// outside the array.
std::array<EventLogRequestState, MaxDevices + 1> Requests{};
KV_REGISTER_START_VALUE(Requests, {});
}  // namespace

EventLogRequestState& EventLogRequest(int device) { return Requests.at(static_cast<size_t>(device)); }

void EventLogNotAnswered(int device) {
    EventLogRequestState& state = EventLogRequest(device);
    // The retry is marked in every case, while the message below appears just when
    // EventLogControlOff was set.
    state.ControlOnRetryPending = -1;
    if (state.EventLogControlOff == 0) return;
    // Cleared before the message is shown, so another call while it stands open returns early and
    // does not show a second one.
    state.EventLogControlOff = 0;
    Platform::MsgBox(Set671::FormatMessage(LanguageTexts(Txt::EventLogDeviceCouldNot), {device}),
                     Platform::MbExclamation);
}

namespace {
using TextHelpers::Trim;
using TextHelpers::TwoDigits;

// The count and 100 records of seven tokens make 701, so this limit leaves room for one more.
constexpr size_t MaxTokens = 702;
constexpr int NoDateText = 4098;
constexpr int BadDateText = 4385;

std::string Mid(const std::string& s, size_t from1, size_t count = std::string::npos) {
    // Positions count from 1. A start beyond the text gives an empty string, where substr could
    // throw, so short tokens need no check by the callers.
    if (from1 < 1 || from1 > s.size()) return {};
    return s.substr(from1 - 1, count);
}

// A whole number written with digits only (blanks around them allowed).
std::optional<int> Whole(const std::string& text) {
    const std::string t = Trim(text, " ");
    // Nine digits at most reach 999999999, which fits an int, so stoi below cannot overflow.
    if (t.empty() || t.size() > 9) return std::nullopt;
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return std::stoi(t);
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(long long y, int m, int d) {
    // The year is counted from March, which puts the leap day at its end; January and February
    // therefore belong to the year before. For 1970-01-01 this gives year 1969, day 306 of that
    // year and a final result of 0.
    y -= m <= 2;
    // Subtracting 399 first makes the division round down for negative years, so the year within
    // the era stays between 0 and 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
// Reverses DaysFromCivil and fills in the date alone; the caller sets the hour and minute. Day 0
// becomes era 4, year 369 of the era and day 306, which is January 1, 1970.
Platform::LocalDateTime CivilFromDays(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // The corrections take out the leap days before dividing by 365, so the last day of a leap
    // year is not counted into the next year.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    Platform::LocalDateTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February get back the year that counting from March took off.
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
    return t;
}

// Characters 3-6 of a value token, filler asterisks as blanks, trimmed, quoted.
std::string OptionValueText(const std::string& token) {
    // Taking exactly four characters keeps a blank inside the value: "+0ti E" yields "ti E", while
    // "+0**PC" yields "PC" once the filler is trimmed.
    std::string text = Mid(token, 3, 4);
    for (char& c : text)
        if (c == '*') c = ' ';
    return "\"" + Trim(text, " ") + "\"";
}

// Characters 3-4 and 5-6 of a token with the time separator between them.
std::string TimeValueText(const std::string& token) { return Mid(token, 3, 2) + LocaleTimeSep + Mid(token, 5, 2); }

// The sign and digits at the start of a token as a number.
std::optional<long long> LeadingWhole(const std::string& token) {
    size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    const size_t digits = i;
    while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i;
    // A token without a leading digit is no number, and the limit of 15 digits keeps stoll within
    // its range. Whatever follows the digits is ignored, so "-5x" reads as -5.
    if (i == digits || i - digits > 15) return std::nullopt;
    return std::stoll(token.substr(0, i));
}

// Expects t to point at seven readable tokens. The first names the kind, the next two are a date
// and time, and the last four are used according to the kind: tokens 3 and 4 for the end of an
// error, 5 and 6 for a kind or the values before and after a change.
std::string RecordLine(int device, int k, const std::string* t) {
    const std::string prefix = TwoDigits(k) + " ";
    const std::string kind2 = t[0].substr(0, 2);
    if (kind2 == "Er" || kind2 == "ER") {
        const std::string end = EventDateTimeText(t[3], t[4]);
        // An error without an end is marked with asterisks. The test compares the finished text,
        // which works because EventDateTimeText returns this same language text for a missing
        // date.
        return prefix + (end == LanguageTexts(NoDateText) ? "***** " : "") +
               Set671::FormatMessage(LanguageTexts(Txt::ErrorFromTo),
                                     {ErrorCodeText(device, Mid(t[0], 3, 2)), EventDateTimeText(t[1], t[2]), end});
    }
    if (kind2 == "CA")
        return prefix + Set671::FormatMessage(LanguageTexts(Txt::CalibrationOn),
                                              {CalibrationKindText(t[5]), EventDateTimeText(t[1], t[2])});
    if (kind2 == "CL")
        return prefix + Set671::FormatMessage(LanguageTexts(Txt::CleaningOn),
                                              {CleaningKindText(t[5]), EventDateTimeText(t[1], t[2])});
    if (!t[0].empty() && t[0][0] == 'S') {
        const std::string code = Mid(t[0], 2, 3);
        // An unknown setting is reported without the record number, unlike the other lines.
        // Leaving here also keeps NotFoundEntry from being used as a table index in
        // SetupValueText.
        if (FindSetupEntry(device, code) == NotFoundEntry) return LanguageTexts(Txt::SettingProgramDoesNotKnow);
        return prefix + Set671::FormatMessage(LanguageTexts(Txt::SettingChanged),
                                              {code, EventDateTimeText(t[1], t[2]), SetupValueText(device, code, t[5]),
                                               SetupValueText(device, code, t[6])});
    }
    return prefix + " " + LanguageTexts(Txt::UnknownEvent);
}

}  // namespace

// A token starts at a character that follows a blank. One blank before it is dropped and any
// further ones stay at the end of the preceding token, so "1  A" gives "1 " and "A". An empty
// answer gives one empty token.
std::vector<std::string> EventLogTokens(const std::string& answer) {
    std::vector<size_t> starts{0};
    for (size_t i = 1; i < answer.size(); ++i) {
        if (answer[i] == ' ' || answer[i - 1] != ' ') continue;
        // "+0ti E": the blank before "E" belongs to the six-character value token.
        const size_t tokenLength = (i - 1) - starts.back();
        // The E must stand alone, followed by a blank or the end of the answer. An "Er12" after a
        // four-character token ending in i therefore still starts a new token.
        const bool valueTokenBlank = answer[i] == 'E' && i >= 2 && answer[i - 2] == 'i' && tokenLength == 4 &&
                                     (i + 1 == answer.size() || answer[i + 1] == ' ');
        if (!valueTokenBlank) starts.push_back(i);
    }
    std::vector<std::string> tokens;
    for (size_t k = 0; k < starts.size(); ++k) {
        if (k + 1 < starts.size())
            tokens.push_back(answer.substr(starts[k], starts[k + 1] - 1 - starts[k]));
        else
            tokens.push_back(answer.substr(starts[k]));
    }
    return tokens;
}

// Returns false when there are too many tokens or the count is unreadable, and true otherwise,
// even when EventLogCount is set to -1. Callers need both results to tell a decoded log from a
// mismatch. The count and the old lines are cleared first, so they do not outlast a failed decode.
bool DecodeEventLogReply(int device, const std::string& answer) {
    EventLogCount = 0;
    Global::ClearSettingsLines();
    if (answer.size() <= 1) {
        // A lone "0" is an empty log; an empty answer or another single character gives -1.
        if (answer != "0") EventLogCount = -1;
        return true;
    }
    const std::vector<std::string> tokens = EventLogTokens(answer);
    if (tokens.size() > MaxTokens) return false;
    const std::optional<double> count = ParseNumber(tokens[0]);
    // The bound keeps the count within the int16_t it is stored in below.
    if (!count || std::fabs(*count) > 32767) return false;
    const long long n = std::llrint(*count);
    // Two records need 15 tokens, the count and 2 * 7. A negative count cannot match, so the loop
    // below runs with n at 0 or more.
    if (static_cast<long long>(tokens.size()) - 1 != 7 * n) {
        EventLogCount = -1;
        return true;
    }
    EventLogCount = static_cast<int16_t>(n);
    for (long long k = 0; k < n; ++k)
        Global::SettingsLines[static_cast<size_t>(n - 1 - k)] =
            RecordLine(device, static_cast<int>(k), &tokens[static_cast<size_t>(1 + 7 * k)]);
    return true;
}

// Reads the date as day, month and year and the time as hour and minute, two digits each. A
// missing date and an unreadable one give different texts, and RecordLine relies on the first to
// spot an error that has not ended.
std::string EventDateTimeText(const std::string& date, const std::string& time) {
    if (time == "N" || date == "N" || date == "000000") return LanguageTexts(NoDateText);
    const auto day = Whole(Mid(date, 1, 2)), month = Whole(Mid(date, 3, 2)), year = Whole(Mid(date, 5, 2));
    const auto hour = Whole(Mid(time, 1, 2)), minute = Whole(Mid(time, 3, 2));
    if (!day || !month || !year || !hour || !minute) return LanguageTexts(BadDateText);
    // Months past December run into the next year, days past the month's end
    // into the next month; a time past midnight shows its time of day.
    long long y = 2000 + *year, m0 = *month - 1;
    // The negative branch rounds down, so month 0 becomes December of the year before. Month 14 of
    // 2023 gives m0 = 13, which turns into year 2024 and m0 = 1, February.
    y += m0 >= 0 ? m0 / 12 : (m0 - 11) / 12;
    m0 = ((m0 % 12) + 12) % 12;
    // Counting days from the first of the month lets day 31 of April come out as May 1.
    Platform::LocalDateTime when = CivilFromDays(DaysFromCivil(y, static_cast<int>(m0 + 1), 1) + *day - 1);
    // A time of 25:10 is 1510 minutes, which leaves 70 and shows as 01:10; the date is not moved
    // on.
    const int minutes = (*hour * 60 + *minute) % 1440;
    when.hour = minutes / 60;
    when.minute = minutes % 60;
    return Platform::ShortDateText(when) + ", " + Platform::ShortTimeText(when);
}

std::string ErrorCodeText(int device, const std::string& code) {
    // The code is compared as a number, so " 1" and "01" mean the same error.
    const std::optional<int> n = Whole(code);
    if (!n) return LanguageTexts(Txt::UnknownError);
    switch (*n) {
    case 0: return LanguageTexts(Txt::ErrorE00);
    case 1: return LanguageTexts(Txt::ErrorE01);
    case 2: return LanguageTexts(Txt::ErrorE02);
    case 3: return LanguageTexts(Txt::ErrorE03);
    case 10: return LanguageTexts(Txt::ErrorE10);
    case 11: return LanguageTexts(Txt::ErrorE11);
    case 12: return LanguageTexts(Txt::ErrorE12);
    case 13: return LanguageTexts(Txt::ErrorE13);
    // This code is worded differently for one device model, which is why the function needs the
    // device.
    case 14: return LanguageTexts(Devices.at(device).DeviceModel == "910" ? 4166 : 4108);
    case 20: return LanguageTexts(Txt::ErrorE20);
    case 21: return LanguageTexts(Txt::ErrorE21);
    case 30: return LanguageTexts(Txt::ErrorE30);
    case 40: return LanguageTexts(Txt::ErrorE40);
    case 50: return LanguageTexts(Txt::ErrorE50);
    case 90: return LanguageTexts(Txt::ErrorE90);
    case 91: return LanguageTexts(Txt::ErrorE91);
    case 92: return LanguageTexts(Txt::ErrorE92);
    default: return LanguageTexts(Txt::UnknownError);
    }
}

std::string CalibrationKindText(const std::string& kind) {
    static const std::pair<const char*, int> kinds[] = {{"XXPHX", 4118}, {"XOrPX", 4119}, {"XX^CX", 4120},
                                                        {"4-20X", 4121}, {"UOLtX", 4122}, {"0-201", 4123},
                                                        {"4-201", 4124}, {"0-202", 4125}, {"4-202", 4126}};
    // The match is exact, including upper and lower case; a kind not in the list gets the text for
    // an unknown calibration.
    for (const auto& [text, number] : kinds)
        if (kind == text) return LanguageTexts(number);
    return LanguageTexts(Txt::UnknownCalibration);
}

std::string CleaningKindText(const std::string& kind) {
    if (kind == "AdCL") return LanguageTexts(Txt::AdCLCleaning);
    if (kind == "SICL") return LanguageTexts(Txt::SiclCleaning);
    return LanguageTexts(Txt::UnknownCleaning);
}

// Searches the device's table first, so a code found there gets its real entry. The listed codes
// may have none, and LoggedOnlyEntry tells RecordLine that they are known all the same.
int FindSetupEntry(int device, const std::string& code) {
    for (int e = 46; e <= 149; ++e)
        if (CommandTable.at(device).at(e).CodeText.ToText() == code) return e;
    for (const char* logged : {"O30", "O31", "O32", "G98", "G99", "P00", "P01", "P02", "P03", "P04", "P05", "P06",
                               "P07", "P08", "P09"})
        if (code == logged) return LoggedOnlyEntry;
    return NotFoundEntry;
}

// Words one value of a changed setting. "####" stands for a value that is not shown, and an empty
// string mostly for one that could not be read.
std::string SetupValueText(int device, const std::string& code, const std::string& token) {
    // "O32" has no rule of its own and no entry to show it by: its values are
    // not shown, as those of G98, G99 and P01.
    if (code == "G98" || code == "G99" || code == "P01" || code == "O32") return "####";
    if (code == "O31") return OptionValueText(token);
    if (code == "O30") {
        const std::optional<double> v = ParseNumber(token);
        return v ? Set671::MessageValue(*v).Text() : std::string();
    }
    if (code == "P00") {
        if (token == "+0**PC") return "PC";
        if (token == "+0CELL") return "CELL";
        return {};
    }
    // Codes P02 to P09 show their plain number, so leading zeros and a plus sign disappear:
    // "+00012" becomes "12".
    if (code.size() == 3 && code[0] == 'P' && code[1] == '0' && code[2] >= '2' && code[2] <= '9') {
        const std::optional<long long> v = LeadingWhole(token);
        return v ? std::to_string(*v) : std::string();
    }
    // The branches above cover each code that FindSetupEntry can report as LoggedOnlyEntry, and
    // RecordLine has already turned away NotFoundEntry, so this index is a real entry. A code
    // added to the logged list needs a branch above as well.
    const int entry = FindSetupEntry(device, code);
    const CommandEntry& e = CommandTable.at(device).at(static_cast<size_t>(entry));
    switch (e.ValueType) {
    case 2: return TimeValueText(token);
    case 3: {
        // These entries have the numeric type but hold times, so they are picked out before the
        // scaling.
        if (entry == 67 || entry == 68 || entry == 69 || entry == 77 || entry == 110) return TimeValueText(token);
        const std::optional<double> v = ParseNumber(token);
        // A scale of 0 would divide by zero, so it gives an empty text. Otherwise 725 with three
        // digits and a scale of 100 is written as 7.25.
        if (!v || e.Scale == 0) return {};
        return FieldRules::FormatPattern(*v / e.Scale, NumberFormatFor(e.Digits, e.Scale));
    }
    case 4: return OptionValueText(token);
    case 5: {
        // Signs and other characters are skipped, so "+00007" collects 00007 and is written as 07.
        // More than nine digits make Whole fail and give an empty text.
        std::string digits;
        for (char c : token)
            if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
        const std::optional<int> v = Whole(digits);
        return v ? TwoDigits(*v) : std::string();
    }
    default: return "####";
    }
}

// The width counts all digits, those after the point included, and the scale sets the decimals:
// width 3 gives "000", "00.0" or "0.00" for scales 1, 10 and 100. A pair not listed falls back to
// "####0", which shows no decimals.
std::string NumberFormatFor(int width, int scale) {
    switch (width) {
    case 2: return scale == 1 ? "00" : scale == 10 ? "0.0" : "####0";
    case 3: return scale == 1 ? "000" : scale == 10 ? "00.0" : scale == 100 ? "0.00" : "####0";
    case 4: return scale == 1 ? "0000" : scale == 10 ? "000.0" : scale == 100 ? "#0.00" : "####0";
    case 5: return scale == 1 ? "####0" : scale == 10 ? "0000.0" : scale == 100 ? "000.00" : "####0";
    default: return "####0";
    }
}

}  // namespace Special

