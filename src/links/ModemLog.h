#pragma once
// The three modem trace files of the program folder. Callers write only while
// ModemLogOn is set.
#include <cstdint>
#include <string>

namespace Modem {

enum LogKind : int16_t { ConnectLog = 1, ConfigLog = 2, ModemTraceLog = 3 };

enum LogStyle : int16_t {
    LogSent = 1,         // date time " S: " text
    LogReceived = 2,     // date time " R: " text
    LogEvent = 4,        // date time text (the text starts with " - ")
    LogSeparator = 5,    // " ====================================" alone
    LogDial = 6,         // date time " Con: " text
    LogConfiguration = 7 // date time " Cfg: " text
};

// A file grows to at most this many bytes; past it, it is deleted before the next line.
constexpr long MaxLogBytes = 500000;

// The file of a kind: Connect.log (1), Config.log (2), Modem.log (3).
std::string ModemLogPath(int16_t kind);
// Appends one line (ended by CR LF) in the style's layout; a text of several
// lines carries the date, time and tag only on its first. A file that cannot be
// written is left as it is.
void WriteModemLog(int16_t kind, const std::string& text, int16_t style);

}  // namespace Modem
