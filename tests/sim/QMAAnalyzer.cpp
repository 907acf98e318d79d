/*
 * Plays a halogen analyzer that is read and set over Modbus. SetModel fills a bank of registers
 * from the tables for one group, and AnswerModbus serves reads from that bank or from the log
 * memory, which FillLog and GenerateLog prepare. A write over the wire needs a password write
 * before it and passes size and range checks; the setters called by a test go straight to the
 * bank. Registers are kept as byte strings of their own width, high byte first, and are sent just
 * as they are stored.
 */
#include "sim/QMAAnalyzer.h"

#include <cmath>
#include <cstdio>

namespace kvsim {
namespace {

// One bit per group, so that a table row can belong to several groups at once; SetModel keeps the
// rows whose mask shares a bit with the current group.
enum : unsigned { G26 = 1, G27 = 2, G28 = 4, G29 = 8, GAll = 15, GPH = G27 | G28 | G29 };

struct Reg {
    int reg;
    int width;   // bytes; 0: a text
    unsigned value;
    unsigned groups;
};

// The analyzer's registers and their values after a reset (settings inside
// every sub type's ranges).
const Reg kRegisters[] = {
    // readings, status, flags
    {0x160B, 2, 150, GAll}, {0x160C, 2, 720, GPH}, {0x160E, 2, 2500, GPH}, {0x160D, 2, 650, G28},
    {0x2201, 1, 0x05, GAll}, {0x1406, 2, 0, GAll}, {0x1407, 2, 0, GAll}, {0x1408, 2, 0, GAll},
    {0x1015, 1, 1, GAll}, {0x1016, 1, 0, GAll},
    // settings of every group
    {0x0403, 2, 10, GAll}, {0x0610, 2, 100, GAll}, {0x0109, 1, 5, GAll}, {0x0600, 2, 400, GAll},
    {0x0100, 1, 1, GAll}, {0x0601, 2, 50, GAll}, {0x0101, 1, 1, GAll}, {0x0108, 1, 1, GAll},
    {0x0609, 2, 0, GAll}, {0x0608, 2, 500, GAll}, {0x1000, 1, 10, GAll}, {0x1001, 1, 30, GAll},
    {0x1402, 2, 2021, GAll}, {0x1003, 1, 3, GAll}, {0x1004, 1, 5, GAll}, {0x010D, 1, 0, GAll},
    {0x0116, 1, 0, GAll}, {0x0401, 2, 0, GAll}, {0x0114, 1, 0, GAll}, {0x0115, 1, 0, GAll},
    {0x0113, 1, 0, GAll}, {0x0402, 2, 2022, GAll}, {0x0112, 1, 6, GAll}, {0x0111, 1, 15, GAll},
    {0x0411, 2, 100, GAll}, {0x010F, 1, 2, GAll}, {0x0110, 1, 10, GAll}, {0x0117, 1, 0, GAll},
    {0x0118, 1, 1, GAll}, {0x012D, 1, 0, GAll}, {0x012F, 1, 0, GAll}, {0x012E, 1, 0, GAll},
    {0x0131, 1, 0, GAll}, {0x0132, 1, 0, GAll}, {0x0133, 1, 0, GAll}, {0x0134, 1, 0, GAll},
    {0x0128, 1, 0, GAll}, {0x1400, 2, 100, GAll}, {0x1401, 2, 900, GAll}, {0x0119, 1, 21, GAll},
    {0x011A, 1, 3, GAll}, {0x011B, 1, 1, GAll}, {0x0C00, 4, 0x3F800000, GAll}, {0x0611, 2, 100, GAll},
    {0x012B, 1, 0, GAll}, {0x0160, 1, 0, GAll}, {0x0164, 1, 0, GAll}, {0x0165, 1, 0, GAll},
    {0x0619, 2, 50, GAll}, {0x0166, 1, 0, GAll}, {0x0168, 1, 0, GAll}, {0x0412, 2, 60, GAll},
    {0x016C, 1, 0, GAll}, {0x1404, 2, 0x0300, GAll}, {0x1405, 2, 0, GAll}, {0x015F, 1, 0, GAll},
    {0x0135, 1, 0, GAll},
    // pH and temperature
    {0x0161, 1, 0, GPH}, {0x0163, 1, 0, GPH}, {0x0130, 1, 0, GPH}, {0x015E, 1, 0, GPH}, {0x012A, 1, 0, GPH},
    {0x0404, 2, 10, GPH}, {0x0617, 2, 700, GPH}, {0x010A, 1, 3, GPH}, {0x0618, 2, 20, GPH},
    {0x0602, 2, 850, GPH}, {0x0102, 1, 0, GPH}, {0x0603, 2, 600, GPH}, {0x0103, 1, 0, GPH},
    {0x060A, 2, 1400, GPH}, {0x060B, 2, 0, GPH}, {0x0612, 2, 700, GPH}, {0x011C, 1, 21, GPH},
    {0x011D, 1, 3, GPH}, {0x011E, 1, 1, GPH}, {0x016E, 1, 21, GPH}, {0x016F, 1, 3, GPH},
    {0x0170, 1, 1, GPH}, {0x0129, 1, 0, GPH}, {0x0606, 2, 4000, GPH}, {0x0106, 1, 0, GPH},
    {0x0607, 2, 1000, GPH}, {0x0107, 1, 0, GPH}, {0x060E, 2, 5000, GPH}, {0x060F, 2, 1000, GPH},
    {0x0169, 1, 0, GPH}, {0x016B, 1, 0, GPH}, {0x0413, 2, 60, GPH}, {0x016D, 1, 0, GPH},
    {0x1018, 1, 0, GPH}, {0x101A, 1, 0, GPH},
    // the mV channel, the second analog output
    {0x0162, 1, 0, G28}, {0x0604, 2, 800, G28}, {0x0104, 1, 0, G28}, {0x0605, 2, 100, G28},
    {0x0105, 1, 0, G28}, {0x060C, 2, 1000, G28}, {0x060D, 2, 0, G28}, {0x016A, 1, 0, G28},
    {0x1019, 1, 0, G28}, {0x0172, 1, 0, G29}, {0x0171, 1, 0, G29},
    // measurement information: two values of each quantity, x 100
    {0x1600, 2, 150, GAll}, {0x1601, 2, 175, GAll}, {0x1602, 2, 710, GPH}, {0x1603, 2, 725, GPH},
    {0x1606, 2, 2480, GPH}, {0x1607, 2, 2510, GPH}, {0x1604, 2, 640, G28}, {0x1605, 2, 655, G28},
};

// Date stamps of the measurement information: year - 2000, month, day, hour, minute, twice.
const struct { int first; unsigned groups; uint8_t bytes[10]; } kStamps[] = {
    {0x0136, GAll, {21, 3, 4, 9, 15, 21, 3, 5, 8, 0}},
    {0x0140, GPH, {21, 2, 28, 10, 0, 21, 3, 1, 11, 30}},
    {0x0154, GPH, {21, 3, 1, 12, 0, 21, 3, 2, 12, 0}},
    {0x014A, G28, {21, 1, 15, 7, 45, 21, 2, 15, 7, 50}},
};

// The limits of the settings the analyzer checks when they are written, as
// they stand in the registers (hundredths where the value has decimals): the
// halogen values by sub type (chlorine, bromine, iodine).
struct Range {
    int reg;
    unsigned low[3], high[3];
};
// Both limits are inclusive and are compared with the raw register value: 0x0600 in sub type 0
// takes 0 to 500, that is up to 5.00. A register without a row here is taken at any value that
// fits its width.
const Range kRanges[] = {
    {0x0403, {3, 3, 3}, {90, 90, 90}},          {0x0610, {10, 10, 10}, {490, 990, 1240}},
    {0x0109, {0, 0, 0}, {14, 11, 12}},          {0x0600, {0, 0, 0}, {500, 1000, 1250}},
    {0x0601, {0, 0, 0}, {500, 1000, 1250}},     {0x0608, {0, 0, 0}, {500, 1000, 1250}},
    {0x0609, {0, 0, 0}, {500, 1000, 1250}},     {0x0611, {0, 0, 0}, {500, 1000, 1250}},
    {0x0619, {0, 0, 0}, {100, 200, 200}},       {0x0100, {0, 0, 0}, {1, 1, 1}},
    {0x0101, {0, 0, 0}, {1, 1, 1}},             {0x0108, {0, 0, 0}, {5, 5, 5}},
    {0x1000, {0, 0, 0}, {23, 23, 23}},          {0x1001, {0, 0, 0}, {59, 59, 59}},
    {0x1003, {1, 1, 1}, {12, 12, 12}},          {0x1004, {1, 1, 1}, {31, 31, 31}},
    {0x0617, {200, 200, 200}, {1200, 1200, 1200}}, {0x0602, {0, 0, 0}, {1400, 1400, 1400}},
    {0x0603, {0, 0, 0}, {1400, 1400, 1400}},    {0x060A, {0, 0, 0}, {1400, 1400, 1400}},
    {0x060B, {0, 0, 0}, {1400, 1400, 1400}},    {0x0606, {0, 0, 0}, {7500, 7500, 7500}},
    {0x0607, {0, 0, 0}, {7500, 7500, 7500}},    {0x060E, {0, 0, 0}, {7500, 7500, 7500}},
    {0x060F, {0, 0, 0}, {7500, 7500, 7500}},    {0x0604, {0, 0, 0}, {2000, 2000, 2000}},
    {0x0605, {0, 0, 0}, {2000, 2000, 2000}},    {0x060C, {0, 0, 0}, {2000, 2000, 2000}},
    {0x060D, {0, 0, 0}, {2000, 2000, 2000}},    {0x0412, {30, 30, 30}, {720, 720, 720}},
    {0x0413, {30, 30, 30}, {720, 720, 720}},
};

constexpr int kLogStart = 0x0300;
// Room for 4000 records of 8 bytes, after which FillLog wraps round.
constexpr int kMemoryBytes = 32000;
constexpr int kFirstLogRegister = 0x3000;
// Has to agree with the memory size, since reads index memory without a further check: 0x3000 +
// 32000 - 1 = 0xACFF.
constexpr int kLastLogRegister = 0xACFF;

// An unknown group gives 0, which matches no table row, so such a model gets none of the table
// registers.
unsigned GroupBit(const std::string& g) {
    return g == "QMA26" ? G26 : g == "QMA27" ? G27 : g == "QMA28" ? G28 : g == "QMA29" ? G29 : 0;
}

// High byte first: 720 with width 2 gives 02 D0. Bits that do not fit the width are dropped.
std::string Bytes(unsigned value, int width) {
    std::string b;
    for (int i = width - 1; i >= 0; --i) b.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return b;
}

// Reads two bytes, high byte first; the caller makes sure that both exist. The casts stop bytes of
// 80h and above from being extended as negative numbers.
unsigned Word(const std::string& s, size_t at) {
    return (static_cast<unsigned char>(s[at]) << 8) | static_cast<unsigned char>(s[at + 1]);
}

// A Modbus exception reply is the function code with its top bit set and then the reason: an
// unknown register in a read gives 83 02.
std::string Exception(unsigned char function, unsigned char code) {
    return {static_cast<char>(function | 0x80), static_cast<char>(code)};
}

// Days from 1970-01-01 (civil calendar).
long DaysFromCivil(long y, int m, int d) {
    // January and February count as the end of the previous year, so that the leap day falls last
    // and the month formula needs no special case.
    y -= m <= 2;
    // Rounds down for negative years too, which plain integer division would not do.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

// The analyzer's day number: 1 is 2000-01-01.
int DayNumber(int y, int m, int d) { return static_cast<int>(DaysFromCivil(y, m, d) - DaysFromCivil(2000, 1, 1) + 1); }

}  // namespace

QMAAnalyzer::QMAAnalyzer(int address, const std::string& group, int subType, const std::string& firmware)
    : Instrument(address), memory(kMemoryBytes, 0), firmware_(firmware) {
    modbus = true;
    // Comes after the members are initialized because SetModel ends by building the identification
    // from firmware_.
    SetModel(group, subType);
}

void QMAAnalyzer::SetModel(const std::string& group, int subType) {
    group_ = group;
    subType_ = subType;
    // Changing the model drops every register value set before, so readings and settings have to
    // be given again afterwards. The log memory and the unlocked state stay as they are.
    bank_.clear();
    const unsigned g = GroupBit(group);
    for (const Reg& r : kRegisters)
        if (r.groups & g) bank_[r.reg] = Bytes(r.value, r.width);
    for (const auto& s : kStamps)
        if (s.groups & g)
            for (int i = 0; i < 10; ++i) bank_[s.first + i] = std::string(1, static_cast<char>(s.bytes[i]));
    bank_[0x0E01] = std::string("+39123456", 9) + '\0';
    bank_[0x0E02] = std::string(1, '\0');
    // The password register reads as four bytes of 0: the password is not told.
    bank_[0x1E00] = std::string(4, '\0');
    // Passes the current firmware again so that the identification text picks up the new group and
    // sub type.
    SetFirmware(firmware_);
}

void QMAAnalyzer::SetFirmware(const std::string& firmware) {
    firmware_ = firmware;
    // Model ("QMA270": the type code and the sub type digit), variant,
    // firmware, hardware and serial number, each ended by character 0.
    identificationText = group_ + std::to_string(subType_) + '\0' + "01" + '\0' + firmware_ + '\0' + "2.0" + '\0' +
                         "12345" + '\0';
}

// Skips the password and the range checks and creates the register if the model lacks it. The
// width given here becomes the size that later Modbus writes must match.
void QMAAnalyzer::SetRegister(int reg, unsigned value, int width) { bank_[reg] = Bytes(value, width); }

void QMAAnalyzer::SetReadings(double halogen, double pH, double temperature, double mV) {
    const unsigned g = GroupBit(group_);
    // Rounds to the nearest hundredth and keeps 16 bits: 7.25 becomes 725, and -0.5 becomes -50,
    // stored as FFCE.
    const auto hundredths = [](double v) { return static_cast<unsigned>(std::lround(v * 100)) & 0xFFFF; };
    SetRegister(0x160B, hundredths(halogen), 2);
    // Without this test a QMA26 would gain registers that it does not have, and reading them would
    // no longer be refused.
    if (g & GPH) {
        SetRegister(0x160C, hundredths(pH), 2);
        SetRegister(0x160E, hundredths(temperature), 2);
    }
    // The mV value is stored in whole units, not in hundredths like the others.
    if (g & G28) SetRegister(0x160D, static_cast<unsigned>(std::lround(mV)) & 0xFFFF, 2);
}

void QMAAnalyzer::SetDisplayFlags(unsigned pH, unsigned mV, unsigned temperature) {
    const unsigned g = GroupBit(group_);
    if (g & GPH) {
        SetRegister(0x1018, pH, 1);
        SetRegister(0x101A, temperature, 1);
    }
    if (g & G28) SetRegister(0x1019, mV, 1);
}

// A missing register reads as 0, just like one that holds 0. Of a text longer than four bytes only
// the last four bytes remain in the result.
unsigned QMAAnalyzer::RegisterValue(int reg) const {
    auto it = bank_.find(reg);
    if (it == bank_.end()) return 0;
    unsigned v = 0;
    for (unsigned char c : it->second) v = (v << 8) | c;
    return v;
}

void QMAAnalyzer::FillLog(const std::vector<LotSpec>& lots) {
    std::fill(memory.begin(), memory.end(), 0);
    // Counts all records written and is not wrapped itself, so that it can later tell whether the
    // ring filled up.
    long record = 0;
    auto put = [&](const uint8_t (&b)[8]) {
        // When there are more than 4000 records, the newest ones overwrite the oldest.
        const size_t at = static_cast<size_t>(record % (kMemoryBytes / 8)) * 8;
        for (int i = 0; i < 8; ++i) memory[at + static_cast<size_t>(i)] = b[i];
        ++record;
    };
    for (const LotSpec& l : lots) {
        // The day number goes into two bytes, high byte first: 2021-03-05 is day 7735, stored as
        // 1E 37. The leading 7F sets a header apart from a measurement record, which starts with
        // 0.
        const int day = DayNumber(l.year, l.month, l.day);
        const uint8_t header[8] = {0x7F,
                                   static_cast<uint8_t>(day >> 8), static_cast<uint8_t>(day),
                                   static_cast<uint8_t>(l.startMinute >> 8), static_cast<uint8_t>(l.startMinute),
                                   static_cast<uint8_t>(l.interval >> 8), static_cast<uint8_t>(l.interval), 0};
        put(header);
        for (int k = 0; k < l.records; ++k) {
            // Four values of 12 bits are packed into six bytes, with some bytes holding halves of
            // two values. For k = 0, halogen 064h, pH 2BCh, temperature 0FAh and mV 12Ch give 00
            // 00 A0 64 2C 0F 2B C1. The halogen and pH values repeat every 50 and 20 records, so a
            // test can work out what to expect.
            const unsigned halogen = 100 + k % 50, ph = 700 + k % 20, temperature = 250, mv = 300;
            const uint8_t r[8] = {0, 0,
                                  static_cast<uint8_t>(((temperature & 0xF) << 4) | (halogen >> 8)),
                                  static_cast<uint8_t>(halogen & 0xFF), static_cast<uint8_t>(mv & 0xFF),
                                  static_cast<uint8_t>(temperature >> 4), static_cast<uint8_t>(ph >> 4),
                                  static_cast<uint8_t>(((ph & 0xF) << 4) | (mv >> 8))};
            put(r);
        }
    }
    // The place of the next record. After exactly 4000 records it is 0 again, as in an empty log,
    // and only the flag in 0x015F tells the two apart.
    const long position = record % (kMemoryBytes / 8);
    SetRegister(0x1405, static_cast<unsigned>(position), 2);
    SetRegister(0x015F, record >= kMemoryBytes / 8 ? 1 : 0, 1);
    SetLogPointer(kLogStart + static_cast<int>(position) * 8);
}

void QMAAnalyzer::GenerateLog(int year, int month, int day, int days, int lotsPerDay, int records) {
    std::vector<LotSpec> lots;
    const long last = DaysFromCivil(year, month, day);
    // The minutes between lot starts; lotsPerDay must not be 0. Four lots a day give 360, so they
    // start at minutes 0, 360, 720 and 1080, and with 60 records each the interval is 6 minutes.
    const int span = 1440 / lotsPerDay;
    // Counts down so that the oldest day comes first, because FillLog treats later lots as newer.
    for (int d = days - 1; d >= 0; --d) {
        // The civil date of day `last - d`.
        long z = last - d + 719468;
        // The reverse of DaysFromCivil, again with years that start in March.
        const long era = (z >= 0 ? z : z - 146096) / 146097;
        const long doe = z - era * 146097;
        const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const long mp = (5 * doy + 2) / 153;
        const int dd = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
        const int mm = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
        // January and February were counted with the previous year, so one year is added back for
        // them.
        const int yy = static_cast<int>(yoe + era * 400 + (mm <= 2));
        for (int l = 0; l < lotsPerDay; ++l)
            lots.push_back({yy, mm, dd, l * span, std::max(1, span / std::max(1, records)), records});
    }
    FillLog(lots);
}

// Two digits per byte in memory order, so the byte of register 0x3000 + n starts at character 2n.
std::string QMAAnalyzer::MemoryHex() const {
    std::string out;
    out.reserve(memory.size() * 2);
    char b[4];
    for (uint8_t c : memory) {
        std::snprintf(b, sizeof b, "%02X", c);
        out += b;
    }
    return out;
}

// The request starts with the function code, without address or checksum. Reads leave the unlocked
// state alone, so they may come between the password and the write it allows.
std::string QMAAnalyzer::AnswerModbus(const std::string& pdu) {
    if (pdu.empty()) return {};
    const unsigned char function = static_cast<unsigned char>(pdu[0]);
    if (function == 0x03) {
        if (pdu.size() < 5) return Exception(function, 0x03);
        const unsigned start = Word(pdu, 1), count = Word(pdu, 3);
        if (start == 0 && count == 5) {
            // The whole text, longer than the five registers asked.
            return std::string(1, '\x03') + static_cast<char>(identificationText.size()) + identificationText;
        }
        // Bounds the loop below and, together with the later size test, keeps the answer within
        // its one-byte length.
        if (count == 0 || count > 255) return Exception(function, 0x03);
        std::string data;
        // Each register adds its own width, not always two bytes: 0x0C00 adds four, and a log
        // register adds one byte of memory. A single missing register refuses the whole read, even
        // if the others exist.
        for (unsigned r = start; r < start + count; ++r) {
            if (r >= kFirstLogRegister && r <= kLastLogRegister) {
                data.push_back(static_cast<char>(memory[r - kFirstLogRegister]));
                continue;
            }
            auto it = bank_.find(static_cast<int>(r));
            if (it == bank_.end()) return Exception(function, 0x02);
            data += it->second;
        }
        // Needed besides the count test, because 255 registers of two bytes would already make 510
        // bytes.
        if (data.size() > 255) return Exception(function, 0x03);
        return std::string(1, '\x03') + static_cast<char>(data.size()) + data;
    }
    if (function == 0x10) {
        // The function, start, count and byte count take six bytes; the data after them may still
        // be empty here and is tested further down.
        if (pdu.size() < 6) return Exception(function, 0x03);
        const unsigned start = Word(pdu, 1), count = Word(pdu, 3);
        const std::string data = pdu.substr(6);
        const std::string echo = std::string(1, '\x10') + pdu.substr(1, 4);
        // Handled before the lock test, since this write is what opens the lock. A wrong password
        // also closes a lock that was open.
        if (start == 0x1E00) {
            ++passwordWrites;
            unsigned given = 0;
            for (unsigned char c : data) given = (given << 8) | c;
            // The password frame: byte count 04, then the password in four hex
            // digits (two bytes).
            unlocked_ = static_cast<unsigned char>(pdu[5]) == 4 && data.size() == 2 &&
                        given == static_cast<unsigned>(password);
            return unlocked_ ? echo : Exception(function, 0x04);
        }
        const bool unlocked = unlocked_;
        // One password allows one write: the lock closes again before the checks below, so a write
        // they refuse uses up the password too.
        unlocked_ = false;
        if (!unlocked) {
            ++refusedWrites;
            return Exception(function, 0x04);
        }
        auto it = bank_.find(static_cast<int>(start));
        // The count must be 1 even for a four-byte register; its size is told by the byte count
        // alone.
        if (it == bank_.end() || count != 1 || data.empty()) return Exception(function, 0x02);
        // The byte count must say what follows and, but for a text, fit the register.
        const bool text = start == 0x0E01 || start == 0x0E02;
        if (static_cast<unsigned char>(pdu[5]) != data.size() || (!text && data.size() != it->second.size()))
            return Exception(function, 0x03);
        if (!text) {
            unsigned value = 0;
            for (unsigned char c : data) value = (value << 8) | c;
            // A sub type outside 0..2 uses the limits of the first column instead of reading past
            // the arrays.
            const int s = subType_ >= 0 && subType_ <= 2 ? subType_ : 0;
            for (const Range& r : kRanges)
                if (r.reg == static_cast<int>(start)) {
                    unsigned high = r.high[s];
                    // This group accepts 0..2 in this setting, where the table allows up to 5.
                    if (start == 0x0108 && group_ == "QMA29") high = 2;
                    if (value < r.low[s] || value > high) {
                        ++refusedWrites;
                        return Exception(function, 0x03);
                    }
                }
        }
        // Reached only after every check has passed, so a refused write changes neither the
        // register nor the list of writes. A text may change its length here; the other registers
        // keep theirs.
        it->second = data;
        char head[8];
        // Records the write for tests as register and data in hexadecimal: 400 written to 0x0600
        // gives "0600=0190".
        std::snprintf(head, sizeof head, "%04X=", start);
        std::string hex = head;
        for (unsigned char c : data) {
            char b[4];
            std::snprintf(b, sizeof b, "%02X", c);
            hex += b;
        }
        writes.push_back(hex);
        return echo;
    }
    // Functions other than 03 and 10h get exception 01, the Modbus code for a function that is not
    // supported.
    return Exception(function, 0x01);
}

namespace {
FamilyRegistration qma("qma", [](int a) { return std::make_unique<QMAAnalyzer>(a); });
}

}  // namespace kvsim
