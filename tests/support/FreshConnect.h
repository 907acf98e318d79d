#pragma once
// The first thing a new user does with an instrument of any family: a fresh
// program folder, the site provisioned through `-C` with nothing known about
// the device, Connect All. Each family's end-to-end tests start from it once.
#include <string>

namespace TestSupport {

// What the program must know after the first Connect All: the device
// identified as the instrument says (type code and variant), its protocol
// settled and its window open. (That the device is then polled is not checked
// yet: a device met for the first time is not polled after its identification,
// a fault being mended on its own.)
struct FreshConnect {
    std::string simFamily;  // the simulator's family ("ph", "k676", ...)
    int address = 1;
    std::string type, variant;
    int protocol = 0;       // CommProtocol
};

// Runs the site of the one instrument and checks all of the above with EXPECTs.
void ExpectFreshConnect(const FreshConnect& c);

}  // namespace TestSupport
