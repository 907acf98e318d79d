/*
 * Puts a report's lines, heading and captions into the tables of Network.mdb in the program
 * folder, and points the report control at that database. Each writer opens the database for
 * itself; the report lines reach it through the shared SettingsLines. A settings report needs
 * EmptySettingsMDB before PutSettingsIntoSettingsMDB, which only appends, and WriteReportHeader
 * before the control is started. WriteReportHeader and PutSettingsIntoSettingsMDB throw to their
 * caller, while the other table writers deal with failures themselves.
 */
#include "logs/ReportTables.h"

#include <filesystem>
#include <memory>

#include "engine/Trace.h"
#include "logs/ReportTexts.h"
#include "logs/SettingsLines.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/ReportControl.h"
#include "registry/FamilyDescriptor.h"
#include "registry/ModelCatalogue.h"

namespace Reports {

// The size is fixed here and in the header, and PutItemStringsIntoMDB walks all 30 entries. Change
// both sizes with the list: an entry left out would be filled with a null field name and still be
// passed to SetField.
const ItemStringField ItemStringFields[30] = {
    {"Company", 2900},    {"Instrument", 2901}, {"device", 2902},     {"type", 2903},       {"model", 2904},
    {"Date", 2905},       {"Time", 2906},       {"MaxAlarm", 2907},   {"MinAlarm", 2908},   {"R1SetPoint", 2909},
    {"R2SetPoint", 2910}, {"remarks", 2911},    {"Settings", 2912},   {"No", 2913},         {"events", 4060},
    {"Alarms", 4061},     {"Alarm1", 4140},     {"Alarm2", 4141},     {"ClConcent", 4758},  {"HighAlarm", 4771},
    {"LowAlarm", 4772},   {"Setpoint", 4773},   {"ChlorSetP", 4960},  {"pHSetP", 4962},     {"Errors", 4993},
    {"temp", 4964},       {"BrConcent", 4759},  {"IConcent", 4760},   {"BrSetP", 4959},     {"ISetP", 4958},
};

namespace {

constexpr int TextSettingsReport = 639;  // "Settings report": the title of its window

std::string NetworkDb() { return Platform::ProgramFile("Network.mdb"); }

// Edits (or adds) the first row of a one-row table.
std::unique_ptr<Platform::Recordset> OpenFirstRowForWriting(Platform::Database& db, const std::string& table)
{
    auto rs = db.OpenTable(table);
    if (rs->RecordCount() == 0) {
        rs->AddNew();
    } else {
        rs->MoveFirst();
        rs->Edit();
    }
    // Handed back in the middle of an edit: the caller sets its fields and must finish with
    // Update.
    return rs;
}

}  // namespace

void WriteReportHeader(int16_t deviceNo, const std::string& deviceType, const std::string& deviceModel)
{
    auto db = Platform::Database::Open(NetworkDb());
    auto rs = db->OpenTable("ReportData");
    // No row is added here, unlike in OpenFirstRowForWriting. The separate exception type lets
    // PrintSettingsReport name the database as the cause instead of the report engine.
    if (rs->RecordCount() == 0) throw NoReportHeaderRow();
    rs->MoveFirst();
    rs->Edit();
    rs->SetField("DeviceNo", deviceNo);
    rs->SetField("DeviceType", deviceType);
    rs->SetField("DeviceModel", deviceModel);
    rs->Update();
}

void PrepareSettingsReport(Platform::ReportControl& control)
{
    // Both entries name the same database. Call this before ExportReportFile, which replaces the
    // preview destination set below with a file.
    control.DataFiles[0] = NetworkDb();
    control.DataFiles[1] = NetworkDb();
    control.ReportFileName = Platform::ProgramFile("Setting.rpt");
    control.WindowTitle = LangText(TextSettingsReport);
    control.WindowHeight = 480;
    control.WindowWidth = 640;
    control.Destination = Platform::ReportToWindow;
}

}  // namespace Reports

namespace Global {

namespace {

// The error number shown for a database failure, as the database engine of the
// program numbers them: file not found, table not found, any other failure.
int DbErrorNumber(const std::string& dbPath, Platform::Database* db, const std::string& table)
{
    std::error_code ec;
    // With an error code passed, exists does not throw; a path that cannot be checked counts as
    // not found.
    if (!std::filesystem::exists(dbPath, ec)) return 3024;
    try {
        // The database is null when opening it was what failed; the answer is then 3000, provided
        // the file exists.
        if (db && !db->TableExists(table)) return 3078;
    } catch (const std::exception&) {
        Trace::GaveUp("looking at a report table");
        // no table to look at: the general database error.
    }
    return 3000;
}

}  // namespace

// A failure ends here in a message box and does not reach the caller, unlike in
// PutSettingsIntoSettingsMDB.
void EmptySettingsMDB()
{
    const std::string path = Reports::NetworkDb();
    // Declared outside the try so that the handler can still ask the opened database about its
    // table.
    std::unique_ptr<Platform::Database> db;
    try {
        db = Platform::Database::Open(path);
        // Thrown to reach the handler below, where DbErrorNumber finds the file but no table and
        // gives 3078.
        if (!db->TableExists("Settings")) throw Platform::DbError("the table Settings is not in " + path);
        db->Execute("DELETE FROM " + Platform::Database::QuoteName("Settings"));
    } catch (const std::exception& e) {
        // told with the database's error number and words.
        Platform::MsgBox("EmptySettingsMDB - Error code: " + std::to_string(DbErrorNumber(path, db.get(), "Settings")) +
                             "\r\n" + e.what(),
                         Platform::MbOkOnly);
    }
}

void PutSettingsIntoSettingsMDB()
{
    auto db = Platform::Database::Open(Reports::NetworkDb());
    // The two fields are addressed by position, whatever their names.
    const auto fields = db->OpenTable("Settings")->FieldNames();
    if (fields.size() < 2) throw Platform::DbError("the table Settings has fewer than two fields");
    // The names are quoted because they come from the table itself. The line goes in as a
    // parameter, so quotes in its text need no escaping.
    const std::string insert = "INSERT INTO " + Platform::Database::QuoteName("Settings") + " (" +
                               Platform::Database::QuoteName(fields[0]) + ", " +
                               Platform::Database::QuoteName(fields[1]) + ") VALUES (?, ?)";
    // One transaction for the whole loop, so a failure at a late line takes back the earlier ones
    // too.
    db->BeginTrans();
    try {
        for (int i = 0; i <= SettingsLinesLast; ++i) {
            const std::string& line = SettingsLines[static_cast<size_t>(i)];
            // Empty lines are skipped but keep their number: "A", "", "B" at 0 to 2 are stored as
            // rows 0 and 2, so the gap can still be seen in the numbers.
            if (!line.empty()) db->Execute(insert, {i, line});
        }
        db->CommitTrans();
    } catch (...) {
        db->Rollback();
        // Passes on the original exception, which PrintSettingsReport catches as DbError.
        throw;
    }
}

void PutItemStringsIntoMDB()
{
    // Declared before the recordset, so it is destroyed after it.
    std::unique_ptr<Platform::Database> db;
    std::unique_ptr<Platform::Recordset> rs;
    try {
        db = Platform::Database::Open(Reports::NetworkDb());
        rs = Reports::OpenFirstRowForWriting(*db, "ItemStrings");
    } catch (const std::exception&) {
        Trace::GaveUp("writing a report table");
        return;  // the table stays as it was
    }
    for (const auto& f : Reports::ItemStringFields) {
        // The try is inside the loop so that one failing field does not stop the captions after
        // it.
        try {
            rs->SetField(f.field, Reports::LangText(f.text));
        } catch (const std::exception&) {
            Trace::GaveUp("writing a report caption");
            // a caption that cannot be written keeps the one stored.
        }
    }
    try {
        rs->Update();
    } catch (const std::exception&) {
        Trace::GaveUp("writing a report table's captions");
        // the table keeps the captions it had.
    }
}

void PutReportHeaderIntoMDB(int16_t deviceNo, const std::string& typeCode, const std::string& subType,
                            const std::string& variantCode, const std::string& reading)
{
    try {
        auto db = Platform::Database::Open(Reports::NetworkDb());
        auto rs = Reports::OpenFirstRowForWriting(*db, "ReportData");
        rs->SetField("DeviceNo", deviceNo);
        std::string name = GetModelName(typeCode);
        const Registry::FamilyDescriptor* family = Registry::FamilyOfModel(typeCode);
        // A model without a known family gives null and keeps its plain name. Where the family
        // asks for it, "QMA" with sub type "281" is stored as "QMA281", with no space between.
        if (family && family->Windows.NameWithSubType) name += subType;
        rs->SetField("DeviceType", name);
        rs->SetField("DeviceModel", GetModelVariantText(typeCode, variantCode));
        // Written even when empty, so a report that gives no reading clears the one left by an
        // earlier report.
        rs->SetField("Reading", reading);
        rs->Update();
    } catch (const std::exception&) {
        Trace::GaveUp("writing a report table row");
        // the row keeps what it held
    }
}

}  // namespace Global
