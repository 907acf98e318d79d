#include "logs/LogSheets.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "logs/LogLinks.h"
#include "platform/Database.h"
#include "platform/ProgramFolder.h"
#include "platform/Workbook.h"
#include "registry/DeviceRecord.h"

namespace {

void checkDevice(int16_t device)
{
    if (device < 0 || device > MaxDevices) throw std::out_of_range("device slot out of range");
}

std::optional<double> entryNumber(int16_t device, int entry)
{
    try {
        return Platform::CellValue::Text(LogLinks::Current().EntryValue(device, entry)).AsNumber();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A value taken as a 16-bit whole number, rounded half to even; nothing when
// it is no number or out of range.
std::optional<int> entryWhole(int16_t device, int entry)
{
    auto v = entryNumber(device, entry);
    if (!v) return std::nullopt;
    double r = std::nearbyint(*v);
    if (r < -32768 || r > 32767) return std::nullopt;
    return static_cast<int>(r);
}

bool is671(const std::string& type) { return type == "DI671" || type == "FKV55"; }

}  // namespace

namespace Global {

std::string GetLogSheetName(int16_t device, const std::string& typeCode, const std::string&, const std::string&)
{
    checkDevice(device);
    const auto& links = LogLinks::Current();
    const std::string& sub = Devices[static_cast<std::size_t>(device)].DevSubType;
    static const std::pair<const char*, const char*> fixed[] = {
        {"ZI640", "PH640$"}, {"ZO642", "PH642$"}, {"UKV51", "KV51$"},  {"UM730", "MV730$"},
        {"UM732", "MV732$"}, {"UKV52", "KV52$"},  {"UE53_", "KV53$"},  {"UE54_", "KV54$"},
        {"ZI810", "RI810$"}, {"DA820", "VU820$"}, {"VI815", "DO815$"},
    };
    for (auto& [code, sheet] : fixed)
        if (typeCode == code) return sheet;
    if (is671(typeCode)) {
        if (!links.EntryValid(device, 46)) return "";
        auto mode = entryNumber(device, 46);
        bool kv55 = typeCode == "FKV55";
        if (mode && *mode == 0) return kv55 ? "PH55$" : "PH671$";
        if (mode && *mode == 1) return kv55 ? "ORP55$" : "ORP671$";
        return "";
    }
    if (typeCode == "DO880") {
        if (!links.EntryValid(device, 46)) return "";
        auto mode = entryWhole(device, 46);
        if (!mode) return "";
        if (*mode == 0) return "KV880EC$";
        if (*mode == 2) return "KV880TDS$";
        if (*mode == 1) {
            auto unit = entryWhole(device, 49);
            if (unit && *unit >= 0 && *unit <= 2) return "KV880COM$";
            if (unit && *unit == 3) return "KV880COP$";
        }
        return "";
    }
    if (typeCode == "QMA26" || typeCode == "QMA27" || typeCode == "QMA28") return typeCode + sub + "$";
    if (typeCode == "QMA29") return "QMA27" + sub + "$";
    return "";
}

bool ModelHasQuantity(const std::string& typeCode, const std::string& modelCode, const std::string& columnName)
{
    try {
        auto db = Platform::Database::Open(Platform::ProgramFile("Network.mdb"));
        auto rs = db->OpenTable("ApplicationConfig", "DeviceType = ? AND DeviceModel = ?", {typeCode, modelCode},
                                "rowid");
        if (rs->Eof()) return false;
        auto yes = [&](const char* column) { return rs->Field(column).ToInt() != 0; };
        std::string word = columnName;
        auto b = word.find_first_not_of(' ');
        auto e = word.find_last_not_of(' ');
        word = b == std::string::npos ? std::string() : word.substr(b, e - b + 1);
        for (auto& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const auto& links = LogLinks::Current();
        int mode = links.GraphWorkMode();
        bool qma = typeCode == "QMA26" || typeCode == "QMA27" || typeCode == "QMA28" || typeCode == "QMA29";
        if (word == "PH") {
            if (!is671(typeCode)) return yes("pH");
            return mode == 0 ? yes("pH") : mode == 3;
        }
        if (word == "MV") {
            if (!is671(typeCode)) return yes("mV");
            if (mode == 0) return links.LogDataFormOpen() == 0;
            return mode == 1 || mode == 4;
        }
        if (word == "TEMP") {
            if (!is671(typeCode)) return yes("temp");
            return mode == 0 ? yes("temp") : mode == 3;
        }
        if (word == "EC") return yes("EC");
        if (word == "TDS") return yes("TDS");
        if (word == "MINALARM") return yes("MinAlarm");
        if (word == "MAXALARM") return yes("MaxAlarm");
        if (word == "R1SETPOINT") return yes("Relay1SetPoint");
        if (word == "R2SETPOINT") return yes("Relay2SetPoint");
        if (word == "HIGHALARM" || word == "LOWALARM") return typeCode == "QMA26";
        if (word == "ORP") return typeCode == "QMA28";
        if (word == "PHSETPOINT") return typeCode == "QMA27" || typeCode == "QMA28" || typeCode == "QMA29";
        if (word == "CHLORINECONC" || word == "SETPOINT" || word == "CHLORINESETPOINT" || word == "BROMINECONC" ||
            word == "BROMINESETPOINT" || word == "IODINECONC" || word == "IODINESETPOINT")
            return qma;
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

int16_t GetGraphQuantityCount(const std::string& typeCode, const std::string&)
{
    const auto& links = LogLinks::Current();
    if (typeCode == "ZI640" || typeCode == "ZO642" || typeCode == "UKV51") return 3;
    if (is671(typeCode)) {
        switch (links.GraphWorkMode()) {
        case 0: return links.LogDataFormOpen() != 0 ? 2 : 3;
        case 1: return 1;
        case 3: return 2;
        case 4: return 1;
        default: return 0;
        }
    }
    if (typeCode == "UM730" || typeCode == "UKV52" || typeCode == "UM732") return 2;
    if (typeCode == "ZI810" || typeCode == "UE53_") return 2;
    if (typeCode == "DA820" || typeCode == "UE54_") return 3;
    if (typeCode == "VI815") return 2;
    if (typeCode == "DO880") {
        int m = links.GraphWorkMode();
        return (m >= 0 && m <= 3) ? 2 : 0;
    }
    if (typeCode == "QMA26") return 1;
    if (typeCode == "QMA27" || typeCode == "QMA29") return 3;
    if (typeCode == "QMA28") return 4;
    return 0;
}

std::string GetRangeUnit(int16_t device, int16_t kind)
{
    checkDevice(device);
    auto r = entryWhole(device, 4);
    bool high = r && (*r == 3 || *r == 4);
    if (kind == 1) return high ? "ppt" : "ppm";
    if (kind == 2) return high ? "mS" : "uS";
    return "";
}

}  // namespace Global
