#include "platform/Trace.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/StateRegistry.h"

int16_t DebugMode = 0;
KV_REGISTER_START_VALUE(DebugMode, 0);

namespace {

constexpr long kMaxTraceBytes = 2000000;

}  // namespace

namespace Trace {

void Append(const std::string& line) {
    if (DebugMode == 0) return;
    try {
        std::string path = Platform::ProgramFile("debug.log");
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && st.st_size > kMaxTraceBytes) ::unlink(path.c_str());
        std::ofstream f(path, std::ios::app | std::ios::binary);
        if (!f) return;
        f << line << "\n";
    } catch (...) {
        // the trace cannot trace its own failure; it is a help for the field
        // engineer, never a reason to stop the line.
    }
}

std::string TimeStamp() {
    Platform::LocalDateTime now = Platform::Now();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", now.hour, now.minute, now.second, now.millisecond);
    return buf;
}

std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "<%02X>", c);
            out += buf;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

void GaveUp(const char* what) {
    if (DebugMode == 0) return;
    std::string reason;
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            // its text is the reason traced.
            reason = std::string(": ") + e.what();
        } catch (...) {
            // not a std::exception: the step alone is traced.
        }
    }
    Append(TimeStamp() + " gave up " + what + reason);
}

}  // namespace Trace
