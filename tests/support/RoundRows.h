#pragma once
// Each row a logging device writes, held against its own round: every reading
// cell a value the instrument served to a request that came since the row's
// sample fell due (and since the row before was written), answered by the
// time the row was written. Judged from what the simulator served and when,
// and from when the device's window opened and each row reached its log, not
// from the program's formulas: a window's first sample falls due at the
// one-second tick 30 s after it opens and each next one a sample period later,
// and a device writes one row a due time at most, so the n-th row of a window
// belongs to a sample due no earlier than the n-th due time. A window already
// open when the watch begins has its rows judged from its second on, each
// round from the row before.
//
// For instruments that answer every request (late or not): a " -- " reading
// is a row written while a request of its round was still to be answered. A
// line slower than the period may merge due times, never lend a row a reading
// of an earlier round. Watched every tick, as the SampleLedger is; it works on
// lines of any pace.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FreshSite.h"
#include "SampleLedger.h"

namespace TestSupport {

class RoundRows {
public:
    RoundRows(FreshSite& site, std::vector<LoggedDevice> devices);

    // Looks at the windows and their logs now (call it every tick).
    void Look();
    // Every breach of the first `rows` rows of each window opened since the
    // watch began, described; empty when none. `rows` 0: every row.
    std::vector<std::string> Breaches(size_t rows = 0) const;
    // The rows written into the slot's log since the watch began.
    size_t Rows(int slot) const;
    // How far apart a row's readings were asked: for each of the first `rows`
    // rows of the slot's windows opened since the watch began (0: every row),
    // the time from the first to the last request whose answer a reading
    // cell holds (each cell matched to the last answer of its round that
    // gives its value); the longest of them (ms), 0 when none has two.
    int64_t LongestSpread(int slot, size_t rows = 0) const;

private:
    struct Window {
        int64_t opened = 0;
        bool seenOpening = true;      // false: open when the watch began (its due times unknown)
        std::vector<int64_t> writes;  // when each row of it reached the log
    };
    struct Watch {
        LoggedDevice device;
        std::vector<Window> windows;
        size_t gridRows = 0;
        size_t bookRows = 0;
        bool open = false;
    };
    // A row of a window, where the watch can judge it: its cells, when it
    // was written and when its round began.
    struct RowInRound {
        const std::vector<std::string>* cells = nullptr;
        size_t n = 0;  // its place in its window's rows
        const Window* window = nullptr;
        int64_t start = 0, at = 0;
        std::string what;  // the row described
    };
    // Calls `each` for the first `rows` rows of each window of the watch (0:
    // every row); false (and `out` told why) when the workbook cannot be
    // read against the rows seen written.
    bool EachRow(const Watch& w, size_t rows, std::vector<std::string>& out,
                 const std::function<void(const RowInRound&)>& each) const;
    std::vector<std::string> Check(const Watch& w, size_t rows) const;

    FreshSite& site_;
    std::vector<Watch> watches_;
    std::vector<int64_t> timerRuns_;
    bool looked_ = false;
};

}  // namespace TestSupport
