/*
 * Maps an analyzer's type code to a column layout and derives from it what the log window needs:
 * grid cells, database rows, sheet columns, file names and graph quantities. The readings lie in
 * the shared analyzer state from slot 1 on; ReadingsOfDays tells how many of them are usable, and
 * that count is what StoreReadings expects. The column order is written out separately for the
 * grid, the INSERT statements and the export, so a new quantity has to be added in each place.
 */
#include "families/qma/QMAMeasLog.h"

#include <cstdio>

#include "engine/Trace.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "services/Globals.h"

namespace QMAMeasLog {

namespace {

struct Columns {
    Layout layout;
    char group;  // the group's digit in the report and sheet names
};

Columns ColumnsOf(const std::string& deviceType) {
    if (deviceType == "QMA26") return {Layout::Halogen, '6'};
    if (deviceType == "QMA27") return {Layout::HalogenPHTemp, '7'};
    if (deviceType == "QMA28") return {Layout::HalogenPHMVTemp, '8'};
    // Shares the layout of the QMA27 but keeps its own digit, so its report and sheet names
    // differ.
    if (deviceType == "QMA29") return {Layout::HalogenPHTemp, '9'};
    return {Layout::None, 0};
}

// "qma2" & group & "0" & suffix, the sub type's first character in place of the 0.
std::string NameBySubType(const std::string& deviceType, const std::string& subType, const char* prefix,
                          const char* suffix) {
    const Columns c = ColumnsOf(deviceType);
    if (c.layout == Layout::None) return {};
    std::string name = std::string(prefix) + c.group + "0" + suffix;
    // Position 5 is the 0 only because both prefixes have four characters and the group digit
    // follows: "qma2", '8', "0" with sub type "1" gives "qma281ml.rpt". An empty sub type keeps
    // the 0.
    if (!subType.empty()) name[5] = subType[0];
    return name;
}

// Indexed by the value of Layout, so the order must follow the enum. In the last statement temp
// stands before mV, and StoreReadings must bind its values in that order.
const char* const kInsert[] = {
    "",
    "INSERT INTO MeasLogData (\"Date\", \"Time\", Chlorine, Alarms, Errors) VALUES (?, ?, ?, ?, ?)",
    "INSERT INTO MeasLogData (\"Date\", \"Time\", Chlorine, pH, temp, Alarms, Errors) VALUES (?, ?, ?, ?, ?, ?, ?)",
    ("INSERT INTO MeasLogData (\"Date\", \"Time\", Chlorine, pH, temp, mV, Alarms, Errors) "
     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
};

}  // namespace

Layout LayoutOf(const std::string& deviceType) { return ColumnsOf(deviceType).layout; }

bool ValidDayRange(int firstDay, int lastDay) {
    const int days = QMA2XX::Current().QMALogDownload.DayCount;
    return firstDay >= 1 && lastDay <= days && firstDay <= lastDay;
}

void ClearReadings() {
    for (QMA2XX::QMALogReading& r : QMA2XX::Current().QMALogReadings) r = QMA2XX::QMALogReading{};
}

int ReadingsOfDays(int firstDay, int lastDay) {
    const QMA2XX::State& s = QMA2XX::Current();
    if (!ValidDayRange(firstDay, lastDay)) return 0;
    long records = 0;
    // Indexing is allowed only because ValidDayRange has passed; the days count from 1.
    for (int d = firstDay; d <= lastDay; ++d) records += s.QMALogDays[static_cast<size_t>(d)].RecordCount;
    // Counts the unbroken run of decoded readings from slot 1: days of 3 and 4 records allow 7,
    // but if reading 6 is not valid the result is 5. The limit is tested before the slot is read.
    int n = 0;
    while (n < records && n < QMA2XX::MaxLogReadings && s.QMALogReadings[static_cast<size_t>(n + 1)].Valid) ++n;
    return n;
}

std::string StoredDate(int32_t serial) {
    const QMA2XX::CalendarDate d = QMA2XX::DateOfSerial(serial);
    char buf[16];
    // A fixed form with leading zeros, independent of the regional settings, so that the stored
    // text sorts by date.
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year, d.month, d.day);
    return buf;
}

std::string StoredTime(int32_t minutes) {
    // A count outside one day wraps into it: 1500 minutes become 60, stored as hour 01 and minute
    // 00.
    const int m = ((minutes % 1440) + 1440) % 1440;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%s%02d", m / 60, LocaleTimeSep.c_str(), m % 60);
    return buf;
}

std::vector<std::string> GridCells(Layout layout, const QMA2XX::QMALogReading& r, int n) {
    if (layout == Layout::None) return {};
    const QMA2XX::CalendarDate d = QMA2XX::DateOfSerial(r.Date);
    std::vector<std::string> cells{std::to_string(n), Platform::ShortDateText({d.year, d.month, d.day}),
                                   StoredTime(r.Time), r.Chlorine};
    if (layout != Layout::Halogen) cells.push_back(r.PH);
    // In the grid mV comes before the temperature, unlike in the INSERT statement.
    if (layout == Layout::HalogenPHMVTemp) cells.push_back(r.MV);
    if (layout != Layout::Halogen) cells.push_back(r.Temperature);
    cells.push_back(r.AlarmTexts);
    cells.push_back(r.ErrorTexts);
    return cells;
}

StoreResult StoreReadings(Platform::Database& db, Layout layout, int count) {
    StoreResult result;
    // Without a layout nothing is taken, so the empty statement is never executed, though the
    // table is still emptied.
    result.taken = layout == Layout::None ? 0 : count;
    try {
        db.BeginTrans();
        // Deleting inside the transaction means that a rollback brings the earlier rows back if an
        // insert fails.
        db.Execute("DELETE FROM MeasLogData");
        const char* insert = kInsert[static_cast<int>(layout)];
        const QMA2XX::State& s = QMA2XX::Current();
        for (int n = 1; n <= result.taken; ++n) {
            const QMA2XX::QMALogReading& r = s.QMALogReadings[static_cast<size_t>(n)];
            Platform::DbParams row{StoredDate(r.Date), StoredTime(r.Time), r.Chlorine};
            if (layout != Layout::Halogen) {
                row.emplace_back(r.PH);
                row.emplace_back(r.Temperature);
            }
            // Bound after the temperature to match the statement; exchanging the two would store
            // each under the other's name without an error.
            if (layout == Layout::HalogenPHMVTemp) row.emplace_back(r.MV);
            row.emplace_back(r.AlarmTexts);
            row.emplace_back(r.ErrorTexts);
            db.Execute(insert, row);
        }
        db.CommitTrans();
        // Set only after the commit, so a failure at any step leaves it at 0.
        result.stored = result.taken;
    } catch (const Platform::DbError& e) {
        result.failure = e.what();
        // BeginTrans itself may have failed, and then there is nothing to roll back. The first
        // failure's text is already kept at this point, so a failing rollback does not replace it.
        if (db.InTransaction()) {
            try {
                db.Rollback();
            } catch (const Platform::DbError&) {
                Trace::GaveUp("rolling back the log transaction");
                // The database gives up the transaction when its connection closes.
            }
        }
    }
    return result;
}

std::string ReportFileName(const std::string& deviceType, const std::string& subType) {
    return NameBySubType(deviceType, subType, "qma2", "ml.rpt");
}

std::string ExportSheetName(const std::string& deviceType, const std::string& subType) {
    return NameBySubType(deviceType, subType, "QMA2", "ML$");
}

std::vector<std::string> ExportColumns(Layout layout) {
    switch (layout) {
    case Layout::Halogen: return {"Date", "Time", "Chlorine", "Alarms", "Errors"};
    case Layout::HalogenPHTemp: return {"Date", "Time", "Chlorine", "pH", "temp", "Alarms", "Errors"};
    // The names select the columns, so mV may stand before temp here although the INSERT has them
    // the other way round.
    case Layout::HalogenPHMVTemp: return {"Date", "Time", "Chlorine", "pH", "mV", "temp", "Alarms", "Errors"};
    case Layout::None: break;
    }
    return {};
}

std::string HalogenName(const std::string& subType) {
    if (subType == "0") return "Chlorine";
    if (subType == "1") return "Bromine";
    if (subType == "2") return "Iodine";
    return {};
}

GraphQuantities GraphQuantitiesOf(const std::string& deviceType, const std::string& subType) {
    const std::string halogen = HalogenName(subType);
    switch (LayoutOf(deviceType)) {
    case Layout::HalogenPHMVTemp: return {4, {halogen, "pH", "ORP", "Temp"}};
    case Layout::HalogenPHTemp: return {3, {halogen, "pH", "Temp", ""}};
    // Also reached for a type code of no group, which gets one quantity; its name is empty when
    // the sub type is unknown.
    default: return {1, {halogen, "", "", ""}};
    }
}

}  // namespace QMAMeasLog
