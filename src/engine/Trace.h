#pragma once
// The debug trace debug.log in the program folder, written only in the hidden
// debug mode. Password values never reach the file: they are masked.
#include <string>

#include "engine/EngineTypes.h"

namespace Global {
// Appends one line to debug.log (the file is deleted first when it is over
// 2,000,000 bytes). A text holding "---" within its first three characters is
// written as two blanks and the text; other lines carry a time stamp and the
// length. Errors are swallowed.
void TraceSent(const std::string& text);
}

namespace Trace {
// Traces a frame put on the line ("TX") or taken from it ("RX"); the command's
// type tells whether it carries a password.
void Frame(bool sent, const std::string& frame, int templateType);
// The frame as it may be written: the value of a password command replaced by
// '*' characters (for a Modbus password write also the LRC, which would betray it).
std::string MaskSecrets(const std::string& frame, int templateType);
// Control characters written as <hex>.
std::string Printable(const std::string& text);
}
