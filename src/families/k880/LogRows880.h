#pragma once
// The KV 880 log: the row of one sample in the data sheet of the work mode
// (date, time, main reading, temperature, low alarm, high alarm, setpoint 1,
// setpoint 2), and the log grid's header and column widths by the work mode
// and the options' column flags.
#include <array>
#include <optional>
#include <string>
#include <vector>

struct KV880WindowValues;

namespace KV880Code {

// The mark of a value that exists but is not known.
inline const std::string AbsentMark = " -- ";

// The eight cells of a sample; an empty optional is a cell left empty (a
// setting the model lacks). No cells: no record (a work mode other than 0..2).
// A concentration record whose settings need the concentration format while
// entry 50 holds none has no cells either: that sample is dropped.
std::vector<std::optional<std::string>> ComposeSampleRow(int device, const KV880WindowValues& values, int tempUnit);

struct LogColumn880 {
    std::optional<std::string> caption;  // nothing: the caption stays as it is
    int width = 1;                        // twips
};
// The grid's eight columns for the device's flags, work mode and unit.
std::array<LogColumn880, 8> LogColumns(int device, int tempUnit);

}  // namespace KV880Code
