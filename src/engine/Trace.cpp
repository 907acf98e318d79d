#include "engine/Trace.h"

#include <cstdio>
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
    }
}

std::string TimeStamp() {
    Platform::LocalDateTime now = Platform::Now();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", now.hour, now.minute, now.second, now.millisecond);
    return buf;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

std::string MaskSecrets(const std::string& frame, int templateType) {
    std::string out = frame;
    size_t colon = out.find(':');
    if (colon != std::string::npos) {
        // Modbus: ":" address(2) function(2) register(4) count(4) bytes(2) value... LRC CR LF
        bool passwordWrite = templateType == TemplateType::Password ||
                             out.compare(colon + 3, 6, "101E00") == 0;
        if (!passwordWrite) return out;
        size_t valueStart = colon + 15;
        size_t end = out.find('\r', colon);
        if (end == std::string::npos) end = out.size();
        for (size_t i = valueStart; i < end; ++i) out[i] = '*';
        return out;
    }
    // Own protocol: [address] mnemonic value [suffix] CR. The digits after the
    // mnemonic are the password.
    size_t m = std::string::npos;
    for (const char* mnemonic : {"PWD", "REM"}) {
        size_t p = out.find(mnemonic);
        if (p != std::string::npos && p <= 2) m = p;
    }
    if (m == std::string::npos && templateType == TemplateType::Password) {
        m = 0;
        while (m < out.size() && IsDigit(out[m]) && m < 2) ++m;
    }
    if (m == std::string::npos) return out;
    for (size_t i = m + 3; i < out.size() && out[i] != '\r'; ++i)
        if (IsDigit(out[i])) out[i] = '*';
    return out;
}

void Frame(bool sent, const std::string& frame, int templateType) {
    if (DebugMode == 0) return;
    std::string shown = sent ? MaskSecrets(frame, templateType) : frame;
    AppendLine(TimeStamp() + (sent ? " TX " : " RX ") + std::to_string(frame.size()) + " " + Printable(shown));
}

}  // namespace Trace
