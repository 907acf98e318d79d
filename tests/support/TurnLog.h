#pragma once
// The turns the scheduler gave, as a test watching the line holder every tick
// sees them, the wait the line's bound allows a device in time (one turn of
// each other device and one more, each as long as the longest seen of that
// device, besides its own), and how often a waiting device was passed over.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "registry/DeviceRecord.h"

namespace TestSupport {

class TurnLog {
public:
    struct Turn {
        int device = 0;
        int64_t from = 0, until = 0;  // program clock (ms)
    };
    // Looks at the line holder now (call it every tick).
    void Look();
    // The turns seen, the last one still running ended now.
    std::vector<Turn> Turns() const;
    // The longest turn seen of the device (0 when none).
    int64_t LongestTurn(int device) const;
    // The longest stretch between two turns of the device (from the start of
    // one to the start of the next) that the bound allows: its own longest turn,
    // the longest turn of each other device seen, and once more the longest of
    // those.
    int64_t BoundBetweenTurns(int device) const;
    // The most times any device was passed over while it waited, judged from
    // the turns seen and the queues looked at (not from the scheduler's own
    // count): while a device has something queued and owes no identification
    // text, each turn another device begins counts, and another's second
    // turn passes it over. Its own turn, or a look that finds it with nothing
    // queued, ends its wait. (A command that waits for another's owed answer,
    // a key, password or set, or a data request behind one, is taken as
    // waiting: judge with it only where none is queued.)
    int MostPassedOver() const { return mostPassedOver_; }
    // The first time a device was passed over more than once, described
    // ("" when none was).
    const std::string& FirstPassedOverTwice() const { return passedOverTwice_; }

private:
    // What one device saw while it waited: the turns each other device began.
    struct Wait {
        std::array<int, MaxDevices + 1> turnsOf{};
        int passedOver = 0;
    };
    std::vector<Turn> turns_;
    int holder_ = -1;
    int64_t began_ = -1;
    std::array<Wait, MaxDevices + 1> waits_{};
    int mostPassedOver_ = 0;
    std::string passedOverTwice_;
};

}  // namespace TestSupport
