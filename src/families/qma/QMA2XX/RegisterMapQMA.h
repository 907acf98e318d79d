#pragma once
// The register map of the analyzers: for each command-table entry the Modbus
// register (CodeText, four hex digits), the size of its value
// (ModbusDataType), scale, width, limits and presence, per model group ("QMA26",
// "QMA27", "QMA28", "QMA29"), sub type ("0" chlorine, "1" bromine, "2" iodine;
// any other text leaves the sub-type limits unwritten) and firmware class. The
// map is data: one base table (the QMA27 group) and the differences of the
// other groups, of the sub types and of the firmware classes. Writing it also
// sets the device's eight log-column flags.
#include <cstdint>
#include <string>
#include <vector>

namespace QMA2XX {

enum class ModelGroup { None, QMA26, QMA27, QMA28, QMA29 };
// The group of a type code, compared exactly.
ModelGroup GroupOf(const std::string& deviceType);

enum class FirmwareClass {
    Below11a,   // Version sorts before "1.1a" (case ignored; "1.10" and "" do)
    Older,      // any other firmware not below
    V12abe,     // Version exactly "1.2a", "1.2b" or "1.2e" without the classes below
    V12x,       // VersionClass "1.2x"
    V13,        // VersionClass "1.3"
};
FirmwareClass ClassifyFirmware(const std::string& version, const std::string& versionClass);
// True when version sorts before "1.1a" in a text comparison that ignores case.
bool VersionBelow11a(const std::string& version);

// A field that the map leaves as it was.
constexpr int16_t NotWritten = INT16_MIN;
constexpr double NotWrittenLimit = -1e300;

// One entry as the map writes it.
struct MapRow {
    int16_t entry = 0;
    const char* reg = nullptr;   // CodeText; null: not written
    int16_t type = NotWritten;   // ModbusDataType
    int16_t scale = NotWritten;
    int16_t valueType = NotWritten;
    int16_t digits = NotWritten;
    double min = NotWrittenLimit, max = NotWrittenLimit;
    int16_t requested = NotWritten, state = NotWritten;
    int16_t refreshMark = NotWritten;
    int16_t value = NotWritten;   // a whole number written into Value
};

// The eight log-column flags a group sets (-1 shown, 0 hidden).
struct LogColumnFlags {
    int16_t ParamReqShow1, ParamReqShow2, ParamReqShow3, ParamReqShow4;
    int16_t MaxAlarmShow, MinAlarmShow, R1SetPointShow, R2SetPointShow;
};
LogColumnFlags LogColumnsOf(ModelGroup group);

// The map of one group, sub type and firmware, in entry order.
std::vector<MapRow> BuildRegisterMap(ModelGroup group, const std::string& subType, FirmwareClass firmware);

// Writes the map of the device's group (from its DeviceType, DevSubType,
// Version and VersionClass as they stand) into its CommandTable rows and its
// log-column flags. False, with nothing written, for a type code that is no
// analyzer group or a device slot outside 1..31.
bool RegisterMapQMA(int device);

}  // namespace QMA2XX
