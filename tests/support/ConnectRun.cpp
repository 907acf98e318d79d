/*
 * Starts a connect and turns the shell's events until it has ended, so that a test can call it
 * like a plain function and get the outcome back.
 */
#include "ConnectRun.h"

#include "platform/Shell.h"

namespace TestSupport {

bool AwaitConnect(int maxEvents) {
    for (int n = 0; Core::ConnectRunning(); ++n) {
        if (n >= maxEvents) return false;
        Core::FinishConnect();
        // FinishConnect may have ended the connect, and then no further events are run.
        if (Core::ConnectRunning()) Platform::Shell().DoEvents();
    }
    return true;
}

Core::ConnectOutcome Connect(const std::vector<int>& devices, bool keepUnanswered) {
    Core::ConnectOutcome result;
    const bool started = Core::StartConnect(devices, keepUnanswered,
                                            [&result](const Core::ConnectOutcome& outcome) { result = outcome; });
    // A connect that did not start leaves the outcome as constructed, so ConnectDevice then
    // returns false.
    if (started) AwaitConnect();
    return result;
}

bool ConnectDevice(int device, bool keepUnanswered) { return !Connect({device}, keepUnanswered).identified.empty(); }

std::vector<int> ConnectBatch(const std::vector<int>& devices, std::vector<int>* unanswered) {
    const Core::ConnectOutcome outcome = Connect(devices, unanswered != nullptr);
    if (unanswered) *unanswered = outcome.unanswered;
    return outcome.identified;
}

}  // namespace TestSupport
