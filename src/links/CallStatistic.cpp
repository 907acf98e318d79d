/*
 * Times modem calls by the clock and sums their seconds for the last call, the month, the day of
 * the month and the total. StartCallTiming sets a mark, AccumulateCallTime adds the time since the
 * mark whenever the minute changes, and EndCallTiming adds the remainder. Each checks ModemState
 * and its own flag or marker first, so repeated calls do no harm. These three change memory only;
 * SaveCallStatistics writes the record to its database row, and LoadCallStatistics reads it back.
 */
#include "links/CallStatistic.h"

#include <cmath>

#include "engine/Trace.h"
#include "links/ModemLinkState.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/StateRegistry.h"
#include "registry/NetworkTree.h"
#include "registry/StoredFields.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

CallStatisticsRecord CallStatistics;
CallTimingRecord CallTiming;

namespace CallStatistic {

namespace {

// Seconds since local midnight, 0 to 86399, without the date; ElapsedSinceMark has to allow for
// the wrap.
int32_t NowSeconds() {
    const Platform::LocalDateTime t = Platform::Now();
    return SecondsOfDay(static_cast<int16_t>(t.hour), static_cast<int16_t>(t.minute), static_cast<int16_t>(t.second));
}

double ElapsedSinceMark() {
    double e = NowSeconds() - CallTiming.Mark;
    // The clock passed midnight: a mark of 86390 and a present time of 20 give -86370, corrected
    // to 30. This holds only for gaps shorter than a day, which the update every minute ensures
    // during a call.
    if (e < 0) e += 86400;
    return e;
}

// Adds the seconds to the last call, the current month, the marked day and the total.
void AddSeconds(double e) {
    CallStatistics.LastCallDur += e;
    // Months and days index their arrays from 1, matching the loops that load and save them.
    CallStatistics.MonthDur[static_cast<size_t>(Platform::Now().month)] += e;
    // Keeps the marker value 255, set by ResetCallTiming, out of the day array.
    if (CallTiming.DayMarker >= 1 && CallTiming.DayMarker <= 31)
        CallStatistics.DayDur[static_cast<size_t>(CallTiming.DayMarker)] += e;
    CallStatistics.TotalCallDur += e;
}

// Runs before AddSeconds, so a slice that crosses midnight counts wholly for the new day: from
// 23:59:30 to 00:00:05, all 35 seconds go there.
void FollowTheDay() {
    const int16_t today = static_cast<int16_t>(Platform::Now().day);
    if (today != CallTiming.DayMarker) CallTiming.DayMarker = today;
}

std::string Part(double count, int word) {
    return std::to_string(static_cast<long long>(count)) + " " + LanguageTexts(word) + PluralSuffix(count);
}

struct Split {
    double days, hours, minutes, seconds;
};

// Takes whole days, hours and minutes off in turn. For 90061.7 the floor is 90061: 1 day leaves
// 3661, 1 hour leaves 61, 1 minute leaves 1 second.
Split SplitDuration(double x) {
    x = std::floor(x);
    Split s{};
    s.days = x >= 86400 ? std::floor(x / 86400) : 0;
    const double afterDays = x - s.days * 86400;
    s.hours = afterDays >= 3600 ? std::floor(afterDays / 3600) : 0;
    const double afterHours = afterDays - s.hours * 3600;
    s.minutes = afterHours >= 60 ? std::floor(afterHours / 60) : 0;
    s.seconds = afterHours - s.minutes * 60;
    return s;
}

// Each further part goes in front of what is built so far.
void PutInFront(std::string& text, const std::string& part) { text = text.empty() ? part : part + ", " + text; }

}  // namespace

void LoadCallStatistics() {
    try {
        auto db = Registry::OpenNetworkDatabase();
        auto rs = db->OpenTable(TableName);
        // An empty table leaves the record in memory as it is.
        if (rs->Eof()) return;
        CallStatisticsRecord& s = CallStatistics;
        s.LastDialedNo = rs->Field("LastDialedNo").ToText();
        s.LastDialedDate = rs->Field("LastDialedDate").ToText();
        s.LastResetDate = rs->Field("LastTCDRDate").ToText();
        s.LastCallDur = rs->Field("LastCallDur").ToDouble();
        // Month and day columns are read by position, so each run must stay consecutive and in
        // order in the table.
        for (size_t m = 1; m <= 12; ++m) s.MonthDur[m] = rs->Field(FirstMonthField + m - 1).ToDouble();
        for (size_t d = 1; d <= 31; ++d) s.DayDur[d] = rs->Field(FirstDayField + d - 1).ToDouble();
        s.TotalCallDur = rs->Field("TotalCallDur").ToDouble();
    } catch (const Platform::DbError&) {
        Trace::GaveUp("reading the call statistics");
        // What was read so far stays.
    }
}

void SaveCallStatistics() {
    try {
        auto db = Registry::OpenNetworkDatabase();
        auto rs = db->OpenTable(TableName);
        if (rs->Eof()) return;
        const CallStatisticsRecord& s = CallStatistics;
        // SetField is given names, so positions are translated here. A table with too few columns
        // makes at() throw before Update, and the catch below handles it.
        const auto& names = rs->FieldNames();
        rs->Edit();
        rs->SetField("LastDialedNo", s.LastDialedNo);
        rs->SetField("LastDialedDate", s.LastDialedDate);
        rs->SetField("StartTime", s.StartTime);
        rs->SetField("EndTime", s.EndTime);
        rs->SetField("LastCallDur", s.LastCallDur);
        for (size_t m = 1; m <= 12; ++m) rs->SetField(names.at(FirstMonthField + m - 1), s.MonthDur[m]);
        for (size_t d = 1; d <= 31; ++d) rs->SetField(names.at(FirstDayField + d - 1), s.DayDur[d]);
        rs->SetField("TotalCallDur", s.TotalCallDur);
        rs->SetField("LastTCDRDate", s.LastResetDate);
        rs->Update();
    } catch (const std::exception&) {
        Trace::GaveUp("updating a call statistics row");
        // The row stays as it was.
    }
}

void ResetCallStatistics() {
    CallStatisticsRecord& s = CallStatistics;
    s = CallStatisticsRecord{};
    s.LastDialedNo = "0000000000";
    s.LastDialedDate = "00/00/0000";
    s.LastResetDate = Platform::ShortDateText(Platform::Now());
    // Written at once, so the reset does not depend on a later save.
    SaveCallStatistics();
}

void ResetCallTiming() {
    // No day or minute is 255, so the next comparison with the clock always sees a change.
    CallTiming.DayMarker = 255;
    CallTiming.MinuteMarker = 255;
    CallStartPending = CallEndPending = false;
    ModemDialing = ModemHangingUp = ModemConfiguring = false;
    CheckRequested = false;
}

void StartCallTiming() {
    // The request stays pending until the modem is connected; clearing it afterwards keeps later
    // calls from restarting the same call.
    if (!CallStartPending || ModemState != ModemStates::Connected) return;
    CallStartPending = false;
    const Platform::LocalDateTime now = Platform::Now();
    CallTiming.Mark = NowSeconds();
    CallStatistics.StartTime = CallTiming.Mark;
    CallStatistics.LastCallDur = 0;
    CallTimeChanged = true;
    CallTiming.DayMarker = static_cast<int16_t>(now.day);
    // Marking the current minute puts off the first addition until the minute changes.
    CallTiming.MinuteMarker = static_cast<int16_t>(now.minute);
    CallStatistics.LastDialedDate = Platform::ShortDateText(now);
    CallStatistics.LastDialedNo = DialNumber;
}

void AccumulateCallTime() {
    // Time spent hanging up still counts as call time.
    if (ModemState != ModemStates::Connected && ModemState != ModemStates::HangingUp) return;
    const int16_t minute = static_cast<int16_t>(Platform::Now().minute);
    // Limits the work to once a minute. A call started at 10:00:40 gets 20 seconds at 10:01:00 and
    // 60 more at 10:02:00.
    if (minute == CallTiming.MinuteMarker) return;
    CallTiming.MinuteMarker = minute;
    BarRefreshDue = true;
    FollowTheDay();
    AddSeconds(ElapsedSinceMark());
    // Moving the mark keeps the same seconds from being added again next time.
    CallTiming.Mark = NowSeconds();
    CallTimeChanged = true;
}

void EndCallTiming() {
    if (!CallEndPending || ModemState != ModemStates::Idle) return;
    CallEndPending = false;
    CallStatistics.EndTime = NowSeconds();
    BarRefreshDue = true;
    FollowTheDay();
    // Only the part since the last minute update is left: ending at 10:02:15 after an update at
    // 10:02:00 adds 15 seconds.
    const double e = ElapsedSinceMark();
    CallTiming.Mark = NowSeconds();
    AddSeconds(e);
    CallTimeChanged = true;
}

int32_t SecondsOfDay(int16_t hours, int16_t minutes, int16_t seconds) {
    return static_cast<int32_t>(hours) * 3600 + static_cast<int32_t>(minutes) * 60 + seconds;
}

std::string PluralSuffix(double count) {
    // Language 4 gets no plural ending; in the others 0 takes the "s" as well.
    if (count == 1 || CurrentLanguage[0] == 4) return {};
    return "s";
}

std::string FormatDurationLong(double seconds) {
    // Written as a negation so that NaN also gives the zero text.
    if (!(seconds > 0)) return "0 " + LanguageTexts(TxtZeroLong);
    const Split s = SplitDuration(seconds);
    std::string text;
    // Built from the smallest unit up, leaving out zero parts: 3605 seconds gives 1 hour and 5
    // seconds, with no minutes.
    if (s.seconds > 0) PutInFront(text, Part(s.seconds, TxtSecond));
    if (s.minutes > 0) PutInFront(text, Part(s.minutes, TxtMinute));
    if (s.hours > 0) PutInFront(text, Part(s.hours, TxtHour));
    if (s.days > 0) PutInFront(text, Part(s.days, TxtDay));
    return text;
}

std::string FormatDurationShort(double seconds) {
    if (!(seconds > 0)) return "0 " + LanguageTexts(TxtZeroShort);
    const Split s = SplitDuration(seconds);
    // Minutes appear even when zero and seconds are dropped, so 45 seconds reads as 0 minutes and
    // 3605 as 1 hour, 0 minutes.
    std::string text = Part(s.minutes, TxtMinute);
    if (s.hours > 0) PutInFront(text, Part(s.hours, TxtHour));
    if (s.days > 0) PutInFront(text, Part(s.days, TxtDay));
    return text;
}

}  // namespace CallStatistic

namespace {

// The program-state reset: no statistics and no call timing in memory (the
// stored ones are read again at start-up).
void ForgetCallStatisticsInMemory() {
    CallStatistics = {};
    CallTiming = {};
}

}  // namespace

KV_REGISTER_STATE_RESET(ForgetCallStatisticsInMemory);
