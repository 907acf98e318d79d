#pragma once
// The line's own lines of the debug trace (platform/Trace.h): frames put on the
// line and taken from it, bytes dropped, answers still owed. Password values
// never reach the file: the link masks them with its line protocol before a
// sent frame is traced.
#include <cstdint>
#include <string>

#include "platform/Trace.h"

namespace Global {
// Appends one line to debug.log in the debug mode. A text holding "---" within
// its first three characters is written as two blanks and the text; other
// lines carry a time stamp and the length.
void TraceSent(const std::string& text);
}

namespace Trace {
// Traces a frame put on the line ("TX", already masked) or taken from it ("RX").
void Frame(bool sent, const std::string& frame);
// Traces bytes taken from the line and dropped: a late answer, another device's frame.
void Dropped(const std::string& bytes);
// Traces the wait for answers still owed to later sends of a command already
// answered: how many, and how long the line stays quiet for them at most.
void Owed(int answers, int64_t waitMs);
}
