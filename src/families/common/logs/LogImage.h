#pragma once
// The measurement log an instrument of the KV 671 and KV 880 families keeps in
// its own memory, read as text: 24 pages of 1024 bytes, two hexadecimal digits
// per byte, 16-bit values low byte first. The memory holds lots one after
// another, each its records (4 bytes: value, temperature), the start marker
// 5Ah 8Ah, an 8-byte header (interval, ORP flag, date and time of the last
// record) and the end marker ADh 8Dh.
//
// This module cuts such an image into lots, tests them, works out their times,
// orders them, drops duplicates, joins lots that continue one another and
// expands one lot into dated samples. Plain C++ on values; the download state
// and the tables the windows show are LogData's.
#include <cstdint>
#include <string>
#include <vector>

namespace LogImage {

constexpr int PageChars = 2048;          // characters of one page's data
constexpr int ImageChars = 24 * PageChars;
constexpr int MaxSamples = 6100;         // samples of one expanded lot

struct LogLot {
    int16_t Interval = 0;          // minutes, 1..60
    int32_t DataLength = 0;        // characters of Data
    int16_t LotType = 9;           // 0 pH, 1 ORP; 9 in the empty record
    int16_t RecordCount = 0;
    int16_t StartDay = 0, StartMonth = 0, StartYear = 0, StartHour = 0, StartMinute = 0;
    int16_t EndDay = 0, EndMonth = 0, EndYear = 0, EndHour = 0, EndMinute = 0;
    int16_t Valid = 0;             // -1: passed its tests (and, in the shown table, listed)
    int16_t MergeNext = 0;         // index of the following lot that continues this one
    std::string Data;              // the records, 8 characters each
    std::string Header;            // the 16 header characters
    double EndMinutes = 0;         // the last record's time in minutes from a fixed origin
    double StartMinutes = 0;       // the first record's time on the same scale
    std::string StartDate;         // "yyyy/mm/dd"
    std::string StartTime;         // "hh:mm"
    int16_t FirstPage = 0, LastPage = 0;
    double StartMinuteOfDay = 0;
    int16_t Duplicate = 0;
};

struct LogSample {
    std::string Date = "0";   // "yyyy/mm/dd"
    std::string Time = "0";   // "hh:mm"
    std::string pH;           // two decimals or " - "
    std::string mV;           // whole number or " - "
    std::string Temp;         // one decimal or " - "
    int16_t Valid = 0;
};

// The text marking a value the instrument did not have (8000h).
inline constexpr const char* NoValueText = "0080";
inline constexpr const char* Dash = " - ";

// The lots of an image in memory order. Markers are found at any character
// position; records before the first start marker belong to its header, those
// after the last end marker to a lot whose header is not written yet and are
// not taken; a start marker without an end marker after it ends the cut.
std::vector<LogLot> SplitLogImage(const std::string& image);

// Tests the header and data length of each lot with at least 4 data characters
// (shorter lots are passed over) and sets Interval and LotType; Valid -1 on the
// lots that pass. 0 when every tested lot passed, else the 1-based index of the
// first faulty lot (the test stops there).
int CheckLotHeaders(std::vector<LogLot>& lots);

// "abcd" -> "cdab"; an empty text for any other length.
std::string SwapTextHalves(const std::string& text);

// The start and end of a tested lot (with at least 4 data characters; shorter
// ones are left as they are). A day beyond the month's end carries into the
// next month. False, and Valid 0, when the lot began before 2000 or after 2099.
bool ComputeLotTimes(LogLot& lot);

// The lot's last record as "yyyy/mm/dd" and "hh:mm" (a day beyond the month's
// end carried into the next month).
std::string EndDateText(const LogLot& lot);
std::string EndTimeText(const LogLot& lot);

// Ordered by end, equal ends kept in memory order.
std::vector<LogLot> SortLotsByEnd(const std::vector<LogLot>& lots);

// Marks duplicates in the sorted lots (Duplicate -1) and returns the others:
// of neighbours with the same start the earlier is dropped, of neighbours with
// the same end the later; with three lots or more the last is also compared
// with the first.
std::vector<LogLot> DropDuplicateLots(std::vector<LogLot>& sorted);

// b continues a: b starts exactly when a ends, or one interval of a later.
bool LotContinues(const LogLot& a, const LogLot& b);

// Joins the valid neighbours of the same interval and kind where the later
// continues the earlier. A later lot that starts at the very minute the earlier
// ends repeats that record: it loses its first record, and only when the two
// are joined, so a lot left alone keeps its true start. A joined lot keeps the
// first lot's start, interval, kind, header and pages and the last lot's end.
std::vector<LogLot> MergeLogLots(std::vector<LogLot> unique);

// The dated samples of a lot, at most MaxSamples; `cut` when the lot held more.
struct Expansion {
    std::vector<LogSample> samples;
    bool cut = false;
};
Expansion ExpandLogLot(const LogLot& lot);

// kind 1 pH -2..16, 2 mV -2000..2000, 3 temperature -30..130 (bounds included);
// a text that is "-" once trimmed passes.
bool IsValueInRange(int kind, const std::string& text);
bool IsValidSampleDate(const std::string& date);  // "yyyy/mm/dd" of a real day
bool IsValidSampleTime(const std::string& time);  // "hh:mm"

// The texts stored for a sample in table MeasLogData: pH "#0.00", temperature
// "##0.0", " - " kept.
std::string StoredPH(const std::string& sampleText);
std::string StoredTemp(const std::string& sampleText);

}  // namespace LogImage
