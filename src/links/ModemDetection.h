#pragma once
// The modem autodetection: the modem detection tool Telvora is run from the
// program folder and its report ModemRep.txt is read into DetectedModems,
// which the modem choice window (ModemAutoForm) offers.
#include <array>
#include <cstdint>
#include <string>

inline constexpr int MaxDetectedModems = 21;
inline constexpr int MaxDetectedInitStrings = 11;

// One modem of the report.
struct DetectedModem {
    std::string Model;                 // trimmed
    int16_t Port = 0;                  // the COM number; 0 when unknown
    int16_t InitStringCount = 0;
    std::array<std::string, MaxDetectedInitStrings> InitStrings;  // cut before "<cr>", trimmed
    std::string FlowControlOff;        // trimmed
};

// The modems of the last detection: entries 0 .. DetectedModemCount - 1, in the
// order of the report. Only Global::DetectModems fills it; the modem choice
// window changes only the Port of the entry it shows.
extern std::array<DetectedModem, MaxDetectedModems> DetectedModems;
extern int16_t DetectedModemCount;

namespace Global {

inline constexpr const char* ModemToolName = "Telvora";
inline constexpr const char* ModemReportName = "ModemRep.txt";
// The tool is ended when it has not finished by then.
inline constexpr int ModemToolTimeLimitMs = 60000;

// Runs the tool (events run meanwhile) and fills DetectedModems from its
// report. For the run the program's own serial port is released when no modem
// call stands and no device answers (PortNotOpen is set, so the next connect
// opens it again). No modem is found when the tool cannot be started, is ended
// at its time limit or fails: a report is read only after a run that ended well.
void DetectModems();

// Empties DetectedModems and fills it from a report file. A modem whose
// flow-control-off string holds "Not found" is left out; beyond 21 modems and
// 11 init strings the rest is not taken. A count that is not a number (or past
// 32767) counts as 0, a port that is not a number from 1 to 255 as unknown, and
// a section the report does not hold is no modem.
void ReadModemReport(const std::string& file);

// The program's serial port is released for a tool run: it is open, no modem
// call stands, the modem is busy with nothing and no device answers.
bool MayReleaseSerialPort();

}  // namespace Global
