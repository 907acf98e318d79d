#pragma once
// The first thing a new user does with an instrument of any family: a fresh
// program folder, the site provisioned through `-C` with nothing known about
// the device, Connect All. tests/line runs it for an instrument of each family.
#include <string>

namespace TestSupport {

// What the program must know and do after the first Connect All: the device
// identified as the instrument says (type code and variant), its protocol
// settled, its window open, and the device polled within a round.
struct FreshConnect {
    std::string simFamily;  // the simulator's family ("ph", "k676", ...)
    int address = 1;
    std::string type, variant;
    int protocol = 0;       // CommProtocol
};

// Runs the site of the one instrument and checks all of the above with EXPECTs.
void ExpectFreshConnect(const FreshConnect& c);

}  // namespace TestSupport
