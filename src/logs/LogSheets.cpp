/*
 * Answers questions about a device's log from its family descriptor, its ApplicationConfig row and
 * its command-table entries. Where a family supplies a rule function for the sheet, the columns or
 * the quantity count, that rule is asked before the model's fixed data. The work mode and the
 * state of the log data form come from LogLinks::Current(), so some answers change with them.
 */
#include "logs/LogSheets.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "logs/LogLinks.h"
#include "platform/Database.h"
#include "platform/ProgramFolder.h"
#include "platform/Workbook.h"
#include "registry/DeviceRecord.h"
#include "registry/FamilyDescriptor.h"
#include "platform/TextHelpers.h"
#include "platform/Trace.h"
#include "registry/NetConfig.h"

namespace {

void checkDevice(int16_t device)
{
    if (device < 0 || device > MaxDevices) throw std::out_of_range("device slot out of range");
}

}  // namespace

namespace Logs {

// A failure while fetching the entry also ends as nothing, so callers need no handler of their
// own.
std::optional<double> EntryNumber(int16_t device, int entry)
{
    try {
        return Platform::CellValue::Text(LogLinks::Current().EntryValue(device, entry)).AsNumber();
    } catch (const std::exception&) {
        // an entry that is no number reads as missing.
        return std::nullopt;
    }
}

std::optional<int> EntryWhole(int16_t device, int entry)
{
    auto v = EntryNumber(device, entry);
    if (!v) return std::nullopt;
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is tested after
    // rounding, so 32767.4 passes as 32767 while 32767.5 becomes 32768 and is refused.
    double r = std::nearbyint(*v);
    if (r < -32768 || r > 32767) return std::nullopt;
    return static_cast<int>(r);
}

}  // namespace Logs

namespace Global {

std::string GetLogSheetName(int16_t device, const std::string& typeCode, const std::string&, const std::string&)
{
    checkDevice(device);
    const Registry::FamilyDescriptor* family = Registry::FamilyOfModel(typeCode);
    if (!family) return "";
    // The dereference relies on the family having been found by this same code.
    const Registry::FamilyModel& model = *family->Model(typeCode);
    if (family->Logs.SheetRule) return family->Logs.SheetRule(device, model);
    return model.Log.Sheet;
}

bool ModelHasQuantity(const std::string& typeCode, const std::string& modelCode, const std::string& columnName)
{
    try {
        auto db = Platform::Database::Open(Platform::ProgramFile("Network.mdb"));
        // The row of the variant, else the model's row for every variant.
        auto rs = db->OpenTable("ApplicationConfig", "DeviceType = ? AND DeviceModel IN (?, ?)",
                                {typeCode, modelCode, std::string(Global::AnyVariant)}, std::string("DeviceModel = '") + Global::AnyVariant + "', rowid");
        // The sort key is 0 for the variant's own row and 1 for the AnyVariant row, so the first
        // record is the more particular one.
        if (rs->Eof()) return false;
        auto yes = [&](const char* column) { return rs->Field(column).ToInt() != 0; };
        // Header text is matched without regard to case or outer spaces: " mV " becomes "MV".
        const std::string word = TextHelpers::Upper(TextHelpers::Trim(columnName, " "));
        const Registry::FamilyDescriptor* family = Registry::FamilyOfModel(typeCode);
        // The rule's yes or no is final; only an empty answer falls through to the table below. It
        // gets the yes function so that it can read the same configuration row.
        if (family && family->Graphs.ColumnRule) {
            const auto& links = LogLinks::Current();
            const auto ruled = family->Graphs.ColumnRule(*family->Model(typeCode), word, links.GraphWorkMode(),
                                                  links.LogDataFormOpen() != 0, yes);
            if (ruled) return *ruled;
        }
        // The quantities the model's row of ApplicationConfig lists.
        static const std::pair<const char*, const char*> configured[] = {
            {"PH", "pH"},           {"MV", "mV"},           {"TEMP", "temp"},
            {"EC", "EC"},           {"TDS", "TDS"},         {"MINALARM", "MinAlarm"},
            {"MAXALARM", "MaxAlarm"}, {"R1SETPOINT", "Relay1SetPoint"}, {"R2SETPOINT", "Relay2SetPoint"},
        };
        // A header outside the table, such as a date column, is no quantity.
        for (const auto& [name, column] : configured)
            if (word == name) return yes(column);
        return false;
    } catch (const std::exception&) {
        Trace::GaveUp("asking whether a model logs a quantity");
        // a model that cannot be asked logs nothing.
        return false;
    }
}

int16_t GetGraphQuantityCount(const std::string& typeCode, const std::string&)
{
    const auto& links = LogLinks::Current();
    return static_cast<int16_t>(Logs::QuantityCount(typeCode, links.GraphWorkMode(), links.LogDataFormOpen() != 0));
}

std::string GetRangeUnit(int16_t device, int16_t kind)
{
    checkDevice(device);
    // With 3 in entry 4, kind 1 gives "ppt" and kind 2 "mS". A missing or unreadable entry counts
    // as a low range and gives "ppm" and "uS".
    auto r = Logs::EntryWhole(device, 4);
    bool high = r && (*r == 3 || *r == 4);
    if (kind == 1) return high ? "ppt" : "ppm";
    if (kind == 2) return high ? "mS" : "uS";
    return "";
}

}  // namespace Global

namespace Logs {

int QuantityCount(const std::string& typeCode, int workMode, bool logDataOpen)
{
    const Registry::FamilyDescriptor* family = Registry::FamilyOfModel(typeCode);
    if (!family) return 0;
    const Registry::FamilyModel& model = *family->Model(typeCode);
    // A family rule can vary the count by mode; without one the model's count holds in every mode.
    if (family->Graphs.QuantityRule) return family->Graphs.QuantityRule(model, workMode, logDataOpen);
    return model.Graph.Quantities;
}

}  // namespace Logs
