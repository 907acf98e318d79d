#pragma once
// Small log images written as the instrument writes its memory, for the
// parser's tests: records, start marker, header, end marker, as hexadecimal text.
#include <cstdio>
#include <string>
#include <vector>

namespace LogText {

// A 16-bit value low byte first.
inline std::string Word(int v) {
    const unsigned u = static_cast<unsigned>(v) & 0xFFFF;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X", u & 0xFF, u >> 8);
    return buf;
}
inline std::string Two(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}
inline std::string Record(int value, int temperature) { return Word(value) + Word(temperature); }

struct End {
    int year, month, day, hour, minute;
};
// The header: the interval (plus 100 for ORP) and the last record's moment.
inline std::string Header(int interval, End e, bool orp = false) {
    return Word(interval + (orp ? 100 : 0)) + Two(e.day) + Two(e.month) + Two(e.year % 100) + Two(e.year / 100) +
           Two(e.hour) + Two(e.minute);
}
// count records of value, value + step, ... at temperature 250 (25.0).
inline std::string Records(int count, int value = 700, int step = 1) {
    std::string out;
    for (int i = 0; i < count; ++i) out += Record(value + i * step, 250);
    return out;
}
inline std::string Lot(const std::string& records, const std::string& header) {
    return records + "5A8A" + header + "AD8D";
}
inline std::string Lot(int count, int interval, End e, bool orp = false, int value = 700) {
    return Lot(Records(count, value), Header(interval, e, orp));
}
// Filled up with erased memory to the full 49152 characters.
inline std::string Image(std::string text) {
    if (text.size() < 49152) text += std::string(49152 - text.size(), 'F');
    return text;
}

}  // namespace LogText
