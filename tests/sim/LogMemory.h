#pragma once
// The measurement-log memory of a simulated KV 671 or KV 880 controller: 24
// pages of 1024 bytes written as a ring from a script of lots, and the log
// commands that reach it: "GLD" + page ("01".."24") answers the page number,
// its 1024 bytes as hexadecimal digits and their sum modulo 65536 in four
// digits; "LOG" + chr(48 + minutes) sets the logging interval; "LDE" starts an
// erase, and "LWF" answers CAN while the erase runs, then ACK with the memory
// erased.
//
// A lot in memory: its records (value and temperature, 16 bits each, low byte
// first), the start marker 5Ah 8Ah, the header (interval, plus 100 for ORP, low
// byte first; day, month, year low byte first, hour and minute as two decimal
// digits each) and the end marker ADh 8Dh. Erased memory reads FFh.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvsim {

// A value the instrument did not have, stored as 8000h.
constexpr int NoLogValue = 0x8000;

struct LotScript {
    bool orp = false;
    int interval = 10;  // minutes
    // Date and time of the last record (the day may be any two digits).
    int year = 2014, month = 3, day = 5, hour = 10, minute = 0;
    // pH x 100 (or mV) and temperature x 10 of each record, oldest first.
    std::vector<std::pair<int, int>> records;

    // count records of pH (or mV) first, first + step, ... at the temperature.
    static std::vector<std::pair<int, int>> Ramp(int count, int first, int step, int temperature);
};

class LogMemory {
public:
    static constexpr int Size = 24576;
    static constexpr int PageBytes = 1024;
    static constexpr int Pages = 24;

    LogMemory() { Erase(); }

    // Every byte FFh; writing starts at the beginning again.
    void Erase();
    // Writes the lot at the write position, going on at the start of memory
    // when the end is reached.
    void Write(const LotScript& lot);
    // Raw bytes at the write position (a fixture that needs odd contents).
    void WriteBytes(const std::vector<uint8_t>& bytes);

    // The answer to a log command, or nothing for another mnemonic.
    std::optional<std::string> Answer(const std::string& mnemonic, const std::string& rest);
    // The answer to "GLD" for page 1..24.
    std::string PageAnswer(int page);

    std::array<uint8_t, Size> bytes{};
    size_t position = 0;   // where the next byte is written
    int interval = 10;     // as the last "LOG" set it
    std::vector<int> intervalsSet;
    // The next `spoilCount` answers for page `spoilPage` carry a wrong sum.
    int spoilPage = 0;
    int spoilCount = 0;
    // How many "LWF" an erase answers with CAN before it is done.
    int eraseBusyAnswers = 3;
    bool eraseRunning = false;
    int erases = 0;        // erases completed

private:
    void Put(uint8_t byte);
    int busyLeft_ = 0;
};

}  // namespace kvsim
