#pragma once
// What a site logged, held against what its simulated instruments served and
// when each sample fell due. Watched every tick of the wire: the moments the
// device windows open and close, the one-second timer's runs and the moment
// each row reaches a window's log; read back at the end from the workbooks.
//
// A device's samples fall due 30 s after its window opens, then every log
// period (the sites it watches are polled at least as often as they log; a
// device polled more slowly logs every poll round, from later); each due sample is owed exactly one row, written at or after its due
// time and before the next, whose readings are values the instrument served
// since the row before (a cell " -- " only when nothing was served for it), and
// whose date and time are those of such a reading, taken after the sample fell
// due or in the second before. A span the test excuses
// (an instrument switched off) owes no row, but gets no more than one.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FreshSite.h"

namespace TestSupport {

// A row's "dd/mm/yyyy" and "hh:mm:ss" as the program's clock tick of that
// second (the tests' clock stands at tick 1000 on 1 January 2026, 12:00:00,
// the wall clock going on from it); false for anything else (a junk row).
bool StampTick(const std::string& date, const std::string& time, int64_t& tick);

// The number an answer or a cell starts with ("7.23N", "1.234mSN", "+0025.0");
// false where it starts with none.
bool LeadingNumber(const std::string& text, double& v);
// Half a unit of the cell's last decimal: the cell's rounding.
double CellRounding(const std::string& cell);
// A tick of the manual clock as the seconds since the tests' clock started
// ("12.50 s").
std::string SecondsOnClock(double tick);

// A reading column of a device's data sheet: the request that reads it and
// the factor from the answer's number to the cell's.
struct LoggedReading {
    size_t column = 0;
    std::string command;
    double factor = 1;
};

struct LoggedDevice {
    int slot = 0;
    int periodS = 10;
    size_t columns = 0;  // cells read back from each row
    std::vector<LoggedReading> readings;
};

class SampleLedger {
public:
    // Starts watching the site (chained before the wire's onTick).
    SampleLedger(FreshSite& site, std::vector<LoggedDevice> devices);
    ~SampleLedger();
    SampleLedger(const SampleLedger&) = delete;
    SampleLedger& operator=(const SampleLedger&) = delete;

    // Samples due in [fromMs, toMs] (program ticks) are not owed.
    void Excuse(int slot, int64_t fromMs, int64_t toMs);
    // Samples due before this moment are not owed (logging started later).
    void OweFrom(int slot, int64_t fromMs);
    // The samples of one window open until this moment are not owed (a device
    // still being set up when the test ends).
    void OweUntil(int64_t toMs) { oweUntil_ = toMs; }

    // Runs every tick after the ledger's own look (the test's actions).
    std::function<void()> onTick;

    // Every breach, described; empty when the logs hold every owed sample
    // once and nothing else.
    std::vector<std::string> Breaches() const;
    // The rows written so far (all devices).
    size_t Rows() const;
    // The rows of a slot written so far.
    size_t Rows(int slot) const;

private:
    struct Session {
        int64_t opened = 0, closed = -1;  // -1: still open
        size_t gridBase = 0;               // grid rows loaded at the open
    };
    struct Watch {
        LoggedDevice device;
        std::vector<Session> sessions;
        std::vector<int64_t> writes;  // when each row reached the grid
        std::vector<std::pair<int64_t, int64_t>> excused;
        int64_t oweFrom = 0;
        size_t gridRows = 0;
        size_t bookRows = 0;
        bool open = false;
    };
    void Observe();
    std::vector<std::string> Check(const Watch& w) const;

    FreshSite& site_;
    std::vector<Watch> watches_;
    std::vector<int64_t> timerRuns_;
    int64_t oweUntil_ = INT64_MAX;
};

}  // namespace TestSupport
