/*
 * Reads a slot's logged date and time cells back as clock ticks, and prints or measures the
 * spacing of such ticks.
 */
#include "RowStamps.h"

#include <algorithm>
#include <sstream>

#include "BasicDevices.h"
#include "SampleLedger.h"

namespace TestSupport {

std::vector<int64_t> RowStamps(int slot, int64_t from, int64_t until) {
    std::vector<int64_t> stamps;
    for (const auto& row : SheetRows(slot, 2)) {
        int64_t tick = 0;
        if (StampTick(row[0], row[1], tick) && tick >= from && tick <= until) stamps.push_back(tick);
    }
    return stamps;
}

std::string Seconds(const std::vector<int64_t>& ticks, int64_t from) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(1);
    for (int64_t t : ticks) s << " " << static_cast<double>(t - from) / 1000.0;
    return s.str();
}

// The edges count as well: stamps 3000 and 9000 in [0, 10000] give 6000, and no stamps at all give
// until - from.
int64_t LongestGap(const std::vector<int64_t>& stamps, int64_t from, int64_t until) {
    int64_t longest = 0, before = from;
    for (int64_t stamp : stamps) {
        longest = std::max(longest, stamp - before);
        before = std::max(before, stamp);
    }
    return std::max(longest, until - before);
}

}  // namespace TestSupport
