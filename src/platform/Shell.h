#pragma once
// Starting programs and opening documents. Programs are started with an argument
// list, never through a command shell. Tests install a service that records calls.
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
    // Lets pending window events run (used while the program waits).
    virtual void DoEvents() = 0;
};

ShellService& Shell();
void SetShellService(ShellService* service);  // null restores the desktop's

}  // namespace Platform
