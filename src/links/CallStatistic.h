#pragma once
// The time spent in modem calls: the last call, sums per calendar month and per
// day of the month, and the total since the last reset. Kept in memory while the
// program runs; read from the one row of table CallInfo at start-up, written
// back at exit and at each reset. The modem link marks a call's start and end;
// the time is added once a minute while a call stands.
#include <array>
#include <cstdint>
#include <string>

struct CallStatisticsRecord {
    std::string LastDialedNo;        // "0000000000" after a reset
    std::string LastDialedDate;      // short date of the last call's start; "00/00/0000" after a reset
    double StartTime = 0;            // second of the day the last call started
    double EndTime = 0;              // second of the day it ended
    double LastCallDur = 0;          // seconds of the last call, growing while it stands
    std::array<double, 13> MonthDur{};  // 1..12: seconds of calls in each calendar month
    std::array<double, 32> DayDur{};    // 1..31: seconds of calls on each day of the month
    double TotalCallDur = 0;
    std::string LastResetDate;       // short date of the last reset
};
extern CallStatisticsRecord CallStatistics;

// Not stored: the day whose sum takes the next step and the minute of the last
// step (255: none), and the second of the day of the call start or last step.
struct CallTimingRecord {
    int16_t DayMarker = 255;
    int16_t MinuteMarker = 255;
    double Mark = 0;
};
extern CallTimingRecord CallTiming;

namespace CallStatistic {

// Language texts of the durations: the words (each takes the plural ending),
// the short form's and the long form's zero.
enum Texts : int {
    TxtZeroShort = 955,
    TxtSecond = 965,
    TxtMinute = 966,
    TxtHour = 967,
    TxtDay = 968,
    TxtZeroLong = 969,
};
// The table of the statistics and the positions of its month and day sums.
constexpr const char* TableName = "CallInfo";
constexpr int FirstMonthField = 5;
constexpr int FirstDayField = 17;

// Any failure ends the operation silently: what was read stays in memory; a
// failed save leaves the row as it was. A table without a row loads and saves nothing.
void LoadCallStatistics();
void SaveCallStatistics();
// Every figure to zero (the number and the call date to their reset texts), the
// reset date to today, then saved.
void ResetCallStatistics();
// No call is being timed; the busy marks of the modem and a pending check are cleared.
void ResetCallTiming();
// At CONNECT (pending start, state 104).
void StartCallTiming();
// After a confirmed hang-up or a lost carrier of a standing call (pending end, state 101).
void EndCallTiming();
// Once per minute of the hour while a call stands or is being hung up (states 104, 105).
void AccumulateCallTime();

int32_t SecondsOfDay(int16_t hours, int16_t minutes, int16_t seconds);
// "1 day, 2 hours, 3 minutes, 4 seconds", the zero parts left out; "0 " & text 969.
std::string FormatDurationLong(double seconds);
// As the long form without seconds and with the minutes always there; "0 " & text 955.
std::string FormatDurationShort(double seconds);
// "" for 1, else "s"; always "" in the language of index 4.
std::string PluralSuffix(double count);

}  // namespace CallStatistic
