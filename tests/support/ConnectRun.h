#pragma once
// A connect as the program runs it (a state of the line's ticks), awaited the
// way a test awaits anything: the shell's events run (the test's wire ticks
// the line) until the connect's outcome has been handed over.
#include <vector>

#include "engine/ConnectionLife.h"

namespace TestSupport {

// Runs the shell's events until no connect runs, handing its outcome over as
// soon as it is in; false when it still runs after `maxEvents` passes.
bool AwaitConnect(int maxEvents = 200000);
// Connects the devices (one connect, a batch for several) and awaits the
// outcome; a device that gave no answer is kept for the polling when asked.
Core::ConnectOutcome Connect(const std::vector<int>& devices, bool keepUnanswered = false);
// One device: true when it was started and identified.
bool ConnectDevice(int device, bool keepUnanswered = false);
// A batch: the devices identified; with unanswered, those kept for the polling.
std::vector<int> ConnectBatch(const std::vector<int>& devices, std::vector<int>* unanswered = nullptr);

}  // namespace TestSupport
