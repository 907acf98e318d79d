/*
 * Runs an external detection tool and turns its INI report into the global modem table.
 * DetectModems empties the table, closes the serial port if nothing is using it, waits for the
 * tool in short slices and reads the report only after exit code 0. The reader goes through the
 * numbered sections and forces odd or missing values into the ranges the table can hold. Because
 * the table is emptied first, a failed run leaves it empty and not filled with earlier results.
 */
#include "links/ModemDetection.h"

#include <algorithm>
#include <cctype>

#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "links/Modem.h"
#include "links/ModemLinkState.h"
#include "platform/ChildProcess.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/StateRegistry.h"
#include "platform/TextHelpers.h"
#include "registry/DeviceRecord.h"
#include "services/IniFiles.h"
#include "services/UiUtilities.h"

std::array<DetectedModem, MaxDetectedModems> DetectedModems{};
int16_t DetectedModemCount = 0;

namespace Global {

namespace {
using TextHelpers::Trim;
using TextHelpers::Lower;

constexpr int WaitSliceMs = 20;
// A larger modem count is no count the tool writes.
constexpr long MaxReportSections = 32767;

bool HoldsNoCase(const std::string& text, const std::string& part) {
    return Lower(text).find(Lower(part)) != std::string::npos;
}

// A whole number with an optional sign and nothing else; fallback otherwise.
long Whole(const std::string& text, long fallback) {
    const std::string t = Trim(text);
    size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    // At most 9 digits pass, so std::stol cannot overflow even a 32-bit long. "-12" gives -12; an
    // empty text, a lone "+" or "12a" gives the fallback.
    if (i == t.size() || t.size() - i > 9) return fallback;
    for (size_t k = i; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k]))) return fallback;
    return std::stol(t);
}

std::string Read(const std::string& file, const std::string& section, const std::string& key) {
    return Trim(Black::GetIniValue(section, key, file));
}

void ClearTable() {
    DetectedModemCount = 0;
    DetectedModems.fill(DetectedModem{});
}

// Runs the tool to its end; false when it did not end well.
bool RunTool() {
    Platform::ChildProcess tool;
    if (!tool.Start(Platform::ProgramFile(ModemToolName), {})) return false;
    const int64_t start = Platform::TickMs();
    // The time is checked only after a slice in which the tool did not end, so a tool that
    // finishes in its last slice still counts.
    while (!tool.WaitFor(WaitSliceMs)) {
        if (Platform::TickMs() - start >= ModemToolTimeLimitMs) {
            tool.Kill();
            return false;
        }
        Platform::WaitPass();
    }
    return tool.ExitCode() == 0;
}

}  // namespace

bool MayReleaseSerialPort() {
    if (!Comm::MSComm1().PortOpen()) return false;
    if (ModemState == ModemStates::Connected || Modem::IsModemBusy()) return false;
    // The loop starts at 1, so entry 0 is not consulted; one answering device is enough to keep
    // the port.
    for (int d = 1; d <= MaxDevices; ++d)
        if (Devices[d].Answering != 0) return false;
    return true;
}

void ReadModemReport(const std::string& file) {
    ClearTable();
    long sections = Whole(Read(file, "General", "ModemsNo"), 0);
    if (sections > MaxReportSections) sections = 0;
    // A section left out takes no entry: when Modem1 is skipped, Modem2 becomes entry 0. A full
    // table ends the loop early.
    for (long i = 1; i <= sections && DetectedModemCount < MaxDetectedModems; ++i) {
        const std::string section = "Modem" + std::to_string(i);
        const std::string flowOff = Read(file, section, "FlowControlOffString");
        if (HoldsNoCase(flowOff, "Not found")) continue;
        // A count beyond the sections the report holds adds no empty modems.
        if (Read(file, section, "Model").empty() && Read(file, section, "Port").empty()) continue;
        DetectedModem& m = DetectedModems[static_cast<size_t>(DetectedModemCount++)];
        m.FlowControlOff = flowOff;
        m.Model = Read(file, section, "Model");
        const std::string port = Read(file, section, "Port");
        if (!HoldsNoCase(port, "Not found")) {
            // The first three characters are dropped: "COM12" gives 12, while "COM" alone and
            // "COM300" both give 0.
            const long n = port.size() > 3 ? Whole(port.substr(3), 0) : 0;
            m.Port = static_cast<int16_t>(n >= 1 && n <= 255 ? n : 0);
        }
        // The clamp also keeps the index j - 1 below inside InitStrings: 15 becomes 11, -3 becomes
        // 0.
        const long count = std::clamp(Whole(Read(file, section, "InitStringNo"), 0), 0L,
                                      static_cast<long>(MaxDetectedInitStrings));
        m.InitStringCount = static_cast<int16_t>(count);
        for (long j = 1; j <= count; ++j) {
            std::string init = Read(file, section, "InitString" + std::to_string(j));
            // Searched in a lower-cased copy but cut from the original, so "ATZ<CR>" becomes "ATZ"
            // with its case kept.
            const size_t cr = Lower(init).find("<cr>");
            if (cr != std::string::npos) init = Trim(init.substr(0, cr));
            m.InitStrings[static_cast<size_t>(j - 1)] = init;
        }
    }
}

void DetectModems() {
    BusyPointer hourglass;
    ClearTable();
    if (MayReleaseSerialPort()) {
        // Nothing here opens the port again, whether the tool succeeds or not.
        Comm::MSComm1().SetPortOpen(false);
        PortNotOpen = -1;
    }
    if (RunTool()) ReadModemReport(Platform::ProgramFile(ModemReportName));
}

}  // namespace Global

namespace {

void ResetDetectedModems() {
    DetectedModems.fill(DetectedModem{});
    DetectedModemCount = 0;
}

}  // namespace

KV_REGISTER_STATE_RESET(ResetDetectedModems);
