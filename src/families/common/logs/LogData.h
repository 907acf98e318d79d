#pragma once
// The one instrument-log transfer of the program, for the KV 671 and KV 880
// families: reading the instrument's 24 log pages with "GLD", checking and
// keeping each page, asking again for missing or damaged ones, joining them into
// the log image and parsing it into lots (LogImage); the other log commands
// "LOG" (logging interval), "LDE" (erase) and "LWF" (erase finished?); one lot
// expanded into samples and stored in table MeasLogData of Network.mdb.
//
// The engine keeps four values of the transfer (engine/LifeState.h):
// LogDownloadState (the values of namespace LogDownload), LastLogPage,
// LogEraseAckTime (the engine's tick count) and LogEraseWaitOver. Everything here runs on the user-interface thread; the log
// lots window is modal, so one device's log is handled at a time.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "families/common/logs/LogImage.h"

namespace LogData {

constexpr int PageCount = 24;
constexpr int MaxPageIndex = 5000;
// Command-table entries: the log commands, and page p at FirstPageEntry - 1 + p.
constexpr int IntervalEntry = 34, PageTemplate = 35, EraseEntry = 37, EraseQueryEntry = 38;
constexpr int FirstPageEntry = 191;

struct LogPage {
    std::string Text;      // the answer from its third character: 2048 data digits and the sum
    int16_t Valid = 0;     // -1: the sum matched
    int16_t Answered = 0;  // -1: an answer for the page has been tested
};

// The log lots window, as the transfer reaches it while it is open.
class LotsView {
public:
    virtual ~LotsView() = default;
    virtual void ClearLogLotsGrid() = 0;
    virtual void SetLogLotsButtons() = 0;
};
// The open log lots window registers itself at load and leaves at unload.
void SetLotsView(LotsView* view);
LotsView* CurrentLotsView();

// ---------------------------------------------------------------- the transfer's values
extern int16_t LogLotCount;        // lots found in the image
extern int16_t LogUniqueLotCount;  // lots left after duplicates were dropped
extern std::string LogImage;       // pages 1..24 joined
extern int16_t LogDataShown;       // -1 while the log data window is open
extern int16_t LogLotsReady;       // -1: the lots have been parsed
extern int16_t NewLogLotsToShow;   // -1: a freshly parsed lot table waits to be listed
extern int16_t LogLotSelected;     // -1: the selected row of the lots grid is a valid lot
extern int16_t LogParseRetries;    // complete images whose lots failed to parse

// Page buffers 0..5000 (pages 1..24 are the log).
extern std::array<LogPage, MaxPageIndex + 1> LogPages;
// The lot tables, 1-based (element 0 is the empty record): in memory order, by
// end, without duplicates, and as shown (joined lots first, then empty records
// up to LogLotCount).
extern std::vector<LogImage::LogLot> LogLotsRaw, LogLotsSorted, LogLotsUnique, LogLots;
// The samples of the lot last expanded, 1-based.
extern std::vector<LogImage::LogSample> LogSamples;

// LogLots(index); the empty record for an index outside the table.
const LogImage::LogLot& Lot(int index);
// LogSamples(index); an empty sample for an index outside the table.
const LogImage::LogSample& Sample(int index);

// ---------------------------------------------------------------- commands
// Entries 34, 35, 37, 38 requested and supported (the lots window's load).
void MarkLogCommandEntries(int device);
// "LOG" and the character of code 48 + minutes ("LOG1", "LOG:" for 10, "LOGl" for 60).
std::string IntervalCommandText(int minutes);
// The text at high priority with the code, time-out, answer length and type of
// template 34 (interval), 37 (erase) or 38 (erase finished?); nothing for "".
void QueueIntervalCommand(int device, const std::string& text);
void QueueEraseCommand(int device, const std::string& text);
void QueueEraseQuery(int device, const std::string& text);
// State 23 and the requests of pages 1..24 at high priority.
void RequestAllLogPages(int device);
// Nothing for page 0; else state 23 and "GLD" with the page's code text.
void RequestLogPage(int device, int page);
// Removes every queued "GLD" of the device, high queue first.
void CancelLogPageRequests(int device);

// ---------------------------------------------------------------- pages
// The sum of the byte values of a hexadecimal text (an invalid pair counts 0),
// in hexadecimal without leading zeros.
std::string HexByteSum(const std::string& text);
// The stored page is 2052 characters and its last four (either case) are the
// byte sum of the first 2048 modulo 65536; marks the page answered.
bool CheckLogPage(int page);
// 100 in state 28 (nothing asked); else asks for the first unanswered page
// (1), or the first bad one (its number + 1), or nothing when all are good (0).
// A page whose request is on the line or whose answer waits to be dispatched is
// not asked for twice.
int16_t RequestNextLogPage(int device);
void JoinLogPages();
// The page-answer step of a device window's check for entries 191..214: keeps
// and checks the page, asks for the next one, and when all 24 are good joins,
// parses and joins the lots. False makes the engine ask for the page again.
bool AcceptLogPage(int device, int entry, const std::string& answer);

// ---------------------------------------------------------------- lots and samples
// Cuts, tests, orders and clears the image of duplicates into the lot tables;
// 0, or the first faulty lot (1-based, in memory order) whose pages have been
// asked for again.
int16_t ParseLogImage(int device, const std::string& image);
void RequestLotPages(int device, int lot);
// LogLotsUnique joined into LogLots.
void MergeLogLots();
// LogSamples from LogLots(lot): 0, or the lot when it holds more than 6100
// records (the first 6100 are made and the lot is no longer valid).
int16_t ExpandLogLot(int lot);
void ClearLogSamples();
// Replaces the rows of MeasLogData by the valid samples in one transaction.
// False after a failure, which is reported; the table is then as it was.
bool StoreLotSamples();

// ---------------------------------------------------------------- erase and state
// Once a second while the lots window is open: in state 27, from five seconds
// after the acknowledgement on, asks "LWF" (at most one waits at a time).
void PollLogEraseEnd(int device);
// The outcome of an erase on the open lots window: its grid emptied, then 1
// text 4706, 2 or 3 text 4705, any other nothing.
void ShowLogCommandResult(int device, int outcome);
void InitLogRecords();
void ClearLogTables();
// Everything of the transfer to its initial value (the lots window's opening).
void ResetLogDownload();

// The engine's calls into the transfer (cancel, erase outcome, erase polling).
void InstallEngineHooks();

}  // namespace LogData
