#pragma once
// When a device's logged rows were stamped, as the tests that count rows
// against due times read them back from its log workbook.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace TestSupport {

// The clock ticks of the seconds the device's rows are stamped with, those
// within [from, until].
std::vector<int64_t> RowStamps(int slot, int64_t from = std::numeric_limits<int64_t>::min(),
                               int64_t until = std::numeric_limits<int64_t>::max());
// The ticks as seconds after `from`, one decimal, each after a space.
std::string Seconds(const std::vector<int64_t>& ticks, int64_t from);
// The longest stretch of [from, until] without a stamp.
int64_t LongestGap(const std::vector<int64_t>& stamps, int64_t from, int64_t until);

}  // namespace TestSupport
