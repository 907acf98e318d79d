#pragma once
// The modem detection tool's run. Linux keeps no list of installed modems, so
// the tool asks the serial devices themselves: every device that answers "AT"
// with "OK" is a modem. Each modem is written with its port, its init strings
// and its flow-control-off string (from modems.ini) into the modem report
// ModemRep.txt in the tool's own folder, which the supervisor reads.
//
// The report, every line ended by CR LF:
//   (empty line)
//   [General]
//   OperativeSystem=Linux
//   ModemsNo=<n>
//   (empty line)
//   [Modem<i>] with Model=, Port=, InitStringNo=, InitString<j>=,
//   FlowControlOffString= and an empty line, for i = 1..n
//   (empty line)
#include <optional>
#include <string>
#include <vector>

class ProbeLine;

namespace Arkifun {

inline constexpr const char* ReportName = "ModemRep.txt";
inline constexpr const char* ModemStringsName = "modems.ini";
inline constexpr const char* OperativeSystem = "Linux";
inline constexpr const char* NotFound = "Not found";
// A report larger than this is deleted before anything is written to it.
inline constexpr long long MaxReportBytes = 30000;

// The folder of the tool's program file (or the one KV41700_HOME names),
// ending with "/". The report and modems.ini lie there.
extern std::string ToolFolder;
void SetToolFolder();

// Begins the report anew with its empty first line; false when it cannot be written.
bool StartReport();
// Appends text and CR LF to the report; false when it cannot be written.
bool AppendReportLine(const std::string& text);

// What the report says of one modem.
struct ModemBlock {
    std::string Model = NotFound;
    std::string Port = NotFound;
    // None: the block has no InitStringNo line (and no init strings).
    std::optional<std::vector<std::string>> InitStrings;
    // None: the block has no FlowControlOffString line.
    std::optional<std::string> FlowControlOff;
};

// The lines of one modem, each ended by CR LF.
std::string BlockText(const ModemBlock& modem);

// The modem sections of the report, numbered from 1 in the order added. A
// block whose text the sections already hold (compared without case) adds
// nothing.
class ModemSections {
public:
    void Add(const ModemBlock& modem);
    int Count() const { return count_; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    int count_ = 0;
};

// Asks every serial device that may hold a modem (SerialCandidates) through
// line and returns the sections of the modems that answered.
ModemSections ScanSerialDevices(ProbeLine& line);

// Writes the report of one run: StartReport, then [General], the operating
// system, the modem count with its empty line, and the sections.
bool WriteReport(const ModemSections& sections);

// The whole run on the machine's serial devices. Returns the exit code: 0, or
// 1 when the report could not be written.
int WriteModemReport();

}  // namespace Arkifun
