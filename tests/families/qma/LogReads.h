#pragma once
// The reads of an analyzer's log memory (registers 3000h..ACFFh) that the
// simulated analyzer received.
#include <string>

#include "sim/Instrument.h"

namespace QMATest {

inline int LogReads(const kvsim::Instrument& analyzer) {
    int n = 0;
    for (const std::string& f : analyzer.requests) {
        if (f.size() < 9 || f.substr(3, 2) != "03") continue;
        const int reg = std::stoi(f.substr(5, 4), nullptr, 16);
        if (reg >= 0x3000 && reg <= 0xACFF) ++n;
    }
    return n;
}

}  // namespace QMATest
