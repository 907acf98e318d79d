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
    // opener ends without showing it (no browser installed, say). False when no
    // opener could be started at all; `failed` then does not run.
    virtual bool OpenUrlWatched(const std::string& url, std::function<void()> failed) {
        (void)failed;
        return OpenUrl(url);
    }
    // Lets pending window events run (used while the program waits).
    virtual void DoEvents() = 0;
};

ShellService& Shell();
void SetShellService(ShellService* service);  // null restores the desktop's

}  // namespace Platform
