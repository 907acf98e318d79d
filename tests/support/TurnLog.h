#pragma once
// The turns the scheduler gave, as a test watching the line holder every tick
// sees them, and the wait the line's bound allows a device in time: one turn
// of each other device and one more, each as long as the longest seen of that
// device, besides its own.
#include <cstdint>
#include <map>
#include <vector>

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
    // The most times any device was passed over while it waited (the
    // scheduler's own count, looked at every tick).
    int MostPassedOver() const { return mostPassedOver_; }

private:
    std::vector<Turn> turns_;
    int holder_ = -1;
    int mostPassedOver_ = 0;
};

}  // namespace TestSupport
