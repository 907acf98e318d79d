/*
 * Gathers a timeline while the wire ticks and judges it afterwards against the log workbooks and
 * the answers the simulated instruments served. Observe, hooked into the wire's tick, notes window
 * openings and closings, runs of the one-second timer and row writes, and judges nothing. Breaches
 * then runs Check on each device, first row by row, then due time by due time. The two halves meet
 * by position: the i-th noted write is taken to be the i-th workbook row, so rows already in the
 * book before the watch would shift the match.
 */
#include "SampleLedger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "SheetRows.h"
#include "engine/EngineState.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogWindow.h"
#include "platform/Grid.h"

namespace TestSupport {

namespace {

// The manual clock's start: tick 1000 is 1 January 2026, 12:00:00.
constexpr int64_t StartTick = 1000;
constexpr int64_t StartSecondOfDay = 12 * 3600;
// A sample falls due this long after its device's window opens.
constexpr int64_t FirstSampleMs = 30000;

}  // namespace

// strtod leaves end at begin when it converts nothing; v is then 0, so go by the result and not by
// v.
bool LeadingNumber(const std::string& text, double& v) {
    const char* begin = text.c_str();
    char* end = nullptr;
    v = std::strtod(begin, &end);
    return end != begin;
}

// Every character after the point counts as a decimal, so the cell must end in its digits: "7.23"
// gives 0.005. The 1e-9 absorbs binary rounding at the exact half.
double CellRounding(const std::string& cell) {
    const size_t dot = cell.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(cell.size() - dot - 1);
    return 0.5 * std::pow(10.0, -decimals) + 1e-9;
}

std::string SecondsOnClock(double tick) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(2);
    s << (tick - static_cast<double>(StartTick)) / 1000.0 << " s";
    return s.str();
}

// The %c catches trailing text: a fourth match makes the count differ from 3 and the stamp is
// refused. Only January 2026 is understood. 12:00:30 on the 1st is second 43230, 30 after the
// start, hence tick 31000.
bool StampTick(const std::string& date, const std::string& time, int64_t& tick) {
    int d = 0, mo = 0, y = 0, h = 0, mi = 0, s = 0;
    char end = 0;
    if (std::sscanf(date.c_str(), "%d/%d/%d%c", &d, &mo, &y, &end) != 3) return false;
    if (std::sscanf(time.c_str(), "%d:%d:%d%c", &h, &mi, &s, &end) != 3) return false;
    if (y != 2026 || mo != 1 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return false;
    const int64_t second = (d - 1) * 86400LL + h * 3600 + mi * 60 + s;
    tick = StartTick + (second - StartSecondOfDay) * 1000;
    return true;
}

SampleLedger::SampleLedger(FreshSite& site, std::vector<LoggedDevice> devices) : site_(site) {
    for (LoggedDevice& d : devices) {
        watches_.emplace_back();
        watches_.back().device = std::move(d);
    }
    // Observe goes first so that the test's own actions in this tick cannot alter what the tick
    // before left to be seen.
    site_.wire.onTick = [this] {
        Observe();
        if (onTick) onTick();
    };
}

// The hook holds a bare this and must not outlive the ledger; the site in turn has to outlive
// both.
SampleLedger::~SampleLedger() { site_.wire.onTick = nullptr; }

void SampleLedger::Excuse(int slot, int64_t fromMs, int64_t toMs) {
    for (Watch& w : watches_)
        if (w.device.slot == slot) w.excused.emplace_back(fromMs, toMs);
}

void SampleLedger::OweFrom(int slot, int64_t fromMs) {
    for (Watch& w : watches_)
        if (w.device.slot == slot) w.oweFrom = fromMs;
}

size_t SampleLedger::Rows() const {
    size_t n = 0;
    for (const Watch& w : watches_) n += w.writes.size();
    return n;
}

size_t SampleLedger::Rows(int slot) const {
    for (const Watch& w : watches_)
        if (w.device.slot == slot) return w.writes.size();
    return 0;
}

// Runs at the start of a tick, before the clock moves on, so whatever a tick did is noted with the
// time at which the next one starts.
void SampleLedger::Observe() {
    const int64_t now = site_.wire.clock.TickMs();
    // The one-second timer ran at the end of the tick before.
    if (site_.wire.ticks > 0 && site_.wire.ticks % 50 == 0) timerRuns_.push_back(now);
    for (Watch& w : watches_) {
        const int slot = w.device.slot;
        LogWindow* log = Devices[slot].DeviceWindowOpen != 0 ? LogWindowOf(slot) : nullptr;
        const bool open = log != nullptr;
        if (open && !w.open) {
            // Rows the grid already holds at the opening are the baseline, not new writes.
            w.gridRows = static_cast<size_t>(log->LogGrid().Rows());
            w.sessions.push_back({now, -1, w.gridRows});
        } else if (!open && w.open) {
            w.sessions.back().closed = now;
        }
        w.open = open;
        if (!open) continue;
        const size_t rows = static_cast<size_t>(log->LogGrid().Rows());
        if (rows == w.gridRows) continue;
        w.gridRows = rows;
        // A row reached the grid: written when the workbook holds one more,
        // else the grid was loaded again from the workbook (logging started,
        // the sheet of the work mode known).
        const DeviceLogFile& file = DeviceLogFiles[slot];
        if (file.FileName.empty() || file.SheetName.empty()) continue;
        // One column is enough to count rows. Growth by exactly one is a write; any other change
        // only moves bookRows, and a write missed that way shows up in Check as differing row
        // counts.
        const size_t held = SheetRows(file.FileName, file.SheetName, 1).size();
        if (held == w.bookRows + 1) w.writes.push_back(now);
        w.bookRows = held;
    }
}

std::vector<std::string> SampleLedger::Breaches() const {
    std::vector<std::string> all;
    for (const Watch& w : watches_)
        for (std::string& b : Check(w)) all.push_back("slot " + std::to_string(w.device.slot) + ": " + b);
    return all;
}

std::vector<std::string> SampleLedger::Check(const Watch& w) const {
    std::vector<std::string> out;
    const LoggedDevice& dev = w.device;
    // No sample is owed whose period ends after this moment.
    const int64_t end = std::min(site_.wire.clock.TickMs(), oweUntil_);
    const DeviceLogFile& file = DeviceLogFiles[dev.slot];
    const auto rows = file.FileName.empty() ? std::vector<std::vector<std::string>>{}
                                            : SheetRows(file.FileName, file.SheetName, dev.columns);
    // Differing counts are reported once, then the rows both sides have are still judged.
    if (rows.size() != w.writes.size())
        out.push_back("the workbook holds " + std::to_string(rows.size()) + " rows, the window showed " +
                      std::to_string(w.writes.size()) + " written");
    const std::vector<kvsim::Served>& served = site_.Instrument(dev.slot).served;
    const size_t n = std::min(rows.size(), w.writes.size());
    // INT64_MIN marks a row whose stamp could not be read; the due time check below passes over
    // it.
    std::vector<int64_t> stamps(n, INT64_MIN);
    for (size_t i = 0; i < n; ++i) {
        const std::vector<std::string>& row = rows[i];
        const int64_t written = w.writes[i];
        // The first row has no predecessor, so every answer served up to its write may count for
        // it.
        const int64_t before = i > 0 ? w.writes[i - 1] : INT64_MIN / 2;
        const std::string at = "row " + std::to_string(i + 1) + " (written at " + SecondsOnClock(written) + ")";
        int64_t stamp = 0;
        if (!StampTick(row.at(0), row.at(1), stamp)) {
            out.push_back(at + ": not a sample's date and time: \"" + row[0] + "\" \"" + row[1] + "\"");
            continue;
        }
        stamps[i] = stamp;
        // A reading taken in the stamp's second, since the row before and by the write.
        if (stamp + 999 <= before || stamp > written)
            out.push_back(at + ": stamped " + SecondsOnClock(stamp) + ", not since the row before (" + SecondsOnClock(before) + ")");
        // An answer counts if it came after the row before and no later than this write. With
        // factor 1, a cell "7.23" accepts a served 7.2312, off by 0.0012, but not 7.24, off by
        // 0.01.
        for (const LoggedReading& r : dev.readings) {
            const std::string& cell = row.at(r.column);
            std::vector<double> values;
            for (const kvsim::Served& s : served) {
                double v = 0;
                if (s.command == r.command && s.at > static_cast<double>(before) && s.at <= static_cast<double>(written) &&
                    LeadingNumber(s.answer, v))
                    values.push_back(v * r.factor);
            }
            double x = 0;
            // Answers that start with no number add nothing to values, so a "--" cell is right
            // after them too.
            if (cell.find("--") != std::string::npos) {
                if (!values.empty())
                    out.push_back(at + ": \"" + cell + "\" for " + r.command + " though it was served " +
                                  std::to_string(values.size()) + " time(s) since the row before");
            } else if (!LeadingNumber(cell, x)) {
                out.push_back(at + ": " + r.command + " cell \"" + cell + "\" is no number");
            } else if (std::none_of(values.begin(), values.end(),
                                    [&](double v) { return std::fabs(v - x) <= CellRounding(cell); })) {
                // none_of also holds for an empty list, so a number shown when nothing was served
                // ends up here.
                std::ostringstream s;
                s << at << ": " << r.command << " " << cell << " is no value served since the row before (";
                for (double v : values) s << v << " ";
                s << ")";
                out.push_back(s.str());
            }
        }
    }
    // Each session's due samples: one row each, none before the first is due.
    const int64_t period = dev.periodS * 1000LL;
    for (const Session& session : w.sessions) {
        const int64_t closed = session.closed < 0 ? site_.wire.clock.TickMs() : session.closed;
        // The first due sample: the timer's run 30 s after the window opened.
        const auto first = std::lower_bound(timerRuns_.begin(), timerRuns_.end(), session.opened + FirstSampleMs - 999);
        // With timer runs at 2000, 3000 and so on, a window seen open at 1500 searches from 30501
        // and takes 31000, its 30th run. With no such run yet, nothing is due.
        if (first == timerRuns_.end()) continue;
        const int64_t due1 = *first;
        // One counter for each due time up to the close: first due 31000, period 10000 and close
        // 55000 give three, for 31000, 41000 and 51000.
        std::vector<int> perSlot(static_cast<size_t>(std::max<int64_t>(0, (closed - due1) / period + 1)), 0);
        for (size_t i = 0; i < w.writes.size(); ++i) {
            const int64_t written = w.writes[i];
            if (written < session.opened || written > closed) continue;
            if (written < due1) {
                out.push_back("a row written at " + SecondsOnClock(written) + ", before the first sample fell due at " +
                              SecondsOnClock(due1) + " (window opened at " + SecondsOnClock(session.opened) + ")");
                continue;
            }
            // A row belongs to the latest due time at or before its write: 47200 gives k = 1, due
            // at 41000.
            const size_t k = static_cast<size_t>((written - due1) / period);
            if (k < perSlot.size()) ++perSlot[k];
            // Its readings came after the sample fell due, or in the second before.
            const int64_t due = due1 + static_cast<int64_t>(k) * period;
            if (i < n && stamps[i] != INT64_MIN && stamps[i] < due - 1000)
                out.push_back("row " + std::to_string(i + 1) + " (written at " + SecondsOnClock(written) + ") stamped " +
                              SecondsOnClock(stamps[i]) + ", before its sample fell due at " + SecondsOnClock(due));
        }
        for (size_t k = 0; k < perSlot.size(); ++k) {
            const int64_t due = due1 + static_cast<int64_t>(k) * period, next = due + period;
            // Tested before the excuses, since an excused span still allows one row at most.
            if (perSlot[k] > 1)
                out.push_back(std::to_string(perSlot[k]) + " rows for the sample due at " + SecondsOnClock(due));
            // A row may come until the next due time, so a sample is owed only once its whole
            // period has passed with the window open: due 51000 is not owed if it closed at 55000.
            if (perSlot[k] > 0 || due < w.oweFrom || next > end || next > closed) continue;
            // Touching the period is enough: a span from 45000 to 46000 lifts the sample due at
            // 41000, whose period runs to 51000.
            const bool excused = std::any_of(w.excused.begin(), w.excused.end(),
                                             [&](const auto& e) { return e.first < next && e.second >= due; });
            if (excused) continue;
            // Writes up to two periods either side go into the message, to tell a late row from a
            // lost one.
            std::string around;
            for (int64_t written : w.writes)
                if (written > due - 2 * period && written < next + 2 * period) around += " " + SecondsOnClock(written);
            out.push_back("no row for the sample due at " + SecondsOnClock(due) + " (rows written at" + around + ")");
        }
    }
    return out;
}

}  // namespace TestSupport
