/*
 * Watches logging windows tick by tick and afterwards holds each row they wrote against the
 * instruments' answers in that row's round. Look records when windows opened, when the one-second
 * timer ran and when rows were written. EachRow then pairs those writes with the last rows of the
 * workbook and works out each round's start and end. Check and LongestSpread both go through it,
 * one for wrong cells, the other for how far apart a row's requests lay.
 */
#include "RoundRows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "SheetRows.h"
#include "engine/EngineState.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogWindow.h"
#include "platform/Grid.h"

namespace TestSupport {

namespace {

// A window's first sample falls due at the one-second tick this long after it
// opens (longer over a modem or where the poll period is the longer: this is
// the least).
constexpr int64_t FirstSampleMs = 30000;

size_t BookRows(int slot) {
    const DeviceLogFile& file = DeviceLogFiles[slot];
    // A device with no log file or sheet yet counts as having no rows.
    if (file.FileName.empty() || file.SheetName.empty()) return 0;
    return SheetRows(file.FileName, file.SheetName, 1).size();
}

}  // namespace

RoundRows::RoundRows(FreshSite& site, std::vector<LoggedDevice> devices) : site_(site) {
    for (LoggedDevice& d : devices) {
        watches_.emplace_back();
        watches_.back().device = std::move(d);
    }
}

void RoundRows::Look() {
    // Meant to be called once per tick: timer runs are found from the tick count, and a skipped
    // look would lose one. Times are appended in clock order, which the binary search in EachRow
    // relies on.
    const int64_t now = site_.wire.clock.TickMs();
    // The one-second timer ran at the end of the tick before.
    if (site_.wire.ticks > 0 && site_.wire.ticks % 50 == 0) timerRuns_.push_back(now);
    for (Watch& w : watches_) {
        const int slot = w.device.slot;
        LogWindow* log = Devices[slot].DeviceWindowOpen != 0 ? LogWindowOf(slot) : nullptr;
        if (log && !w.open) {
            // One open at the first look opened before the watch began.
            w.windows.push_back({now, looked_, {}});
            // Rows already there when the window opens become the baseline, so they are not taken
            // for writes.
            w.gridRows = static_cast<size_t>(log->LogGrid().Rows());
            w.bookRows = BookRows(slot);
        }
        w.open = log != nullptr;
        if (!log) continue;
        const size_t grid = static_cast<size_t>(log->LogGrid().Rows());
        // The workbook is read only when the grid's row count has changed, which spares opening it
        // on every tick.
        if (grid == w.gridRows) continue;
        w.gridRows = grid;
        // A row reached the grid: written when the workbook holds one more,
        // else the grid was loaded again from the workbook.
        const size_t held = BookRows(slot);
        // With 10 rows known, a grid change that finds 11 in the workbook is a write at this
        // moment; one that still finds 10 is a reload.
        if (held == w.bookRows + 1) w.windows.back().writes.push_back(now);
        w.bookRows = held;
    }
    // Set at the end, so a window found open during the first look is marked as not seen opening.
    looked_ = true;
}

size_t RoundRows::Rows(int slot) const {
    size_t n = 0;
    for (const Watch& w : watches_)
        if (w.device.slot == slot)
            for (const Window& window : w.windows) n += window.writes.size();
    return n;
}

std::vector<std::string> RoundRows::Breaches(size_t rows) const {
    std::vector<std::string> all;
    for (const Watch& w : watches_)
        for (std::string& b : Check(w, rows)) all.push_back("slot " + std::to_string(w.device.slot) + ": " + b);
    return all;
}

// Calls `each` for the watched rows, oldest first. It returns false, with a breach in `out`, when
// the workbook holds fewer rows than were seen written, since rows and writes could then not be
// paired.
bool RoundRows::EachRow(const Watch& w, size_t rows, std::vector<std::string>& out,
                        const std::function<void(const RowInRound&)>& each) const {
    const LoggedDevice& dev = w.device;
    const DeviceLogFile& file = DeviceLogFiles[dev.slot];
    const auto book = file.FileName.empty() ? std::vector<std::vector<std::string>>{}
                                            : SheetRows(file.FileName, file.SheetName, dev.columns);
    // The workbook's rows, the last written last: the writes of the windows
    // are its last rows, in their order.
    size_t written = 0;
    for (const Window& window : w.windows) written += window.writes.size();
    if (written > book.size()) {
        out.push_back("the workbook holds " + std::to_string(book.size()) + " rows, " + std::to_string(written) +
                      " seen written");
        return false;
    }
    // With 12 rows in the workbook and 5 seen written, the first watched row is at index 7. The
    // index steps with every write, skipped ones included, so the pairing holds.
    size_t index = book.size() - written;
    const int64_t period = dev.periodS * 1000LL;
    for (const Window& window : w.windows) {
        // The first timer run no more than 999 ms short of the 30 s. For a window opened at 100000
        // the search starts at 129001, so with runs at 128020 and 129020 the sample falls due at
        // 129020.
        const auto first = std::lower_bound(timerRuns_.begin(), timerRuns_.end(), window.opened + FirstSampleMs - 999);
        const int64_t due1 = first == timerRuns_.end() ? window.opened + FirstSampleMs : *first;
        for (size_t n = 0; n < window.writes.size(); ++n, ++index) {
            // A limit of 0 means all rows, and any other counts per window. The first row of a
            // window not seen opening is left out, because nothing tells when its round began.
            if ((rows != 0 && n >= rows) || (!window.seenOpening && n == 0)) continue;
            const int64_t at = window.writes[n];
            // The round of this row's sample: sent no earlier than its due time
            // and the row before.
            const int64_t dueLeast = window.seenOpening ? due1 + static_cast<int64_t>(n) * period : 0;
            // With a first due time of 129020 and a 6 s period, the third row is due at 141020. If
            // the row before was written at 142000, the round starts there instead.
            const int64_t start = std::max(dueLeast, n > 0 ? window.writes[n - 1] : 0);
            const std::string what = "row " + std::to_string(n + 1) + " of the window opened at " +
                                     SecondsOnClock(static_cast<double>(window.opened)) + " (written at " +
                                     SecondsOnClock(static_cast<double>(at)) + ", its round from " +
                                     SecondsOnClock(static_cast<double>(start)) + ")";
            if (window.seenOpening && at < due1) {
                out.push_back(what + ": before the window's first sample fell due");
                continue;
            }
            // The cells point into `book`, which lives only until this method returns, so a
            // callback must not keep them.
            each({&book[index], n, &window, start, at, what});
        }
    }
    return true;
}

// Checks the stamp and every configured reading of each row, gathering all breaches rather than
// stopping at the first.
std::vector<std::string> RoundRows::Check(const Watch& w, size_t rows) const {
    std::vector<std::string> out;
    const LoggedDevice& dev = w.device;
    const std::vector<kvsim::Served>& served = site_.Instrument(dev.slot).served;
    EachRow(w, rows, out, [&](const RowInRound& r) {
        const std::vector<std::string>& row = *r.cells;
        const int64_t start = r.start, at = r.at;
        const std::string& what = r.what;
        int64_t stamp = 0;
        // The stamp tells whole seconds, so it may lie up to 999 ms before the round's start. For
        // a start of 141500, a stamp of 141000 passes and one of 140000 does not.
        if (!StampTick(row.at(0), row.at(1), stamp)) {
            out.push_back(what + ": not a sample's date and time: \"" + row[0] + "\" \"" + row[1] + "\"");
        } else if (stamp + 999 < start || stamp > at) {
            out.push_back(what + ": stamped " + SecondsOnClock(static_cast<double>(stamp)) + ", no reading of its round");
        }
        for (const LoggedReading& reading : dev.readings) {
            const std::string& cell = row.at(reading.column);
            // `values` holds the numeric answers in hand when the row was written, scaled as the
            // cell is; `later` holds requests sent in the round but answered only after the row.
            std::vector<double> values;
            std::vector<const kvsim::Served*> later;
            for (const kvsim::Served& s : served) {
                if (s.command != reading.command || s.asked < static_cast<double>(start) || s.asked > static_cast<double>(at))
                    continue;
                double v = 0;
                if (s.at > static_cast<double>(at)) later.push_back(&s);
                else if (LeadingNumber(s.answer, v)) values.push_back(v * reading.factor);
            }
            double x = 0;
            if (cell.find("--") != std::string::npos) {
                // Dashes are right only when the round got no numeric answer and no late one.
                // Either kind makes the cell a breach, with the times listed.
                if (!values.empty() || !later.empty()) {
                    std::ostringstream s;
                    s << what << ": \"" << cell << "\" for " << reading.command << ", answered in its round at";
                    for (const kvsim::Served* l : later) s << " " << SecondsOnClock(l->at) << " (asked " << SecondsOnClock(l->asked) << ")";
                    if (!values.empty()) s << " and " << values.size() << " time(s) before the row";
                    out.push_back(s.str());
                }
            } else if (!LeadingNumber(cell, x)) {
                out.push_back(what + ": " + reading.command + " cell \"" + cell + "\" is no number");
            } else if (std::none_of(values.begin(), values.end(),
                                    [&](double v) { return std::fabs(v - x) <= CellRounding(cell); })) {
                // The message lists what the round did answer, then searches the whole record back
                // from the row, beyond the round, so that a value left from an earlier round shows
                // with its time.
                std::ostringstream s;
                s << what << ": " << reading.command << " " << cell << " is no value its round was answered (";
                for (double v : values) s << v << " ";
                s << ")";
                // The latest answer that gave it.
                for (auto e = served.rbegin(); e != served.rend(); ++e) {
                    double v = 0;
                    if (e->command == reading.command && e->at <= static_cast<double>(at) && LeadingNumber(e->answer, v) &&
                        std::fabs(v * reading.factor - x) <= CellRounding(cell)) {
                        s << "; served at " << SecondsOnClock(e->at) << " to the request of " << SecondsOnClock(e->asked);
                        break;
                    }
                }
                out.push_back(s.str());
            }
        }
    });
    return out;
}

// For each row, takes the span between the earliest and latest request behind its numeric cells,
// and returns the longest in milliseconds. Requests at 129100, 129900 and 131400 make 2300. It is
// 0 when no cell could be matched or each row matched just one.
int64_t RoundRows::LongestSpread(int slot, size_t rows) const {
    int64_t longest = 0;
    // Breaches found on the way are dropped here; Breaches() is where they are reported.
    std::vector<std::string> unused;
    for (const Watch& w : watches_) {
        if (w.device.slot != slot) continue;
        const std::vector<kvsim::Served>& served = site_.Instrument(slot).served;
        EachRow(w, rows, unused, [&](const RowInRound& r) {
            double first = 0, last = 0;
            bool any = false;
            for (const LoggedReading& reading : w.device.readings) {
                double x = 0;
                if (!LeadingNumber(r.cells->at(reading.column), x)) continue;
                // The last answer of its round that gives the cell's value.
                for (auto e = served.rbegin(); e != served.rend(); ++e) {
                    double v = 0;
                    // Asked and answered within the round, and equal to the cell within its
                    // rounding. Going backwards, the first match is the latest, so a value served
                    // twice counts at its later request.
                    if (e->command != reading.command || e->asked < static_cast<double>(r.start) ||
                        e->at > static_cast<double>(r.at) || !LeadingNumber(e->answer, v) ||
                        std::fabs(v * reading.factor - x) > CellRounding(r.cells->at(reading.column)))
                        continue;
                    // `any` tells the first match from the rest; without it the starting 0 would
                    // stay the minimum.
                    first = any ? std::min(first, e->asked) : e->asked;
                    last = any ? std::max(last, e->asked) : e->asked;
                    any = true;
                    break;
                }
            }
            if (any) longest = std::max(longest, static_cast<int64_t>(last - first));
        });
    }
    return longest;
}

}  // namespace TestSupport
