/*
 * Keeps the log ring and plays the controller's side of the log commands. Write and WriteBytes
 * both go through Put, which advances one shared position, while Answer picks the reply by
 * mnemonic and leaves page replies to PageAnswer. An erase spans several commands, so its progress
 * stays in members between calls. Pages are read from their fixed place in memory, whatever the
 * write position is.
 */
#include "sim/LogMemory.h"

#include <cstdio>

namespace kvsim {

namespace {

const std::string Ack(1, '\x06'), Refuse(1, '\x15'), Cancel(1, '\x18');

uint8_t Bcd(int v) { return static_cast<uint8_t>((v / 10 % 10) * 16 + v % 10); }

}  // namespace

std::vector<std::pair<int, int>> LotScript::Ramp(int count, int first, int step, int temperature) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < count; ++i) out.emplace_back(first + i * step, temperature);
    return out;
}

void LogMemory::Erase() {
    bytes.fill(0xFF);
    position = 0;
}

void LogMemory::Put(uint8_t byte) {
    bytes[position] = byte;
    position = (position + 1) % Size;
}

void LogMemory::WriteBytes(const std::vector<uint8_t>& data) {
    for (uint8_t b : data) Put(b);
}

void LogMemory::Write(const LotScript& lot) {
    // Masking to 16 bits first keeps negative readings in two's complement: -12 becomes FFF4h and
    // is stored as F4 FF.
    auto word = [this](int v) {
        const unsigned u = static_cast<unsigned>(v) & 0xFFFF;
        Put(static_cast<uint8_t>(u & 0xFF));
        Put(static_cast<uint8_t>(u >> 8));
    };
    for (const auto& [value, temperature] : lot.records) {
        word(value);
        word(temperature);
    }
    Put(0x5A);
    Put(0x8A);
    word(lot.interval + (lot.orp ? 100 : 0));
    Put(Bcd(lot.day));
    Put(Bcd(lot.month));
    Put(Bcd(lot.year % 100));
    Put(Bcd(lot.year / 100));
    Put(Bcd(lot.hour));
    Put(Bcd(lot.minute));
    Put(0xAD);
    Put(0x8D);
}

std::string LogMemory::PageAnswer(int page) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", page);
    std::string answer = buf;
    // An erased page adds up to 1024 x 255 = 261120, which modulo 65536 is sent as FC00.
    unsigned sum = 0;
    for (int i = 0; i < PageBytes; ++i) {
        const uint8_t b = bytes[static_cast<size_t>((page - 1) * PageBytes + i)];
        std::snprintf(buf, sizeof buf, "%02X", b);
        answer += buf;
        sum += b;
    }
    // Just the sum is changed, so the data digits still match memory; once the count runs out, a
    // repeated request gets the right sum.
    if (page == spoilPage && spoilCount > 0) {
        --spoilCount;
        ++sum;
    }
    std::snprintf(buf, sizeof buf, "%04X", sum % 65536);
    return answer + buf;
}

std::optional<std::string> LogMemory::Answer(const std::string& mnemonic, const std::string& rest) {
    if (mnemonic == "GLD") {
        if (rest.size() != 2 || rest[0] < '0' || rest[0] > '9' || rest[1] < '0' || rest[1] > '9') return Refuse;
        const int page = (rest[0] - '0') * 10 + (rest[1] - '0');
        if (page < 1 || page > Pages) return Refuse;
        return PageAnswer(page);
    }
    if (mnemonic == "LOG") {
        if (rest.size() != 1) return Refuse;
        const int minutes = static_cast<unsigned char>(rest[0]) - 48;
        if (minutes < 1 || minutes > 60) return Refuse;
        interval = minutes;
        intervalsSet.push_back(minutes);
        return Ack;
    }
    if (mnemonic == "LDE") {
        // Memory keeps its contents at this point. With eraseBusyAnswers at 3, three LWF get CAN
        // and the fourth erases and gets ACK; another LDE restarts the count.
        if (!rest.empty()) return Refuse;
        eraseRunning = true;
        busyLeft_ = eraseBusyAnswers;
        return Ack;
    }
    if (mnemonic == "LWF") {
        if (!eraseRunning) return Ack;
        if (busyLeft_ > 0) {
            --busyLeft_;
            return Cancel;
        }
        Erase();
        eraseRunning = false;
        ++erases;
        return Ack;
    }
    return std::nullopt;
}

}  // namespace kvsim
