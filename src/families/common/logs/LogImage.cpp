/*
 * Turns the text image of an instrument log into lots and their samples. SplitLogImage cuts the
 * image at its markers, CheckLotHeaders decodes type, interval and end time, and ComputeLotTimes
 * counts back to the start. With those times set, lots can be sorted by end, freed of duplicates
 * and merged where one continues another; ExpandLogLot then makes one dated sample of each record.
 * The steps pass their results on in the fields of LogLot, so they depend on this order. Times are
 * compared as whole minutes from one fixed origin.
 */
#include "families/common/logs/LogImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/HexHelpers.h"
#include "platform/TextHelpers.h"
#include "services/Globals.h"
#include "services/NumberText.h"

namespace LogImage {

namespace {
using TextHelpers::Trim;

// Lies above 65535, the most four hex digits can hold, so it cannot be mistaken for a reading.
constexpr long NoValue = 999999;
const std::string StartMarker = "5A8A";
const std::string EndMarker = "AD8D";

// Two (or four) characters that are all decimal digits, as a number; -1 otherwise.
int DecimalField(const std::string& text, size_t from, size_t length) {
    // A field past the end of the text gives -1 as well. The callers' range tests reject it, so a
    // short header fails without a separate length check.
    if (from + length > text.size()) return -1;
    int v = 0;
    for (size_t i = from; i < from + length; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Days from 1 January 1970 of a proleptic Gregorian date; the day may lie
// beyond the month's end and carries into the next month.
long DaysOf(int year, int month, int day) {
    // The year is counted from March, which puts the leap day at its end. January and February
    // therefore belong to the year before: 1 January 1970 is worked out as a day of 1969 and gives
    // 0.
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yoe = year - era * 400;
    const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The day is added last, outside the month arithmetic, so 31 April comes out as 1 May.
    return era * 146097 + doe - 719468 + (day - 1);
}

struct Civil {
    int year, month, day;
};
// The inverse of DaysOf. A date sent through both comes back unchanged if it exists, and as the
// carried date if it does not.
Civil CivilOf(long days) {
    days += 719468;
    // Integer division rounds toward zero, so a negative number is shifted first to land in the
    // earlier 400-year block.
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    // Takes off the leap days before dividing by 365. The last term matters on day 146096, the
    // final day of a block: 145999 / 365 gives year 399, where 146000 would give 400.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March as 0, so 9 is December and 10 is January, which belongs to the
    // next calendar year.
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2));
    return {year, month, day};
}

// The fixed origin of the minute scale: 30 December 1899, so that a day's
// minutes count as the program's date numbers do.
const long Origin = DaysOf(1899, 12, 30);

std::string DateText(const Civil& c) {
    char buf[48];
    // IsValidSampleDate expects exactly this shape: ten characters with slashes after the year and
    // the month.
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", c.year, c.month, c.day);
    return buf;
}

std::string TimeText(int minuteOfDay) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minuteOfDay / 60, minuteOfDay % 60);
    return buf;
}

// A whole number of hundredths or tenths as text with that many decimals and
// the regional decimal mark.
std::string Scaled(long value, int decimals) {
    const long unit = decimals == 2 ? 100 : 10;
    // The sign is taken off and printed separately, because -5 hundredths has a whole part of 0
    // and would lose it; it becomes "-0.05". The part is padded with zeros, so 705 gives "7.05".
    const long whole = std::labs(value) / unit, part = std::labs(value) % unit;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%ld%s%0*ld", value < 0 ? "-" : "", whole,
                  LocaleDecimal.empty() ? "." : LocaleDecimal.c_str(), decimals, part);
    return buf;
}

std::string Reformatted(const std::string& text, int decimals) {
    // A dash stands for a missing value and is normalised to Dash. Text that is no number is
    // returned as it came.
    if (Trim(text, " ") == "-") return Dash;
    const auto v = NumberText::ToNumber(text);
    if (!v) return text;
    // Rounding to whole units first absorbs binary fractions: 7.1 becomes 710 and then "7.10".
    return Scaled(std::lround(*v * (decimals == 2 ? 100 : 10)), decimals);
}

}  // namespace

// A lot lies in the image as its records, the start marker, 16 header characters and the end
// marker, so the records are found before their header. With 16 characters of records the start
// marker is at offset 16, the header at 20, the end marker at 36, and the next lot begins at 40. A
// lot without an end marker is dropped, and the search stops there.
std::vector<LogLot> SplitLogImage(const std::string& image) {
    std::vector<LogLot> lots;
    const size_t length = image.size();
    size_t c = 0;  // characters consumed
    size_t d = 1;  // 1-based position where the pending records begin
    while (c < length) {
        const size_t at = image.find(StartMarker, c);
        if (at == std::string::npos) break;
        const size_t m = at + 1;  // 1-based position of the start marker
        const std::string seg = image.substr(d - 1, m - d);
        const size_t inner = seg.find(EndMarker);
        if (inner != std::string::npos) {
            // The records so far follow an end marker: what came before it is
            // the rest of a lot whose start lies outside the image.
            c = d + inner + 3;
            d = c + 1;
            continue;
        }
        const size_t endAt = image.find(EndMarker, m + 3);
        if (endAt == std::string::npos) break;
        const size_t e = endAt + 1;
        LogLot lot;
        lot.Data = seg;
        lot.DataLength = static_cast<int32_t>(seg.size());
        // A record takes 8 characters. An incomplete one at the end is not counted here, and
        // CheckLotHeaders rejects such a lot.
        lot.RecordCount = static_cast<int16_t>(seg.size() / 8);
        lot.FirstPage = static_cast<int16_t>(d / PageChars + 1);
        lot.LastPage = static_cast<int16_t>(e / PageChars + 1);
        lot.Header = image.substr(m + 3, 16);
        lots.push_back(std::move(lot));
        c = e + 3;
        d = e + 4;
    }
    return lots;
}

std::string SwapTextHalves(const std::string& text) {
    // Another length gives an empty text, which DecimalField turns into -1, so the year check
    // fails.
    if (text.size() != 4) return {};
    return text.substr(2, 2) + text.substr(0, 2);
}

// Returns the 1-based number of the first lot with a bad header, or 0 when none is found. Checking
// stops there, so the lots after it are left undecoded. Lots with fewer than 4 characters of data
// are passed over.
int CheckLotHeaders(std::vector<LogLot>& lots) {
    for (size_t i = 0; i < lots.size(); ++i) {
        LogLot& lot = lots[i];
        if (lot.DataLength < 4) continue;
        lot.Valid = 0;
        const std::string& h = lot.Header;
        const long v = Global::HexWordLeToInt(h.substr(0, std::min<size_t>(4, h.size())));
        bool ok = v != NoValue;
        if (ok) {
            // Type and interval share one number: 5 is a pH lot every 5 minutes, 105 an ORP lot
            // every 5 minutes. Exactly 100 counts as pH with interval 100 and fails the 1 to 60
            // test.
            lot.LotType = v > 100 ? 1 : 0;
            lot.Interval = static_cast<int16_t>(v > 100 ? v - 100 : v);
            ok = lot.Interval >= 1 && lot.Interval <= 60;
        }
        const int day = DecimalField(h, 4, 2), month = DecimalField(h, 6, 2);
        // The year is stored with its halves swapped: "2420" is read as 2024.
        const int year = DecimalField(SwapTextHalves(h.size() >= 12 ? h.substr(8, 4) : std::string()), 0, 4);
        const int hour = DecimalField(h, 12, 2), minute = DecimalField(h, 14, 2);
        // Day 31 is accepted for each month here; DaysOf later carries a day that does not exist
        // into the next month.
        ok = ok && day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 2000 && year <= 2099 &&
             hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && lot.DataLength % 8 == 0;
        if (!ok) return static_cast<int>(i) + 1;
        lot.EndDay = static_cast<int16_t>(day);
        lot.EndMonth = static_cast<int16_t>(month);
        lot.EndYear = static_cast<int16_t>(year);
        lot.EndHour = static_cast<int16_t>(hour);
        lot.EndMinute = static_cast<int16_t>(minute);
        lot.Valid = -1;
    }
    return 0;
}

// Needs the end fields and interval from CheckLotHeaders. Returns false and clears Valid when the
// start falls outside 2000 to 2099, though the start fields are filled in even then. A lot too
// short to hold data returns true unchanged.
bool ComputeLotTimes(LogLot& lot) {
    if (lot.DataLength < 4) return true;
    const long endDay = DaysOf(lot.EndYear, lot.EndMonth, lot.EndDay) - Origin;
    const long endMinute = endDay * 1440L + lot.EndHour * 60L + lot.EndMinute;
    // The last record is taken at the end time, so n records span n - 1 intervals. Four records 15
    // minutes apart ending 1 January 2000 00:30 span 45 minutes and start at 23:45 in 1999, which
    // is refused.
    const long span = static_cast<long>(lot.RecordCount - 1) * lot.Interval;
    lot.EndMinutes = static_cast<double>(endMinute);
    lot.StartMinutes = static_cast<double>(endMinute - span);
    const long start = endMinute - span;
    long startDay = start / 1440, minuteOfDay = start % 1440;
    // The remainder of a negative number is negative in C++, so it is moved into the day before.
    if (minuteOfDay < 0) {
        minuteOfDay += 1440;
        --startDay;
    }
    const Civil c = CivilOf(startDay + Origin);
    lot.StartYear = static_cast<int16_t>(c.year);
    lot.StartMonth = static_cast<int16_t>(c.month);
    lot.StartDay = static_cast<int16_t>(c.day);
    lot.StartHour = static_cast<int16_t>(minuteOfDay / 60);
    lot.StartMinute = static_cast<int16_t>(minuteOfDay % 60);
    lot.StartDate = DateText(c);
    lot.StartTime = TimeText(static_cast<int>(minuteOfDay));
    lot.StartMinuteOfDay = static_cast<double>(minuteOfDay);
    if (c.year < 2000 || c.year > 2099) {
        lot.Valid = 0;
        return false;
    }
    return true;
}

// Going through the day number corrects a day past the month's end, so 31 April is shown as 1 May.
std::string EndDateText(const LogLot& lot) { return DateText(CivilOf(DaysOf(lot.EndYear, lot.EndMonth, lot.EndDay))); }
std::string EndTimeText(const LogLot& lot) { return TimeText(lot.EndHour * 60 + lot.EndMinute); }

std::vector<LogLot> SortLotsByEnd(const std::vector<LogLot>& lots) {
    std::vector<LogLot> sorted = lots;
    // Needs EndMinutes from ComputeLotTimes. Lots with the same end keep their order from the list
    // given.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const LogLot& a, const LogLot& b) { return a.EndMinutes < b.EndMinutes; });
    return sorted;
}

// Compares neighbours, so the list must be sorted by end. The marks are set in the caller's list,
// while the result holds copies of the unmarked lots.
std::vector<LogLot> DropDuplicateLots(std::vector<LogLot>& sorted) {
    const size_t n = sorted.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        LogLot& a = sorted[i];
        LogLot& b = sorted[i + 1];
        // With the same start, the later neighbour ends no earlier, so the first of the two is
        // marked. With the same end alone, the second is marked.
        if (a.StartMinutes == b.StartMinutes && a.Duplicate == 0)
            a.Duplicate = -1;
        else if (a.EndMinutes == b.EndMinutes && b.Duplicate == 0)
            b.Duplicate = -1;
    }
    // For two lots the loop has already compared first with last.
    if (n >= 3) {
        if (sorted[n - 1].StartMinutes == sorted[0].StartMinutes)
            sorted[n - 1].Duplicate = -1;
        else if (sorted[n - 1].EndMinutes == sorted[0].EndMinutes)
            sorted[0].Duplicate = -1;
    }
    std::vector<LogLot> unique;
    for (const LogLot& lot : sorted)
        if (lot.Duplicate == 0) unique.push_back(lot);
    return unique;
}

bool LotContinues(const LogLot& a, const LogLot& b) {
    const double gap = b.StartMinutes - a.EndMinutes;
    // With an interval of 15 and an end at 10:00, the next lot may start at 10:00, repeating that
    // record, or at 10:15. A start at 10:30 leaves a gap and is no continuation.
    return gap == 0 || gap == a.Interval;
}

// Works in two passes on its own copy: the first links lots that continue each other and removes
// shared records, the second joins each chain. Lots of 10 and 5 records sharing one minute become
// a lot of 14.
std::vector<LogLot> MergeLogLots(std::vector<LogLot> unique) {
    const size_t n = unique.size();
    auto joinable = [&](size_t i) {
        const LogLot& a = unique[i - 1];
        const LogLot& b = unique[i];
        return a.Valid != 0 && b.Valid != 0 && a.Interval == b.Interval && a.LotType == b.LotType &&
               LotContinues(a, b);
    };
    for (size_t i = 1; i < n; ++i) {
        if (!joinable(i)) continue;
        // Holds the 1-based number of the following lot, which is why the second pass compares
        // with j + 2 for the 0-based j.
        unique[i - 1].MergeNext = static_cast<int16_t>(i + 1);
        LogLot& later = unique[i];
        if (later.StartMinutes == unique[i - 1].EndMinutes && later.DataLength >= 8) {
            // The record taken at the minute the earlier lot ended is in both.
            later.Data.erase(0, 8);
            later.DataLength -= 8;
            later.RecordCount -= 1;
        }
    }
    std::vector<LogLot> joined;
    for (size_t j = 0; j < n; ++j) {
        LogLot lot = unique[j];
        lot.MergeNext = 0;
        bool appended = false;
        // Follows the chain through as many lots as are linked. The last lot has no link, so j + 1
        // stays within the list.
        while (unique[j].MergeNext == static_cast<int16_t>(j + 2)) {
            const LogLot& next = unique[j + 1];
            lot.Data += next.Data;
            lot.RecordCount = static_cast<int16_t>(lot.RecordCount + next.RecordCount);
            lot.DataLength += next.DataLength;
            ++j;
            appended = true;
        }
        if (appended) {
            // The start stays that of the first lot and the end becomes that of the last, so the
            // times again span the joined records.
            const LogLot& last = unique[j];
            lot.EndDay = last.EndDay;
            lot.EndMonth = last.EndMonth;
            lot.EndYear = last.EndYear;
            lot.EndHour = last.EndHour;
            lot.EndMinute = last.EndMinute;
            lot.EndMinutes = last.EndMinutes;
        }
        joined.push_back(std::move(lot));
    }
    return joined;
}

// Needs the start fields from ComputeLotTimes. Each record moves the clock on by one interval, and
// a reading that is missing or out of range becomes Dash without removing its sample.
Expansion ExpandLogLot(const LogLot& lot) {
    Expansion out;
    if (lot.DataLength < 4) return out;
    const long startDay = DaysOf(lot.StartYear, lot.StartMonth, lot.StartDay);
    long t = static_cast<long>(lot.StartMinuteOfDay);
    long days = 0;
    const size_t records = static_cast<size_t>(lot.DataLength) / 8;
    for (size_t i = 0; i < records; ++i) {
        // Tested before a record is added, so cut is set only when at least one record is left
        // over; exactly MaxSamples records leave it false.
        if (out.samples.size() == static_cast<size_t>(MaxSamples)) {
            out.cut = true;
            break;
        }
        LogSample s;
        s.Time = TimeText(static_cast<int>(t));
        s.Date = DateText(CivilOf(startDay + days));
        const std::string record = lot.Data.substr(i * 8, 8);
        const long v = Global::HexWordLeToInt(record.substr(0, 4));
        if (lot.LotType == 0) {
            // The first four characters are the pH in hundredths and the next four the temperature
            // in tenths: 712 gives 7.12 and 253 gives 25.3.
            s.pH = v == NoValue ? Dash : Scaled(v, 2);
            if (!IsValueInRange(1, s.pH)) s.pH = Dash;
            s.mV = Dash;
            const long w = Global::HexWordLeToInt(record.substr(4, 4));
            s.Temp = w == NoValue ? Dash : Scaled(w, 1);
            if (!IsValueInRange(3, s.Temp)) s.Temp = Dash;
        } else {
            s.pH = Dash;
            s.mV = v == NoValue ? Dash : std::to_string(v);
            if (!IsValueInRange(2, s.mV)) s.mV = Dash;
            s.Temp = Dash;
        }
        // Valid depends on date and time alone, so a sample with two dashes can still be valid.
        s.Valid = IsValidSampleDate(s.Date) && IsValidSampleTime(s.Time) ? -1 : 0;
        out.samples.push_back(std::move(s));
        t += lot.Interval;
        // One subtraction is enough because an accepted interval is at most 60. From 23:50 a step
        // of 15 gives 1445, which is 00:05 on the next day.
        if (t >= 1440) {
            ++days;
            t -= 1440;
        }
    }
    return out;
}

bool IsValueInRange(int kind, const std::string& text) {
    // A missing value passes, so the callers leave it as it is. Text that is no number fails, as
    // does an unknown kind.
    if (Trim(text, " ") == "-") return true;
    const auto v = NumberText::ToNumber(text);
    if (!v) return false;
    switch (kind) {
    case 1: return *v >= -2 && *v <= 16;
    case 2: return *v >= -2000 && *v <= 2000;
    case 3: return *v >= -30 && *v <= 130;
    default: return false;
    }
}

bool IsValidSampleDate(const std::string& date) {
    if (date.size() != 10 || date[4] != '/' || date[7] != '/') return false;
    const int y = DecimalField(date, 0, 4), m = DecimalField(date, 5, 2), d = DecimalField(date, 8, 2);
    if (y < 100 || m < 1 || m > 12 || d < 1) return false;
    // Finds days that do not exist by going to a day number and back: 2023/02/30 returns as 2
    // March, and the month no longer matches.
    const Civil c = CivilOf(DaysOf(y, m, d));
    return c.month == m && c.day == d;
}

bool IsValidSampleTime(const std::string& time) {
    if (time.size() != 5 || time[2] != ':') return false;
    // A field that is not all digits is -1 and fails the lower bounds.
    const int h = DecimalField(time, 0, 2), m = DecimalField(time, 3, 2);
    return h >= 0 && h <= 23 && m >= 0 && m <= 59;
}

std::string StoredPH(const std::string& sampleText) { return Reformatted(sampleText, 2); }
std::string StoredTemp(const std::string& sampleText) { return Reformatted(sampleText, 1); }

}  // namespace LogImage
