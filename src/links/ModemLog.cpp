/*
 * Appends stamped lines to one of three trace files in the program folder. Each call picks the
 * file by kind, deletes it if it has grown too large, builds the line in the asked layout and
 * opens the file just for that line.
 */
#include "links/ModemLog.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/ProgramFolder.h"
#include "services/Globals.h"

namespace Modem {

namespace {

// Two digits each, as in 09:05:03 with ":" as the locale's separator.
std::string TimeText(const Platform::LocalDateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%s%02d%s%02d", t.hour, LocaleTimeSep.c_str(), t.minute, LocaleTimeSep.c_str(),
                  t.second);
    return buf;
}

}  // namespace

std::string ModemLogPath(int16_t kind) {
    const char* name = kind == ConnectLog ? "Connect.log" : kind == ConfigLog ? "Config.log" : "Modem.log";
    return Platform::ProgramFile(name);
}

void WriteModemLog(int16_t kind, const std::string& text, int16_t style) {
    const std::string path = ModemLogPath(kind);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A file that does not exist yet sets ec and skips the removal. At exactly 500000 bytes it
    // still takes a line.
    if (!ec && size > static_cast<std::uintmax_t>(MaxLogBytes)) std::filesystem::remove(path, ec);

    const Platform::LocalDateTime now = Platform::Now();
    const std::string stamp = Platform::ShortDateText(now) + " " + TimeText(now);
    std::string line;
    switch (style) {
    case LogSent: line = stamp + " S: " + text; break;
    case LogReceived: line = stamp + " R: " + text; break;
    case LogEvent: line = stamp + text; break;
    case LogSeparator: line = " ===================================="; break;
    case LogDial: line = stamp + " Con: " + text; break;
    case LogConfiguration: line = stamp + " Cfg: " + text; break;
    default: line = text; break;
    }
    // Binary mode keeps "\r\n" as written; text mode on Windows would add a second CR.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (out) out << line << "\r\n";
}

}  // namespace Modem
