#pragma once
// The debug trace debug.log in the program folder, written only in the hidden
// debug mode. Password values never reach the file: the link masks them with its
// line protocol before a sent frame is traced.
#include <cstdint>
#include <string>

namespace Global {
// Appends one line to debug.log (the file is deleted first when it is over
// 2,000,000 bytes). A text holding "---" within its first three characters is
// written as two blanks and the text; other lines carry a time stamp and the
// length. Errors are swallowed.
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
// Control characters written as <hex>.
std::string Printable(const std::string& text);
// Called inside a catch block that gives a step up on purpose: traces what was
// given up and, when the exception being handled is a std::exception, its text.
void GaveUp(const char* what);
}
