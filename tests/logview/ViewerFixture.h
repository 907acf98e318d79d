#pragma once
// The log viewer on small workbooks written through the workbook layer: a
// program folder of the test's own with the English texts, scripted message
// boxes and file dialogs, and a test family beside the program's families.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ScopedFamily.h"
#include "TestSupport.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphModel.h"
#include "graphs/ViewerLogGraph.h"
#include "logs/LogFile.h"
#include "logs/LogGrid.h"
#include "platform/Database.h"
#include "platform/Grid.h"
#include "platform/Workbook.h"
#include "services/LanguageTexts.h"

namespace ViewerTest {

using Platform::CellValue;

// The Device row: DeviceNo, DeviceModel, DeviceType, tempUnit, CurrentMode
// (an empty text leaves the cell empty), and the ReadingUnit column of an
// exported instrument log when given.
struct DeviceRow {
    std::string no = "2", model = "122", type = "ZI640", tempUnit = "0", mode = "0";
    std::optional<std::string> readingUnit;
};

// A data sheet: its columns and records.
struct Sheet {
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::vector<CellValue>> records;
};

inline CellValue Cell(const std::string& text) {
    if (text.empty()) return CellValue();
    try {
        size_t used = 0;
        double v = std::stod(text, &used);
        if (used == text.size()) return CellValue::Number(v);
    } catch (const std::exception&) {
    }
    return CellValue::Text(text);
}

// A sample record of a basic pH sheet (ten positions) at second s.
inline std::vector<CellValue> PHRecord(int s, const std::string& remark = {}) {
    return {CellValue::Date(2026, 3, 1), CellValue::Time(14, 5, s), CellValue::Number(7.0 + s / 100.0).WithFormat("0.00"),
            CellValue::Number(-12).WithFormat("0.0"), CellValue::Number(25).WithFormat("0.0"),
            CellValue::Number(8.5).WithFormat("0.00"), CellValue::Number(6).WithFormat("0.00"),
            CellValue::Number(7).WithFormat("0.00"), CellValue::Number(8).WithFormat("0.00"),
            remark.empty() ? CellValue() : CellValue::Text(remark)};
}

inline const std::vector<std::string>& PHColumns() {
    static const std::vector<std::string> c{"Date", "Time", "pH", "mV", "temp", "MaxAlarm", "MinAlarm",
                                            "R1SetPoint", "R2SetPoint", "remarks"};
    return c;
}

inline void WriteBook(const std::string& path, const DeviceRow& d, const std::vector<Sheet>& sheets) {
    Platform::Workbook book = Platform::Workbook::Create();
    std::vector<std::string> columns{"DeviceNo", "DeviceModel", "DeviceType", "tempUnit", "CurrentMode"};
    std::vector<CellValue> row{Cell(d.no), d.model.empty() ? CellValue() : CellValue::Text(d.model),
                               d.type.empty() ? CellValue() : CellValue::Text(d.type), Cell(d.tempUnit), Cell(d.mode)};
    if (d.readingUnit) {
        columns.push_back("ReadingUnit");
        row.push_back(d.readingUnit->empty() ? CellValue() : CellValue::Text(*d.readingUnit));
    }
    Platform::WorkSheet& dev = book.AddSheet("Device", columns);
    dev.AppendRecord(row);
    for (const Sheet& s : sheets) {
        Platform::WorkSheet& ws = book.AddSheet(s.name, s.columns);
        for (const auto& r : s.records) ws.AppendRecord(r);
    }
    book.SaveAs(path);
}

// A sample record at 09:00:s of `fields` positions: the date, the time, then
// the number k at each position k.
inline std::vector<CellValue> Record(int fields, int s) {
    std::vector<CellValue> r{CellValue::Date(2026, 3, 1), CellValue::Time(9, 0, s)};
    for (int k = 2; k < fields; ++k) r.push_back(CellValue::Number(k));
    return r;
}

// A sheet of `count` records filling every column but the last.
inline Sheet Records(const std::string& name, std::vector<std::string> columns, int count) {
    Sheet s{name, columns, {}};
    for (int i = 0; i < count; ++i) s.records.push_back(Record(static_cast<int>(columns.size()) - 1, i));
    return s;
}

inline std::vector<int> Widths(const Platform::Grid& g) {
    std::vector<int> w;
    for (int i = 0; i < g.Cols(); ++i) w.push_back(g.ColWidth(i));
    return w;
}

inline std::vector<std::string> GridRow(const Platform::Grid& g, int row) {
    std::vector<std::string> r;
    for (int i = 0; i < g.Cols(); ++i) r.push_back(g.TextMatrix(row, i));
    return r;
}

// The grid's column widths and the titles named (column: title) as expected.
inline void ExpectHeader(const Platform::Grid& g, const std::vector<int>& widths,
                         const std::map<int, std::string>& titles) {
    EXPECT_EQ(Widths(g), widths);
    for (const auto& [col, title] : titles) EXPECT_EQ(g.TextMatrix(0, col), title) << "column " << col;
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageFile = folder.File(EnglishLanguageFileName);
        LanguageSection = EnglishLanguageSection;
        Global::LoadLanguageTexts();
    }

    static std::string T(int n) { return LanguageTexts(n); }
    LogFile& Viewer() { return LogFile::Instance(); }
    std::string Book(const std::string& name) { return folder.File(name); }

    // Loads the viewer on a workbook as the log pop-up does.
    LogFile& LoadOn(const std::string& path) {
        LogFile& v = Viewer();
        if (v.IsLoaded()) v.Unload();
        v.LoggingFileName = path;
        LogViewer::OpenLogAtOnce = 0;
        v.ShowViewer();
        return v;
    }

    void AllowModel(const std::string& type, const std::string& model) {
        auto db = Platform::Database::Open(folder.File("Network.mdb"));
        db->Execute("INSERT INTO ApplicationConfig (DeviceType, DeviceModel) VALUES (?, ?)", {type, model});
    }

    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
    TestSupport::ScriptedCommonDialogs dialogs;
};

// The viewer with its Graphic Log wired to the graphs, as the program wires it.
class GraphFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        LogViewer::OpenGraph = Modulo3::OpenViewerLogGraph;
    }
    void TearDown() override {
        LogViewer::OpenGraph = nullptr;
        LogFile::ResetInstance();
        Modulo3::ClearGraphData();
        Modulo3::ResetGraphSeparators();
        Fixture::TearDown();
    }
};

}  // namespace ViewerTest
