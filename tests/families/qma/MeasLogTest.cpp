// The analyzer's downloaded measurement log after the transfer: its days in
// the log window, the readings of chosen days stored in MeasLogData and shown
// in the log data window, their report and sheet names, and the export
// workbook's names and Device row. Log images are made here record by record.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <fstream>

#include "EngineReset.h"
#include "LogImages.h"
#include "logs/RecordCountText.h"
#include "WindowFixture.h"
#include "GridChecks.h"
#include "WindowChecks.h"
#include "families/qma/LogQMAForm.h"
#include "families/qma/QMA2XX/QMALogParser.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "families/qma/QMALogDataForm.h"
#include "families/qma/QMAMeasLog.h"
#include "logs/DeviceLogFiles.h"
#include "logs/MeasLogWorkbook.h"
#include "platform/FitText.h"
#include "platform/Grid.h"
#include "platform/ProgramFolder.h"
#include "platform/Workbook.h"
#include "registry/ModelCatalogue.h"
#include "services/FormatMessage.h"

namespace {

using namespace QMATest;
using Platform::DbRow;

// The window-title check below has this number written out as " 3 - ", so a change here has to be
// made there too.
constexpr int Dev = 3;

class MeasLog : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Tests copy and open the template through LogTemplateName, so the name has to be set
        // before any of them runs.
        Global::SetLogTemplateName();
    }
    void TearDown() override {
        // Both hooks are static and outlive the test. A test that stops at a failed ASSERT may
        // leave one set, with references to locals that are gone, so they are cleared here
        // whatever happened.
        Platform::Database::SetStatementHook(nullptr);
        Platform::Workbook::SetBeforeRenameHook(nullptr);
        WindowFixture::TearDown();
    }

    // The analyzer in slot Dev and its log parsed as an entire, unwrapped log.
    void Listed(const std::string& type, const std::string& subType, const std::string& image) {
        AddAnalyzer(Dev, type, subType);
        // Entry 168 is the image's length in pieces of 16 characters, so it follows the image and
        // no test has to give a count. Both entries are set before the parse.
        SetValid(Dev, 168, Variant(static_cast<double>(image.size() / 16)));
        SetValid(Dev, 169, Variant(0.0));
        QMA2XX::ParseEntireLog(Dev, image);
    }
    // Rows come back in the order they were inserted, so row r belongs to reading r + 1. The
    // columns are 0 date, 1 time, 2 to 5 the values, 6 alarms and 7 errors.
    static std::vector<DbRow> Stored() {
        return Registry::OpenNetworkDatabase()->Query(
            "SELECT \"Date\", \"Time\", Chlorine, pH, temp, mV, Alarms, Errors FROM MeasLogData ORDER BY rowid");
    }
    // Null has to stay apart from " -- ": null is a column the group does not have, " -- " a value
    // that this reading lacks.
    static std::string Cell(const DbRow& row, size_t i) { return row[i].IsNull() ? "<null>" : row[i].ToText(); }

    TestSupport::ScriptedCommonDialogs dialogs;
};

// Two readings of 2021-03-04 from 10:00 every 10 minutes: the second without
// pH, temperature and mV, with an error bit; the first with an alarm bit.
std::string TwoReadings() {
    // Minute 600 is 10:00, so the second reading is at 10:10. The raw values 250, 750, 251 and 301
    // become 2.50, 7.50, 25.1 and 301. A raw 3000 for pH, temperature or mV stands for no value.
    // The last two arguments are the error bits and the alarm bits.
    return Header(DayNumber(2021, 3, 4), 600, 10) + Record(250, 750, 251, 301, 0, 1) +
           Record(10, 3000, 3000, 3000, 2, 0);
}

}  // namespace

TEST_F(MeasLog, ReadingsAreStoredInTheirGroupsColumns) {
    struct Case {
        const char* type;
        const char* subType;
        std::vector<std::string> first, second;  // Chlorine, pH, temp, mV
    };
    // Sub type 0 shows the halogen with two decimals, sub types 1 and 2 with one: the raw 250 is
    // "2.50" or "2.5", the raw 10 is "0.10" or "0.1".
    const Case cases[] = {
        {"QMA26", "1", {"2.5", "<null>", "<null>", "<null>"}, {"0.1", "<null>", "<null>", "<null>"}},
        {"QMA27", "0", {"2.50", "7.50", "25.1", "<null>"}, {"0.10", " -- ", " -- ", "<null>"}},
        {"QMA28", "0", {"2.50", "7.50", "25.1", "301"}, {"0.10", " -- ", " -- ", " -- "}},
        {"QMA29", "2", {"2.5", "7.50", "25.1", "<null>"}, {"0.1", " -- ", " -- ", "<null>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + c.subType);
        Listed(c.type, c.subType, TwoReadings());
        // The order matters: decoding fills QMALogReadings, ReadingsOfDays counts what was
        // decoded, and StoreReadings is given that count.
        ASSERT_EQ(QMA2XX::DecodeLogReadings(1, 1, Dev), 0);
        ASSERT_EQ(QMAMeasLog::ReadingsOfDays(1, 1), 2);
        auto db = Registry::OpenNetworkDatabase();
        const QMAMeasLog::StoreResult result = QMAMeasLog::StoreReadings(*db, QMAMeasLog::LayoutOf(c.type), 2);
        // The connection is let go before Stored opens its own.
        db.reset();
        EXPECT_EQ(result.stored, 2);
        const std::vector<DbRow> rows = Stored();
        // Each turn must find just its own two rows, so storing may not add to the readings of the
        // turn before.
        ASSERT_EQ(rows.size(), 2u);
        const auto& readings = QMA2XX::Current().QMALogReadings;
        for (size_t r = 0; r < 2; ++r) {
            const std::vector<std::string>& want = r == 0 ? c.first : c.second;
            EXPECT_EQ(Cell(rows[r], 0), "2021/03/04");
            EXPECT_EQ(Cell(rows[r], 1), r == 0 ? "10:00" : "10:10");
            for (size_t k = 0; k < 4; ++k) EXPECT_EQ(Cell(rows[r], 2 + k), want[k]) << "row " << r << " column " << k;
            EXPECT_EQ(Cell(rows[r], 6), readings[r + 1].AlarmTexts);
            EXPECT_EQ(Cell(rows[r], 7), readings[r + 1].ErrorTexts);
        }
        // Without these two checks the comparisons of the alarm and error texts above would also
        // pass if both sides were empty.
        EXPECT_FALSE(readings[1].AlarmTexts.empty());
        EXPECT_FALSE(readings[2].ErrorTexts.empty());
    }
}

TEST_F(MeasLog, ReadingsOfARangeEndAtTheFirstNotDecoded) {
    // Days of 10, 0 and 5 records.
    Listed("QMA27", "0",
           Lot(DayNumber(2021, 3, 3), 600, 1, 10) + Lot(DayNumber(2021, 3, 4), 600, 1, 0) +
               Lot(DayNumber(2021, 3, 5), 600, 1, 5));
    // The day without records still counts as a day, so the lot after it is day 3.
    ASSERT_EQ(QMA2XX::Current().QMALogDownload.DayCount, 3);
    QMA2XX::DecodeLogReadings(1, 3, Dev);
    EXPECT_EQ(QMAMeasLog::ReadingsOfDays(1, 3), 15);
    // With days 1 to 3 decoded, day 3's own readings are numbers 11 to 15. The count does not look
    // there: it takes the five records of day 3 and checks readings 1 to 5, so it fits a decode
    // that started at that same day.
    EXPECT_EQ(QMAMeasLog::ReadingsOfDays(3, 3), 5) << "the day's records, counted from reading 1";
    // One gap at reading 4 ends the count at 3, although readings 5 to 15 are still valid.
    QMA2XX::Current().QMALogReadings[4].Valid = false;
    EXPECT_EQ(QMAMeasLog::ReadingsOfDays(1, 3), 3);
    // A reversed range, a day below 1 and a day past the last listed one all give 0 and not a
    // partial count.
    EXPECT_EQ(QMAMeasLog::ReadingsOfDays(3, 2), 0);
    EXPECT_EQ(QMAMeasLog::ReadingsOfDays(0, 1), 0);
    EXPECT_EQ(QMAMeasLog::ReadingsOfDays(1, 4), 0);
}

TEST_F(MeasLog, ReportAndSheetByGroupAndSubType) {
    struct Case {
        const char* type;
        const char* subType;
        const char* report;
        const char* sheet;
        size_t columns;
    };
    // Five columns for the halogen alone, two more for pH and temperature, and one more for mV. An
    // empty sub type takes the names of sub type 0, and a type outside the groups gets empty names
    // and no columns.
    const Case cases[] = {
        {"QMA26", "1", "qma261ml.rpt", "QMA261ML$", 5}, {"QMA27", "0", "qma270ml.rpt", "QMA270ML$", 7},
        {"QMA28", "0", "qma280ml.rpt", "QMA280ML$", 8}, {"QMA29", "2", "qma292ml.rpt", "QMA292ML$", 7},
        {"QMA26", "", "qma260ml.rpt", "QMA260ML$", 5},  {"DI671", "0", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + c.subType);
        EXPECT_EQ(QMAMeasLog::ReportFileName(c.type, c.subType), c.report);
        EXPECT_EQ(QMAMeasLog::ExportSheetName(c.type, c.subType), c.sheet);
        EXPECT_EQ(QMAMeasLog::ExportColumns(QMAMeasLog::LayoutOf(c.type)).size(), c.columns);
    }
    // Every group's three layouts are in the program folder, and the template
    // has every export sheet with the group's columns in order.
    Platform::Workbook book = Platform::Workbook::Open(Platform::ProgramFile(LogTemplateName));
    for (const char* type : {"QMA26", "QMA27", "QMA28", "QMA29"})
        for (const char* sub : {"0", "1", "2"}) {
            const std::string report = QMAMeasLog::ReportFileName(type, sub);
            EXPECT_TRUE(std::ifstream(std::string(KV_PROGRAM_DIR) + "/reports/" + report).good()) << report;
            const std::vector<std::string> want = QMAMeasLog::ExportColumns(QMAMeasLog::LayoutOf(type));
            Platform::WorkSheet& sheet = book.Sheet(QMAMeasLog::ExportSheetName(type, sub));
            // The at() call throws if the sheet has too few columns, which fails the test. Further
            // columns after the expected ones are not looked at.
            for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(sheet.Columns().at(i), want[i]) << type << sub;
        }
}

TEST_F(MeasLog, TheLogDataWindowShowsItsDaysReadingsPaddedTo25Rows) {
    struct Case {
        int readings;
        int rows;
    };
    // Below 22 readings the grid is filled up to 25 rows. From 22 on it has the two heading rows
    // and one row per reading, so 22 readings give 24 rows, one less than 21 do, and 30 give 32.
    for (const Case c : {Case{0, 25}, Case{10, 25}, Case{21, 25}, Case{22, 24}, Case{30, 32}}) {
        SCOPED_TRACE(c.readings);
        Listed("QMA27", "0", Lot(DayNumber(2021, 3, 4), 600, 10, c.readings, 200));
        QMALogDataForm data(Dev, 1, 1);
        EXPECT_EQ(data.QMALogDataGrid().Rows(), c.rows);
        // The counter stands at the number the next reading would get, so it is 1 for an empty
        // day.
        EXPECT_EQ(data.LogRecCounter, c.readings + 1);
        // The window is never shown here, so isVisible would be false for every child. isVisibleTo
        // tells whether the label would appear together with the window.
        EXPECT_EQ(data.LogRecNoLabel->isVisibleTo(&data), c.readings > 0);
        EXPECT_EQ(data.CmdLogFile[QMALogDataForm::Export]->isEnabled(), c.readings > 0);
        EXPECT_EQ(data.CmdLogFile[QMALogDataForm::GraphicLog]->isEnabled(), c.readings > 0);
        EXPECT_TRUE(data.CmdLogFile[QMALogDataForm::CloseWindow]->isEnabled());
        // Opening the window has stored the readings, and the exact count shows that those of the
        // turn before were replaced.
        EXPECT_EQ(Stored().size(), static_cast<size_t>(c.readings));
        if (c.readings > 0) {
            EXPECT_EQ(data.LogRecNoLabel->text().toStdString(),
                      Global::RecordCountText(c.readings, 4683));
            // Reading n is in row n + 1, below the two heading rows. Columns 0 to 3 are the
            // number, date, time and halogen; the raw 200 is shown as 2.00.
            EXPECT_EQ(data.QMALogDataGrid().TextMatrix(2, 0), "1");
            EXPECT_EQ(data.QMALogDataGrid().TextMatrix(2, 2), "10:00");
            EXPECT_EQ(data.QMALogDataGrid().TextMatrix(2, 3), "2.00");
            EXPECT_EQ(data.QMALogDataGrid().TextMatrix(c.readings + 1, 0), std::to_string(c.readings));
        }
        EXPECT_EQ(data.windowTitle().toStdString(), LanguageTexts(4944) + " - " + LanguageTexts(4943) + " 3 - " +
                                                         LanguageTexts(4950) + " 1");
    }
}

TEST_F(MeasLog, TheGridsColumnsFollowTheGroup) {
    struct Case {
        const char* type;
        const char* subType;
        int columns;
        int dateWidth;
        std::vector<int> headings;  // language texts of columns 3.. (the halogen first)
    };
    // The sub type picks the halogen's heading: 4758 for 0, 4759 for 1 and 4760 for 2. On a QMA28
    // the mV (4963) comes before the temperature (4964), the reverse of the order in the table.
    const Case cases[] = {
        {"QMA26", "1", 6, 1300, {4759, 4923, 4924}},
        {"QMA27", "0", 8, 1300, {4758, 4961, 4964, 4923, 4924}},
        {"QMA28", "2", 9, 1300, {4760, 4961, 4963, 4964, 4923, 4924}},
        {"QMA29", "0", 8, 1300, {4758, 4961, 4964, 4923, 4924}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Listed(c.type, c.subType, TwoReadings());
        QMALogDataForm data(Dev, 1, 1);
        Platform::Grid& g = data.QMALogDataGrid();
        ASSERT_EQ(g.Cols(), c.columns);
        EXPECT_EQ(g.ColWidth(1), c.dateWidth);
        for (size_t k = 0; k < c.headings.size(); ++k)
            EXPECT_EQ(g.TextMatrix(0, static_cast<int>(k) + 3), LanguageTexts(c.headings[k])) << k;
        // Row 3 is the second reading. The temperature is in column 6 on a QMA28, after the mV,
        // and in column 5 on a QMA27 or QMA29. A QMA26 has none, so its halogen in column 3 is
        // checked.
        EXPECT_EQ(g.TextMatrix(3, c.columns == 9 ? 6 : c.columns == 8 ? 5 : 3), c.columns == 6 ? "0.1" : " -- ")
            << "the second reading's temperature (the QMA26's halogen)";
        EXPECT_EQ(data.DevTypeLabel->text().toStdString(),
                  LanguageTexts(4684) + " " + Global::GetModelName(c.type) + c.subType);
        EXPECT_EQ(TestSupport::CutCells(g), std::vector<std::string>{});
    }
}

TEST_F(MeasLog, AReadingThatCannotBeStoredIsToldOnceAndNothingIsShown) {
    {
        auto db = Registry::OpenNetworkDatabase();
        // This row from an earlier log is what lets the test see that a failed store is undone. It
        // goes in before the hook is set, so it is not counted there.
        db->Execute("INSERT INTO MeasLogData (\"Date\", \"Time\", pH) VALUES ('2020/01/01', '00:00', '7.00')");
    }
    Listed("QMA28", "0", Lot(DayNumber(2021, 3, 4), 600, 10, 6));
    int inserts = 0;
    // The third insert fails, when two of the six readings are already written. The counter goes
    // up only for statements that begin with this INSERT, so other statements do not shift the
    // point of failure.
    Platform::Database::SetStatementHook([&](const std::string& sql) {
        if (sql.rfind("INSERT INTO MeasLogData", 0) == 0 && ++inserts == 3)
            throw Platform::DbError("disk full");
    });
    QMALogDataForm data(Dev, 1, 1);
    Platform::Database::SetStatementHook(nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(5768), {std::string("disk full")}));
    EXPECT_EQ(data.LogRecCounter, 1);
    EXPECT_EQ(data.QMALogDataGrid().TextMatrix(2, 0), " ");
    EXPECT_FALSE(data.CmdLogFile[QMALogDataForm::Export]->isEnabled());
    const std::vector<DbRow> rows = Stored();
    // The two readings already written are gone and the old row is back, so clearing and filling
    // the table have to stand or fall together.
    ASSERT_EQ(rows.size(), 1u) << "the table as it was";
    EXPECT_EQ(Cell(rows[0], 0), "2020/01/01");
}

// The log window's download options and the reading window's buttons keep
// their widths; a longer caption ("Last 24 hours", "Graphic Log") is drawn
// smaller, whole.
TEST_F(MeasLog, TheLogWindowsCaptionsShowWhole) {
    // The widths depend on the words, so the real English captions have to be loaded before the
    // windows are made.
    TestSupport::LoadEnglishTexts();
    Listed("QMA27", "0", Lot(DayNumber(2021, 3, 4), 600, 10, 4));
    LogQMAForm form(Dev);
    QMALogDataForm data(Dev, 1, 1);
    std::vector<const QAbstractButton*> controls(form.LogDownloadOption.begin(), form.LogDownloadOption.end());
    for (const QPushButton* b : data.CmdLogFile)
        if (b) controls.push_back(b);
    for (const QAbstractButton* c : controls) {
        SCOPED_TRACE(c->text().toStdString());
        EXPECT_FALSE(c->text().isEmpty());
        EXPECT_LE(Platform::CaptionWidth(*c), c->width()) << "cut";
    }
}

TEST_F(MeasLog, DaysAreChosenInTheLogWindowAndDaysOutsideTheListRefused) {
    Listed("QMA27", "0",
           Lot(DayNumber(2021, 3, 4), 600, 10, 4) + Lot(DayNumber(2021, 3, 5), 60, 10, 3) +
               Lot(DayNumber(2021, 3, 5), 30, 10, 2));
    LogQMAForm form(Dev);
    // The grid has its 25 rows before any day is listed.
    EXPECT_EQ(form.LogQMAGrid().Rows(), 25);
    EXPECT_FALSE(form.LogFrameGauge->isVisibleTo(&form));
    EXPECT_TRUE(form.LogDownloadOption[0]->isChecked());
    EXPECT_FALSE(form.LogQMACmd[LogQMAForm::ViewRecords]->isEnabled());
    EXPECT_FALSE(form.LogQMACmd[LogQMAForm::EraseLog]->isVisibleTo(&form));
    form.LoadInformation();
    const Platform::Grid& g = form.LogQMAGrid();
    ASSERT_EQ(g.Rows(), 25);
    EXPECT_EQ(g.TextMatrix(2, 1), "2021/03/04");
    EXPECT_EQ(g.TextMatrix(2, 2), "10:00");
    // Four readings from 10:00, ten minutes apart: the last is at 600 + 3 * 10 = 630 minutes,
    // which is 10:30.
    EXPECT_EQ(g.TextMatrix(2, 3), "10:30");
    EXPECT_EQ(g.TextMatrix(2, 4), "4");
    EXPECT_EQ(g.TextMatrix(3, 1), "2021/03/05");
    // The third lot runs from 00:30 to 00:40 on 5 March, while the one above it ends at 01:20 that
    // day, so it gets the remark in column 5.
    EXPECT_EQ(g.TextMatrix(4, 5), LanguageTexts(4930)) << "a lot not ending later than the day above";
    EXPECT_TRUE(QString::fromStdString(g.TextMatrix(5, 1)).trimmed().isEmpty());
    EXPECT_FALSE(QMA2XX::Current().LogLotsFound) << "listed once";
    // Every date, time and count of the day list can be read whole.
    EXPECT_EQ(TestSupport::CutCells(g), std::vector<std::string>{});

    // A selection starting on a blank row clears the boxes; days 1 and 2 fill them.
    form.LogQMAGrid_MouseUp(true, 6, 7);
    EXPECT_EQ(form.FirstMaskBox->text(), "000");
    EXPECT_FALSE(form.LogQMACmd[LogQMAForm::ViewRecords]->isEnabled());
    // Rows 2 and 3 are days 1 and 2, because two heading rows come first. The boxes take the
    // numbers with three digits.
    form.LogQMAGrid_MouseUp(true, 2, 3);
    EXPECT_EQ(form.FirstMaskBox->text(), "001");
    EXPECT_EQ(form.LastMaskBox->text(), "002");
    EXPECT_TRUE(form.LogQMACmd[LogQMAForm::ViewRecords]->isEnabled());

    // A range reaching past the listed days: refused, the earlier readings gone.
    QMA2XX::DecodeLogReadings(1, 1, Dev);
    form.LastMaskBox->setText("005");
    bool opened = false;
    // The log data window would run modally and hold up the click until it is closed. The timer is
    // therefore set first, to find and close the window from inside its own event loop.
    QTimer::singleShot(0, [&] {
        if (auto* w = dynamic_cast<QMALogDataForm*>(QApplication::activeModalWidget())) {
            opened = true;
            w->reject();
        }
    });
    form.LogQMACmd_Click(LogQMAForm::ViewRecords);
    // As no window opened, the timer may still be waiting. It has to run now, before opened is
    // checked, and so that it cannot close the window of the double click below.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(5767), {3}));
    EXPECT_FALSE(QMA2XX::Current().QMALogReadings[1].Valid);

    // A double click on a day opens that one day.
    int first = 0, last = 0, rows = 0;
    // The values are copied while the window is open, since it is gone once the double click
    // returns. It is then closed through its own button.
    QTimer::singleShot(0, [&] {
        if (auto* w = dynamic_cast<QMALogDataForm*>(QApplication::activeModalWidget())) {
            first = w->firstDayNo;
            last = w->lastDayNo;
            rows = w->LogRecCounter - 1;
            w->CmdLogFile_Click(QMALogDataForm::CloseWindow);
        }
    });
    // Row 3 is day 2, which has three readings.
    form.LogQMAGrid_DblClick(3);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(form.LastMaskBox->text(), "005") << "the boxes are left as they are";
    EXPECT_EQ(Devices[Dev].LogDataWindowOpen, 0);
}

TEST_F(MeasLog, ExportWorkbookNamesAndTheirDeviceRow) {
    struct Name {
        const char* chosen;
        const char* used;
    } names[] = {{"/d/report.txt", "/d/report.xlsx"},   {"/d/my.data.txt", "/d/my.xlsx"},
                 {"/d/my.dir/log.txt", "/d/my.dir/log.xlsx"}, {"/d/book.XLSX", "/d/book.XLSX"},
                 {"/d/a.xls.txt", "/d/a.xlsx"},         {"/d/log", "/d/log.xlsx"},
                 {"/d/lot.xls", "/d/lot.xlsx"}};
    // The name is cut at the first dot after the last slash, so "my.data.txt" becomes "my.xlsx"
    // while the dot in the folder "my.dir" does not count. A name that already ends in .xlsx, in
    // capitals too, is kept as it is.
    for (const Name& n : names) EXPECT_EQ(MeasLogWorkbook::WorkbookFileName(n.chosen), n.used);
    // What the three names share is "template.xls" somewhere in them, in any mix of capitals. In
    // "templates.xlsx" the s breaks it.
    for (const char* t : {"C:\\Logs\\Template.XLS", "/l/mytemplate.xls.bak", "/l/TEMPLATE.xlsx"})
        EXPECT_TRUE(MeasLogWorkbook::NamesTemplate(t)) << t;
    EXPECT_FALSE(MeasLogWorkbook::NamesTemplate("/l/templates.xlsx"));

    // Device rows: the log modes 0 and 1 mark a device log, any other an export.
    AddAnalyzer(7, "QMA28", "1");
    Devices[7].TempUnit = 1;
    const std::string book = folder.File("export.xlsx");
    Platform::CopyWorkbookFile(folder.File(LogTemplateName), book);
    EXPECT_FALSE(MeasLogWorkbook::IsKV41700MeasLogFile(folder.File("missing.xlsx")));
    // The type goes in together with its sub type, QMA28 and 1 as "QMA281". The last value is the
    // temperature unit, which may be left out as nullopt.
    ASSERT_TRUE(MeasLogWorkbook::PutWorkModeInMeasLogSheet({7, "01", "QMA281", 5, int16_t{1}}, book));
    {
        Platform::Workbook w = Platform::Workbook::Open(book);
        Platform::WorkSheet& device = w.Sheet("Device$");
        ASSERT_EQ(device.RecordCount(), 1u);
        EXPECT_EQ(device.Cell(0, static_cast<size_t>(device.ColumnIndex("DeviceNo"))).AsNumber(), 7);
        EXPECT_EQ(device.Cell(0, static_cast<size_t>(device.ColumnIndex("DeviceType"))).ToText(), "QMA281");
        EXPECT_EQ(device.Cell(0, static_cast<size_t>(device.ColumnIndex("CurrentMode"))).AsNumber(), 5);
        EXPECT_EQ(device.Cell(0, static_cast<size_t>(device.ColumnIndex("tempUnit"))).AsNumber(), 1);
        // A second row is left alone by the next write.
        device.AppendRecord({Platform::CellValue::Number(9)});
        // The next write opens the file anew, so the added row has to be saved to be there.
        w.Save();
    }
    EXPECT_TRUE(Global::IsLogFileOfDevice(7, "QMA28", "1", "01", book)) << "the analyzer's own export";
    struct Mode {
        int mode;
        bool deviceLog;
    };
    for (const Mode m : {Mode{0, true}, Mode{1, true}, Mode{3, false}, Mode{5, false}}) {
        ASSERT_TRUE(MeasLogWorkbook::PutWorkModeInMeasLogSheet({7, "01", "QMA281", m.mode, std::nullopt}, book));
        EXPECT_EQ(MeasLogWorkbook::IsKV41700MeasLogFile(book), m.deviceLog) << m.mode;
    }
    // Four more writes have gone to the file, yet there are still two rows: each write replaces
    // the first row and adds none.
    Platform::Workbook w = Platform::Workbook::Open(book);
    EXPECT_EQ(w.Sheet("Device$").RecordCount(), 2u);
    EXPECT_EQ(w.Sheet("Device$").Cell(1, 0).AsNumber(), 9);
    folder.WriteFile("notes.xlsx", "not a workbook");
    EXPECT_FALSE(MeasLogWorkbook::IsKV41700MeasLogFile(folder.File("notes.xlsx")));

    // A read-only or damaged workbook is a failure, told, and the file stays.
    Platform::Workbook::SetBeforeRenameHook([](const std::string&) {
        // The throw makes the write fail as read-only without a change to the file's real
        // permissions.
        throw Platform::WorkbookError(Platform::WorkbookErrorKind::ReadOnly, "read-only");
    });
    EXPECT_FALSE(MeasLogWorkbook::PutWorkModeInMeasLogSheet({7, "01", "QMA281", 5, std::nullopt}, book));
    // The hook is taken off first, so that the second failure comes from the content of notes.xlsx
    // itself.
    Platform::Workbook::SetBeforeRenameHook(nullptr);
    EXPECT_FALSE(MeasLogWorkbook::PutWorkModeInMeasLogSheet({7, "01", "QMA281", 5, std::nullopt},
                                                            folder.File("notes.xlsx")));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(4715), {book}));
    EXPECT_TRUE(folder.Exists("notes.xlsx")) << "never deleted without asking";
}

TEST_F(MeasLog, TheExportWorkbookIsChosenAsForTheLots) {
    AddAnalyzer(Dev, "QMA29", "2");
    const MeasLogWorkbook::Owner owner{Dev, "QMA29", "2", "01"};
    // The template and a device log are refused; a new name gets a fresh copy.
    const std::string deviceLog = folder.File("device.xlsx");
    Platform::CopyWorkbookFile(folder.File(LogTemplateName), deviceLog);
    // The answers are used up in order. The first two are refused with one box each, and the third
    // is cut at its first dot to qma.xlsx. The device log is a plain copy of the template with no
    // Device row written, and it is refused even so.
    dialogs.saveAnswers = {folder.File("Template.xlsx"), deviceLog, folder.File("qma.log.txt")};
    EXPECT_EQ(MeasLogWorkbook::SetMeasLogFileName(owner), folder.File("qma.xlsx"));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].prompt, Set671::FormatMessage(LanguageTexts(3124)));

    // The analyzer's own earlier export (a QMA29x too): the milder question, Yes first.
    ASSERT_TRUE(MeasLogWorkbook::PutWorkModeInMeasLogSheet({Dev, "01", "QMA292", 5, std::nullopt},
                                                          folder.File("qma.xlsx")));
    // The two refusals above are still in the list and would spoil the count of one.
    boxes.shown.clear();
    boxes.Answer(Platform::IdYes);
    dialogs.saveAnswers = {folder.File("qma.xlsx")};
    EXPECT_EQ(MeasLogWorkbook::SetMeasLogFileName(owner), folder.File("qma.xlsx"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Device " + std::to_string(Dev) + " already logs into the workbook " +
                                         folder.File("qma.xlsx") + ".\r" + LanguageTexts(925));
    // The style names no default button, so Yes, the first one, is preselected.
    EXPECT_EQ(boxes.shown[0].style, Platform::MbYesNo | Platform::MbExclamation);

    // Any other file: asked with No first; No asks for a name again, and nothing is deleted.
    folder.WriteFile("other.xlsx", "mine");
    boxes.shown.clear();
    boxes.Answer(Platform::IdNo);
    // After No the dialog opens a second time. The nullopt cancels it, which ends the choice with
    // an empty name.
    dialogs.saveAnswers = {folder.File("other.xlsx"), std::nullopt};
    EXPECT_EQ(MeasLogWorkbook::SetMeasLogFileName(owner), "");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(890) + "\r" + LanguageTexts(892) + "\r" + LanguageTexts(891));
    EXPECT_EQ(folder.ReadFile("other.xlsx"), "mine");
}
