#include "logs/LogStaging.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "engine/Trace.h"
#include "logs/LogCells.h"
#include "logs/ReportTables.h"
#include "registry/FamilyDescriptor.h"
#include "services/LanguageTexts.h"

namespace LogStaging {

namespace {

constexpr int Working = 622, Done = 624;
const char* const TableColumns[10] = {"Date", "Time", "Item1", "Item2", "Item3", "Item4", "Item5", "Item6", "Item7", "remarks"};

bool Empty(const Platform::CellValue& c) { return c.IsEmpty() || (c.IsText() && c.text().empty()); }

// The first 50 characters of a text (not cutting a character in two).
std::string Cut50(const std::string& s)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (chars++ == 50) return s.substr(0, i);
    }
    return s;
}

// The gauge: a step never reaches the maximum; the end sets it. A repaint
// shows the gauge at once, so one is made only where the gauge has moved by a
// step it can show (a 200th of its length) since the last one: a repaint for
// every row cost more than the staging itself on a large sheet.
class Gauge {
public:
    static constexpr int Steps = 200;
    Gauge(Progress& p, int maximum) : p_(p), max_(maximum) { p_.SetMaximum(maximum); }
    void Step(bool repaintEveryStep)
    {
        if (value_ + 1 < max_) ++value_;
        p_.SetValue(value_);
        if (repaintEveryStep || value_ % 20 == 0) Repaint();
    }
    void Full() { p_.SetValue(max_); }

private:
    void Repaint()
    {
        const long long shown = static_cast<long long>(value_) * Steps / max_;
        if (shown == lastShown_) return;
        lastShown_ = shown;
        p_.RepaintGauge();
    }

    Progress& p_;
    int max_;
    int value_ = 0;
    long long lastShown_ = -1;
};

// Copies the sheet's rows into LogData by the map, inside the caller's
// transaction. A sheet that cannot be read ends the copy with the rows read
// so far; a refusal of the database (DbError) goes to the caller.
void StageRows(const Registry::LogStagingMap& map, SheetRows& sheet, Platform::Database& db, Gauge& gauge)
{
    // The columns the map sets, and the one insert that writes them for
    // every row: a column a row leaves out gets Null, as the table's
    // columns have no default.
    std::vector<std::size_t> used;
    std::string names, marks;
    for (std::size_t c = 0; c < 10; ++c) {
        if (map.Columns[c].Position < 0) continue;
        used.push_back(c);
        names += (names.empty() ? "" : ", ") + Platform::Database::QuoteName(TableColumns[c]);
        marks += marks.empty() ? "?" : ", ?";
    }
    const std::unique_ptr<Platform::Statement> insert =
        db.Prepare(used.empty() ? std::string("INSERT INTO LogData DEFAULT VALUES")
                                : "INSERT INTO LogData (" + names + ") VALUES (" + marks + ")");
    Platform::DbParams values(used.size());
    try {
        sheet.First();
        while (!sheet.AtEnd()) {
            for (std::size_t u = 0; u < used.size(); ++u) {
                const Registry::StagingColumn& col = map.Columns[used[u]];
                Platform::DbValue& v = values[u];
                v = Platform::DbValue();
                try {
                    const Platform::CellValue cell = sheet.Cell(static_cast<std::size_t>(col.Position));
                    if (Empty(cell) && col.When == Registry::StagingColumn::OnlyWhenPresent) continue;
                    if (Empty(cell) && col.When == Registry::StagingColumn::SpaceWhenEmpty) {
                        v = " ";
                    } else {
                        v = StoredValue(cell);
                        if (col.CutTo50 && v.IsText()) v = Cut50(v.ToText());
                    }
                } catch (const Platform::WorkbookError& e) {
                    // a position the sheet lacks leaves the column Null.
                    if (e.kind() != Platform::WorkbookErrorKind::NoField) throw;
                }
            }
            insert->Execute(values);
            sheet.Next();
            gauge.Step(map.RepaintEveryRow);
        }
    } catch (const Platform::DbError&) {
        throw;  // the database refused the row: the caller undoes the staging
    } catch (const std::exception&) {
        Trace::GaveUp("reading a sheet to stage");
        // a sheet that cannot be read ends the staging; what was read stays.
    }
}

}  // namespace

const Registry::LogStagingMap* MapFor(const std::string& typeCode, int workMode)
{
    const Registry::FamilyModel* model = Registry::ModelOfCode(typeCode);
    if (!model) return nullptr;
    const Registry::LogStagingMap* any = nullptr;
    for (const Registry::LogStagingMap& m : model->View.Staging) {
        if (m.Mode == workMode) return &m;
        if (m.Mode == -1 && !any) any = &m;
    }
    return any;
}

std::string ReportFileFor(const std::string& typeCode, int workMode, int subType)
{
    const Registry::LogStagingMap* map = MapFor(typeCode, workMode);
    if (!map || map->Report.empty()) return {};
    std::string name = map->Report;
    const std::string sub = "{sub}";
    if (const std::size_t at = name.find(sub); at != std::string::npos) name.replace(at, sub.size(), std::to_string(subType));
    return name + ".rpt";
}

Platform::DbValue StoredValue(const Platform::CellValue& cell)
{
    using T = Platform::CellValue::Type;
    switch (cell.type()) {
    case T::Empty: return {};
    case T::Text: return cell.text();
    // A reading with its number format is staged as the grid shows it ("7.30"),
    // so the report prints the decimals the log was written with.
    case T::Number: return cell.format().empty() ? Platform::DbValue(cell.AsNumber()) : Platform::DbValue(LogCells::CellText(cell));
    case T::Boolean: return static_cast<int>(cell.AsNumber());
    default: return LogCells::CellText(cell);  // a date or a time as the program shows it
    }
}

void LoadFromXLS(const Subject& subject, SheetRows& sheet, Platform::Database& db, Progress& progress)
{
    progress.SetValue(0);
    std::size_t sheetRows = 0;
    try {
        sheetRows = sheet.Count();
    } catch (const std::exception&) {
        Trace::GaveUp("counting a sheet's rows to stage");
        sheetRows = 0;  // a sheet that cannot be counted stages nothing
    }
    std::size_t tableRows = 0;
    try {
        const auto count = db.Query("SELECT COUNT(*) FROM LogData");
        tableRows = count.empty() ? 0 : static_cast<std::size_t>(count[0][0].ToInt());
    } catch (const Platform::DbError&) {
        Trace::GaveUp("counting the staging table's rows");
        tableRows = 0;  // only the gauge's length: emptying the table tells whether it can be written
    }
    const std::size_t total = tableRows + sheetRows;
    Gauge gauge(progress, total > 0 ? static_cast<int>(std::min<std::size_t>(total, 32767)) : 10);
    progress.ShowText(LanguageTexts(Working));

    // Emptied and filled in one transaction: a row the database refuses
    // leaves the table as it was, never part of a sheet that would print as
    // the whole log.
    const Registry::LogStagingMap* map = MapFor(subject.TypeOfDevice, subject.WorkMode);
    try {
        db.BeginTrans();
        db.Execute("DELETE FROM LogData");
        for (std::size_t i = 0; i < tableRows; ++i) gauge.Step(false);
        if (map && sheetRows > 0) StageRows(*map, sheet, db, gauge);
        db.CommitTrans();
    } catch (const Platform::DbError& e) {
        db.Rollback();
        throw Refused(e.what());
    }

    const Registry::FamilyDescriptor* family = Registry::FamilyOfModel(subject.TypeOfDevice);
    const bool subTypeInName = family && !family->Logs.SubTypeCodePrefix.empty();
    const std::string reading =
        map && map->ReadingText != 0 ? LanguageTexts(map->ReadingText) + map->ReadingSuffix : std::string();
    Global::PutReportHeaderIntoMDB(subject.DeviceNo, subject.TypeOfDevice,
                                   subTypeInName ? std::to_string(subject.SubTypeOfDevice) : std::string(),
                                   subject.ModelOfDevice, reading);
    progress.ShowText(LanguageTexts(Done));
    gauge.Full();
}

}  // namespace LogStaging
