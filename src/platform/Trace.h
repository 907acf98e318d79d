#pragma once
// The debug trace debug.log in the program folder, written only in the hidden
// debug mode (key Debug=1 of [Manufacturer] in the program's ini). It lives at
// the bottom of the layers so that every layer traces what it gives up: the
// engine adds the line's own lines (frames sent and taken) on top of it.
#include <cstdint>
#include <string>

// The hidden debug mode: -1 when what the program does is traced to debug.log.
extern int16_t DebugMode;

namespace Trace {
// Appends one line to debug.log when the debug mode is on (the file is deleted
// first when it is over 2,000,000 bytes). Errors are swallowed: the trace is a
// help for the field engineer, never a reason to stop.
void Append(const std::string& line);
// The time of day as a line of the trace starts with: "hh:mm:ss.mmm".
std::string TimeStamp();
// Control characters written as <hex>.
std::string Printable(const std::string& text);
// Called inside a catch block that gives a step up on purpose: traces what was
// given up and, when the exception being handled is a std::exception, its text.
void GaveUp(const char* what);
}  // namespace Trace
