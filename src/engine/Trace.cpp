/*
 * Formats lines for the debug trace and hands them to Trace::Append. While DebugMode is 0 each
 * function returns before it builds any text.
 */
#include "engine/Trace.h"

namespace Global {

void TraceSent(const std::string& text) {
    if (DebugMode == 0) return;
    // Three characters hold "---" only if they are exactly that, so this picks texts that begin
    // with it. A shorter text never matches, and substr from 0 does not throw on it.
    if (text.substr(0, 3).find("---") != std::string::npos) {
        Trace::Append("  " + text);
        return;
    }
    Trace::Append(Trace::TimeStamp() + " " + std::to_string(text.size()) + " " + Trace::Printable(text));
}

}  // namespace Global

namespace Trace {

void Frame(bool sent, const std::string& frame) {
    if (DebugMode == 0) return;
    Append(TimeStamp() + (sent ? " TX " : " RX ") + std::to_string(frame.size()) + " " + Printable(frame));
}

void Dropped(const std::string& bytes) {
    if (DebugMode == 0 || bytes.empty()) return;
    Append(TimeStamp() + " RX dropped " + std::to_string(bytes.size()) + " " + Printable(bytes));
}

void Owed(int answers, int64_t waitMs) {
    if (DebugMode == 0) return;
    Append(TimeStamp() + " RX owed " + std::to_string(answers) + ", quiet up to " + std::to_string(waitMs) + " ms");
}

}  // namespace Trace
