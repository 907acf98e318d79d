#include "engine/Trace.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/EngineState.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"

namespace {

constexpr long kMaxTraceBytes = 2000000;

void AppendLine(const std::string& line) {
    try {
        std::string path = Platform::ProgramFile("debug.log");
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && st.st_size > kMaxTraceBytes) ::unlink(path.c_str());
        std::ofstream f(path, std::ios::app | std::ios::binary);
        if (!f) return;
        f << line << "\n";
    } catch (...) {
        // the trace is a help for the developer, never a reason to stop the line.
    }
}

std::string TimeStamp() {
    Platform::LocalDateTime now = Platform::Now();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", now.hour, now.minute, now.second, now.millisecond);
    return buf;
}

}  // namespace

namespace Global {

void TraceSent(const std::string& text) {
    if (DebugMode == 0) return;
    if (text.substr(0, 3).find("---") != std::string::npos) {
        AppendLine("  " + text);
        return;
    }
    AppendLine(TimeStamp() + " " + std::to_string(text.size()) + " " + Trace::Printable(text));
}

}  // namespace Global

namespace Trace {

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

void Frame(bool sent, const std::string& frame) {
    if (DebugMode == 0) return;
    AppendLine(TimeStamp() + (sent ? " TX " : " RX ") + std::to_string(frame.size()) + " " + Printable(frame));
}

void Dropped(const std::string& bytes) {
    if (DebugMode == 0 || bytes.empty()) return;
    AppendLine(TimeStamp() + " RX dropped " + std::to_string(bytes.size()) + " " + Printable(bytes));
}

void GaveUp(const char* what) {
    if (DebugMode == 0) return;
    std::string reason;
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            reason = std::string(": ") + e.what();
        } catch (...) {
            // not a std::exception: the step alone is traced.
        }
    }
    AppendLine(TimeStamp() + " gave up " + what + reason);
}

void Owed(int answers, int64_t waitMs) {
    if (DebugMode == 0) return;
    AppendLine(TimeStamp() + " RX owed " + std::to_string(answers) + ", quiet up to " + std::to_string(waitMs) + " ms");
}

}  // namespace Trace
