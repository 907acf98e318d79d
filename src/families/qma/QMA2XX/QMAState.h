#pragma once
// Everything the analyzer code keeps between calls, in one object: the log
// download with its page table, the lots, days and readings cut from the log
// image, and the measurement-information exchange. There is one analyzer log
// window and one measurement-information window at a time, so there is one
// state for the program; ResetState() puts all of it back to start.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "families/qma/QMA2XX/QMADates.h"

namespace QMA2XX {

class LogReadLink;
class LogQMAWindow;

// QMALogDownload.State
namespace QMALogDownloadState {
enum : int16_t { Idle = 21, Reading = 23, CancelRequested = 28, LastDayStart = 29 };
}
// QMALogDownload.Range
namespace LogRange {
enum : int16_t { LastDay = 1, Entire = 2 };
}

constexpr int LogPageCount = 126;
constexpr int MaxLogLots = 2000;
constexpr int MaxLogDays = 2000;
constexpr int MaxLogReadings = 10000;
constexpr int FirstLogCode = 201;    // the read of page i carries code 200 + i
constexpr int LastLogCode = 326;

// One read of the log memory: an entire-log page by its slot, and what the
// last request under the slot's code asked for (a last-24-hours block reuses
// the codes), so that a failed read can be asked again as itself.
struct QMALogPage {
    std::string AnswerText;
    bool Received = false;
    int16_t Code = 0;
    std::string StartRegister;   // four upper-case hex digits
    std::string CountLow;        // two hex digits; the high byte is "00"
    int RequestRegister = 0;     // register and count of the last read sent under Code
    int RequestCount = 0;
    bool Asked = false;          // a read of it is out (queued, on the line or not yet answered)
};

struct QMALogLot {
    int32_t TextLength = 0;
    int16_t RecordCount = 0;
    bool Valid = false;
    std::string Text;
    int32_t Date = DateSerial(2000, 1, 1);
    int32_t StartTime = 0;   // minutes from midnight of Date
    int32_t EndTime = 0;     // may lie beyond one day, or before StartTime
};

struct QMALogDay {
    int32_t Date = DateSerial(2000, 1, 1);
    int32_t StartTime = 0;
    int32_t EndTime = 0;
    int32_t RecordCount = 0;
    int16_t FirstLot = 0, LastLot = 0;
    bool RemarkFlag1 = false;   // the day comes before the row above it
    bool RemarkFlag2 = false;   // same day as the row above, not later than it
};

struct QMALogReading {
    int32_t Date = DateSerial(2000, 1, 1);
    int32_t Time = 0;   // minutes from midnight of Date
    std::string Chlorine, PH, Temperature, MV, AlarmTexts, ErrorTexts;
    bool Valid = false;
};

struct QMALogDownloadT {
    int16_t State = QMALogDownloadState::Idle;
    // The analyzer whose log is read (the one log window open), from the start
    // of its download.
    int16_t Device = 0;
    int16_t Range = 0;
    int16_t LastPage = 0;
    int16_t PageIndex = 0;
    int32_t LogPointer = 0;
    int32_t ReferenceMinute = -99;
    int16_t RetryCount = 0;
    std::string Image;
    bool Parsed = false;
    int16_t LotCount = 0;
    int16_t DayCount = 0;
    // Last-24-hours read: the blocks in the order they arrived (newest first)
    // and the bytes asked for so far (one round of the memory at most).
    std::vector<std::string> Blocks;
    int32_t BytesRequested = 0;
};

struct QMAMeasInfoRequest {
    std::string AnswerText;
    std::string Register;
    int16_t Code = 0;
    std::string Count;
    bool Received = false;
};

// How the last measurement-information exchange ended: still waiting, every
// read of the group answered, the group's last read refused, the analyzer lost
// while reads were out, or no reads at all (a type code of no analyzer group).
enum class MeasInfoEnd { Waiting, Answered, Refused, NoAnswer, NotAnalyzer };

struct QMAMeasInfoRecord {
    double Value1 = 0;
    int32_t Date1 = DateSerial(2000, 1, 1);
    int32_t Time1 = 0;   // minutes
    double Value2 = 0;
    int32_t Date2 = DateSerial(2000, 1, 1);
    int32_t Time2 = 0;
    bool Valid = false;
};

struct State {
    State();
    // The state at its start in the given log tables (of the sizes above).
    State(std::vector<QMALogLot> lots, std::vector<QMALogDay> days, std::vector<QMALogReading> readings);
    QMALogDownloadT QMALogDownload;
    std::array<QMALogPage, LogPageCount + 1> QMALogPages;      // 1..126
    std::vector<QMALogLot> QMALogLots;                        // 1..2000
    std::vector<QMALogDay> QMALogDays;                        // 1..2000
    std::vector<QMALogReading> QMALogReadings;                // 1..10000
    std::array<QMAMeasInfoRequest, 9> QMAMeasInfoRequests;    // 1..8
    std::array<QMAMeasInfoRecord, 5> QMAMeasInfo;             // 1..4
    MeasInfoEnd MeasInfoOutcome = MeasInfoEnd::Waiting;
    int16_t MeasInfoDevice = 0;                                // the device of the exchange
    // Shared with the log windows: lots were cut from the last image; the
    // operator's day selection enables View Records.
    bool LogLotsFound = false;
    bool LogRowsSelected = false;
    // The open analyzer log window, and the link the reads go through (null:
    // the engine's queues).
    LogQMAWindow* LogWindow = nullptr;
    LogReadLink* ReadLink = nullptr;
};

State& Current();
void ResetState();

}  // namespace QMA2XX
