#pragma once
// What a simulated instrument was asked, as the tests compare it.
#include <cctype>
#include <string>
#include <vector>

#include "sim/Instrument.h"

namespace TestSupport {

// The requests an instrument received from `from` on, without address and CR.
inline std::vector<std::string> Requests(const kvsim::Instrument& inst, size_t from = 0) {
    std::vector<std::string> out;
    for (size_t i = from; i < inst.requests.size(); ++i) {
        std::string r = inst.requests[i];
        if (r.size() >= 2 && std::isdigit(static_cast<unsigned char>(r[0]))) r = r.substr(2);
        if (!r.empty() && r.back() == '\r') r.pop_back();
        out.push_back(r);
    }
    return out;
}

}  // namespace TestSupport
