#pragma once
// Starting programs and opening documents. Programs are started with an argument
// list, never through a command shell. Tests install a service that records calls.
#include <functional>
#include <string>
#include <vector>

namespace Platform {

class ShellService {
public:
    virtual ~ShellService() = default;
    // Starts program without waiting; false when it could not be started.
    virtual bool StartProgram(const std::string& program, const std::vector<std::string>& args) = 0;
    // Opens a document or address with the desktop's program for it (file:// for files).
    virtual bool OpenUrl(const std::string& url) = 0;
    // The same, and `failed` runs later, from the event loop, when the desktop's
    // opener ends without showing it (no browser installed, say) or cannot be
    // started. False when it is plain at once that nothing can show it; `failed`
    // then does not run.
    virtual bool OpenUrlWatched(const std::string& url, std::function<void()> failed) {
        (void)failed;
        return OpenUrl(url);
    }
    // Lets pending window events run once, without waiting for any.
    virtual void DoEvents() = 0;
    // Lets pending events run; with none pending, sleeps until the next one
    // comes or maxMs pass. The program's waits loop on it, so a wait costs no
    // processor time between events. A service that moves a clock of its own
    // on each pass (a test's) lets events run as DoEvents does.
    virtual void WaitForEvents(int maxMs) {
        (void)maxMs;
        DoEvents();
    }
};

// Marks one of the program's waits that let events run beneath what those
// events start (the local server's, the modem detection tool's, the port
// list's; the link dialogues are states of their own, platform/Dialogue.h):
// while one lives, the steps after a tick that may ask the operator (the
// windows and notices of a connect, a late device's window) are left for a
// later tick, so that no question is ever asked above such a wait.
class ScopedWait {
public:
    ScopedWait();
    ~ScopedWait();
    ScopedWait(const ScopedWait&) = delete;
    ScopedWait& operator=(const ScopedWait&) = delete;
    // True while any lives.
    static bool Active();
};

// One pass of a wait: the events run once (WaitPass), or as WaitForEvents
// (WaitLook), the wait marked by a ScopedWait meanwhile.
void WaitPass();
void WaitLook(int maxMs);

// How long a wait that also reads a port by asking it (not through an event)
// sleeps at most between two looks, in ms.
constexpr int PortLookMs = 5;

ShellService& Shell();
void SetShellService(ShellService* service);  // null restores the desktop's

}  // namespace Platform
